/*
 * Builds a tree node over three children, a base and two more, whose animators feed one additive
 * blender.
 */
#include "characters/AnimatorTreeNodeBlenderAdditive.h"

#include "characters/CustomSceneNodeAnimatorBlenderAdditive.h"

AnimatorTreeNodeBlenderAdditive::AnimatorTreeNodeBlenderAdditive(std::unique_ptr<TypedAnimatorTreeNode> base,
                                                                 std::unique_ptr<TypedAnimatorTreeNode> first,
                                                                 std::unique_ptr<TypedAnimatorTreeNode> second)
    : m_children{std::move(base), std::move(first), std::move(second)}
{
    boost::intrusive_ptr<CustomSceneNodeAnimatorBlenderAdditive> blender(new CustomSceneNodeAnimatorBlenderAdditive());
    // Slots follow the order of m_children, and an absent child still adds a null animator, so the
    // weights below reach the intended slots.
    for (const auto& child : m_children)
        blender->addAnimator(boost::intrusive_ptr<zanith::collada::ISceneNodeAnimator>(
            dynamic_cast<zanith::collada::ISceneNodeAnimator*>(child ? child->GetAnimator() : nullptr)));
    // Only the base counts until a caller changes the weights through GetBlender.
    blender->setWeight(0, 1.0f);
    blender->setWeight(1, 0.0f);
    blender->setWeight(2, 0.0f);
    m_animator = blender;
}

AnimatorTreeNodeBlenderAdditive::~AnimatorTreeNodeBlenderAdditive() = default;

CustomSceneNodeAnimatorBlenderAdditive* AnimatorTreeNodeBlenderAdditive::GetBlender() const
{
    return static_cast<CustomSceneNodeAnimatorBlenderAdditive*>(m_animator.get());
}

TypedAnimatorTreeNode* AnimatorTreeNodeBlenderAdditive::GetChild(std::int32_t i) const
{
    // Null for an index outside 0 to 2, or for an absent child.
    return i >= 0 && i < 3 ? m_children[i].get() : nullptr;
}
