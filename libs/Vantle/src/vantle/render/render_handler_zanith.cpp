/*
 * Draws a movie's meshes, bitmaps, glyphs and video frames through the zanith driver. Draw calls
 * place vertices on the CPU and append them to the current run in one shared pair of vertex and
 * index buffers. A change of effect, texture, additive colour, line width or mask mode flushes the
 * pending run before the new value is stored, because flush() reads that state from the members
 * when it draws. beginDisplay saves the driver's state and empties the runs; endDisplay draws what
 * is left and restores it. Nested masks are counted in the stencil buffer, and their draws are
 * kept so that an inner one can be undone.
 */
#include "vantle/render/render_handler_zanith.h"

#include "vantle/core/ImageRGBA.h"
#include "vantle/core/log.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/geometry/Rect.h"
#include "vantle/display/Character.h"
#include "vantle/render/BitmapInfoImpl.h"
#include "vantle/render/GlyphBatch.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/TextureCache.h"

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/core/SSharedString.h"
#include "zanith/os/Printer.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IRenderBuffer.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/material/STechnique.h"
#include "zanith/video/texture/ITexture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace vantle {

using namespace zanith;
using namespace zanith::video;
using RS = detail::renderpass::SRenderState;

namespace {

// Counted in vertices. With three indices a vertex, growBuffers makes room for 6144 indices beside
// these 2048 vertices.
constexpr std::int32_t kInitialCapacity = 2048;
// Indices are 16 bits: a run never reaches past this many vertices.
constexpr std::int32_t kRunVertexLimit = 65536;
// Indices the batch holds for each vertex: a triangulated outline takes up to
// three indices a vertex (a quad 1.5), so a run is cut by its 16-bit vertex
// range rather than by its indices.
constexpr std::int32_t kIndicesPerVertex = 3;
// Run kinds are handed unchanged to the driver as the primitive type in drawRun, so these numbers
// must stay the engine's own.
constexpr std::int32_t kPrimitiveLineStrip = 1;
constexpr std::int32_t kPrimitiveTriangleStrip = 4;
constexpr std::int32_t kPrimitiveTriangleList = 6;

// Engine enumeration values of the render-state fields used here.
constexpr std::uint32_t kCompareEqual = 2;
constexpr std::uint32_t kStencilKeep = 0;
// Submitting a mask raises the stencil by one where its shapes land, and undoMaskIncrements lowers
// it again with the matching decrement.
constexpr std::uint32_t kStencilIncrement = 3;
constexpr std::uint32_t kStencilDecrement = 5;
// Polygon modes for the debug entry 24: debug mode 1 fills, other non-zero modes draw outlines.
constexpr std::uint32_t kPolygonFill = 0;
constexpr std::uint32_t kPolygonLine = 1;

// Indexed by parameter slot, so the order must follow the P_ values. The name lookup in
// fillEntries skips a null entry; the texture and the diffuse colour are looked up by semantic
// there.
const char* const kParameterNames[] = {nullptr, "texture-cb", "texture-cr", nullptr, "additive-color", "blur-size",
    "color-matrix", "color-matrix2", "texture-map", "component", "scale", "map-point", "map-scale", "uv-matrix",
    "texture-alpha"};
// Catches a slot added without a name, but not two names that have changed places.
static_assert(sizeof kParameterNames / sizeof kParameterNames[0] == render_handler_zanith::P_COUNT,
    "a name per parameter slot");

constexpr std::uint8_t kSemanticDiffuseColor = 6;

// drawMesh takes the lengths of the matrix rows with this to find how much a line is scaled: a row
// of 3 and 4 gives 5.
float length2(float a, float b)
{
    return std::sqrt(a * a + b * b);
}

// Matrices come from movies and scripts: what is not finite lands at 0.
float finiteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// Columns 0 and 1 scale and rotate, column 2 translates: rows {2, 0, 10} and {0, 2, 5} take the
// point (3, 4) to (16, 13). The coordinates are checked one by one, so a bad x leaves a good y
// alone. As x and y come by value, the outputs may be the variables they were read from.
void transformPoint(const Matrix& m, float x, float y, float& outX, float& outY)
{
    outX = finiteOrZero(m.m[0][0] * x + m.m[0][1] * y + m.m[0][2]);
    outY = finiteOrZero(m.m[1][0] * x + m.m[1][1] * y + m.m[1][2]);
}

// Drawing only where the stencil equals reference, changing it by passOp
// where it draws.
void setStencil(RS& states, std::uint32_t reference, std::uint32_t passOp)
{
    states.set(RS::StencilTestEnable, 1);
    // Equality makes a pixel covered twice by one mask count once: the first triangle lifts it
    // from 0 to 1, and the second, still asking for 0, fails the test and keeps the 1.
    states.set(RS::StencilFunc, kCompareEqual);
    states.set(RS::StencilFuncRef, reference);
    states.set(RS::StencilFuncMask, 0xFF);
    states.set(RS::StencilOpFail, kStencilKeep);
    states.set(RS::StencilOpZFail, kStencilKeep);
    states.set(RS::StencilOpZPass, passOp);
}

// What drawing a bitmap binds: an alpha bitmap's white carrier, whose alpha
// comes from the bitmap's texture, else the texture itself.
boost::intrusive_ptr<ITexture> drawnTexture(BitmapInfo* bitmap)
{
    // A null bitmap, or one of another class, fails the cast and gives a null texture, which
    // setMainTexture accepts.
    auto* impl = dynamic_cast<BitmapInfoImpl*>(bitmap);
    if (!impl)
        return nullptr;
    // Must come before the getters below, which are read for the texture this call provides.
    impl->createTexture();
    return impl->getAlphaCarrier() ? impl->getAlphaCarrier() : impl->getTexture();
}

// Snapping to screen pixels at a display scale: floor(t × scale + 0.5) / scale,
// 0 for what is not finite.
float snap(float t, float scale)
{
    // At scale 2, 10.3 becomes floor(20.6 + 0.5) = 21 and then 10.5, a whole pixel on screen. A
    // scale of 0 takes 1 as its inverse, so there is no division by zero and a finite t gives 0.
    const float inverse = scale != 0.0f ? 1.0f / scale : 1.0f;
    const float snapped = std::floor(t * scale + 0.5f) * inverse;
    return std::isfinite(snapped) ? snapped : 0.0f;
}

// Cuts off the fraction and saturates: 127.5 gives 127, 300 gives 255. The negated test also sends
// NaN to 0, which matters because converting NaN or an out-of-range float to an integer is
// undefined.
std::uint8_t toByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return std::uint8_t(value);
}

} // namespace

// The order counts: the batch, the effects and the textures need the driver, which the initialiser
// list has already set, and the white bitmap must exist before the styles point at it and its
// texture is fetched.
render_handler_zanith::render_handler_zanith(const PlayerInitParams& params)
    : m_driver(params.videoDriver)
{
    // An invalid ID marks a parameter that an effect does not have. flush() tests the IDs before
    // setting values, so effects may lack parameters freely.
    for (EffectEntry& entry : m_effects)
        std::fill(std::begin(entry.parameters), std::end(entry.parameters), CMaterialRenderer::InvalidParameter);
    // Appending and flushing index m_runs without looking at its size, so it must hold at least
    // one run from here on.
    m_runs.resize(1);
    buildBatch();
    m_styles[2].width = 0.0f;
    // A starting size; drawMesh enlarges the scratch array when a mesh or line strip has more
    // vertices.
    m_scratch.reserve(384);
    m_scratch.resize(256);

    m_whiteImage = new ImageRGBA(8, 8);
    // Pitch times the 8 rows covers the whole image, including any padding at the row ends, with
    // opaque white. Solid fills and lines bind the texture made from it, so they take the same
    // path as textured ones.
    std::memset(m_whiteImage->data(), 255, std::size_t(m_whiteImage->pitch()) * 8);
    BitmapInfo::Params white;
    white.format = BitmapInfo::Params::RGBA;
    white.width = 8;
    white.height = 8;
    white.rgba = m_whiteImage;
    white.name = String("None");
    m_whiteBitmap = new BitmapInfoImpl(m_driver.get(), white);
    // This reference belongs to the handler and is given back in the destructor.
    m_whiteBitmap->addRef();
    for (Style& style : m_styles)
        style.bitmap = m_whiteBitmap;

    if (m_driver)
        loadEffects();
    m_whiteBitmap->createTexture();
    m_whiteTexture = m_whiteBitmap->getTexture();
    makeTiles(params);
}

// Gives null when there is no video driver, so the result has to be checked before use.
RenderHandler* render_handler_zanith::make(const PlayerInitParams& params)
{
    return params.videoDriver ? new render_handler_zanith(params) : nullptr;
}

