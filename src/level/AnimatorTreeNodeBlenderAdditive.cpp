/*
 * Builds a blend node that owns a base subtree and two layers and hands all three to one additive
 * blender.
 */
#include "level/AnimatorTreeNodeBlenderAdditive.h"

#include "level/CustomSceneNodeAnimatorBlenderAdditive.h"

AnimatorTreeNodeBlenderAdditive::AnimatorTreeNodeBlenderAdditive(std::unique_ptr<TypedAnimatorTreeNode> base,
                                                                 std::unique_ptr<TypedAnimatorTreeNode> first,
                                                                 std::unique_ptr<TypedAnimatorTreeNode> second)
    : m_children{std::move(base), std::move(first), std::move(second)}
{
    // The children are read from the array, since the moves have emptied the parameters; their
    // order here matches the indices of GetChild.
    AdoptBlender(new CustomSceneNodeAnimatorBlenderAdditive(),
                 {m_children[0].get(), m_children[1].get(), m_children[2].get()});
}

AnimatorTreeNodeBlenderAdditive::~AnimatorTreeNodeBlenderAdditive() = default;

CustomSceneNodeAnimatorBlenderAdditive* AnimatorTreeNodeBlenderAdditive::GetBlender() const
{
    return static_cast<CustomSceneNodeAnimatorBlenderAdditive*>(m_animator.get());
}

TypedAnimatorTreeNode* AnimatorTreeNodeBlenderAdditive::GetChild(std::int32_t i) const
{
    // An index outside 0 to 2 gives null instead of reading past the array.
    return i >= 0 && i < 3 ? m_children[i].get() : nullptr;
}
