#pragma once

#include <cstdint>

// Stand-in for the application's graphics settings that the post-effect
// manager and the application's start-up read and that no built start-up
// sets yet: the colour depth of the off-screen targets, whether their depth
// is a texture, whether the distortion map and the plane reflection exist,
// whether high-detail materials are kept, and the frame's shadow fitting and
// outline. A desktop machine's answers by default; tests switch them. (The
// render-target count, render scale, technique level, always-post-process,
// bloom, shadow-map and gameplay blur settings are the application's own.)
struct GraphicsSettings
{
    static inline std::int32_t colourDepth = 32;
    static inline bool depthTexture = true;
    static inline bool distortionMap = true;
    static inline bool planeReflection = true;
    static inline bool highDetailMaterials = true;
    static inline bool shadowFitting = true;
    static inline bool outline = true;

    static void Reset()
    {
        colourDepth = 32;
        depthTexture = true;
        distortionMap = true;
        planeReflection = true;
        highDetailMaterials = true;
        shadowFitting = true;
        outline = true;
    }
};