// Whatever was created through the driver is released while the driver is still held; its
// reference goes last.
render_handler_zanith::~render_handler_zanith()
{
    for (BitmapInfoImpl* tile : m_tiles) {
        tile->inUse = 0;
        tile->dropRef();
    }
    m_tiles.resize(0);
    m_whiteBitmap->dropRef();
    // The bitmap was given a plain pointer to this image, so the image is deleted after the
    // handler's reference to the bitmap is dropped.
    delete m_whiteImage;
    for (EffectEntry& entry : m_effects) {
        // The material was allocated from the renderer and is let go first.
        entry.material.reset();
        entry.renderer.reset();
    }
    m_mainTexture.reset();
    m_glyphTexture.reset();
    m_cbTexture.reset();
    m_crTexture.reset();
    m_whiteTexture.reset();
    m_mapTexture.reset();
    m_streams.reset();
    m_vertexBuffer.reset();
    m_indexBuffer.reset();
    m_driver.reset();
}

// Creates the two buffers and the vertex streams that read them, then gives them storage. If one
// of the three cannot be made, the others are dropped too: a null m_vertexBuffer is the sign that
// there is no batch, on which the append methods and growBuffers return without doing anything.
void render_handler_zanith::buildBatch()
{
    if (!m_driver)
        return;
    IBuffer::SCreationParameters p;
    // Drawn from the host arrays: the batch changes between every two draws.
    p.Usage = EBU_NONE;
    p.Type = EBT_VERTEX;
    m_vertexBuffer = m_driver->createBuffer(p);
    p.Type = EBT_INDEX;
    m_indexBuffer = m_driver->createBuffer(p);
    m_streams = CVertexStreams::allocate((1u << EVA_POSITION) | (1u << EVA_TEXCOORD0) | (1u << EVA_COLOR0));
    if (!m_vertexBuffer || !m_indexBuffer || !m_streams) {
        m_vertexBuffer.reset();
        m_indexBuffer.reset();
        m_streams.reset();
        return;
    }
    // In the order of the attribute kinds: position, texture coordinate, colour.
    SVertexStreamDesc d[3];
    // The three attributes are interleaved in one buffer: they share the buffer and the stride of
    // a whole Vertex and differ in offset, type and component count. Changing Vertex's members
    // means changing these descriptions as well.
    d[0].buffer = m_vertexBuffer;
    d[0].offset = offsetof(Vertex, x);
    d[0].valueType = EVAVT_FLOAT;
    d[0].componentCount = 3;
    d[0].stride = sizeof(Vertex);
    d[1] = d[0];
    d[1].offset = offsetof(Vertex, u);
    d[1].componentCount = 2;
    d[2] = d[0];
    d[2].offset = offsetof(Vertex, color);
    d[2].valueType = EVAVT_UBYTE;
    d[2].componentCount = 4;
    m_streams->setStreams(d, m_streams->attributeMask, false);
    growBuffers(kInitialCapacity);
}

// Replaces the storage of both buffers without copying the old contents, so pending vertices must
// be flushed first, and pointers fetched earlier from getClientData are stale afterwards. A count
// of 2048 gives 6144 indices of two bytes, 12288 bytes.
bool render_handler_zanith::growBuffers(std::int32_t count)
{
    if (!m_vertexBuffer || count <= 0)
        return false;
    // Zeroed, and owned by the buffers from here on.
    auto* vertices = new std::uint8_t[std::size_t(count) * sizeof(Vertex)]();
    const std::int32_t indexCount = kIndicesPerVertex * count;
    auto* indices = new std::uint8_t[std::size_t(indexCount) * 2]();
    m_vertexBuffer->reset(std::uint32_t(count) * sizeof(Vertex), vertices, true);
    m_indexBuffer->reset(std::uint32_t(indexCount) * 2, indices, true);
    m_vertexCapacity = count;
    m_indexCapacity = indexCount;
    return true;
}

// Called right after flush() with whether lack of room was the cause. A run cut because its kind
// changed passes false and leaves the size alone.
void render_handler_zanith::growAfterFullRun(bool full)
{
    // A frame that fills the buffers is drawn in fewer, longer runs from
    // then on: each draw call costs the driver far more than the vertices
    // it carries. Only a handler that keeps no drawn run (batch kind 0) has
    // nothing in the buffers once it has flushed.
    if (!full || m_batchKind != 0 || m_runs[std::size_t(m_currentRun)].vertexCount != 0 ||
        m_vertexCapacity >= kRunVertexLimit)
        return;
    // Doubles from 2048 to 4096 and on to 65536, where the test above ends the growth, since
    // 16-bit indices cannot reach further.
    growBuffers(std::min(2 * m_vertexCapacity, kRunVertexLimit));
}

// The pointer holds until the next growBuffers, which swaps the storage; null means there is no
// batch.
const render_handler_zanith::Vertex* render_handler_zanith::getBatchVertices() const
{
    return m_vertexBuffer ? static_cast<const Vertex*>(m_vertexBuffer->getClientData()) : nullptr;
}

const std::uint16_t* render_handler_zanith::getBatchIndices() const
{
    return m_indexBuffer ? static_cast<const std::uint16_t*>(m_indexBuffer->getClientData()) : nullptr;
}

// The number and technique arrays run in parallel: a number is the index in m_effects, so blend
// mode 3 draws with "multiply" and 13 with "overlay". The rest of the code relies on these
// numbers: 15 to 22 for post effects, 23 while a mask is submitted, 24 for debug drawing and 25 to
// 28 for video. The counts passed along must match the array lengths.
void render_handler_zanith::loadEffects()
{
    collada::CColladaDatabase database("vantle_effects.bsdb");
    static const std::int32_t fxNumbers[] = {0, 1, 3, 4, 13, 23, 24};
    static const char* const fxTechniques[] = {"default", "default", "multiply", "screen", "overlay", "default",
        "default"};
    fillEntries(database, "vantle-fx", fxNumbers, fxTechniques, 7);
    static const std::int32_t videoNumbers[] = {25, 26, 27, 28};
    static const char* const videoTechniques[] = {"default", "multiply", "screen", "overlay"};
    fillEntries(database, "vantle-video-fx", videoNumbers, videoTechniques, 4);
    static const std::int32_t postNumbers[] = {15, 16, 17, 18, 19, 20, 21, 22};
    static const char* const postTechniques[] = {"default_premultiply", "demultiply", "blurh", "blurv", "color",
        "displacement", "alphamask", "demultiplypost"};
    fillEntries(database, "vantle-post-fx", postNumbers, postTechniques, 8);
}

void render_handler_zanith::fillEntries(const collada::CColladaDatabase& db, const char* effectId,
    const std::int32_t* numbers, const char* const* techniques, std::int32_t count)
{
    // Without the effect the entries stay empty and draw with entry 0 (the
    // engine's fallback renderer would draw pink wireframe instead).
    if (!db.findEffect(effectId)) {
        os::Printer::logf(3, "effect \"%s\" not found in vantle_effects.bsdb", effectId);
        return;
    }
    // Made just to get at the renderer, which the entries of this effect then share. Their
    // materials are their own, so that technique and parameter values are kept apart.
    const boost::intrusive_ptr<CMaterial> first = db.createMaterial(m_driver.get(), effectId, nullptr);
    if (!first || !first->getMaterialRenderer())
        return;
    const boost::intrusive_ptr<CMaterialRenderer> renderer = first->getMaterialRenderer();
    for (std::int32_t i = 0; i < count; ++i) {
        EffectEntry& entry = m_effects[numbers[i]];
        entry.renderer = renderer;
        entry.material = CMaterial::allocate(renderer, effectId, 0);
        // Clearing both members lets a null material alone tell flush() that the entry cannot be
        // used.
        if (!entry.material) {
            entry.renderer.reset();
            continue;
        }
        const core::SSharedString name = core::SSharedString::acquire(techniques[i], false);
        // With an unknown technique the entry is still filled, keeping the technique its new
        // material came with, and an error is logged at the end of the round.
        const std::uint8_t technique = name ? renderer->getTechniqueID(name) : CMaterialRenderer::InvalidTechnique;
        if (technique != CMaterialRenderer::InvalidTechnique)
            entry.material->setTechnique(technique);
        entry.parameters[P_TEXTURE] = renderer->getParameterIDBySemantic(ESPT_TEXTURE);
        entry.parameters[P_DIFFUSE_COLOR] = renderer->getParameterIDBySemantic(kSemanticDiffuseColor);
        for (std::int32_t slot = 0; slot < P_COUNT; ++slot)
            if (kParameterNames[slot])
                entry.parameters[slot] = renderer->getParameterID(kParameterNames[slot]);
        entry.technique = entry.material->getTechnique();
        // "multiply" looks for "multiply-split", the variant flush() picks when a texture keeps
        // its alpha in a second texture. An effect without that variant uses the plain technique
        // for both.
        const std::string splitName = std::string(techniques[i]) + "-split";
        const core::SSharedString split = core::SSharedString::acquire(splitName.c_str(), false);
        const std::uint8_t splitId = split ? renderer->getTechniqueID(split) : CMaterialRenderer::InvalidTechnique;
        entry.splitTechnique = splitId != CMaterialRenderer::InvalidTechnique ? splitId : entry.technique;
        // Keeps the first pass's render states as they were loaded, index 0 for the plain
        // technique and 1 for the split one. applyMaskState overwrites the renderer's states and
        // needs these copies to start from.
        for (std::int32_t k = 0; k < 2; ++k) {
            const STechnique* t = renderer->getTechnique(k == 0 ? entry.technique : entry.splitTechnique);
            if (t && t->PassCount > 0)
                m_fileStates[numbers[i]][k] = t->Passes[0].RenderStates;
        }
        if (technique == CMaterialRenderer::InvalidTechnique)
            logError("unsupported blend mode technique: %s\n", techniques[i]);
    }
}

