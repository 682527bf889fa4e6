// Off-screen layers, bitmap render targets, masked meshes and the pixel
// read-back of the engine render handler.
#include "vantle/render/render_handler_zanith.h"

#include "vantle/core/log.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/BitmapInfoImpl.h"

#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/IRenderBuffer.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/ITexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantle {

using namespace zanith;
using namespace zanith::video;

namespace {

// Tiles are never made larger than this a side, whatever the viewport says.
constexpr std::int32_t kMaxTileSide = 8192;
// The blur passes' step per pixel of blur size (2/13).
constexpr float kBlurStep = 0.15384616f;

// Doubles from 1 until the value is covered or 8192 is reached: 1280 gives 2048, 720 gives 1024.
// Zero and negative values give 1, and anything above 8192 gives 8192, so the result can be
// smaller than the value asked for.
std::int32_t layerPowerOfTwoAtLeast(std::int32_t value)
{
    std::int32_t side = 1;
    while (side < value && side < kMaxTileSide)
        side *= 2;
    return side;
}

// Blur sizes come from movies and scripts: what is not finite counts as 0.
float layerBlurSize(const FilterRecord& filter, int offset)
{
    const float size = filter.getFloat(offset);
    return std::isfinite(size) ? size : 0.0f;
}

// Not-a-number fails the comparison and comes out as 0 too.
float nonNegative(float value)
{
    return value > 0.0f ? value : 0.0f;
}

// A 2D affine map x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine
{
    float a = 1.0f, b = 0.0f, tx = 0.0f;
    float c = 0.0f, d = 1.0f, ty = 0.0f;

    // Takes the upper two rows of the matrix, with the third column as the translation.
    static Affine of(const Matrix& m)
    {
        return Affine{m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2]};
    }
    // This map after `first`.
    Affine after(const Affine& first) const
    {
        return Affine{a * first.a + b * first.c, a * first.b + b * first.d, a * first.tx + b * first.ty + tx,
            c * first.a + d * first.c, c * first.b + d * first.d, c * first.tx + d * first.ty + ty};
    }
    // Returns false and leaves `out` untouched when the determinant is zero, infinite or not a
    // number; the negated comparison is what catches not-a-number. Example: a = 2, d = 4, tx = 6,
    // ty = 8 has determinant 8 and inverts to a = 0.5, d = 0.25, tx = -3, ty = -2.
    bool invert(Affine& out) const
    {
        const float det = a * d - b * c;
        if (!(std::fabs(det) > 0.0f) || !std::isfinite(det))
            return false;
        const float inv = 1.0f / det;
        out = Affine{d * inv, -b * inv, (b * ty - d * tx) * inv, -c * inv, a * inv, (c * tx - a * ty) * inv};
        return true;
    }
};

} // namespace

// The four values are left, top, right and bottom edges, not a size. They go to whichever render
// target is current, so a call belongs after the push or pop that selects the target.
void render_handler_zanith::applyViewport(const std::int32_t* viewport)
{
    if (IRenderTarget* target = m_driver ? m_driver->getCurrentRenderTarget() : nullptr)
        target->setViewPort(core::recti(viewport[0], viewport[1], viewport[2], viewport[3]));
}

void render_handler_zanith::setMaskReference(std::int32_t reference)
{
    if (reference == m_maskReference)
        return;
    // Triangles already queued belong to the old reference, so they have to be drawn before it
    // changes. The early return above spares a batch from being split for an unchanged value.
    flush();
    m_maskReference = reference;
}

