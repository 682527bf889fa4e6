#pragma once

#include <memory>

#include "level/TypedAnimatorTreeNode.h"

class CustomSceneNodeAnimatorBlenderAdditive;

// Adds two layers onto a base subtree: an additive game blender over the
// base and the two layers, weights (1, 0, 0).
class AnimatorTreeNodeBlenderAdditive : public TypedAnimatorTreeNode
{
public:
    AnimatorTreeNodeBlenderAdditive(std::unique_ptr<TypedAnimatorTreeNode> base,
                                    std::unique_ptr<TypedAnimatorTreeNode> first,
                                    std::unique_ptr<TypedAnimatorTreeNode> second);
    ~AnimatorTreeNodeBlenderAdditive() override;

    std::int32_t GetType() const override { return 3; }
    CustomSceneNodeAnimatorBlenderAdditive* GetBlender() const;
    // 0 the base, 1 and 2 the layers.
    TypedAnimatorTreeNode* GetChild(std::int32_t i) const;

private:
    std::unique_ptr<TypedAnimatorTreeNode> m_children[3];
};