// Wraps the host's render target in bitmaps, one per cell of a rows by columns grid. Without a
// tile target there are none, not even for the extra target.
void render_handler_zanith::makeTiles(const PlayerInitParams& params)
{
    if (!params.tileRenderTarget)
        return;
    // The tile holds one reference for the handler, which the destructor drops.
    auto makeTile = [&](IRenderTarget* target, ITexture* texture) {
        BitmapInfo::Params record;
        record.format = BitmapInfo::Params::RENDER_TARGET;
        record.renderTarget = target;
        record.texture = texture;
        record.width = record.imageWidth = target->getWidth();
        record.height = record.imageHeight = target->getHeight();
        auto* tile = new BitmapInfoImpl(m_driver.get(), record);
        tile->addRef();
        return tile;
    };
    if (params.tileRows >= 1 && params.tileColumns >= 1) {
        const float columns = float(params.tileColumns);
        const float rows = float(params.tileRows);
        for (std::int32_t r = 1; r <= params.tileRows; ++r)
            for (std::int32_t c = 0; c < params.tileColumns; ++c) {
                BitmapInfoImpl* tile = makeTile(params.tileRenderTarget, params.tileTexture);
                // The cell as fractions of the texture: left, top, right, bottom. With 2 rows and
                // 2 columns, r = 1 and c = 1 give 0.5, 0, 1, 0.5. Rows count from 1, hence the r -
                // 1 for the top edge. Tiles are stored row by row.
                tile->textureRect[0] = float(c) / columns;
                tile->textureRect[1] = float(r - 1) / rows;
                tile->textureRect[2] = float(c + 1) / columns;
                tile->textureRect[3] = float(r) / rows;
                m_tiles.push_back(tile);
            }
    }
    // Comes after the grid in m_tiles, and is left out when it is the same target the grid already
    // covers.
    if (params.extraRenderTarget && params.extraRenderTarget != params.tileRenderTarget)
        m_tiles.push_back(makeTile(params.extraRenderTarget, params.extraTexture));
}

// No reference is taken here, unlike for the white bitmap and the tiles.
BitmapInfo* render_handler_zanith::createBitmapInfo(const BitmapInfo::Params& params)
{
    return new BitmapInfoImpl(m_driver.get(), params);
}

BitmapInfo::Params render_handler_zanith::createBitmapParams(const boost::intrusive_ptr<ITexture>& texture)
{
    BitmapInfo::Params record;
    // A null texture gives back the record as default-constructed.
    if (!texture)
        return record;
    record.format = BitmapInfo::Params::TEXTURE;
    record.texture = texture;
    record.width = std::int32_t(texture->getWidth());
    record.height = std::int32_t(texture->getHeight());
    return record;
}

// Must be paired with endDisplay, which restores the transforms, viewport, output state and
// batching feature saved here. The saving has to come before the first change to the driver below.
void render_handler_zanith::beginDisplay(const RGBA&, int x, int y, int width, int height, float x0, float x1,
    float y0, float y1)
{
    m_frame[0] = x0;
    m_frame[1] = y0;
    // The frame may be given with its edges swapped; the size is positive either way. flush()
    // draws nothing while either side is 0.
    m_frame[2] = std::fabs(x1 - x0);
    m_frame[3] = std::fabs(y1 - y0);
    if (!m_driver)
        return;
    for (std::int32_t t = 0; t < 3; ++t)
        m_savedTransforms[t] = m_driver->getTransform(E_TRANSFORMATION_STATE(t));
    IRenderTarget* target = m_driver->getCurrentRenderTarget();
    if (target)
        m_savedViewport = target->getViewPort();
    m_savedOutput = m_driver->getOutputState();

    // Stored as two corners rather than corner and size, the form recti takes: x = 10 with width
    // 100 gives 10 and 110.
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = x + width;
    m_viewport[3] = y + height;
    if (target)
        target->setViewPort(core::recti(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]));

    // Runs left over from before the frame are dropped, not drawn.
    m_runs.assign(1, Run());
    m_currentRun = 0;
    if (m_additiveActive) {
        flush();
        m_additiveActive = 0;
    }
    m_driver->setColorMask(true, true, true, true);
    m_savedFeature2 = m_driver->isFeatureEnabled(IVideoDriver::EVDF_BATCHING);
    m_driver->setFeatureEnabled(IVideoDriver::EVDF_BATCHING, false);

    std::copy(m_viewport, m_viewport + 4, m_displayViewport);
    perspectiveTransforms(x0, y0, m_frame[2], m_frame[3], m_movieTransforms);
    restoreMovieTransforms();
}

void render_handler_zanith::perspectiveTransforms(float x0, float y0, float w, float h, core::CMatrix4* out) const
{
    // The camera stands f in front of the stage's centre: a movie point at
    // z = 0 lands on its pixel whatever the field of view.
    const float f = focalLength;
    const float n = cosHalfFieldOfView;
    core::CMatrix4 projection;
    // Elements not set below must be 0. For a frame without size, the two scale elements stay 0
    // too, which avoids dividing by zero.
    for (std::int32_t i = 0; i < 16; ++i)
        projection[i] = 0.0f;
    if (w > 0.0f && h > 0.0f) {
        // The distance cancels out at z = 0. In a frame 800 wide from x0 = 0, x = 800 lies 400
        // right of the camera; 400 × 2f / 800 = f, divided by the depth f, is 1, the right edge.
        // The minus on the height turns the movie's downward y into the upward y of clip space.
        projection[0] = 2.0f * f / w;
        projection[5] = -2.0f * f / h;
    }
    // n is the near plane and 200000 the far one: the depth divided by w runs from -1 at distance
    // n to 1 at 200000. Element 11 makes w the distance in front of the camera.
    projection[10] = (n + 200000.0f) / (n - 200000.0f);
    projection[11] = -1.0f;
    projection[14] = 2.0f * n * 200000.0f / (n - 200000.0f);
    core::CMatrix4 view;
    // Flips z, so that a larger movie z lies further from the camera, while the translation puts
    // the frame's centre on the viewing axis.
    view[10] = -1.0f;
    view[12] = -(x0 + w / 2.0f);
    view[13] = -(y0 + h / 2.0f);
    view[14] = -f;
    out[0] = projection;
    out[1] = view;
    out[2] = core::CMatrix4();
}

// Draws the remaining vertices first, while the movie's transforms and viewport are still set, and
// then puts the driver back to what beginDisplay found.
void render_handler_zanith::endDisplay()
{
    flushAll();
    if (!m_driver)
        return;
    for (std::int32_t t = 0; t < 3; ++t)
        m_driver->setTransform(E_TRANSFORMATION_STATE(t), m_savedTransforms[t]);
    // Goes to whichever target is current now, so the target that was current in beginDisplay must
    // be back in place.
    if (IRenderTarget* target = m_driver->getCurrentRenderTarget())
        target->setViewPort(m_savedViewport);
    m_driver->setFeatureEnabled(IVideoDriver::EVDF_BATCHING, m_savedFeature2);
    const detail::driver::SRenderState& s = m_savedOutput;
    m_driver->setColorMask(s.getColorMask(0), s.getColorMask(1), s.getColorMask(2), s.getColorMask(3));
    // The stencil mask is the low byte of the packed state word.
    m_driver->setStencilMask(std::uint8_t(s.Word & 0xFF));
    m_driver->setClearStencil(std::uint8_t(s.getClearStencil()));
    m_driver->setScissor(s.Scissor, s.getScissorEnable());
    m_driver->setClearColor(s.ClearColor);
    m_driver->setClearDepth(s.ClearDepth);
    m_driver->setDepthRange(s.DepthRangeNear, s.DepthRangeFar);
}

// Does not flush. A pending run is drawn with the transforms set at the time of its flush, so it
// has to be drawn before they are changed.
void render_handler_zanith::restoreMovieTransforms()
{
    if (!m_driver)
        return;
    for (std::int32_t t = 0; t < 3; ++t)
        m_driver->setTransform(E_TRANSFORMATION_STATE(t), m_movieTransforms[t]);
}

// Rejects a rectangle lying wholly beyond one side. Touching an edge still counts: with a width of
// 800, an xMin of 800 is visible and 801 is not. A NaN fails the comparisons and so does not hide
// anything.
bool render_handler_zanith::isVisible(const Rect& r)
{
    return !(r.xMin > m_frame[2] || r.xMax < 0.0f || r.yMax < 0.0f || r.yMin > m_frame[3]);
}

