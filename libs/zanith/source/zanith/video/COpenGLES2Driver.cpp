/*
 * Puts the driver's view port and clear requests into OpenGL ES calls and keeps the EGL handles it
 * is given. The values for a clear come from the output state, and the flags choose which of them
 * are sent before one combined clear.
 */
#include "zanith/video/COpenGLES2Driver.h"

#include "zanith/video/CGLSLShaderManager.h"
#include "zanith/video/SGLSLFunctions.h"

namespace zanith {
namespace video {

COpenGLES2Driver::COpenGLES2Driver(IDevice* device) : CCommonGLDriver(device, new CGLSLShaderManager()) {}

COpenGLES2Driver::~COpenGLES2Driver() { releaseDriverResources(); }

bool COpenGLES2Driver::setContext(const brum::App::GraphicsContextInfo& context)
{
    // The handles are stored even when the answer is false, and a null config does not count as a
    // failure.
    m_display = context.display;
    m_surface = context.surface;
    m_context = context.context;
    m_config = context.config;
    return m_display && m_surface && m_context;
}

void COpenGLES2Driver::setViewPortImpl(const core::recti& viewport)
{
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    // A rectangle that cannot be converted leaves GL's view port as it was.
    if (!convertToGLRect(viewport.UpperLeftCorner.X, viewport.UpperLeftCorner.Y, viewport.LowerRightCorner.X,
                         viewport.LowerRightCorner.Y, x, y, width, height, false, false))
        return;
    glsl().viewport(x, y, width, height);
}

void COpenGLES2Driver::clearBuffersImpl(std::uint32_t flags)
{
    const detail::driver::SRenderState& state = getOutputState();
    GLbitfield mask = 0;
    if (flags & ECF_COLOR) {
        // Red is the lowest byte and alpha the highest: 0xFF0000FF clears to opaque red (1, 0, 0,
        // 1).
        const std::uint32_t c = state.ClearColor;
        glsl().clearColor(static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                          static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ECF_DEPTH) {
        glsl().clearDepthf(state.ClearDepth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & ECF_STENCIL) {
        glsl().clearStencil(static_cast<GLint>(state.getClearStencil()));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // GL applies the color mask to clears too, so it must be set before the clear call.
    glsl().colorMask(state.getColorMask(0), state.getColorMask(1), state.getColorMask(2), state.getColorMask(3));
    if (mask)
        glsl().clear(mask);
    clearOutputStateDirty();
}

} // namespace video
} // namespace zanith
