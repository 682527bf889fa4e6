/*
 * Turns the engine's packed state blocks into GL calls and remembers in two caches, one for render
 * states and one for output states, what was last requested. The apply methods compare a new block
 * with its cache and send the differences, while resetGLStates and restoreStates send cached
 * values without comparing, for when GL's own state can no longer be relied on. Shader selection
 * and pass parameters build on this: the program has to be current before parameters are
 * committed. Pixel read-back and the 2D mode flush the batch first, so that queued drawing is
 * finished under the states it was issued with.
 */
#include "zanith/video/gl/CCommonGLDriver.h"

#include "zanith/os/Printer.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/IFramebuffer.h"
#include "zanith/video/gl/SGLSLFunctions.h"
#include "zanith/video/material/SRenderPass.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace video {

namespace {

using RS = detail::renderpass::SRenderState;

template <std::size_t N>
GLenum pick(const GLenum (&table)[N], std::uint32_t index)
{
    // Values beyond a table come only from corrupt state blocks: take the last entry.
    return table[index < N ? index : N - 1];
}

// The position in each of these tables is the value stored in the state block, so entries must not
// be reordered. Source 4 with destination 5, for example, is the usual alpha blend of GL_SRC_ALPHA
// and GL_ONE_MINUS_SRC_ALPHA.
const GLenum BlendFactors[] = {GL_ZERO,
                               GL_ONE,
                               GL_SRC_COLOR,
                               GL_ONE_MINUS_SRC_COLOR,
                               GL_SRC_ALPHA,
                               GL_ONE_MINUS_SRC_ALPHA,
                               GL_DST_COLOR,
                               GL_ONE_MINUS_DST_COLOR,
                               GL_DST_ALPHA,
                               GL_ONE_MINUS_DST_ALPHA,
                               GL_CONSTANT_COLOR,
                               GL_ONE_MINUS_CONSTANT_COLOR,
                               GL_CONSTANT_ALPHA,
                               GL_ONE_MINUS_CONSTANT_ALPHA,
                               GL_SRC_ALPHA_SATURATE};
// Minimum and maximum blending are not part of core OpenGL ES 2.0, so their values are spelled out
// here.
constexpr GLenum GLMin = 0x8007;
constexpr GLenum GLMax = 0x8008;
const GLenum BlendEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GLMin, GLMax};
const GLenum CullFaces[] = {GL_BACK, GL_FRONT, GL_FRONT_AND_BACK};
const GLenum CompareFunctions[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum StencilOperations[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_INCR_WRAP, GL_DECR, GL_DECR_WRAP, GL_INVERT};
const GLenum FrontFaces[] = {GL_CCW, GL_CW};

// Byte 0 is the lowest and is used as red, byte 3 as alpha. For 0x80FF0040, byte 0 is 64 and gives
// about 0.25, and byte 3 is 128 and gives about 0.5.
float stateChannel(std::uint32_t color, std::uint32_t byte) { return static_cast<float>((color >> (8 * byte)) & 0xFF) / 255.0f; }

void setEnabled(GLenum capability, bool on) { on ? glsl().enable(capability) : glsl().disable(capability); }

void blendFunc(const RS& r) { glsl().blendFunc(pick(BlendFactors, r.get(RS::BlendFactorSrc)), pick(BlendFactors, r.get(RS::BlendFactorDest))); }
void blendColor(const RS& r)
{
    glsl().blendColor(stateChannel(r.BlendColor, 0), stateChannel(r.BlendColor, 1), stateChannel(r.BlendColor, 2),
                      stateChannel(r.BlendColor, 3));
}
void stencilFunc(const RS& r)
{
    glsl().stencilFunc(pick(CompareFunctions, r.get(RS::StencilFunc)), static_cast<GLint>(r.get(RS::StencilFuncRef)),
                       r.get(RS::StencilFuncMask));
}
void stencilOp(const RS& r)
{
    glsl().stencilOp(pick(StencilOperations, r.get(RS::StencilOpFail)), pick(StencilOperations, r.get(RS::StencilOpZFail)),
                     pick(StencilOperations, r.get(RS::StencilOpZPass)));
}
// The line and point switches count as a use of the offset too, although only the fill switch is
// sent to GL as an enable.
bool anyPolygonOffset(const RS& r)
{
    return r.get(RS::PolygonOffsetFillEnable) || r.get(RS::PolygonOffsetLineEnable) || r.get(RS::PolygonOffsetPointEnable);
}

void clearColor(std::uint32_t c) { glsl().clearColor(stateChannel(c, 0), stateChannel(c, 1), stateChannel(c, 2), stateChannel(c, 3)); }
// Bits 16 to 19 of Word hold the four channel write flags, taken together so that one comparison
// covers them.
std::uint32_t colorMaskBits(const detail::driver::SRenderState& s) { return (s.Word >> 16) & 0xF; }
void colorMask(const detail::driver::SRenderState& s)
{
    glsl().colorMask(s.getColorMask(0), s.getColorMask(1), s.getColorMask(2), s.getColorMask(3));
}

// The exclusive or swaps the two windings while the flip is on: face 0 gives GL_CCW unflipped and
// GL_CW flipped. The cached state keeps the unflipped face, so a change of the flip alone is
// handled by applyFlipY.
GLenum frontFaceFor(std::uint32_t face, bool flipY)
{
    // A flipped projection turns the winding of every triangle around.
    return pick(FrontFaces, (face & 1) ^ (flipY ? 1u : 0u));
}

} // namespace