// Remembers the glyph cache's texture so that flush() can recognise glyph runs and leave the
// additive colour off them.
void render_handler_zanith::setPlayerContext(PlayerContext* context)
{
    m_context = context;
    if (!context)
        return;
    if (TextureCache* cache = context->getAlphaGlyphCache())
        m_glyphTexture = drawnTexture(cache->getBitmap());
}

// Kind 0 reuses the front of the buffers after a flush; kind 1 keeps drawn runs and places the
// next behind them. A smaller count is ignored, so this does not shrink the buffers, and the
// pending run is flushed before growing because growBuffers discards it.
void render_handler_zanith::setBatchCapacity(std::int32_t kind, std::int32_t count)
{
    m_batchKind = kind;
    if (count > m_vertexCapacity) {
        flush();
        growBuffers(std::min(count, kRunVertexLimit));
    }
}

// Batch and flush.

void render_handler_zanith::setEffect(std::int32_t effect)
{
    if (effect == m_currentEffect)
        return;
    // Vertices already batched belong to the old effect and are drawn with it before the number
    // changes. Setting the same effect again returns above and keeps the batch together.
    flush();
    m_currentEffect = effect;
}

void render_handler_zanith::setBlendMode(std::int32_t mode)
{
    // Entry 23 is in force while a mask is submitted. A blend mode set by one of the mask's shapes
    // must not replace it.
    if (m_currentEffect == 23)
        return;
    const bool offScreen = m_driver && !m_driver->isBaseOnTop();
    // While the driver's base target is not on top, normal blending goes to entry 15,
    // "default_premultiply". Other modes keep their number: 3 stays 3.
    setEffect(offScreen && mode == 0 ? 15 : mode);
}

void render_handler_zanith::setMainTexture(const boost::intrusive_ptr<ITexture>& texture)
{
    if (texture == m_mainTexture)
        return;
    flush();
    m_mainTexture = texture;
}

render_handler_zanith::Run& render_handler_zanith::startRun(std::int32_t kind, std::int32_t vertexRoom,
    std::int32_t indexRoom)
{
    Run* run = &m_runs[std::size_t(m_currentRun)];
    // Runs kept one after another (batch kind 1) start again at the front
    // when the next would not fit behind them.
    const std::int32_t vertexEnd = run->firstVertex + run->vertexCount;
    // With a capacity of 2048, a run ending at vertex 2000 and a request for 102 more would reach
    // 2102, so the runs start over at 0. With nothing in front there is no room to win, and
    // growing is left to the caller.
    const std::int32_t indexEnd = run->firstIndex + run->indexCount;
    if ((vertexEnd > 0 || indexEnd > 0) &&
        (vertexEnd + vertexRoom > m_vertexCapacity || vertexEnd + vertexRoom > kRunVertexLimit ||
            indexEnd + indexRoom > m_indexCapacity)) {
        // Safe for what was drawn already, but a run still pending would be lost, so callers flush
        // before startRun.
        m_runs.assign(1, Run());
        m_currentRun = 0;
        run = &m_runs[0];
    }
    run->kind = kind;
    return *run;
}

// Appends vertices in the order given, writing one running index for each. Strips of one run are
// joined into a single strip by repeated vertices; a line strip is drawn at once, since a
// following one would be connected to it by a stray segment.
void render_handler_zanith::appendTriangles(const Vertex* vertices, std::int32_t count, std::int32_t kind)
{
    if (!m_vertexBuffer || count <= 0)
        return;
    // A strip joined to the run takes two more vertices; past the 16-bit
    // range its indices would wrap, so the run is drawn first.
    Run* run = &m_runs[std::size_t(m_currentRun)];
    std::int32_t end = run->firstVertex + run->vertexCount;
    // The worst case for a strip: four vertices joined to a run become v0 v0 v1 v2 v3 v3, six in
    // place of four. The other kinds reserve the same two without using them.
    const std::int32_t need = count + 2;
    const auto fits = [&] {
        return end + need < m_vertexCapacity && run->firstIndex + run->indexCount + need <= m_indexCapacity &&
            end + need <= kRunVertexLimit;
    };
    if (!fits() || run->kind != kind) {
        // Taken before the flush, which may add to m_runs and so move the element that run points
        // at. run is not valid again until startRun has returned.
        const bool full = !fits();
        flush();
        growAfterFullRun(full);
        run = &startRun(kind, need, need);
        end = run->firstVertex + run->vertexCount;
        // A request too long for 16-bit indices is refused in two steps: a need of 70000 grows the
        // buffers to 65536 at most, and the check after this one then returns without appending.
        if (end + need > m_vertexCapacity && !growBuffers(std::min(end + need, kRunVertexLimit)))
            return;
        if (end + need > m_vertexCapacity || run->firstIndex + run->indexCount + need > m_indexCapacity)
            return;
    }
    // Fetched after any growth, since growBuffers replaces the storage.
    auto* v = static_cast<Vertex*>(m_vertexBuffer->getClientData());
    auto* idx = static_cast<std::uint16_t*>(m_indexBuffer->getClientData());
    std::int32_t at = end;
    std::int32_t index = run->firstIndex + run->indexCount;
    auto put = [&](const Vertex& vertex) {
        v[at] = vertex;
        idx[index++] = std::uint16_t(at);
        ++at;
    };
    const bool strip = kind == kPrimitiveTriangleStrip;
    // Repeating the last vertex of one strip and the first of the next gives a3 a3 b0 b0 between
    // them. The triangles across the joint have two equal corners and therefore no area, so
    // nothing shows between the strips.
    if (strip && run->vertexCount > 0)
        put(vertices[0]);
    for (std::int32_t i = 0; i < count; ++i)
        put(vertices[i]);
    if (strip)
        put(vertices[count - 1]);
    run->indexCount = index - run->firstIndex;
    run->vertexCount = at - run->firstVertex;
    if (kind == kPrimitiveLineStrip)
        flush();
}

// For vertices that are already placed. When beginIndexed refuses the request, nothing is
// appended.
void render_handler_zanith::appendIndexed(const Vertex* vertices, std::int32_t vertexCount,
    const std::uint16_t* indices, std::int32_t indexCount)
{
    Vertex* out = beginIndexed(vertexCount, indices, indexCount);
    if (!out)
        return;
    std::memcpy(out, vertices, std::size_t(vertexCount) * sizeof(Vertex));
    endIndexed(vertexCount, indexCount);
}

// Makes room, writes the indices and returns the place for vertexCount vertices. After a non-null
// result the caller fills them and calls endIndexed with the same counts, with no flush in
// between: the buffers are mapped and the run does not count the new data yet. After null nothing
// is mapped or appended.
render_handler_zanith::Vertex* render_handler_zanith::beginIndexed(std::int32_t vertexCount,
    const std::uint16_t* indices, std::int32_t indexCount)
{
    if (!m_vertexBuffer || vertexCount <= 0 || indexCount <= 0 || vertexCount > kRunVertexLimit)
        return nullptr;
    // An index past the request's vertices would draw from whatever the
    // buffer holds beyond them.
    std::uint16_t largest = 0;
    for (std::int32_t i = 0; i < indexCount; ++i)
        largest = std::max(largest, indices[i]);
    if (largest >= vertexCount)
        return nullptr;
    Run* run = &m_runs[std::size_t(m_currentRun)];
    // Covers the buffers' capacity alone. A run cut by the 16-bit range is flushed below as well,
    // but does not ask for larger buffers.
    const bool full = run->firstVertex + run->vertexCount + vertexCount >= m_vertexCapacity ||
        run->firstIndex + run->indexCount + indexCount > m_indexCapacity;
    if (run->kind != kPrimitiveTriangleList || full ||
        run->firstVertex + run->vertexCount + vertexCount > kRunVertexLimit) {
        flush();
        growAfterFullRun(full);
        run = &startRun(kPrimitiveTriangleList, vertexCount + 1, indexCount);
        const std::int32_t verticesNeeded = run->firstVertex + run->vertexCount + vertexCount + 1;
        const std::int32_t indicesNeeded = run->firstIndex + run->indexCount + indexCount;
        // Capacity is counted in vertices, so the index need is turned into vertices, rounding up:
        // 10000 indices need 3334 vertices, which bring room for 10002. The larger of the two
        // needs decides.
        if ((verticesNeeded > m_vertexCapacity || indicesNeeded > m_indexCapacity) &&
            !growBuffers(std::max(verticesNeeded, (indicesNeeded + kIndicesPerVertex - 1) / kIndicesPerVertex)))
            return nullptr;
    }
    auto* v = static_cast<Vertex*>(m_vertexBuffer->map(EBU_WRITE, 0, m_vertexBuffer->getSize()));
    auto* idx = static_cast<std::uint16_t*>(m_indexBuffer->map(EBU_WRITE, 0, m_indexBuffer->getSize()));
    // When one of the two maps fails, the other must be unmapped again before giving up.
    if (!v || !idx) {
        if (v)
            m_vertexBuffer->unmap();
        if (idx)
            m_indexBuffer->unmap();
        return nullptr;
    }
    const std::int32_t base = run->firstVertex + run->vertexCount;
    std::uint16_t* out = idx + run->firstIndex + run->indexCount;
    // Indices arrive relative to the request and are moved to the buffer's numbering: with a base
    // of 100, 0 1 2 becomes 100 101 102. The range checks above keep the sum within 16 bits.
    for (std::int32_t i = 0; i < indexCount; ++i)
        out[i] = std::uint16_t(base + indices[i]);
    return v + base;
}

