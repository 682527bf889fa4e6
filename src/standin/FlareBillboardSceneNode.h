#pragma once

#include "standin/CallLog.h"

#include <string>

#include "zanith/scene/CEmptySceneNode.h"

// Stand-in for the flare node that pivots the sun glow: its visibility
// computation and animation step are recorded; its fade level (0 to 1) is
// what tests set.
class FlareBillboardSceneNode : public zanith::scene::CEmptySceneNode
{
public:
    explicit FlareBillboardSceneNode(std::int32_t id = -1) : CEmptySceneNode(id) {}

    void ComputeVisibility() { CallLog::Record("FlareBillboardSceneNode::ComputeVisibility"); }
    void AnimateStep(float dtMs)
    {
        CallLog::Record("FlareBillboardSceneNode::AnimateStep " + std::to_string(static_cast<int>(dtMs)));
    }
    float GetFadeLevel() const { return fadeLevel; }

    float fadeLevel = 0.0f;
};