// Adds a new render-target tile to m_tiles and returns it, or null when there is no driver, a side
// is not positive, or the target or texture is missing. It does not mark the tile as in use;
// acquireTile does that.
BitmapInfoImpl* render_handler_zanith::makePostProcessTile(std::int32_t width, std::int32_t height)
{
    if (!m_driver || width <= 0 || height <= 0)
        return nullptr;
    BitmapInfo::Params record;
    record.format = BitmapInfo::Params::RENDER_TARGET;
    record.width = record.imageWidth = std::min(width, kMaxTileSide);
    record.height = record.imageHeight = std::min(height, kMaxTileSide);
    record.name = String("PostProcess");
    auto* tile = new BitmapInfoImpl(m_driver.get(), record);
    // The failure branch below gives this reference back; on success it is kept for the entry in
    // m_tiles.
    tile->addRef();
    if (!tile->getRenderTarget() || !tile->getTexture()) {
        logError("error: off-screen tile of %d x %d could not be made\n", int(width), int(height));
        tile->dropRef();
        return nullptr;
    }
    // The depth-stencil buffer is made while none exists yet, at the size of the tile at hand. If
    // it can't be made, the tile is still kept and returned.
    if (!m_depthStencil) {
        const core::dimension2di size(tile->getWidth(), tile->getHeight());
        m_depthStencil = m_driver->createRenderBuffer(size, EPF_DEPTH24_STENCIL8);
        auto* target = dynamic_cast<IMultipleRenderTarget*>(tile->getRenderTarget());
        if (m_depthStencil && target)
            target->setTarget(EAT_DEPTH_STENCIL, m_depthStencil);
    }
    m_tiles.push_back(tile);
    return tile;
}

// Hands out a free tile and marks it in use, making one when all are taken. The first tile sets
// the size for the pool: a viewport of 1280 x 720 gives 2048 x 1024, and later tiles copy that
// size whatever the viewport is then. The result may be null, and each tile taken has to go back
// through releaseTile.
BitmapInfoImpl* render_handler_zanith::acquireTile()
{
    BitmapInfoImpl* tile = nullptr;
    if (m_tiles.size() == 0) {
        tile = makePostProcessTile(layerPowerOfTwoAtLeast(m_viewport[2] - m_viewport[0]),
            layerPowerOfTwoAtLeast(m_viewport[3] - m_viewport[1]));
    } else {
        for (BitmapInfoImpl* candidate : m_tiles)
            if (!candidate->inUse) {
                tile = candidate;
                break;
            }
        if (!tile)
            tile = makePostProcessTile(m_tiles[0]->getWidth(), m_tiles[0]->getHeight());
    }
    if (tile)
        tile->inUse = 1;
    return tile;
}

// The tile stays in m_tiles for the next acquireTile; only its mark is cleared. The caller's
// pointer is set to null, so releasing twice through the same variable does no harm, and null is
// accepted.
void render_handler_zanith::releaseTile(BitmapInfoImpl*& tile)
{
    if (tile)
        tile->inUse = 0;
    tile = nullptr;
}

// Gives left, top, width and height in pixels, unlike the edge form applyViewport takes, so
// callers add the origin to get right and bottom. For a 2048 x 1024 texture with textureRect {0,
// 0, 0.5, 1} the result is {0, 0, 1024, 1024}.
void render_handler_zanith::pixelRect(const BitmapInfoImpl* tile, std::int32_t* rect) const
{
    const float w = float(tile->getWidth());
    const float h = float(tile->getHeight());
    const float* t = tile->textureRect;
    rect[0] = std::int32_t(w * t[0]);
    rect[1] = std::int32_t(h * t[1]);
    rect[2] = std::int32_t(w * (t[2] - t[0]));
    rect[3] = std::int32_t(h * (t[3] - t[1]));
}