// The data joins the run here, once the caller has written the vertices, and the buffers are
// unmapped so that the run can be drawn.
void render_handler_zanith::endIndexed(std::int32_t vertexCount, std::int32_t indexCount)
{
    Run& run = m_runs[std::size_t(m_currentRun)];
    run.vertexCount += vertexCount;
    run.indexCount += indexCount;
    m_vertexBuffer->unmap();
    m_indexBuffer->unmap();
}

// Builds the render states anew from the loaded copy, so that a stencil test or debug setting from
// an earlier draw does not linger. The entry must be an element of m_effects, because its number
// comes from pointer subtraction. It reads the current run's kind, so flush() calls it before
// moving on to the next run.
void render_handler_zanith::applyMaskState(EffectEntry& entry, std::uint8_t technique)
{
    const std::int32_t number = std::int32_t(&entry - m_effects);
    RS states = m_fileStates[number][technique == entry.splitTechnique && technique != entry.technique ? 1 : 0];
    if (m_debugMode != 0 && number == 24) {
        states.LineWidth = 1.0f;
        states.set(RS::BlendEnable, m_debugMode == 1 ? 1 : 0);
        states.set(RS::DepthTestEnable, 0);
        const std::uint32_t mode = m_debugMode == 1 ? kPolygonFill : kPolygonLine;
        states.set(RS::PolygonModeFront, mode);
        states.set(RS::PolygonModeBack, mode);
    }
    // Mode 1 writes a mask: it counts up where the stencil equals the enclosing level. Mode 2
    // draws content just where the stencil equals the open level. In other modes the stencil is
    // not tested.
    switch (m_maskMode) {
    case 1:
    case 2:
        setStencil(states, std::uint32_t(m_maskReference), m_maskMode == 1 ? kStencilIncrement : kStencilKeep);
        if (m_maskMode == 1)
            states.set(RS::BlendEnable, 0);
        break;
    default:
        states.set(RS::StencilTestEnable, 0);
        break;
    }
    // A mask being submitted leaves no colour on the target; it goes to the stencil alone.
    m_driver->setColorMask(m_maskMode != 1, m_maskMode != 1, m_maskMode != 1, m_maskMode != 1);
    if (m_runs[std::size_t(m_currentRun)].kind == kPrimitiveLineStrip)
        states.LineWidth = m_lineWidth;
    const STechnique* t = entry.renderer->getTechnique(technique);
    // The renderer's states are set just when they differ from what it holds.
    if (t && t->PassCount > 0 && t->Passes[0].RenderStates != states)
        entry.renderer->setRenderState(technique, 0, states);
}

// Draws the pending run with the state the members hold now and opens an empty one. With nothing
// pending it returns at once, so the setters may call it freely.
void render_handler_zanith::flush()
{
    Run& run = m_runs[std::size_t(m_currentRun)];
    if (run.vertexCount == 0 || !m_driver)
        return;
    if (!(m_frame[2] > 0.0f && m_frame[3] > 0.0f)) {
        // A frame of no size has no projection: nothing of it is drawn.
        run = Run{run.kind, 0, 0, 0, 0};
        return;
    }
    unlockGlyphCaches(m_context);
    // Blend modes come from movies and scripts: numbers without an entry,
    // or outside the table, draw as normal blending.
    const bool listed = m_currentEffect >= 0 && m_currentEffect < kEffectCount;
    // Blend mode 7, for instance, is not filled by loadEffects and falls back to entry 0.
    std::int32_t number = listed && m_effects[m_currentEffect].material ? m_currentEffect : 0;
    if (m_debugMode != 0 && m_effects[24].material)
        number = 24;
    EffectEntry& entry = m_effects[number];
    if (!entry.material) {
        // No effects at all: nothing can be drawn.
        if (!m_loggedNoMaterial)
            os::Printer::log("vantle: no movie effects loaded, nothing is drawn", 3);
        m_loggedNoMaterial = true;
        run = Run{run.kind, 0, 0, 0, 0};
        return;
    }
    const boost::intrusive_ptr<ITexture>& texture = m_debugMode != 0 ? m_whiteTexture : m_mainTexture;
    CMaterial& material = *entry.material;
    const std::uint16_t* ids = entry.parameters;
    if (ids[P_TEXTURE] != CMaterialRenderer::InvalidParameter)
        material.setParameter(ids[P_TEXTURE], 0, texture);
    // A texture whose alpha sits in a second texture takes the split technique. The technique is
    // set on each draw, because the last one with this material may have used the other.
    const boost::intrusive_ptr<ITexture> alpha = texture ? texture->getState().AlphaTexture : nullptr;
    const std::uint8_t technique = alpha ? entry.splitTechnique : entry.technique;
    material.setTechnique(technique);
    if (alpha && ids[P_TEXTURE_ALPHA] != CMaterialRenderer::InvalidParameter)
        material.setParameter(ids[P_TEXTURE_ALPHA], 0, alpha);
    if (m_cbTexture && m_crTexture && ids[P_TEXTURE_CB] != CMaterialRenderer::InvalidParameter &&
        ids[P_TEXTURE_CR] != CMaterialRenderer::InvalidParameter) {
        material.setParameter(ids[P_TEXTURE_CB], 0, m_cbTexture);
        material.setParameter(ids[P_TEXTURE_CR], 0, m_crTexture);
    }
    if (texture && ids[P_DIFFUSE_COLOR] != CMaterialRenderer::InvalidParameter) {
        // An alpha-only texture has no colour of its own; it is the one given white here, with
        // other formats given zero.
        const bool a8 = texture->getPixelFormat() == EPF_A8;
        material.setParameterCvt(ids[P_DIFFUSE_COLOR], 0, a8 ? core::vector4df(1, 1, 1, 0) : core::vector4df(0, 0, 0, 0));
    }
    if (ids[P_ADDITIVE_COLOR] != CMaterialRenderer::InvalidParameter) {
        // Solid fills and glyphs had the whole colour transform applied to their vertex colours
        // already, so the additive part is kept off the white and glyph textures. The parameter is
        // written as zero then, since the material would keep its last value.
        const bool additive = m_additiveActive && texture != m_glyphTexture && texture != m_whiteTexture;
        material.setParameterCvt(ids[P_ADDITIVE_COLOR], 0,
            additive ? core::vector4df(m_additive[0], m_additive[1], m_additive[2], m_additive[3])
                     : core::vector4df(0, 0, 0, 0));
    }
    if ((number == 17 || number == 18) && ids[P_BLUR_SIZE] != CMaterialRenderer::InvalidParameter && texture) {
        // Turns the blur scale into texture coordinates along the blurred direction, width for 17
        // ("blurh") and height for 18 ("blurv"): a scale of 1 on 256 pixels gives 1/256, one
        // pixel.
        const float side = float(number == 17 ? texture->getWidth() : texture->getHeight());
        material.setParameterCvt(ids[P_BLUR_SIZE], 0, side > 0.0f ? m_blurScale / side : 0.0f);
    }
    if (number == 19) {
        if (ids[P_COLOR_MATRIX] != CMaterialRenderer::InvalidParameter)
            material.setParameter(ids[P_COLOR_MATRIX], m_colorMatrix);
        if (ids[P_COLOR_MATRIX2] != CMaterialRenderer::InvalidParameter)
            material.setParameterCvt(ids[P_COLOR_MATRIX2], 0,
                core::vector4df(m_colorOffsets[0], m_colorOffsets[1], m_colorOffsets[2], m_colorOffsets[3]));
    }
    if ((number == 20 || number == 21) && ids[P_TEXTURE_MAP] != CMaterialRenderer::InvalidParameter)
        material.setParameter(ids[P_TEXTURE_MAP], 0, m_mapTexture);
    if (number == 20) {
        if (ids[P_COMPONENT] != CMaterialRenderer::InvalidParameter)
            material.setParameterCvt(ids[P_COMPONENT], 0, core::vector2di(m_component[0], m_component[1]));
        if (ids[P_SCALE] != CMaterialRenderer::InvalidParameter)
            material.setParameterCvt(ids[P_SCALE], 0, core::vector2df(m_scale[0], m_scale[1]));
        if (ids[P_MAP_POINT] != CMaterialRenderer::InvalidParameter)
            material.setParameterCvt(ids[P_MAP_POINT], 0, core::vector2df(m_mapPoint[0], m_mapPoint[1]));
        if (ids[P_MAP_SCALE] != CMaterialRenderer::InvalidParameter)
            material.setParameterCvt(ids[P_MAP_SCALE], 0, core::vector2df(m_mapScale[0], m_mapScale[1]));
    }
    if (number == 21 && ids[P_UV_MATRIX] != CMaterialRenderer::InvalidParameter)
        material.setParameter(ids[P_UV_MATRIX], m_uvMatrix);
    // Comes after the technique is chosen and before the material is set, so that the draw sees
    // both.
    applyMaskState(entry, technique);
    if (m_maskMode == 1 && !m_maskDraws.empty()) {
        // Kept so that removing this mask can take its increments back.
        MaskDraw draw;
        draw.kind = run.kind;
        const Vertex* v = getBatchVertices();
        const std::uint16_t* idx = getBatchIndices();
        // Copied from the front of the buffer rather than from the run's first vertex: the indices
        // count from vertex 0, and undoMaskIncrements replays them unchanged.
        draw.vertices.assign(v, v + run.firstVertex + run.vertexCount);
        draw.indices.assign(idx + run.firstIndex, idx + run.firstIndex + run.indexCount);
        m_maskDraws.back().push_back(std::move(draw));
    }
    m_driver->setMaterial(entry.material, nullptr);
    drawRun(run);

    if (m_batchKind == 1) {
        // Filled before push_back, which may move the runs and leave the reference run dangling.
        // The new run begins where the drawn one ended, so the drawn vertices stay untouched.
        Run next;
        next.kind = run.kind;
        next.firstVertex = run.firstVertex + run.vertexCount;
        next.firstIndex = run.firstIndex + run.indexCount;
        m_runs.push_back(next);
        m_currentRun = std::int32_t(m_runs.size()) - 1;
    } else {
        run = Run{run.kind, 0, 0, 0, 0};
    }
}

