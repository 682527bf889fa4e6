#pragma once

// Stand-in for the portal visibility's view frustum as the scene manager's
// distances set it: the far culling distance of the level (-1: off).
struct SPortalViewFrustum
{
    static inline float s_farCulling = -1.0f;
};
