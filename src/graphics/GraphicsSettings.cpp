/*
 * Fills the start settings from what the GL driver reports, and defines the device classification
 * globals with the values they hold until other code writes them.
 */
#include "graphics/GraphicsSettings.h"

#include "zanith/video/IVideoDriver.h"
#include "zanith/video/gl/CCommonGLDriverBase.h"

float iDeviceGeneration = 0.0f;
bool g_adrenoGPU = false;
bool g_powerVRGPU = false;
bool g_nvidiaGPU = false;
bool g_maliGPU = false;
bool g_powerVR540GPU = false;
bool g_useMediumpPrecision = false;
bool g_disableGlyphTextureCache = false;

GraphicsSettings GraphicsSettings::ForDriver(const zanith::video::IVideoDriver* driver)
{
    GraphicsSettings settings;
    const auto* gl = dynamic_cast<const zanith::video::CCommonGLDriverBase*>(driver);
    if (gl == nullptr)
        return settings;
    // The conditional binds looser than ||, so either extension alone gives 32.
    settings.colourDepth = gl->hasExtension("GL_OES_rgb8_rgba8") || gl->hasExtension("GL_ARM_rgba8") ? 32 : 16;
    settings.depthTexture = driver->hasCapability(kDepthTextureCapability);
    return settings;
}