// Shared by flush() and the replay of mask draws; material and states must be set before.
void render_handler_zanith::drawRun(const Run& run)
{
    CPrimitiveStream primitives;
    primitives.IndexBuffer = m_indexBuffer;
    // In bytes, two per index. The vertex range starts at 0 and not at the run's first vertex,
    // because the indices are relative to the whole buffer.
    primitives.IndexOffset = std::uint32_t(run.firstIndex) * 2;
    primitives.IndexCount = std::uint32_t(run.indexCount);
    primitives.VertexStart = 0;
    primitives.VertexEnd = std::uint32_t(run.firstVertex + run.vertexCount);
    primitives.IndexType = EIT_16BIT;
    primitives.PrimitiveType = std::uint16_t(run.kind);
    m_streams->vertexCount = primitives.VertexEnd;
    m_driver->drawPrimitives(*m_streams, primitives);
}

// Masks.

void render_handler_zanith::setMaskMode(std::int32_t mode)
{
    if (mode == m_maskMode)
        return;
    // The pending vertices were meant for the old mode, mask shape or content, and are drawn with
    // it first.
    flush();
    m_maskMode = mode;
}

// Opens a mask one level deeper; until endSubmitMask, shapes go to the stencil. The reference is
// the enclosing level: a first mask asks for 0 and leaves 1, a second asks for 1 and leaves 2, so
// an inner mask counts just inside the outer one.
void render_handler_zanith::beginSubmitMask()
{
    setEffect(23);
    if (!m_driver)
        return;
    // The outermost mask starts from a cleared stencil. A nested one must not clear it, as the
    // enclosing masks' counts are still needed.
    if (m_maskLevel == 0) {
        m_driver->setClearStencil(0);
        m_driver->setStencilMask(0xFF);
        m_driver->clearBuffers(ECF_STENCIL);
    }
    m_maskReference = m_maskLevel;
    ++m_maskLevel;
    // One list per open mask, filled by flush() while the mask is submitted.
    m_maskDraws.emplace_back();
    setMaskMode(1);
}

// Leaving effect 23 flushes the mask's last shapes while the mode is still 1 and the reference
// still the enclosing level. Raising the reference any earlier would test those shapes against the
// wrong count.
void render_handler_zanith::endSubmitMask()
{
    setEffect(0);
    setMaskMode(2);
    m_maskReference = m_maskLevel;
    flushAll();
}

// Closes the innermost mask. Content drawn through it is flushed before the level drops; a call
// with no mask open does nothing.
void render_handler_zanith::disableMask()
{
    if (m_maskLevel <= 0)
        return;
    flush();
    --m_maskLevel;
    // For the last mask, turning the stencil test off is enough: the next outermost mask clears
    // the counts itself, so nothing needs undoing.
    if (m_maskLevel == 0) {
        setMaskMode(0);
        m_maskReference = 0;
        m_maskDraws.clear();
        return;
    }
    // An outer mask stays open: the removed mask's increments are taken back
    // where the stencil holds its level, and drawing goes on through the
    // outer mask alone.
    undoMaskIncrements();
    m_maskReference = m_maskLevel;
    m_maskMode = 2;
}

// Draws the removed mask's shapes once more, counting down. disableMask has already lowered the
// level and flushed, and both are needed: the level for the reference below, the flush because the
// replay overwrites the front of the buffers.
void render_handler_zanith::undoMaskIncrements()
{
    std::vector<MaskDraw> draws = std::move(m_maskDraws.back());
    m_maskDraws.pop_back();
    EffectEntry& entry = m_effects[m_effects[23].material ? 23 : 0];
    if (!entry.material || !m_driver)
        return;
    RS states = m_fileStates[&entry - m_effects][0];
    // Going from two masks to one, the level is 1 by now and the test asks for 2, the inner mask's
    // count, and lowers it to 1. A pixel covered by two triangles then fails the test the second
    // time, so it is lowered once.
    setStencil(states, std::uint32_t(m_maskLevel + 1), kStencilDecrement);
    states.set(RS::BlendEnable, 0);
    entry.material->setTechnique(entry.technique);
    entry.renderer->setRenderState(entry.technique, 0, states);
    m_driver->setColorMask(false, false, false, false);
    m_driver->setMaterial(entry.material, nullptr);
    for (const MaskDraw& draw : draws) {
        if (std::int32_t(draw.vertices.size()) > m_vertexCapacity ||
            std::int32_t(draw.indices.size()) > m_indexCapacity) {
            // The index count is turned into vertices, rounded up, as in beginIndexed. A draw for
            // which the buffers cannot grow is skipped.
            const auto indexRoom = std::int32_t((draw.indices.size() + kIndicesPerVertex - 1) / kIndicesPerVertex);
            if (!growBuffers(std::max(std::int32_t(draw.vertices.size()), indexRoom)))
                continue;
        }
        std::memcpy(m_vertexBuffer->getClientData(), draw.vertices.data(), draw.vertices.size() * sizeof(Vertex));
        std::memcpy(m_indexBuffer->getClientData(), draw.indices.data(), draw.indices.size() * 2);
        Run replay{draw.kind, 0, 0, std::int32_t(draw.vertices.size()), std::int32_t(draw.indices.size())};
        drawRun(replay);
    }
    // Colour writing was off so that the replay changes the stencil alone.
    m_driver->setColorMask(true, true, true, true);
}

// Lets go of the movie textures so that they are no longer held from here. The pending run still
// needs them and is drawn before the members are cleared.
void render_handler_zanith::resetTextureBindings()
{
    if (m_driver)
        m_driver->setMaterial(nullptr, nullptr);
    flush();
    m_mainTexture.reset();
    m_glyphTexture.reset();
    m_cbTexture.reset();
    m_crTexture.reset();
    // Materials keep the textures last set on them, so clearing the members alone would not
    // release them.
    for (EffectEntry& entry : m_effects) {
        if (!entry.material)
            continue;
        const boost::intrusive_ptr<ITexture> none;
        for (std::int32_t slot : {P_TEXTURE, P_TEXTURE_CB, P_TEXTURE_CR, P_TEXTURE_ALPHA})
            if (entry.parameters[slot] != CMaterialRenderer::InvalidParameter)
                entry.material->setParameter(entry.parameters[slot], 0, none);
        entry.material->setTechnique(entry.technique);
    }
}

// Styles.

void render_handler_zanith::styleFromCxForm(Style& style, const CxForm& cxform)
{
    // Works on a clamped copy, leaving the caller's transform as it was. The multipliers become
    // the style's colour: 0.5 gives 127.5 and is stored as 127. The additive terms do not fit in
    // there; a positive one sets hasOffset, which makes prepareMeshFill hand them over separately.
    style.cxform = cxform;
    style.cxform.clamp();
    for (std::int32_t c = 0; c < 4; ++c)
        style.color[c] = toByte(style.cxform.m[c][0] * 255.0f);
    style.hasOffset = 0;
    for (std::int32_t c = 0; c < 4; ++c)
        if (style.cxform.m[c][1] > 0.0f)
            style.hasOffset = 1;
}