// Sends the difference between the requested block and the cached one, group by group. While a
// group is off, its parameters are not sent, yet they still enter the cache at the end. The cache
// may therefore hold values GL has never seen, which is why switching a group on sends its
// parameters even when they equal the cached ones.
void CCommonGLDriver::applyRenderStates(const detail::renderpass::SRenderState& q)
{
    const RS& c = m_renderStateCache;
    // 1. Blending.
    if (q.get(RS::BlendEnable)) {
        // For example, factors changed while blending was off are already cached, so comparing
        // them would find no difference. The wasOn test makes sure they reach GL now.
        const bool wasOn = c.get(RS::BlendEnable) != 0;
        if (!wasOn)
            glsl().enable(GL_BLEND);
        if (!wasOn || q.get(RS::BlendEquation) != c.get(RS::BlendEquation))
            glsl().blendEquation(pick(BlendEquations, q.get(RS::BlendEquation)));
        if (!wasOn || q.get(RS::BlendFactorSrc) != c.get(RS::BlendFactorSrc) ||
            q.get(RS::BlendFactorDest) != c.get(RS::BlendFactorDest))
            blendFunc(q);
        if (!wasOn || q.BlendColor != c.BlendColor)
            blendColor(q);
    } else if (c.get(RS::BlendEnable)) {
        glsl().disable(GL_BLEND);
    }
    // 2. Culling.
    if (q.get(RS::CullFaceEnable)) {
        const bool wasOn = c.get(RS::CullFaceEnable) != 0;
        if (!wasOn)
            glsl().enable(GL_CULL_FACE);
        if (!wasOn || q.get(RS::CullFace) != c.get(RS::CullFace))
            glsl().cullFace(pick(CullFaces, q.get(RS::CullFace)));
    } else if (c.get(RS::CullFaceEnable)) {
        glsl().disable(GL_CULL_FACE);
    }
    // 3. Depth; the write mask waits while the test is off.
    if (q.get(RS::DepthTestEnable)) {
        const bool wasOn = c.get(RS::DepthTestEnable) != 0;
        if (!wasOn)
            glsl().enable(GL_DEPTH_TEST);
        if (!wasOn || q.get(RS::DepthFunc) != c.get(RS::DepthFunc))
            glsl().depthFunc(pick(CompareFunctions, q.get(RS::DepthFunc)));
        if (!wasOn || q.get(RS::DepthMask) != c.get(RS::DepthMask))
            glsl().depthMask(q.get(RS::DepthMask) ? GL_TRUE : GL_FALSE);
    } else if (c.get(RS::DepthTestEnable)) {
        glsl().disable(GL_DEPTH_TEST);
    }
    // 4. Polygon offset.
    if (anyPolygonOffset(q)) {
        // Compares with the cache in both directions, so fill is also turned off here when only
        // the line or point switch remains set.
        if (q.get(RS::PolygonOffsetFillEnable) != c.get(RS::PolygonOffsetFillEnable))
            setEnabled(GL_POLYGON_OFFSET_FILL, q.get(RS::PolygonOffsetFillEnable) != 0);
        // The cached factor and units are trusted only if some offset switch was on before,
        // because otherwise they may never have been sent.
        if (!anyPolygonOffset(c) || q.PolygonOffsetFactor != c.PolygonOffsetFactor ||
            q.PolygonOffsetUnits != c.PolygonOffsetUnits)
            glsl().polygonOffset(q.PolygonOffsetFactor, q.PolygonOffsetUnits);
    } else if (c.get(RS::PolygonOffsetFillEnable)) {
        glsl().disable(GL_POLYGON_OFFSET_FILL);
    }
    // 5. Sample coverage.
    if (q.get(RS::SampleCoverageEnable)) {
        const bool wasOn = c.get(RS::SampleCoverageEnable) != 0;
        if (!wasOn)
            glsl().enable(GL_SAMPLE_COVERAGE);
        if (!wasOn || q.SampleCoverageValue != c.SampleCoverageValue ||
            q.get(RS::SampleCoverageInvert) != c.get(RS::SampleCoverageInvert))
            glsl().sampleCoverage(q.SampleCoverageValue, q.get(RS::SampleCoverageInvert) ? GL_TRUE : GL_FALSE);
    } else if (c.get(RS::SampleCoverageEnable)) {
        glsl().disable(GL_SAMPLE_COVERAGE);
    }
    // 6. Stencil.
    if (q.get(RS::StencilTestEnable)) {
        const bool wasOn = c.get(RS::StencilTestEnable) != 0;
        if (!wasOn)
            glsl().enable(GL_STENCIL_TEST);
        // Function, reference and mask travel in one GL call, so a change in one of them sends all
        // three. The same holds for the three operations below.
        if (!wasOn || q.get(RS::StencilFunc) != c.get(RS::StencilFunc) ||
            q.get(RS::StencilFuncRef) != c.get(RS::StencilFuncRef) ||
            q.get(RS::StencilFuncMask) != c.get(RS::StencilFuncMask))
            stencilFunc(q);
        if (!wasOn || q.get(RS::StencilOpFail) != c.get(RS::StencilOpFail) ||
            q.get(RS::StencilOpZFail) != c.get(RS::StencilOpZFail) ||
            q.get(RS::StencilOpZPass) != c.get(RS::StencilOpZPass))
            stencilOp(q);
    } else if (c.get(RS::StencilTestEnable)) {
        glsl().disable(GL_STENCIL_TEST);
    }
    // 7. Front face.
    if (q.get(RS::FrontFace) != c.get(RS::FrontFace))
        glsl().frontFace(frontFaceFor(q.get(RS::FrontFace), getFlipY()));
    // 8. Line width and alpha to coverage.
    if (q.LineWidth != c.LineWidth)
        glsl().lineWidth(q.LineWidth);
    if (q.get(RS::SampleAlphaToCoverageEnable) != c.get(RS::SampleAlphaToCoverageEnable))
        setEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE, q.get(RS::SampleAlphaToCoverageEnable) != 0);
    // 9.
    m_renderStateCache = q;
    // Cleared only after the cache has taken the new block, when request and cache agree.
    clearMaterialRenderStateDirty();
}

