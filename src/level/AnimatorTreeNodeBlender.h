#pragma once

#include <memory>

#include "level/TypedAnimatorTreeNode.h"

class CustomSceneNodeAnimatorBlender;

// Cross-fades two subtrees: a game blender over the children's animators,
// weights (1, 0) so that only the first shows.
class AnimatorTreeNodeBlender : public TypedAnimatorTreeNode
{
public:
    AnimatorTreeNodeBlender(std::unique_ptr<TypedAnimatorTreeNode> first, std::unique_ptr<TypedAnimatorTreeNode> second);
    ~AnimatorTreeNodeBlender() override;

    std::int32_t GetType() const override { return 2; }
    CustomSceneNodeAnimatorBlender* GetBlender() const;
    TypedAnimatorTreeNode* GetFirst() const { return m_first.get(); }
    TypedAnimatorTreeNode* GetSecond() const { return m_second.get(); }

private:
    std::unique_ptr<TypedAnimatorTreeNode> m_first;
    std::unique_ptr<TypedAnimatorTreeNode> m_second;
};
