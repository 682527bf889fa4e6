#pragma once

#include "level/TypedAnimatorTreeNode.h"

class SceneAnimationSet;

// A leaf holding a frozen pose, the source of a transition.
class AnimatorTreeNodeSnapShot : public TypedAnimatorTreeNode
{
public:
    explicit AnimatorTreeNodeSnapShot(const SceneAnimationSet& set);
    ~AnimatorTreeNodeSnapShot() override;

    std::int32_t GetType() const override { return 1; }
};