// Draws the part `t` of one tile as the rectangle `q`, with the effect the caller has set
// beforehand. With `into` set, that target is pushed, cleared, drawn to and popped again; with
// null the quad goes onto the current target without clearing, which is how endLayer composites.
void render_handler_zanith::runPass(BitmapInfoImpl* from, BitmapInfoImpl* into, const Rect& q, const Rect& t)
{
    if (!from || !from->getTexture() || !m_driver)
        return;
    bool scissored = false;
    if (into) {
        if (!into->getRenderTarget() || !m_driver->pushRenderTarget(into->getRenderTarget()))
            return;
        if (into->getTexture() == from->getTexture()) {
            // Tiles cut from one shared target: the pass stays inside its own.
            std::int32_t r[4];
            pixelRect(into, r);
            const std::int32_t viewport[4] = {r[0], r[1], r[0] + std::min(r[2], m_viewport[2] - m_viewport[0]),
                r[1] + std::min(r[3], m_viewport[3] - m_viewport[1])};
            applyViewport(viewport);
            m_driver->setScissor(core::recti(viewport[0], viewport[1], viewport[2], viewport[3]), true);
            scissored = true;
        } else {
            applyViewport(m_viewport);
        }
        m_driver->setColorMask(true, true, true, true);
        m_driver->setMaterial(nullptr, nullptr);
        m_driver->setClearColor(0);
        m_driver->clearBuffers(ECF_COLOR | ECF_DEPTH | ECF_STENCIL);
    }
    const float* r = from->textureRect;
    // Corners run left to right, then top row to bottom row by the min and max values, so the
    // triangles 0-1-2 and 1-2-3 share the diagonal from 1 to 2. The `uv` table has to keep the
    // same order.
    const float corners[4][2] = {{q.xMin, q.yMin}, {q.xMax, q.yMin}, {q.xMin, q.yMax}, {q.xMax, q.yMax}};
    const float uv[4][2] = {{t.xMin, t.yMin}, {t.xMax, t.yMin}, {t.xMin, t.yMax}, {t.xMax, t.yMax}};
    Vertex quad[4];
    for (std::int32_t i = 0; i < 4; ++i) {
        quad[i].x = corners[i][0];
        quad[i].y = corners[i][1];
        quad[i].z = 0.0f;
        // Texture coordinates are fractions of the tile and are mapped here to fractions of the
        // whole texture. In a tile whose textureRect spans 0.5 to 1 across, u = 0.5 becomes 0.75.
        quad[i].u = r[0] + (r[2] - r[0]) * uv[i][0];
        quad[i].v = r[1] + (r[3] - r[1]) * uv[i][1];
        std::fill(quad[i].color, quad[i].color + 4, std::uint8_t(255));
    }
    // Rectangles grown for a blur can reach past the texture's edge; clamping repeats the edge
    // pixels there instead of wrapping round to the opposite side.
    for (std::uint32_t axis = 0; axis < 3; ++axis)
        from->getTexture()->setWrap(axis, ETC_CLAMP);
    setMainTexture(from->getTexture());
    static const std::uint16_t kQuad[6] = {0, 1, 2, 1, 2, 3};
    appendIndexed(quad, 4, kQuad, 6);
    // The quad is only queued until here. It has to be drawn before the scissor is lifted and the
    // target popped, or it would land in the outer target.
    flushAll();
    if (into) {
        if (scissored)
            m_driver->setScissor(core::recti(0, 0, 0, 0), false);
        m_driver->popRenderTarget();
    }
}

// Redirects the drawing that follows into an off-screen tile until the matching endLayer. Nested
// calls only raise the depth count, so an inner layer draws into the tile of the outermost one,
// and its own effect is not applied.
void render_handler_zanith::beginLayer()
{
    // What was queued before the layer belongs to the target that is still current.
    flushAll();
    if (++m_layerDepth > 1)
        return;
    setEffect(15);
    // The layer's content is drawn without the surrounding mask, which endLayer applies once to
    // the finished picture. Both values must be saved before they are set to 0.
    m_layerSavedMaskMode = m_maskMode;
    m_layerSavedMaskReference = m_maskReference;
    setMaskMode(0);
    setMaskReference(0);
    releaseTile(m_layerSource);
    releaseTile(m_layerDestination);
    m_layerCurrent = nullptr;
    if (!m_driver)
        return;
    BitmapInfoImpl* tile = acquireTile();
    // m_layerSource stays null on this path, and endLayer tells from that that there is no target
    // to pop and nothing to composite.
    if (!tile || !m_driver->pushRenderTarget(tile->getRenderTarget())) {
        // Without a tile the layer's drawing goes straight through.
        releaseTile(tile);
        return;
    }
    m_layerSource = m_layerCurrent = tile;
    std::int32_t r[4];
    pixelRect(tile, r);
    // The old size is read before m_viewport is overwritten. The new viewport starts at the tile's
    // origin and is cut to the tile: with a viewport 9000 wide and a tile of 8192, it becomes 8192
    // wide.
    const std::int32_t width = m_viewport[2] - m_viewport[0];
    const std::int32_t height = m_viewport[3] - m_viewport[1];
    m_viewport[0] = r[0];
    m_viewport[1] = r[1];
    m_viewport[2] = r[0] + std::min(r[2], width);
    m_viewport[3] = r[1] + std::min(r[3], height);
    // Saved before the material is set to null below; endLayer puts both back.
    m_layerSavedMaterial = m_driver->getRequestedMaterial();
    m_layerSavedAttributes = m_driver->getRequestedAttributeMap();
    applyViewport(m_viewport);
    m_driver->setColorMask(true, true, true, true);
    m_driver->setMaterial(nullptr, nullptr);
    m_driver->setClearColor(0);
    m_driver->clearBuffers(ECF_COLOR | ECF_DEPTH | ECF_STENCIL);
}

