#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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

// The narrowed frustums of one pass, in blocks that never move while the
// pool grows (the records keep pointers to them) and that stay allocated when
// the pool is emptied for the next pass, so that a pass allocates only when
// it narrows more frustums than any pass before it.
class PortalFrustumPool
{
public:
    static constexpr std::size_t k_blockSize = 32;

    // A copy of the frustum, valid until the pool is emptied.
    const SPortalViewFrustum* push_back(const SPortalViewFrustum& frustum)
    {
        if (m_used == m_blocks.size() * k_blockSize)
            m_blocks.push_back(std::make_unique<SPortalViewFrustum[]>(k_blockSize));
        SPortalViewFrustum& slot = m_blocks[m_used / k_blockSize][m_used % k_blockSize];
        slot = frustum;
        ++m_used;
        return &slot;
    }
    std::size_t size() const { return m_used; }
    bool empty() const { return m_used == 0; }
    // Empties the pool and keeps its blocks.
    void clear() { m_used = 0; }
    // Empties the pool and frees its blocks.
    void release()
    {
        std::vector<std::unique_ptr<SPortalViewFrustum[]>>().swap(m_blocks);
        m_used = 0;
    }

private:
    std::vector<std::unique_ptr<SPortalViewFrustum[]>> m_blocks;
    std::size_t m_used = 0;
};

// What one portal walk shares: the camera's frustum (recognised by
// identity) and the pool that owns every narrowed frustum the pass records.
struct SPortalViewFrustumList
{
    static inline const SPortalViewFrustum* s_cameraFrustum = nullptr;
    static inline PortalFrustumPool s_frustumPool;

    // Empties the pool for a new pass, keeping its storage.
    static void Clear()
    {
        s_frustumPool.clear();
        s_cameraFrustum = nullptr;
    }
    // Empties the pool and releases its storage: with the scene.
    static void Reset()
    {
        s_frustumPool.release();
        s_cameraFrustum = nullptr;
    }
};
