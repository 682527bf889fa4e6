/*
 * Builds a tree node that blends the animators of two child nodes, starting with the first child
 * at full weight.
 */
#include "characters/AnimatorTreeNodeBlender.h"

#include "characters/CustomSceneNodeAnimatorBlender.h"

namespace {

// Null for a missing node or an animator of another type.
boost::intrusive_ptr<zanith::collada::ISceneNodeAnimator> EngineAnimator(const TypedAnimatorTreeNode* node)
{
    return dynamic_cast<zanith::collada::ISceneNodeAnimator*>(node ? node->GetAnimator() : nullptr);
}

} // namespace

AnimatorTreeNodeBlender::AnimatorTreeNodeBlender(std::unique_ptr<TypedAnimatorTreeNode> first,
                                                 std::unique_ptr<TypedAnimatorTreeNode> second)
    : m_first(std::move(first)), m_second(std::move(second))
{
    boost::intrusive_ptr<CustomSceneNodeAnimatorBlender> blender(new CustomSceneNodeAnimatorBlender());
    // Both are added even when null, so slot 0 stays the first child and slot 1 the second.
    blender->addAnimator(EngineAnimator(m_first.get()));
    blender->addAnimator(EngineAnimator(m_second.get()));
    blender->setWeight(0, 1.0f);
    blender->setWeight(1, 0.0f);
    m_animator = blender;
}

// The children go first (members), then the blender (the base's).
AnimatorTreeNodeBlender::~AnimatorTreeNodeBlender() = default;

CustomSceneNodeAnimatorBlender* AnimatorTreeNodeBlender::GetBlender() const
{
    // Valid because the constructor stores this type.
    return static_cast<CustomSceneNodeAnimatorBlender*>(m_animator.get());
}
