#pragma once

#include "level/TypedAnimatorTreeNode.h"

class SceneAnimationSet;

// A leaf that plays one animation of the set: a set animator over the
// animation set's engine set, with a timeline controller of its own.
class AnimatorTreeNodeSet : public TypedAnimatorTreeNode
{
public:
    explicit AnimatorTreeNodeSet(const SceneAnimationSet& set);
    ~AnimatorTreeNodeSet() override;

    std::int32_t GetType() const override { return 0; }
};