// Output states are compared value by value without an enabling group, so here a value that equals
// the cache needs no call.
void CCommonGLDriver::applyOutputStates(const detail::driver::SRenderState& q)
{
    detail::driver::SRenderState& c = m_outputStateCache;
    if (q.DepthRangeNear != c.DepthRangeNear || q.DepthRangeFar != c.DepthRangeFar)
        glsl().depthRangef(q.DepthRangeNear, q.DepthRangeFar);
    if (q.getScissorEnable() != c.getScissorEnable())
        setEnabled(GL_SCISSOR_TEST, q.getScissorEnable());
    // The same logical scissor rectangle maps to a different GL rectangle when the target's
    // orientation changes, so the orientation of the last conversion is kept and compared as well.
    const std::uint32_t orientation = getRenderTargetOrientation();
    if (q.Scissor != c.Scissor || orientation != m_scissorOrientation) {
        std::int32_t x = 0, y = 0, w = 0, h = 0;
        convertToGLRect(q.Scissor.UpperLeftCorner.X, q.Scissor.UpperLeftCorner.Y, q.Scissor.LowerRightCorner.X,
                        q.Scissor.LowerRightCorner.Y, x, y, w, h, true, false);
        glsl().scissor(x, y, w, h);
        m_scissorOrientation = orientation;
    }
    // The low eight bits of Word are the stencil write mask.
    if ((q.Word & 0xFF) != (c.Word & 0xFF))
        glsl().stencilMask(q.Word & 0xFF);
    if (colorMaskBits(q) != colorMaskBits(c))
        colorMask(q);
    if (q.ClearColor != c.ClearColor)
        clearColor(q.ClearColor);
    if (q.ClearDepth != c.ClearDepth)
        glsl().clearDepthf(q.ClearDepth);
    // Bit 20 of Word is the dither switch.
    if (((q.Word >> 20) & 1) != ((c.Word >> 20) & 1))
        setEnabled(GL_DITHER, (q.Word >> 20) & 1);
    if (q.getClearStencil() != c.getClearStencil())
        glsl().clearStencil(static_cast<GLint>(q.getClearStencil()));
    // c refers to the member, so this assignment updates the cache and has to stay behind the last
    // comparison.
    c = q;
    clearOutputStateDirty();
}

