/*
 * Builds a video driver on OpenGL ES 2.0 for a window surface that the device already holds. The
 * factory constructs the driver, makes the EGL context current and then sets up the limits, the
 * screen frame buffer and the viewport. GL calls need a current context, so the EGL step must come
 * before the setup. A failed step gives the caller null.
 */
#include "zanith/video/createOpenGLES2Driver.h"

#include "zanith/CBrumDevice.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/CGLSLShaderManager.h"
#include "zanith/video/IFramebuffer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

namespace zanith {
namespace video {

namespace {

// The window's frame buffer: GL's default frame buffer.
class CGLScreenFramebuffer : public IVideoDriver::IFramebuffer
{
public:
    using IFramebuffer::IFramebuffer;
    void bind() override
    {
        // Name 0 refers to the surface made current in initDriver, so no GL object is created or
        // freed for it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m_dirty = 0;
    }
    void unbind(std::uint32_t, std::uint32_t) override {}
};

// So far the driver binds its context, keeps the viewport on the screen
// target and clears; drawing comes with the driver code.
class COpenGLES2Driver : public IVideoDriver
{
public:
    explicit COpenGLES2Driver(CBrumDevice* device) : IVideoDriver(device, new CGLSLShaderManager()) {}
    // Released here and not left to the base destructor, where virtual calls would no longer reach
    // this class's overrides.
    ~COpenGLES2Driver() override { releaseDriverResources(); }

    std::uint32_t getDriverTypeCode() const override { return 8; }

    // Buffers keep their data in client memory until the GL buffer objects exist.
    boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& parameters) override
    {
        return new CNullDriver::CBuffer(this, parameters);
    }

    // Needs all three handles. The one surface serves for both drawing and reading.
    bool initDriver(const brum::App::GraphicsContextInfo& context)
    {
        if (!context.display || !context.surface || !context.context)
            return false;
        return eglMakeCurrent(static_cast<EGLDisplay>(context.display), static_cast<EGLSurface>(context.surface),
                              static_cast<EGLSurface>(context.surface),
                              static_cast<EGLContext>(context.context)) == EGL_TRUE;
    }

    bool setup(std::uint32_t width, std::uint32_t height)
    {
        SDriverLimits limits;
        resetLimits(limits);
        boost::intrusive_ptr<IFramebuffer> screen(
            new CGLScreenFramebuffer(this, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 0));
        // The screen is handed over before the viewport is set, because setViewPortImpl asks for
        // the base frame buffer.
        initialize(screen, limits);
        setViewPortImpl(screen->getViewPort());
        // An unread error from an earlier GL call also fails the setup.
        return glGetError() == GL_NO_ERROR;
    }

    void setViewPortImpl(const core::recti& viewport) override
    {
        // The conversion works on a copy and applies only while the screen is the current target.
        core::recti physical = viewport;
        if (IFramebuffer* screen = getBaseFramebuffer(); screen && isBaseOnTop())
            screen->toPhysical(physical);
        glViewport(physical.UpperLeftCorner.X, physical.UpperLeftCorner.Y, physical.getWidth(),
                   physical.getHeight());
    }

    void clearBuffersImpl(std::uint32_t flags) override
    {
        const detail::driver::SRenderState& state = getOutputState();
        GLbitfield mask = 0;
        if (flags & ECF_COLOR) {
            // Red is the lowest byte, so 0xFF0000FF clears to opaque red.
            const std::uint32_t c = state.ClearColor;
            glClearColor(static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                         static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & ECF_DEPTH) {
            glClearDepthf(state.ClearDepth);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & ECF_STENCIL) {
            glClearStencil(static_cast<GLint>(state.getClearStencil()));
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        // glClear obeys the colour mask, so the mask must be set before it.
        glColorMask(state.getColorMask(0), state.getColorMask(1), state.getColorMask(2), state.getColorMask(3));
        if (mask)
            glClear(mask);
        clearOutputStateDirty();
    }

protected:
    void setTransformImpl(E_TRANSFORMATION_STATE, const core::CMatrix4&, const core::aabbox3df&,
                          std::uint32_t) override
    {
    }
};

} // namespace

boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(CBrumDevice* device)
{
    if (!device || !device->getApplication())
        return nullptr;
    // The smart pointer frees the half-built driver on the early returns below.
    boost::intrusive_ptr<COpenGLES2Driver> driver(new COpenGLES2Driver(device));
    if (!driver->initDriver(device->getGraphicsContextInfo()))
        return nullptr;
    const brum::App::CreationSettings& settings = device->getApplication()->GetCreationSettings();
    if (!driver->setup(settings.width, settings.height))
        return nullptr;
    return driver;
}

} // namespace video
} // namespace zanith