// Side 1 fills the second style, other values the first. The colour that styleFromCxForm derives
// from the multipliers is overwritten below with the given colour passed through the whole
// transform.
void render_handler_zanith::fillStyleColor(std::int32_t side, const RGBA& color)
{
    Style& style = m_styles[side == 1 ? 1 : 0];
    style.mode = 1;
    style.bitmap = m_whiteBitmap;
    style.bitmapMatrix = Matrix();
    styleFromCxForm(style, m_cxform);
    // Red is the lowest byte: r, g, b, a of 0x11, 0x22, 0x33, 0x44 pack to 0x44332211, and the
    // loop below unpacks in the same order.
    const std::uint32_t packed = std::uint32_t(color.r) | std::uint32_t(color.g) << 8 | std::uint32_t(color.b) << 16 |
        std::uint32_t(color.a) << 24;
    const std::uint32_t transformed = m_cxform.transform(packed);
    for (std::int32_t c = 0; c < 4; ++c)
        style.color[c] = std::uint8_t(transformed >> (8 * c));
}

void render_handler_zanith::fillStyleBitmap(std::int32_t side, BitmapInfo* bitmap, const Matrix& matrix,
    std::int32_t clamp)
{
    Style& style = m_styles[side == 1 ? 1 : 0];
    // 2 repeats the bitmap and 3 clamps it to its edge; prepareMeshFill turns this into the
    // texture's wrap mode. The bitmap is kept as a plain pointer with no reference taken, so it
    // must outlive the style's use.
    style.mode = clamp ? 3 : 2;
    style.bitmap = bitmap;
    style.bitmapMatrix = matrix;
    styleFromCxForm(style, m_cxform);
}

// Sets the colour alone. The width stays as it was, and drawMesh reads nothing else from the line
// style.
void render_handler_zanith::lineStyleColor(const RGBA& color)
{
    Style& style = m_styles[2];
    style.mode = 1;
    const std::uint32_t packed = std::uint32_t(color.r) | std::uint32_t(color.g) << 8 | std::uint32_t(color.b) << 16 |
        std::uint32_t(color.a) << 24;
    const std::uint32_t transformed = m_cxform.transform(packed);
    for (std::int32_t c = 0; c < 4; ++c)
        style.color[c] = std::uint8_t(transformed >> (8 * c));
}

// Drawing.

void render_handler_zanith::apply3D(Vertex* vertices, std::int32_t count) const
{
    // Applies just the top of the stack, a matrix of three rows by four with the translation in
    // elements 3, 7 and 11. The old coordinates are read before the first is overwritten. There is
    // no perspective here; that comes from the projection set in beginDisplay.
    const array<Transform3D>& stack = get3DStack();
    if (suspended3D || stack.size() == 0)
        return;
    const float* m = stack[stack.size() - 1].matrix.m;
    for (std::int32_t i = 0; i < count; ++i) {
        Vertex& v = vertices[i];
        const float x = v.x, y = v.y, z = v.z;
        v.x = m[0] * x + m[1] * y + m[2] * z + m[3];
        v.y = m[4] * x + m[5] * y + m[6] * z + m[7];
        v.z = m[8] * x + m[9] * y + m[10] * z + m[11];
    }
}

// Expects four vertices in movie coordinates, so it is called before apply3D.
void render_handler_zanith::snapQuad(Vertex* quad) const
{
    for (std::int32_t i = 0; i < 4; ++i) {
        quad[i].x = snap(quad[i].x, xScale);
        quad[i].y = snap(quad[i].y, yScale);
    }
}

// Brings the additive colour and the main texture in line with the first style, flushing where
// they change, and returns the scale from bitmap pixels to texture coordinates. It must run before
// beginIndexed, because a flush is not allowed once the buffers are mapped.
render_handler_zanith::MeshFill render_handler_zanith::prepareMeshFill()
{
    Style& style = m_styles[0];
    if (style.hasOffset) {
        float wanted[4];
        // Offsets are in colour steps and the parameter in fractions: 51 becomes 0.2. Differences
        // up to a millionth count as equal, so that they do not cut the batch.
        for (std::int32_t c = 0; c < 4; ++c)
            wanted[c] = style.cxform.m[c][1] / 255.0f;
        bool differs = !m_additiveActive;
        for (std::int32_t c = 0; c < 4 && !differs; ++c)
            differs = std::fabs(wanted[c] - m_additive[c]) > 1e-6f;
        if (differs) {
            flush();
            std::copy(wanted, wanted + 4, m_additive);
            m_additiveActive = 1;
        }
    } else if (m_additiveActive) {
        flush();
        m_additiveActive = 0;
    }
    MeshFill fill;
    fill.textured = style.mode == 2 || style.mode == 3;
    if (fill.textured && style.bitmap) {
        style.bitmap->createTexture();
        auto* impl = dynamic_cast<BitmapInfoImpl*>(style.bitmap);
        setMainTexture(impl ? impl->getTexture() : nullptr);
        if (impl && impl->getTexture()) {
            const std::uint32_t wrap = style.mode == 2 ? ETC_REPEAT : ETC_CLAMP_TO_EDGE;
            for (std::uint32_t axis = 0; axis < 3; ++axis)
                impl->getTexture()->setWrap(axis, wrap);
        }
        const float w = float(style.bitmap->width);
        const float h = float(style.bitmap->height);
        // For a bitmap 100 wide whose right edge lies at 0.78125 in its texture, this is
        // 0.0078125, so pixel 100 lands on 0.78125 again. A bitmap of no size gives 0 instead of a
        // division by zero.
        fill.su = w != 0.0f ? style.bitmap->textureRect[2] / w : 0.0f;
        fill.sv = h != 0.0f ? style.bitmap->textureRect[3] / h : 0.0f;
    } else {
        setMainTexture(m_whiteTexture);
    }
    return fill;
}

// out needs room for the request's vertexCount; it may point at the scratch array or straight into
// the mapped batch.
void render_handler_zanith::writeMeshVertices(const DrawRecord& request, const MeshFill& fill, Vertex* out) const
{
    const Style& style = m_styles[0];
    const std::int32_t count = request.vertexCount;
    const float* points = request.vertices;
    // Every vertex of a solid fill takes the style's colour and no texture
    // coordinates: one loop each way, so that the per-vertex work is the
    // placing alone.
    if (fill.textured) {
        const Matrix& b = style.bitmapMatrix;
        for (std::int32_t i = 0; i < count; ++i) {
            Vertex& v = out[i];
            const float px = points[2 * i];
            const float py = points[2 * i + 1];
            transformPoint(m_matrix, px, py, v.x, v.y);
            v.z = 0.0f;
            // The bitmap matrix takes the shape's own point, before m_matrix, to bitmap pixels.
            // The fill therefore moves with the shape.
            v.u = fill.su * (b.m[0][0] * px + b.m[0][1] * py + b.m[0][2]);
            v.v = fill.sv * (b.m[1][0] * px + b.m[1][1] * py + b.m[1][2]);
            std::memcpy(v.color, style.color, 4);
        }
    } else {
        for (std::int32_t i = 0; i < count; ++i) {
            Vertex& v = out[i];
            transformPoint(m_matrix, points[2 * i], points[2 * i + 1], v.x, v.y);
            v.z = 0.0f;
            v.u = v.v = 0.0f;
            std::memcpy(v.color, style.color, 4);
        }
    }
    // Runs after the colours are written, since it changes the alpha they set.
    if (request.coverage)
        for (std::int32_t i = 0; i < count; ++i)
            if (request.coverage[i] == 0)
                out[i].color[3] = 0;
}

void render_handler_zanith::drawMesh(const DrawRecord& request)
{
    if (!request.vertices || request.vertexCount == 0)
        return;
    const std::int32_t count = request.vertexCount;
    if (request.kind == DrawRecord::LINE_STRIP) {
        // The style's width times the mean length of the matrix rows: a width of 3 under a uniform
        // scale of 2 gives 3 × (2 + 2) / 2 = 6. The width is a render state and not part of the
        // vertices, hence the flush when it changes.
        float w = m_styles[2].width *
            (length2(m_matrix.m[0][0], m_matrix.m[0][1]) + length2(m_matrix.m[1][1], m_matrix.m[1][0])) / 2.0f;
        if (!std::isfinite(w))
            w = 1.0f;
        if (w != m_lineWidth) {
            flush();
            m_lineWidth = w;
        }
        setMainTexture(m_whiteTexture);
        if (std::int32_t(m_scratch.size()) < count)
            m_scratch.resize(std::size_t(count));
        for (std::int32_t i = 0; i < count; ++i) {
            Vertex& v = m_scratch[std::size_t(i)];
            transformPoint(m_matrix, request.vertices[2 * i], request.vertices[2 * i + 1], v.x, v.y);
            v.z = 0.0f;
            v.u = v.v = 0.0f;
            std::copy(m_styles[2].color, m_styles[2].color + 4, v.color);
        }
        apply3D(m_scratch.data(), count);
        appendTriangles(m_scratch.data(), count, kPrimitiveLineStrip);
        return;
    }
    const Style& style = m_styles[0];
    // With neither a multiplier nor an offset for alpha, nothing would show, whatever the fill.
    if (style.cxform.m[3][0] == 0.0f && style.cxform.m[3][1] == 0.0f)
        return;
    // Solid fills alone: a bitmap fill whose alpha multiplier is 0 may still gain alpha from its
    // offset.
    if (style.mode == 1 && style.color[3] == 0)
        return;
    const MeshFill fill = prepareMeshFill();
    // Without indices the vertices go through the scratch array, since appendTriangles copies them
    // and adds its own indices.
    if (!request.indices || request.indexCount == 0) {
        if (std::int32_t(m_scratch.size()) < count + 2)
            m_scratch.resize(std::size_t(count) + 2);
        writeMeshVertices(request, fill, m_scratch.data());
        apply3D(m_scratch.data(), count);
        appendTriangles(m_scratch.data(), count,
            request.kind == DrawRecord::TRIANGLE_STRIP ? kPrimitiveTriangleStrip : kPrimitiveTriangleList);
        return;
    }
    // Indexed triangles are placed and coloured straight into the batch.
    Vertex* out = beginIndexed(count, request.indices, request.indexCount);
    if (!out)
        return;
    // The buffers are mapped until endIndexed, so nothing in between may flush or grow them.
    writeMeshVertices(request, fill, out);
    apply3D(out, count);
    endIndexed(count, request.indexCount);
}