// Sends cached states without comparing, so it is correct even when GL's actual state differs from
// the cache. Parameters are sent for switched-off groups too. The caches themselves are left as
// they are.
void CCommonGLDriver::resetGLStates()
{
    const RS& r = m_renderStateCache;
    const detail::driver::SRenderState& o = m_outputStateCache;
    setEnabled(GL_BLEND, r.get(RS::BlendEnable) != 0);
    // The blend equation is sent only when the driver reports capability 28.
    if (hasCapability(28))
        glsl().blendEquation(pick(BlendEquations, r.get(RS::BlendEquation)));
    blendFunc(r);
    colorMask(o);
    clearColor(o.ClearColor);
    setEnabled(GL_CULL_FACE, r.get(RS::CullFaceEnable) != 0);
    glsl().cullFace(pick(CullFaces, r.get(RS::CullFace)));
    // The flip is applied again here, because the cache holds the face as requested and not the
    // winding that was sent.
    glsl().frontFace(frontFaceFor(r.get(RS::FrontFace), getFlipY()));
    setEnabled(GL_DEPTH_TEST, r.get(RS::DepthTestEnable) != 0);
    glsl().depthFunc(pick(CompareFunctions, r.get(RS::DepthFunc)));
    glsl().depthMask(r.get(RS::DepthMask) ? GL_TRUE : GL_FALSE);
    glsl().clearDepthf(o.ClearDepth);
    glsl().depthRangef(o.DepthRangeNear, o.DepthRangeFar);
    setEnabled(GL_DITHER, (o.Word >> 20) & 1);
    glsl().lineWidth(r.LineWidth);
    setEnabled(GL_POLYGON_OFFSET_FILL, r.get(RS::PolygonOffsetFillEnable) != 0);
    glsl().polygonOffset(r.PolygonOffsetFactor, r.PolygonOffsetUnits);
    setEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE, r.get(RS::SampleAlphaToCoverageEnable) != 0);
    setEnabled(GL_SAMPLE_COVERAGE, r.get(RS::SampleCoverageEnable) != 0);
    glsl().sampleCoverage(r.SampleCoverageValue, r.get(RS::SampleCoverageInvert) ? GL_TRUE : GL_FALSE);
    setEnabled(GL_SCISSOR_TEST, o.getScissorEnable());
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    convertToGLRect(o.Scissor.UpperLeftCorner.X, o.Scissor.UpperLeftCorner.Y, o.Scissor.LowerRightCorner.X,
                    o.Scissor.LowerRightCorner.Y, x, y, w, h, true, false);
    glsl().scissor(x, y, w, h);
    // Records the orientation just used, so the next applyOutputStates does not convert and send
    // the same rectangle again.
    m_scissorOrientation = getRenderTargetOrientation();
    setEnabled(GL_STENCIL_TEST, r.get(RS::StencilTestEnable) != 0);
    stencilFunc(r);
    stencilOp(r);
    // Unbinds the textures of each supported type from up to eight units. Capabilities 3 to 10
    // stand for types 0 to 7, so type 2 is skipped when capability 5 is missing.
    for (std::uint32_t type = 0; type < 8; ++type) {
        if (!hasCapability(3 + type))
            continue;
        for (std::uint32_t unit = 0; unit < m_limits.TextureUnits && unit < 8; ++unit)
            bindTextureUnit(unit, nullptr, type);
    }
    // Rebinds the buffers the driver has on record, so that its bookkeeping and GL agree again.
    glsl().bindBuffer(GL_ARRAY_BUFFER, m_boundBuffer[EBT_VERTEX]);
    glsl().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_boundBuffer[EBT_INDEX]);
}

