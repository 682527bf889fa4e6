/*
 * Drives the screen side of GL ES 2: it takes over the EGL handles and turns viewport and clear
 * requests into GL calls. Both requests go through convertToGLRect and depend on whether the base
 * framebuffer is the current target. Viewport calls are skipped while rectangle and orientation
 * stay the same. A clear changes masks and scissoring for a moment and must put them back, because
 * the caches it leaves alone are taken to describe GL's real state.
 */
#include "zanith/video/gl/COpenGLES2Driver.h"

#include "zanith/video/shader/CGLSLShaderManager.h"
#include "zanith/video/IFramebuffer.h"
#include "zanith/video/gl/SGLSLFunctions.h"

#include <algorithm>

namespace zanith {
namespace video {

COpenGLES2Driver::COpenGLES2Driver(IDevice* device) : CCommonGLDriver(device, new CGLSLShaderManager()) {}

// Released here, while the object is still a COpenGLES2Driver: inside a base destructor the
// overrides of this class could no longer be reached.
COpenGLES2Driver::~COpenGLES2Driver() { releaseDriverResources(); }

bool COpenGLES2Driver::setContext(const brum::App::GraphicsContextInfo& context)
{
    m_display = context.display;
    m_surface = context.surface;
    m_context = context.context;
    m_config = context.config;
    return m_display && m_surface && m_context;
}

IVideoDriver::IFramebuffer* COpenGLES2Driver::currentScreen() const
{
    IFramebuffer* screen = isBaseOnTop() ? getBaseFramebuffer() : nullptr;
    return screen && getCurrentRenderTarget() == screen ? screen : nullptr;
}

void COpenGLES2Driver::setViewPortImpl(const core::recti& viewport)
{
    const IFramebuffer* screen = currentScreen();
    const std::uint32_t orientation = screen ? static_cast<std::uint32_t>(screen->getOrientation()) : 0;
    const std::int32_t key[4] = {viewport.UpperLeftCorner.X, viewport.UpperLeftCorner.Y, viewport.LowerRightCorner.X,
                                 viewport.LowerRightCorner.Y};
    // The orientation is part of the key because a turned screen can need another GL rectangle for
    // the same viewport.
    if (std::equal(key, key + 4, m_viewportKey) && orientation == m_viewportOrientation)
        return;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    // On failure the key stays as it was, so the same viewport is tried again on the next call.
    if (!convertToGLRect(key[0], key[1], key[2], key[3], x, y, width, height, false, false))
        return;
    glsl().viewport(x, y, width, height);
    // Only a change of size counts: moving from (0,0,100,50) to (10,0,110,50) keeps the 2D
    // projection. It must be worked out before the key is overwritten.
    const bool resized = key[2] - key[0] != m_viewportKey[2] - m_viewportKey[0] ||
                         key[3] - key[1] != m_viewportKey[3] - m_viewportKey[1];
    std::copy(key, key + 4, m_viewportKey);
    m_viewportOrientation = orientation;
    if (m_mode == 2 && resized)
        set2DProjection();
}

void COpenGLES2Driver::clearBuffersImpl(std::uint32_t flags)
{
    // Pending state goes out first, so that the cached values used below match what GL holds.
    if (isOutputStateDirty())
        applyOutputStates(m_outputState);
    const detail::driver::SRenderState& cached = m_outputStateCache;
    IFramebuffer* screen = currentScreen();
    GLbitfield mask = 0;
    if (flags & ECF_COLOR) {
        mask |= GL_COLOR_BUFFER_BIT;
        if (screen && hasCapability(39))
            mask |= 0x8000; // GL_COVERAGE_BUFFER_BIT_NV
    }
    // Clears obey the write masks: open them for the clear.
    const bool depthWriteOff =
        (flags & ECF_DEPTH) && !m_renderStateCache.get(detail::renderpass::SRenderState::DepthMask);
    if (flags & ECF_DEPTH) {
        mask |= GL_DEPTH_BUFFER_BIT;
        if (depthWriteOff)
            glsl().depthMask(GL_TRUE);
    }
    // The stencil write mask sits in the low byte of the cached word; anything below 0xFF would
    // leave some stencil bits uncleared.
    const std::uint32_t stencilMask = cached.Word & 0xFF;
    const bool stencilMaskLow = (flags & ECF_STENCIL) && stencilMask < 0xFF;
    if (flags & ECF_STENCIL) {
        mask |= GL_STENCIL_BUFFER_BIT;
        if (stencilMaskLow)
            glsl().stencilMask(0xFF);
    }
    const bool scissorCached = cached.getScissorEnable();
    bool scissorOn = scissorCached;
    if (m_flags & EF_SCREEN_WINDOW_SET) {
        // A new window: what lies outside the drawn part starts black.
        if (scissorOn) {
            glsl().disable(GL_SCISSOR_TEST);
            scissorOn = false;
        }
        const std::uint32_t c = cached.ClearColor;
        // Alpha is left out of the test: a clear colour with zero red, green and blue is already
        // black and can be used as it stands.
        if (c & 0x00FFFFFFu) {
            glsl().clearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glsl().clear(GL_COLOR_BUFFER_BIT);
            // Puts the cached colour back, red in the lowest byte: 0x80FF0000 gives red 0, green
            // 0, blue 1 and alpha 128/255, about 0.5.
            glsl().clearColor(static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                              static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f);
        } else {
            glsl().clear(GL_COLOR_BUFFER_BIT);
        }
        m_flags &= ~std::uint32_t(EF_SCREEN_WINDOW_SET);
    }
    if (screen && screen->hasWindow()) {
        // Only the window's part of the surface is cleared.
        if (!scissorOn) {
            glsl().enable(GL_SCISSOR_TEST);
            scissorOn = true;
        }
        const core::recti window(0, 0, screen->getWidth(), screen->getHeight());
        // The wanted state and the cache both take the window rectangle, because GL keeps this
        // scissor after the clear.
        if (!(m_outputState.Scissor == window)) {
            m_outputState.Scissor = window;
            m_outputStateDirty = 1;
        }
        std::int32_t x = 0, y = 0, w = 0, h = 0;
        convertToGLRect(0, 0, window.LowerRightCorner.X, window.LowerRightCorner.Y, x, y, w, h, true, false);
        glsl().scissor(x, y, w, h);
        m_outputStateCache.Scissor = window;
        m_scissorOrientation = getRenderTargetOrientation();
    }
    if (mask)
        glsl().clear(mask);
    // Undoes the temporary changes in GL alone; the caches were never told of them.
    if (scissorOn != scissorCached)
        scissorCached ? glsl().enable(GL_SCISSOR_TEST) : glsl().disable(GL_SCISSOR_TEST);
    if (depthWriteOff)
        glsl().depthMask(GL_FALSE);
    if (stencilMaskLow)
        glsl().stencilMask(stencilMask);
}

} // namespace video
} // namespace zanith
