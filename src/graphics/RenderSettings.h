#pragma once

#include <cstdint>

// The frame's render switches: chosen at start from the performance profile,
// the graphics settings and the command line, and read by the level scene,
// the post effects and the water while they draw.
class RenderSettings
{
public:
    // The frame's passes: bits 0x37 enable the scene pass, bit 0x2000 the
    // menus' pass over the scene.
    static constexpr std::int32_t kStartDrawMask = 0x3037;
    static inline std::int32_t s_drawMask = kStartDrawMask;
    // Render settings the level scene reads: the view distance (above 0 it
    // replaces the far clip distance), the lens-dirt texture switch, the
    // sun-off flag (clear from the start on) and the screen override of the
    // screen projections (active, width, height).
    static inline std::int32_t s_viewDistance = 0;
    static inline bool s_lensDirt = false;
    static inline bool s_sunOff = false;
    static inline bool s_screenOverride = false;
    static inline std::int32_t s_screenOverrideSize[2] = {0, 0};
    // The frame's shadow maps: casters register for the shadow pass and
    // materials take the shadow parameters; off on a driver without depth
    // textures.
    static inline bool s_shadowMaps = false;
    // The frame's other render settings: the shadow projection fitted to the
    // casters in view, the plane reflection, the distortion map and the
    // outline pass.
    static inline bool s_shadowFitting = false;
    static inline bool s_planeReflection = false;
    static inline bool s_distortionMap = false;
    static inline bool s_outline = false;
    // The level scene's visibility options: glow curtains in portals between
    // differently lit rooms, the portals drawn as debug shapes, game objects
    // left out of the frame, and the number of passes between refills of
    // the rooms' batch-segment caches (0: no cache).
    static inline bool s_portalCurtains = false;
    static inline bool s_portalDebug = false;
    static inline bool s_hideGameObjects = false;
    static inline std::int32_t s_segmentCacheInterval = 0;
    // The screen size and the distance past which a small transparent
    // object is left out of the transparent pass.
    static inline float s_minimumScreenSize = 0.0f;
    static inline float s_sortDistance = 0.0f;
    // The water the level scene makes: the graphics level (0 precomputed
    // normal-map images, 1 generated maps, 2 generated with each refresh
    // split over two frames) and the high-quality water switch (a second,
    // larger map, and maps that move).
    static inline std::int32_t s_graphicsLevel = 1;
    static inline bool s_highQualityWater = true;
};
