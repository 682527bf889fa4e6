#include "zanith/video/createOpenGLES2Driver.h"

#include "zanith/CBrumDevice.h"
#include "zanith/video/CTextureManager.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

namespace zanith {
namespace video {

namespace {

// So far the driver binds its context and keeps the viewport on the window;
// drawing comes with the driver code.
class COpenGLES2Driver : public IVideoDriver
{
public:
    CTextureManager* getTextureManager() const override { return &m_textureManager; }
    std::uint32_t getDriverTypeCode() const override { return 8; }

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
        onResize(width, height);
        return glGetError() == GL_NO_ERROR;
    }

    void onResize(std::uint32_t width, std::uint32_t height) override
    {
        IVideoDriver::onResize(width, height);
        glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    }

private:
    mutable CTextureManager m_textureManager;
};

} // namespace

boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(CBrumDevice* device)
{
    if (!device || !device->getApplication())
        return nullptr;
    boost::intrusive_ptr<COpenGLES2Driver> driver(new COpenGLES2Driver());
    if (!driver->initDriver(device->getGraphicsContextInfo()))
        return nullptr;
    const brum::App::CreationSettings& settings = device->getApplication()->GetCreationSettings();
    if (!driver->setup(settings.width, settings.height))
        return nullptr;
    return driver;
}

} // namespace video
} // namespace zanith
