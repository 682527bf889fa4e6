#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/LODLevel.h"

namespace zanith::video {
class IVideoDriver;
}

// A model's levels of detail, kept side by side in one tree: the nodes of
// level N are named "l%d_..." with N (level 0 the finest). The selector
// collects up to 8 levels, shows at most one, and switches by the squared
// camera distance against each level's switch distance, without hysteresis.
// Main thread only.
class LODSelector
{
public:
    static constexpr std::int32_t kMaxLevels = 8;
    // Without a table: 16 switch distances of 0, so the last level is always chosen.
    static constexpr std::int32_t kDefaultDistanceCount = 16;

    // distances (count entries) may be null; the levels start at the first
    // of levels 0, 1 and 2 that the tree has and stop at the first level
    // missing, at the table's end or at 8 levels. None is shown.
    LODSelector(zanith::scene::ISceneNode* root, const float* distances, std::int32_t count);
    virtual ~LODSelector() = default;
    LODSelector(const LODSelector&) = delete;
    LODSelector& operator=(const LODSelector&) = delete;

    std::int32_t GetLevelCount() const { return static_cast<std::int32_t>(m_levels.size()); }
    // The shown level's index, -1 for none.
    std::int32_t GetLevel() const { return m_current; }
    const LODLevel* GetLevelData(std::int32_t i) const { return IsLevel(i) ? m_levels[i].get() : nullptr; }
    // Level i's mesh node; null for a level without one or an index out of range.
    zanith::scene::ISceneNode* GetLevelNode(std::int32_t i) const;
    zanith::scene::ISceneNode* GetCurrentLevelNode() const { return GetLevelNode(m_current); }
    // Shows level i (-1: none); true when the shown level changed. An index
    // that is neither -1 nor a level is refused (false, nothing changes).
    bool SetLevel(std::int32_t i);
    // The highest level whose squared switch distance is at most the squared
    // distance; true when the shown level changed. Below every level, or
    // with no level (or a distance that is not a number), nothing changes.
    bool SelectByDistance(float distanceSq);
    void RefreshLevels();
    // Gives the skinned meshes of all levels that share a name (the level
    // node's name without its "lN_" prefix) one set of driver buffers, made
    // through the application's video driver.
    void ShareSkinBuffers();
    void ShareSkinBuffers(zanith::video::IVideoDriver* driver);

    // Tree queries. The walk visits the root and every node below it.
    static std::int32_t CountLevelNodes(zanith::scene::ISceneNode* root, std::int32_t level);
    // Whether the tree has nodes of level 0, 1 or 2.
    static bool HasLevels(zanith::scene::ISceneNode* root);
    // The level's nodes in depth-first order; empty when there are none.
    static std::vector<zanith::scene::ISceneNode*> CollectLevelNodes(zanith::scene::ISceneNode* root,
                                                                    std::int32_t level);

private:
    bool IsLevel(std::int32_t i) const { return i >= 0 && i < GetLevelCount(); }

    std::vector<std::unique_ptr<LODLevel>> m_levels;
    std::int32_t m_current = -1;
};