// Runs the filters in order, moving the picture back and forth between the two layer tiles, and
// leaves the result in m_layerCurrent. Without a second tile it returns at once and the layer
// stays unfiltered. The frame and viewport must still be those of the layer.
void render_handler_zanith::runFilters(const Effect& effect, const Rect& quad, const Rect& uv)
{
    for (const FilterRecord& filter : effect.filters) {
        BitmapInfoImpl* other = m_layerCurrent == m_layerSource ? m_layerDestination : m_layerSource;
        if (!other)
            return;
        // Reads from the current tile, writes to the other, then swaps them, since a tile can't be
        // read and written in one pass. A blur on both axes of a fresh layer goes source to
        // destination and back, so it ends in m_layerSource.
        auto pass = [&](std::int32_t number) {
            setEffect(number);
            runPass(m_layerCurrent, other, quad, uv);
            m_layerCurrent = other;
            other = m_layerCurrent == m_layerSource ? m_layerDestination : m_layerSource;
        };
        switch (filter.type) {
        case FilterRecord::COLOR_MATRIX:
            // Queued drawing has to go out before the values its effect reads are replaced; the
            // other filters flush for the same reason.
            flush();
            // The matrix is sixteen consecutive floats, four bytes apart, and the offsets follow
            // the same layout. Values that are not finite count as 0.
            for (std::int32_t i = 0; i < 16; ++i) {
                const float value = filter.getFloat(FilterRecord::COLOR_MATRIX_VALUES + 4 * i);
                m_colorMatrix[i] = std::isfinite(value) ? value : 0.0f;
            }
            for (std::int32_t i = 0; i < 4; ++i) {
                const float value = filter.getFloat(FilterRecord::COLOR_MATRIX_OFFSETS + 4 * i);
                m_colorOffsets[i] = std::isfinite(value) ? value : 0.0f;
            }
            pass(19);
            break;
        case FilterRecord::DISPLACEMENT_MAP: {
            auto* map = dynamic_cast<BitmapInfoImpl*>(filter.mapBitmap.get());
            // A map that is null, of another class or without a texture makes the filter a no-op,
            // and the layer goes on to the next filter unchanged.
            if (map)
                map->createTexture();
            const ITexture* layer = m_layerCurrent->getTexture().get();
            const ITexture* mapTexture = map ? map->getTexture().get() : nullptr;
            const float vw = float(m_viewport[2] - m_viewport[0]);
            const float vh = float(m_viewport[3] - m_viewport[1]);
            if (!mapTexture || !(vw > 0.0f && vh > 0.0f))
                break;
            flush();
            // The extent, in the units of m_frame, that the whole layer texture would cover, not
            // just the viewport's part. With a frame width of 25600, a viewport of 1280 and a
            // texture of 2048 it is 25600 * 2048 / 1280 = 40960.
            const float u = m_frame[2] * float(layer->getWidth()) / vw;
            const float v = m_frame[3] * float(layer->getHeight()) / vh;
            const float mw = float(mapTexture->getWidth()) * filter.getFloat(FilterRecord::DISPLACEMENT_MAP_SCALE_X);
            const float mh = float(mapTexture->getHeight()) * filter.getFloat(FilterRecord::DISPLACEMENT_MAP_SCALE_Y);
            auto finite = [](float value) { return std::isfinite(value) ? value : 0.0f; };
            m_mapTexture = map->getTexture();
            m_component[0] = filter.get<std::int16_t>(FilterRecord::DISPLACEMENT_COMPONENT_X);
            m_component[1] = filter.get<std::int16_t>(FilterRecord::DISPLACEMENT_COMPONENT_Y);
            // The map point becomes a fraction of the layer texture, counted from the left edge of
            // the drawn rectangle: 4096 over u = 40960 adds 0.1 to uv.xMin. A zero divisor gives
            // 0.
            m_mapPoint[0] = finite(u != 0.0f ? filter.getFloat(FilterRecord::DISPLACEMENT_MAP_POINT_X) / u + uv.xMin : 0.0f);
            m_mapPoint[1] = finite(v != 0.0f ? filter.getFloat(FilterRecord::DISPLACEMENT_MAP_POINT_Y) / v + uv.yMin : 0.0f);
            m_scale[0] = finite(filter.getFloat(FilterRecord::DISPLACEMENT_SCALE_X) / m_frame[2]);
            m_scale[1] = finite(filter.getFloat(FilterRecord::DISPLACEMENT_SCALE_Y) / m_frame[3]);
            // How many times the scaled map fits across the layer texture: u = 40960 and mw = 5120
            // give 8. A map scale of 0 would divide by zero and gives 0 instead.
            m_mapScale[0] = finite(mw != 0.0f ? u / mw : 0.0f);
            m_mapScale[1] = finite(mh != 0.0f ? v / mh : 0.0f);
            pass(20);
            break;
        }
        case FilterRecord::BLUR: {
            const float x = layerBlurSize(filter, FilterRecord::BLUR_X);
            const float y = layerBlurSize(filter, FilterRecord::BLUR_Y);
            // Sizes up to 1 do not blur. The step is (size - 1) * 2/13, so a size of 14 gives 2.
            if (x > 1.0f) {
                flush();
                m_blurScale = nonNegative(x * kBlurStep - kBlurStep);
                pass(17);
            }
            // The second pass is left out only when the first one alone does the work. With x = 14
            // and y = 1 just pass 17 runs; with both at 1, pass 18 still runs with a step of 0.
            if (!(x > 1.0f && y <= 1.0f)) {
                flush();
                m_blurScale = nonNegative(y * kBlurStep - kBlurStep);
                pass(18);
            }
            break;
        }
        default:
            // Drop shadows and glows are not drawn by the layer passes.
            break;
        }
    }
}

