#pragma once

#include <cstdint>

namespace zanith::video {
class IVideoDriver;
}

// The graphics settings the application chooses at start from what the
// device's driver offers, and that the post effects and the frame read: the
// colour depth of the off-screen targets (32: R8G8B8A8, otherwise R5G6B5),
// whether their depth is a texture, whether the distortion map and the
// plane reflection exist, whether high-detail materials keep their tangents,
// and the frame's shadow fitting and outline. A default object holds a
// desktop's answers.
class GraphicsSettings
{
public:
    // A desktop's answers, with the colour depth and the depth texture as
    // the driver offers them: 32-bit targets only where the GL renders to
    // 8-bit channels ("GL_OES_rgb8_rgba8" or "GL_ARM_rgba8"), depth textures
    // only with its depth-texture extension. A driver that is not the GL's
    // (or none) keeps the desktop's answers.
    static GraphicsSettings ForDriver(const zanith::video::IVideoDriver* driver);
    // The driver's capability bit of depth textures.
    static constexpr std::uint32_t kDepthTextureCapability = 21;

    std::int32_t colourDepth = 32;
    bool depthTexture = true;
    bool distortionMap = true;
    bool planeReflection = true;
    bool highDetailMaterials = true;
    bool shadowFitting = true;
    bool outline = true;
};

// The device classification's results (the application classifies the
// device at start from its driver's renderer).
extern float iDeviceGeneration;
extern bool g_adrenoGPU;
extern bool g_powerVRGPU;
extern bool g_nvidiaGPU;
extern bool g_maliGPU;
extern bool g_powerVR540GPU;
extern bool g_useMediumpPrecision;
extern bool g_disableGlyphTextureCache;

// The depth ranges of the frame: ordinary geometry, the first-person
// overlay, the sky and the flash menus. With the overlay range on (set with
// its values at start-up) the overlay takes the front tenth and the world
// lies behind it, so that the overlay needs no depth clear.
inline bool RANGE_OVERLAY_ENABLED = false;
inline float RANGE_NORMAL_NEAR = 0.0f;
inline float RANGE_NORMAL_FAR = 0.97f;
inline float RANGE_OVERLAY_NEAR = 0.0f;
inline float RANGE_OVERLAY_FAR = 1.0f;
inline float RANGE_SKYBOX_NEAR = 0.97f;
inline float RANGE_SKYBOX_FAR = 0.99f;
inline float RANGE_FLASH_NEAR = 0.99f;
inline float RANGE_FLASH_FAR = 1.0f;