// Rebuilds GL's state from what the driver remembers. The uniform and vertex attribute records are
// forgotten first, so that later commits send those values again instead of skipping them as
// unchanged. The program follows, and the pass parameters come last because they are set on the
// current program.
void CCommonGLDriver::restoreStates()
{
    resetGLStates();
    forgetUniformValues();
    forgetVertexAttributes();
    if (m_currentShader) {
        const auto* program = dynamic_cast<const CGLSLShader*>(m_currentShader.get());
        // Calls GL directly: useShader would return early, since the shader already counts as
        // current.
        glsl().useProgram(program ? program->getProgram() : 0);
        const std::uint32_t active = m_shaderHandler.getMaxVertexAttributes();
        // Each bit of m_enabledVertexArrays stands for one attribute. With 16 attributes and a
        // mask of 5, arrays 0 and 2 are enabled and the other 14 are disabled.
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(active, 32); ++i)
            (m_enabledVertexArrays >> i) & 1 ? glsl().enableVertexAttribArray(i) : glsl().disableVertexAttribArray(i);
        // The mask is consulted for the first 32 attributes only; those beyond are switched off.
        for (std::uint32_t i = 32; i < active; ++i)
            glsl().disableVertexAttribArray(i);
    }
    // A requested material takes precedence over the one last applied. With neither, or with a
    // technique that has no passes, no parameters are committed.
    const boost::intrusive_ptr<CMaterial> material = m_requestedMaterial ? m_requestedMaterial : m_appliedMaterial;
    if (material) {
        const STechnique* technique = material->getMaterialRenderer()->getTechnique(currentTechniqueOf(*material));
        if (technique && technique->PassCount && technique->Passes)
            commitPassParameters(technique->Passes[0], nullptr, nullptr);
    }
}

// Makes the shader current in GL, in the driver and in the uniform bookkeeping together. Going
// round it would leave the early return comparing against a shader GL is not using. A null shader,
// or one that is not a CGLSLShader, selects program 0.
void CCommonGLDriver::useShader(IShader* shader)
{
    if (shader == m_currentShader.get())
        return;
    const auto* program = dynamic_cast<const CGLSLShader*>(shader);
    glsl().useProgram(program ? program->getProgram() : 0);
    m_currentShader = shader;
    setUniformProgram(shader);
}

// Finds the technique to use for a material: the one named along with the request, else the one
// recorded for the applied material, else the material's own. 0xFF means that none was named. If
// the material is both requested and applied, only the request's value is looked at.
std::uint8_t CCommonGLDriver::currentTechniqueOf(const CMaterial& material) const
{
    std::uint8_t named = 0xFF;
    if (&material == m_requestedMaterial.get())
        named = m_requestedTechnique;
    else if (&material == m_appliedMaterial.get())
        named = m_appliedPass;
    return named != 0xFF ? named : material.getTechnique();
}

void CCommonGLDriver::commitRequestedPass()
{
    CMaterial* material = m_requestedMaterial.get();
    if (!material)
        return;
    const STechnique* technique = material->getMaterialRenderer()->getTechnique(currentTechniqueOf(*material));
    if (!technique || !technique->PassCount || !technique->Passes)
        return;
    // The shader comes first, since the parameters are committed to the program in use. Only the
    // first pass of the technique is handled.
    useShader(technique->Passes[0].Shader.get());
    commitPassParameters(technique->Passes[0], nullptr, nullptr);
}

// Read-back ---------------------------------------------------------------------

