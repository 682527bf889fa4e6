#pragma once

#include <cstdint>
#include <deque>

#include "level/SPortalViewFrustum.h"

class SceneRoom;

// The frustums through which one room was seen in a pass: the camera's own
// frustum alone, or up to four narrowed ones.
struct FrustumList
{
    static constexpr std::int32_t k_maxFrustums = 4;
    const SPortalViewFrustum* frustums[k_maxFrustums] = {};
    std::int32_t count = 0;

    // Whether the box is beyond the far distance for every frustum.
    bool IsBeyondFar(const zanith::core::aabbox3df& box) const
    {
        for (std::int32_t i = 0; i < count; ++i)
            if (!frustums[i]->IsBeyondFar(box))
                return false;
        return true;
    }
};

// One room reached by the portal walk and how it was seen.
struct VisibleRoom
{
    SceneRoom* room = nullptr;
    FrustumList list;
};

// What one portal walk shares: the camera's frustum (recognised by
// identity) and the pool that owns every narrowed frustum the pass records.
// A deque never moves its elements when it grows, so the records' pointers
// stay valid for the whole pass.
struct SPortalViewFrustumList
{
    static inline const SPortalViewFrustum* s_cameraFrustum = nullptr;
    static inline std::deque<SPortalViewFrustum> s_frustumPool;

    // Empties the pool and releases its storage: at each pass and with the
    // scene.
    static void Reset()
    {
        std::deque<SPortalViewFrustum>().swap(s_frustumPool);
        s_cameraFrustum = nullptr;
    }
};