// c is the rectangle to cover in the matrix's own space, t the matching part of the texture. The
// colour is used as given, without the current colour transform.
void render_handler_zanith::drawBitmap(const Matrix& m, BitmapInfo* bitmap, const Rect& c, const Rect& t,
    const RGBA& color)
{
    if (!bitmap)
        return;
    Vertex quad[4];
    transformPoint(m, c.xMin, c.yMin, quad[0].x, quad[0].y);
    transformPoint(m, c.xMax, c.yMin, quad[1].x, quad[1].y);
    transformPoint(m, c.xMin, c.yMax, quad[2].x, quad[2].y);
    // The transform is affine, so the fourth corner completes a parallelogram: (10, 0) and (0, 10)
    // with origin (0, 0) give (10, 10).
    quad[3].x = quad[1].x + quad[2].x - quad[0].x;
    quad[3].y = quad[1].y + quad[2].y - quad[0].y;
    if (pixelSnap)
        snapQuad(quad);
    const boost::intrusive_ptr<ITexture> texture = drawnTexture(bitmap);
    auto* impl = dynamic_cast<BitmapInfoImpl*>(bitmap);
    if (impl && impl->getTexture())
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            impl->getTexture()->setWrap(axis, ETC_CLAMP);
    setMainTexture(texture);
    const float uv[4][2] = {{t.xMin, t.yMin}, {t.xMax, t.yMin}, {t.xMin, t.yMax}, {t.xMax, t.yMax}};
    for (std::int32_t i = 0; i < 4; ++i) {
        quad[i].u = uv[i][0];
        quad[i].v = uv[i][1];
        quad[i].z = 0.0f;
        quad[i].color[0] = color.r;
        quad[i].color[1] = color.g;
        quad[i].color[2] = color.b;
        quad[i].color[3] = color.a;
    }
    apply3D(quad, 4);
    // Two triangles sharing the edge between corners 1 and 2, with the corners in the order top
    // left, top right, bottom left, bottom right.
    static const std::uint16_t kQuad[6] = {0, 1, 2, 1, 2, 3};
    appendIndexed(quad, 4, kQuad, 6);
}

// The batch keeps its placed and coloured vertices between frames. Positions and colours are
// worked out again just when their flags say so, and the flags are cleared here. Without a context
// the stored vertices are drawn as they are.
void render_handler_zanith::drawGlyphBatch(GlyphBatch* batch, Character* context)
{
    if (!batch)
        return;
    array<MovieVertex>& vertices = batch->vertices;
    // Three floats per position.
    const std::int32_t count = batch->getPositions().size() / 3;
    if (context && vertices.size() != count) {
        vertices.resize(count);
        const array<float>& uv = batch->getTexCoords();
        for (std::int32_t i = 0; i < count && 2 * i + 1 < uv.size(); ++i) {
            vertices[i] = MovieVertex();
            vertices[i].u = uv[2 * i];
            vertices[i].v = uv[2 * i + 1];
        }
    }
    if (context && batch->positionsChanged) {
        Matrix m = context->getWorldMatrix();
        if (pixelSnap) {
            // Snapping the text's origin first moves the glyphs together; their quads are then
            // snapped one by one below.
            m.m[0][2] = snap(m.m[0][2], xScale);
            m.m[1][2] = snap(m.m[1][2], yScale);
        }
        const array<float>& p = batch->getPositions();
        for (std::int32_t i = 0; i < vertices.size(); ++i) {
            transformPoint(m, p[3 * i], p[3 * i + 1], vertices[i].x, vertices[i].y);
            vertices[i].z = 0.0f;
            // Every fourth vertex completes a quad: at i = 7, vertices 4 to 7 are snapped, all of
            // them placed by then.
            if (pixelSnap && i % 4 == 3)
                snapQuad(&vertices[i - 3]);
        }
        apply3D(vertices.data(), vertices.size());
        batch->positionsChanged = 0;
    }
    array<GlyphBatch::Run>& runs = batch->getRuns();
    if (context && batch->colorsChanged) {
        const CxForm& cxform = context->getWorldCxForm();
        for (std::int32_t r = 0; r < runs.size(); ++r) {
            GlyphBatch::Run& run = runs[r];
            const RGBA& c = run.color;
            const std::uint32_t packed = cxform.transform(std::uint32_t(c.r) | std::uint32_t(c.g) << 8 |
                std::uint32_t(c.b) << 16 | std::uint32_t(c.a) << 24);
            run.secondColor = RGBA{std::uint8_t(packed), std::uint8_t(packed >> 8), std::uint8_t(packed >> 16),
                std::uint8_t(packed >> 24)};
            // Bounded by the vertex array too, so a run that claims more vertices than there are
            // does not write past its end.
            for (std::int32_t i = run.firstVertex; i < run.firstVertex + run.vertexCount && i < vertices.size(); ++i)
                for (std::int32_t k = 0; k < 4; ++k)
                    vertices[i].color[k] = std::uint8_t(packed >> (8 * k));
        }
        batch->colorsChanged = 0;
    }
    const array<std::uint16_t>& indices = batch->getIndices();
    for (std::int32_t r = 0; r < runs.size(); ++r) {
        const GlyphBatch::Run& run = runs[r];
        // A run that reaches past what the batch holds is not drawn.
        if (run.firstVertex < 0 || run.vertexCount <= 0 || run.firstVertex + run.vertexCount > vertices.size() ||
            run.firstIndex < 0 || run.firstIndex + run.indexCount > indices.size())
            continue;
        // Runs that follow each other with the same texture stay in one batch; a different one
        // makes setMainTexture flush.
        setMainTexture(drawnTexture(run.texture));
        // The run's indices count from its own first vertex, which is why the vertex pointer is
        // moved up; beginIndexed adds the place in the batch.
        appendIndexed(vertices.data() + run.firstVertex, run.vertexCount, indices.data() + run.firstIndex,
            run.indexCount);
    }
}

// Draws luma as the main texture with the two chroma planes beside it. The effect is back at 0
// afterwards, so a blend mode must be set again for what follows.
void render_handler_zanith::drawVideoFrame(const Matrix& m, BitmapInfo* luma, BitmapInfo* cb, BitmapInfo* cr,
    const Rect& coordinates, const Rect& uv, const RGBA& color)
{
    BitmapInfoImpl* planes[3] = {dynamic_cast<BitmapInfoImpl*>(luma), dynamic_cast<BitmapInfoImpl*>(cb),
        dynamic_cast<BitmapInfoImpl*>(cr)};
    for (BitmapInfoImpl* plane : planes)
        if (plane) {
            // Without this, drawBitmap's drawnTexture would bind the white carrier in place of the
            // luma texture.
            plane->dropAlphaCarrier();
            plane->createTexture();
        }
    setMainTexture(planes[0] ? planes[0]->getTexture() : nullptr);
    const boost::intrusive_ptr<ITexture> cbTexture = planes[1] ? planes[1]->getTexture() : nullptr;
    const boost::intrusive_ptr<ITexture> crTexture = planes[2] ? planes[2]->getTexture() : nullptr;
    if (cbTexture != m_cbTexture || crTexture != m_crTexture) {
        flush();
        m_cbTexture = cbTexture;
        m_crTexture = crTexture;
    }
    std::int32_t effect = 25;
    // Turns a blend mode into the video effect with the same technique: 3 and 26 are "multiply", 4
    // and 27 "screen", 13 and 28 "overlay". Other modes draw with 25, the default.
    switch (m_currentEffect) {
    case 3: effect = 26; break;
    case 4: effect = 27; break;
    case 13: effect = 28; break;
    case 26:
    case 27:
    case 28: effect = m_currentEffect; break;
    default: break;
    }
    setEffect(effect);
    drawBitmap(m, luma, coordinates, uv, color);
    flush();
    setEffect(0);
}

} // namespace vantle
