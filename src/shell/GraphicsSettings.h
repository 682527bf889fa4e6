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