// Closes what beginLayer opened: leaves the tile, filters it, draws the result onto the outer
// target and restores mask, material and viewport. Only the call that brings the depth back to 0
// does this, so the effect and bounds of inner layers are ignored.
void render_handler_zanith::endLayer(const Effect& effect, const Rect& bounds)
{
    flushAll();
    // A call without a matching beginLayer is ignored, and the count is kept from going negative.
    if (m_layerDepth <= 0) {
        m_layerDepth = 0;
        return;
    }
    if (--m_layerDepth != 0)
        return;
    // The layer had no tile, so its drawing has already reached the outer target; just the mask
    // state is left to restore.
    if (!m_driver || !m_layerSource) {
        setMaskMode(m_layerSavedMaskMode);
        setMaskReference(m_layerSavedMaskReference);
        return;
    }
    // Popping first makes the outer target current again, which is where the final runPass with a
    // null target draws. The second tile is fetched only now because it is needed just for
    // filtering; it may be null.
    m_driver->popRenderTarget();
    m_layerDestination = acquireTile();

    // Blurred pixels spread past the bounds, so the rectangle grows by the blur size on each side.
    // Several blurs add up: two with x = 10 move the left edge by 20.
    Rect grown = bounds;
    for (const FilterRecord& filter : effect.filters) {
        if (filter.type != FilterRecord::BLUR)
            continue;
        const float x = layerBlurSize(filter, FilterRecord::BLUR_X);
        const float y = layerBlurSize(filter, FilterRecord::BLUR_Y);
        if (x > 1.0f || y > 1.0f) {
            grown.xMin -= x;
            grown.xMax += x;
            grown.yMin -= y;
            grown.yMax += y;
        }
    }
    std::int32_t source[4];
    pixelRect(m_layerSource, source);
    // m_viewport is still the tile's viewport from beginLayer here; it must not be restored before
    // these sizes are taken.
    const float vw = float(m_viewport[2] - m_viewport[0]);
    const float vh = float(m_viewport[3] - m_viewport[1]);
    const float x0 = m_frame[0], y0 = m_frame[1], W = m_frame[2], H = m_frame[3];
    // A layer of no size (viewport, tile or frame) composites nothing.
    if (vw > 0.0f && vh > 0.0f && source[2] > 0 && source[3] > 0 && W > 0.0f && H > 0.0f) {
        // The viewport fills just a part of the tile, so frame positions are scaled by that share.
        // With a viewport of 1280 in a tile of 2048, su is 0.625, and a point halfway across the
        // frame gets the coordinate 0.3125.
        const float su = vw / float(source[2]);
        const float sv = vh / float(source[3]);
        Rect t;
        t.xMin = su * (grown.xMin - x0) / W;
        t.xMax = su * (grown.xMax - x0) / W;
        t.yMin = sv * (grown.yMin - y0) / H;
        t.yMax = sv * (grown.yMax - y0) / H;
        runFilters(effect, grown, t);

        setEffect(16);
        // Inside a mask the finished layer is tested against the current mask level, as its
        // content was drawn unmasked.
        if (m_maskLevel > 0) {
            setMaskMode(2);
            setMaskReference(m_maskLevel);
        }
        runPass(m_layerCurrent, nullptr, grown, t);
    }
    // The mask state of the drawing around the layer goes on after it.
    setMaskMode(m_layerSavedMaskMode);
    setMaskReference(m_layerSavedMaskReference);
    setEffect(0);

    m_driver->setMaterial(m_layerSavedMaterial, m_layerSavedAttributes);
    // Dropping the saved pointers keeps the layer from holding on to the material after it has
    // ended.
    m_layerSavedMaterial.reset();
    m_layerSavedAttributes.reset();
    std::copy(m_displayViewport, m_displayViewport + 4, m_viewport);
    applyViewport(m_viewport);
    releaseTile(m_layerSource);
    releaseTile(m_layerDestination);
    m_layerCurrent = nullptr;
}