boost::intrusive_ptr<CImage> CCommonGLDriver::readPixels(const core::recti& rectangle)
{
    // Draws still waiting in the batch have to reach the target before its pixels are read.
    flushBatch();
    IRenderTarget* target = getCurrentRenderTarget();
    if (!target)
        return nullptr;
    // Orientation matters only when the base frame buffer is the current target. It is set to 0
    // for the read, so that sizes and coordinates are taken unrotated.
    IFramebuffer* screen = isBaseOnTop() ? getBaseFramebuffer() : nullptr;
    const std::int32_t orientation = screen ? screen->getOrientation() : 0;
    if (orientation)
        screen->setOrientation(0);
    // Puts the orientation back on each way out, including the early returns. A non-zero
    // orientation can only have come from a screen, so Screen is not null when it is used.
    struct SRestore
    {
        IFramebuffer* Screen;
        std::int32_t Orientation;
        ~SRestore()
        {
            if (Orientation)
                Screen->setOrientation(Orientation);
        }
    } restore{screen, orientation};

    core::recti r = rectangle;
    // An empty or inverted rectangle stands for the whole target. The size is tested once more
    // afterwards, because the target itself may be empty.
    if (!(r.LowerRightCorner.X > r.UpperLeftCorner.X && r.LowerRightCorner.Y > r.UpperLeftCorner.Y))
        r = core::recti(0, 0, target->getWidth(), target->getHeight());
    const std::int32_t width = r.getWidth();
    const std::int32_t height = r.getHeight();
    if (width <= 0 || height <= 0)
        return nullptr;
    boost::intrusive_ptr<CImage> image(new CImage(EPF_R8G8B8A8, CImage::Size(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height))));
    auto* pixels = static_cast<std::uint8_t*>(image->getData());
    if (!pixels)
        return nullptr;
    // The image size was taken before this conversion. From here on only the corner coordinates of
    // the converted rectangle are used, to place the read.
    if (screen)
        screen->toPhysical(r);
    const std::int32_t targetHeight = screen ? screen->getFullHeight() : target->getHeight();
    // GL counts rows from the bottom, so the rectangle's lower edge becomes the starting row: with
    // a height of 480 and a lower edge at 110, reading starts at row 370.
    glsl().readPixels(r.UpperLeftCorner.X, targetHeight - r.LowerRightCorner.Y, width, height, GL_RGBA,
                      GL_UNSIGNED_BYTE, pixels);

    // GL reads bottom-up; images run top-down.
    const std::size_t pitch = static_cast<std::size_t>(width) * 4;
    auto* row = static_cast<std::uint8_t*>(core::allocProcessBuffer(static_cast<std::uint32_t>(pitch)));
    if (row) {
        // Swaps rows from the outside inwards through the scratch row. With a height of 5, rows 0
        // and 4 and then 1 and 3 change places, and the middle row stays.
        for (std::int32_t y = 0; y < height / 2; ++y) {
            std::uint8_t* a = pixels + pitch * static_cast<std::size_t>(y);
            std::uint8_t* b = pixels + pitch * static_cast<std::size_t>(height - 1 - y);
            std::memcpy(row, a, pitch);
            std::memcpy(a, b, pitch);
            std::memcpy(b, row, pitch);
        }
        core::releaseProcessBuffer(row);
    } else {
        // Without a scratch row the same swaps are done in place, element by element.
        for (std::int32_t y = 0; y < height / 2; ++y)
            std::swap_ranges(pixels + pitch * static_cast<std::size_t>(y), pixels + pitch * (y + 1),
                             pixels + pitch * static_cast<std::size_t>(height - 1 - y));
    }
    // A GL error at this point drops the image, so the caller gets null rather than doubtful
    // pixels.
    if (testGLError())
        return nullptr;
    return image;
}

// 2D mode -----------------------------------------------------------------------

bool CCommonGLDriver::begin2D()
{
    // Queued draws must go out before the transforms change under them.
    flushBatch();
    // Remembers whether batching was already on, so end2D switches it off only if it was switched
    // on here. There is one set of saved values, so begin2D and end2D must be paired and not
    // nested.
    m_saved2DFeature = isFeatureEnabled(EVDF_BATCHING) ? 1 : 0;
    if (!m_saved2DFeature)
        setFeatureEnabled(EVDF_BATCHING, true);
    // The matrices are copied before setTransform replaces them; end2D reads them back by the same
    // indices, projection 0, view 1 and world 2.
    m_saved2DTransforms[0] = m_matrices[ETS_PROJECTION];
    m_saved2DTransforms[1] = m_matrices[ETS_VIEW];
    m_saved2DTransforms[2] = m_matrices[ETS_WORLD];
    const core::CMatrix4 identity;
    setTransform(ETS_VIEW, identity);
    setTransform(ETS_WORLD, identity);
    m_mode = 2;
    set2DProjection();
    return true;
}

