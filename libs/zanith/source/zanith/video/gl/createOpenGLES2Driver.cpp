/*
 * Brings the driver up in a fixed order: it is given the device's context information, that
 * context is made current on the calling thread, and then the driver is initialized with the size
 * from the creation settings. A failing step returns null, and the intrusive pointer drops its
 * reference to the driver on the way out.
 */
#include "zanith/video/gl/createOpenGLES2Driver.h"

#include "zanith/CBrumDevice.h"
#include "zanith/video/gl/COpenGLES2Driver.h"

#include <EGL/egl.h>

namespace zanith {
namespace video {

boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(CBrumDevice* device)
{
    if (!device || !device->getApplication())
        return nullptr;
    boost::intrusive_ptr<COpenGLES2Driver> driver(new COpenGLES2Driver(device));
    const brum::App::GraphicsContextInfo& context = device->getGraphicsContextInfo();
    if (!driver->setContext(context))
        return nullptr;
    // OpenGL ES calls act on the thread's current context, so this comes before initialize.
    if (eglGetCurrentContext() != static_cast<EGLContext>(context.context) &&
        eglMakeCurrent(static_cast<EGLDisplay>(context.display), static_cast<EGLSurface>(context.surface),
                       static_cast<EGLSurface>(context.surface), static_cast<EGLContext>(context.context)) != EGL_TRUE)
        return nullptr;
    const brum::App::CreationSettings& settings = device->getApplication()->GetCreationSettings();
    const core::dimension2di size(static_cast<std::int32_t>(settings.width), static_cast<std::int32_t>(settings.height));
    if (!driver->initialize(size))
        return nullptr;
    return driver;
}

} // namespace video
} // namespace zanith