// Draws a tile's content into the bitmap's own render target. It overwrites m_viewport, m_frame
// and the three transforms without saving them; setRenderTarget restores them afterwards. A target
// that is no BitmapInfoImpl, has no render target or has no area is skipped.
void render_handler_zanith::copyIntoTarget(const TargetEntry& entry)
{
    auto* out = dynamic_cast<BitmapInfoImpl*>(entry.target);
    const std::int32_t width = entry.target->width;
    const std::int32_t height = entry.target->height;
    std::int32_t tile[4];
    pixelRect(entry.tile, tile);
    if (out && out->getRenderTarget() && width > 0 && height > 0 && tile[2] > 0 && tile[3] > 0) {
        // runPass applies m_viewport when the target has a texture of its own, so it has to
        // describe the bitmap by then.
        m_viewport[0] = m_viewport[1] = 0;
        m_viewport[2] = width;
        m_viewport[3] = height;
        setEffect(22);
        core::CMatrix4 transforms[3];
        perspectiveTransforms(0.0f, 0.0f, float(width), float(height), transforms);
        for (std::int32_t t = 0; t < 3; ++t)
            m_driver->setTransform(E_TRANSFORMATION_STATE(t), transforms[t]);
        // The rectangle lists its x pair before its y pair. Only the part of the tile the bitmap
        // covers is read: a width of 512 in a tile of 2048 gives 0.25.
        const Rect quad{0.0f, float(width), 0.0f, float(height)};
        const Rect uv{0.0f, float(width) / float(tile[2]), 0.0f, float(height) / float(tile[3])};
        // The copy is drawn with the target's own frame.
        m_frame[0] = m_frame[1] = 0.0f;
        m_frame[2] = float(width);
        m_frame[3] = float(height);
        runPass(entry.tile, out, quad, uv);
        setEffect(0);
    }
}

