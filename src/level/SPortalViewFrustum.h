#pragma once

#include "zanith/core/aabbox3d.h"
#include "zanith/core/plane3d.h"

// A horizontal view frustum of the portal walk: the near, left and right
// planes of a view (normals pointing out), narrowed by each portal it passes.
struct SPortalViewFrustum
{
    enum { k_near = 0, k_left, k_right, k_planeCount };
    // The one tolerance of every plane test of the walk.
    static constexpr float k_epsilon = 0.000001f;

    // The far-culling depth of the level; 0 or less switches far culling
    // off. Set with the level's culling distances, reset with the scene.
    static inline float s_farCulling = -1.0f;
    static bool IsFarCullingOn() { return s_farCulling > 0.0f; }

    // Whether the box lies beyond the far-culling depth in front of the
    // near plane: its centre's depth less 0.4 times its summed extents.
    bool IsBeyondFar(const zanith::core::aabbox3df& box) const;

    zanith::core::plane3df planes[k_planeCount];
};
