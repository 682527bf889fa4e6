#pragma once

// Stand-in for the four performance-profile flags that scene objects read
// from the application's active profile, until the profile names them: a
// full-resolution, high-end device by default; tests switch them.
struct PerformanceProfileFlags
{
    static inline bool fullResolutionModels = true;
    static inline bool highEndShaders = true;
    static inline bool modelLevelsOfDetail = false;
    static inline bool gpuOnlyMeshBuffers = false;
};
