/*
 * Builds a blend node over two subtrees: the node owns both children, and the adopted blender
 * works on them.
 */
#include "level/AnimatorTreeNodeBlender.h"

#include "level/CustomSceneNodeAnimatorBlender.h"

AnimatorTreeNodeBlender::AnimatorTreeNodeBlender(std::unique_ptr<TypedAnimatorTreeNode> first,
                                                 std::unique_ptr<TypedAnimatorTreeNode> second)
    : m_first(std::move(first)), m_second(std::move(second))
{
    // Reads the members, since the moves above have emptied the parameters.
    AdoptBlender(new CustomSceneNodeAnimatorBlender(), {m_first.get(), m_second.get()});
}

// The children go first (members), then the blender (the base's).
AnimatorTreeNodeBlender::~AnimatorTreeNodeBlender() = default;

CustomSceneNodeAnimatorBlender* AnimatorTreeNodeBlender::GetBlender() const
{
    // The unchecked cast relies on the constructor having adopted this very class.
    return static_cast<CustomSceneNodeAnimatorBlender*>(m_animator.get());
}