// A bitmap starts drawing into an off-screen tile; null ends the latest such stretch and copies
// the tile into its bitmap. Calls nest through m_targetStack, so each bitmap needs its own null
// call, and the bitmap gets the new pixels only at that point.
void render_handler_zanith::setRenderTarget(BitmapInfo* target)
{
    RenderHandler::setRenderTarget(target);
    if (!m_driver)
        return;
    flush();
    if (target) {
        TargetEntry entry{acquireTile(), target, nullptr, {}, {}, {}, {}, {}};
        std::copy(m_viewport, m_viewport + 4, entry.savedViewport);
        std::copy(m_displayViewport, m_displayViewport + 4, entry.savedDisplayViewport);
        std::copy(m_frame, m_frame + 4, entry.savedFrame);
        for (std::int32_t t = 0; t < 3; ++t) {
            entry.savedTransforms[t] = m_driver->getTransform(E_TRANSFORMATION_STATE(t));
            entry.savedMovieTransforms[t] = m_movieTransforms[t];
        }
        // The entry is stacked even without a tile, so the matching null call still finds its own
        // entry. Drawing in between then goes to the target that was current before.
        if (entry.tile && !m_driver->pushRenderTarget(entry.tile->getRenderTarget()))
            releaseTile(entry.tile);
        entry.current = entry.tile;
        m_targetStack.push_back(entry);
        if (!entry.tile)
            return;
        std::int32_t r[4];
        pixelRect(entry.tile, r);
        m_viewport[0] = r[0];
        m_viewport[1] = r[1];
        m_viewport[2] = r[0] + target->getWidth();
        m_viewport[3] = r[1] + target->getHeight();
        applyViewport(m_viewport);
        core::CMatrix4 transforms[3];
        perspectiveTransforms(0.0f, 0.0f, float(stageWidth), float(stageHeight), transforms);
        for (std::int32_t t = 0; t < 3; ++t)
            m_driver->setTransform(E_TRANSFORMATION_STATE(t), transforms[t]);
        m_driver->setColorMask(true, true, true, true);
        m_driver->setMaterial(nullptr, nullptr);
        m_driver->setClearColor(0);
        m_driver->clearBuffers(ECF_COLOR | ECF_DEPTH | ECF_STENCIL);
        return;
    }
    // Null with no bitmap open changes nothing further.
    if (m_targetStack.empty())
        return;
    TargetEntry entry = m_targetStack.back();
    m_targetStack.pop_back();
    if (entry.tile) {
        // The tile must be off the target stack before it is read as a texture by the copy.
        m_driver->popRenderTarget();
        copyIntoTarget(entry);
    }
    // Restoring has to follow the copy, which overwrites the viewport, frame and transforms.
    std::copy(entry.savedViewport, entry.savedViewport + 4, m_viewport);
    std::copy(entry.savedDisplayViewport, entry.savedDisplayViewport + 4, m_displayViewport);
    std::copy(entry.savedFrame, entry.savedFrame + 4, m_frame);
    applyViewport(m_viewport);
    for (std::int32_t t = 0; t < 3; ++t) {
        m_driver->setTransform(E_TRANSFORMATION_STATE(t), entry.savedTransforms[t]);
        m_movieTransforms[t] = entry.savedMovieTransforms[t];
    }
    // The copy above still reads the tile, so it is freed for reuse last.
    releaseTile(entry.tile);
}