bool CCommonGLDriver::end2D()
{
    // The 2D draws are flushed while their projection and the batching feature are still in place.
    flushBatch();
    if (!m_saved2DFeature)
        setFeatureEnabled(EVDF_BATCHING, false);
    // The mode changes back before the saved matrices are set, so they are not applied while 2D
    // mode is still on.
    m_mode = 1;
    setTransform(ETS_WORLD, m_saved2DTransforms[2]);
    setTransform(ETS_VIEW, m_saved2DTransforms[1]);
    setTransform(ETS_PROJECTION, m_saved2DTransforms[0]);
    return true;
}

void CCommonGLDriver::draw2DImageImpl(const core::recti& destination, const core::recti& source, const SColor* colors,
                                      const core::recti* clip)
{
    // The 2D material is the one the caller set. 2D mode batches: the
    // requested material is then the batch's own, or none at all where the
    // shaders batch nothing, and would leave the image without its texture.
    CMaterial* material = (m_features & EVDF_BATCHING) && m_batchLastMaterial ? m_batchLastMaterial.get()
                                                                             : m_requestedMaterial.get();
    // Stays null when there is no material or the renderer has no parameter with the texture
    // semantic, which the ID 0xFFFF reports. The quad is then drawn with zero texture coordinates.
    ITexture* texture = nullptr;
    if (material) {
        const CMaterialRenderer& renderer = *material->getMaterialRenderer();
        const std::uint16_t id = renderer.getParameterIDBySemantic(ESPT_TEXTURE);
        if (id != 0xFFFF)
            material->getParameter(id, 0, texture);
    }
    std::uint32_t corners[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    SColor cornerColors[4];
    for (int i = 0; i < 4; ++i) {
        // Without colours each corner is opaque white.
        cornerColors[i] = colors ? colors[i] : SColor(0xFFFFFFFFu);
    }
    core::recti d = destination;
    core::rectf uv(0, 0, 0, 0);
    if (texture && texture->getWidth() && texture->getHeight()) {
        const float w = static_cast<float>(texture->getWidth());
        const float h = static_cast<float>(texture->getHeight());
        // Turns source pixels into texture coordinates: the span from 32 to 64 in a texture 128
        // wide becomes 0.25 to 0.5. The size test above keeps out a division by zero.
        uv = core::rectf(static_cast<float>(source.UpperLeftCorner.X) / w, static_cast<float>(source.UpperLeftCorner.Y) / h,
                         static_cast<float>(source.LowerRightCorner.X) / w,
                         static_cast<float>(source.LowerRightCorner.Y) / h);
        // Clipping works on the rectangle, the coordinates and the corner colours together, so
        // that the visible part keeps its look. A false result means nothing is left to draw.
        if (clip && !clipRect2D(d, uv, cornerColors, *clip))
            return;
    } else if (clip) {
        // Without a usable texture there are no coordinates to adjust, so only the rectangle is
        // cut, and an empty rest ends the draw.
        d.clipAgainst(*clip);
        if (d.getWidth() <= 0 || d.getHeight() <= 0)
            return;
    }
    // The packed colours are taken after clipping, because clipRect2D is handed the corner colours
    // along with the rectangle.
    for (int i = 0; i < 4; ++i)
        corners[i] = cornerColors[i].color;
    // Positions and coordinates are both passed in the order left, top, right, bottom, so the two
    // arrays must stay in step.
    const std::int32_t position[4] = {d.UpperLeftCorner.X, d.UpperLeftCorner.Y, d.LowerRightCorner.X,
                                      d.LowerRightCorner.Y};
    const float coordinates[4] = {uv.UpperLeftCorner.X, uv.UpperLeftCorner.Y, uv.LowerRightCorner.X,
                                  uv.LowerRightCorner.Y};
    draw2DQuad(position, coordinates, corners);
}

} // namespace video
} // namespace zanith
