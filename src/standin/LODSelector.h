#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/CallLog.h"

namespace zanith::scene {
class ISceneNode;
}

// Stand-in for a model's level-of-detail selector: its levels are the nodes
// whose names begin with "l0_", "l1_" and "l2_" (one node a level, the first
// met depth first), or a level count that tests set; the current level (-1
// none); the switch to a level, the per-level refresh and the skinned-level
// preparation are recorded.
class LODSelector
{
public:
    LODSelector() = default;
    LODSelector(zanith::scene::ISceneNode* root, const float* distances, std::int32_t count);
    virtual ~LODSelector() = default;

    // Whether the tree has nodes of level 0, 1 or 2.
    static bool HasLevels(zanith::scene::ISceneNode* root);

    std::int32_t GetLevelCount() const { return levelCount; }
    std::int32_t GetLevel() const { return level; }
    zanith::scene::ISceneNode* GetLevelNode(std::int32_t index) const
    {
        return index >= 0 && index < static_cast<std::int32_t>(levelNodes.size()) ? levelNodes[index] : nullptr;
    }
    zanith::scene::ISceneNode* GetCurrentLevelNode() const { return GetLevelNode(level); }
    // False when the level does not change.
    bool SetLevel(std::int32_t value)
    {
        CallLog::Record("LODSelector::SetLevel " + std::to_string(value));
        if (value == level)
            return false;
        level = value;
        return true;
    }
    void RefreshLevels() { CallLog::Record("LODSelector::RefreshLevels"); }
    void PrepareSkinnedLevels() { CallLog::Record("LODSelector::PrepareSkinnedLevels"); }

    std::int32_t levelCount = 1;
    std::int32_t level = 0;
    std::vector<zanith::scene::ISceneNode*> levelNodes;
};