// Draws the mesh with the current fill and binds the mask as a second texture, sampled through a
// matrix that turns mesh coordinates into mask coordinates. Nothing is drawn when there are no
// vertices, the mask has no texture, or the mapping can't be computed.
void render_handler_zanith::drawMaskedMesh(const DrawRecord& request, BitmapInfo* mask, const Rect& a, const Rect& b,
    const Matrix& maskMatrix, const Matrix& matrix)
{
    auto* maskImpl = dynamic_cast<BitmapInfoImpl*>(mask);
    if (!maskImpl || !request.vertices || request.vertexCount == 0)
        return;
    maskImpl->createTexture();
    if (!maskImpl->getTexture())
        return;
    // Mesh (u, v) → rectangle b → stage (matrix) → mask space (inverse mask
    // matrix) → mask (u, v) over rectangle a.
    const float aw = a.xMax - a.xMin, ah = a.yMax - a.yMin;
    const float bw = b.xMax - b.xMin, bh = b.yMax - b.yMin;
    Affine toMaskSpace;
    if (!(aw != 0.0f && ah != 0.0f) || !Affine::of(maskMatrix).invert(toMaskSpace))
        return; // a mask of no area shows nothing
    // The first map stretches the unit square over `b`; the second shrinks `a` back to the unit
    // square. With `a` running from 100 to 300, x = 150 becomes 150/200 - 100/200 = 0.25.
    const Affine fromMesh{bw, 0.0f, b.xMin, 0.0f, bh, b.yMin};
    const Affine toMask{1.0f / aw, 0.0f, -a.xMin / aw, 0.0f, 1.0f / ah, -a.yMin / ah};
    // The chain reads from right to left: fromMesh is applied first and toMask last.
    const Affine uvMap = toMask.after(toMaskSpace).after(Affine::of(matrix)).after(fromMesh);
    core::CMatrix4 uvMatrix;
    // Elements 0, 4 and 12 make up the new u, and 1, 5 and 13 the new v, with the translation in
    // 12 and 13.
    uvMatrix[0] = uvMap.a;
    uvMatrix[1] = uvMap.c;
    uvMatrix[4] = uvMap.b;
    uvMatrix[5] = uvMap.d;
    uvMatrix[12] = uvMap.tx;
    uvMatrix[13] = uvMap.ty;
    // A tiny area or determinant can overflow the products. The test comes before any state is
    // touched, so returning here leaves the handler as it was.
    for (std::int32_t i = 0; i < 16; ++i)
        if (!std::isfinite(uvMatrix[i]))
            return;

    flushAll();
    m_mapTexture = maskImpl->getTexture();
    m_uvMatrix = uvMatrix;
    setEffect(21);
    setMatrix(currentMatrix);
    setCxForm(currentCxForm);
    if (currentBitmap)
        fillStyleBitmap(0, currentBitmap, currentBitmapMatrix, bitmapWrap ? 0 : 1);
    else
        fillStyleColor(0, currentColor);
    // The kind is changed on a copy, as the caller's record is const.
    DrawRecord triangles = request;
    triangles.kind = DrawRecord::INDEXED_TRIANGLES;
    drawMesh(triangles);
    if (m_currentEffect != 0)
        setEffect(0);
}

// Reads pixels of the current target into `buffer`, which must hold width * height * 4 bytes; rows
// are written bottom first and without gaps. On a target 720 high, y = 10 and height = 100 give
// top = 610. On failure the buffer is left as it was.
void render_handler_zanith::reservedHook2(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
    std::uint8_t* buffer)
{
    if (!m_driver || !buffer || width <= 0 || height <= 0)
        return;
    flushAll();
    IRenderTarget* target = m_driver->getCurrentRenderTarget();
    if (!target)
        return;
    // (x, y) counts from the bottom as GL does; the driver's rectangle from
    // the top.
    const std::int32_t top = target->getHeight() - y - height;
    const boost::intrusive_ptr<CImage> image = m_driver->readPixels(core::recti(x, top, x + width, top + height));
    // An image of another size is refused, since the copy below relies on exactly these rows and
    // columns.
    if (!image || std::int32_t(image->getWidth()) != width || std::int32_t(image->getHeight()) != height)
        return;
    const std::size_t row = std::size_t(width) * 4;
    const auto* pixels = static_cast<const std::uint8_t*>(image->getData());
    // The image's last row goes first. Source rows are stepped by the pitch, which may be larger
    // than the row's own bytes.
    for (std::int32_t r = 0; r < height; ++r)
        std::memcpy(buffer + std::size_t(r) * row, pixels + std::size_t(height - 1 - r) * image->getPitch(), row);
}

} // namespace vantle
