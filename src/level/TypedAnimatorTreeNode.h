#pragma once

#include <cstdint>
#include <initializer_list>

#include <boost/intrusive_ptr.hpp>

#include "zanith/scene/ISceneNodeAnimator.h"

namespace zanith {
namespace collada {
class CSceneNodeAnimatorBlender;
} // namespace collada
} // namespace zanith

// A node of an animator tree: one engine animator, held by reference, and
// the child nodes the kind owns. Destroying a node destroys its children
// before it lets go of its animator.
class TypedAnimatorTreeNode
{
public:
    using AnimatorPtr = boost::intrusive_ptr<zanith::scene::ISceneNodeAnimator>;

    TypedAnimatorTreeNode() = default;
    virtual ~TypedAnimatorTreeNode();
    TypedAnimatorTreeNode(const TypedAnimatorTreeNode&) = delete;
    TypedAnimatorTreeNode& operator=(const TypedAnimatorTreeNode&) = delete;

    virtual zanith::scene::ISceneNodeAnimator* GetAnimator() const { return m_animator.get(); }
    // -1 plain, 0 set, 1 snapshot, 2 blender, 3 additive blender, 4 graph.
    virtual std::int32_t GetType() const { return -1; }

protected:
    // Makes the blender this node's animator over the children's animators,
    // in order, the first at weight 1 and the others at 0.
    void AdoptBlender(zanith::collada::CSceneNodeAnimatorBlender* blender,
                      std::initializer_list<const TypedAnimatorTreeNode*> children);

    AnimatorPtr m_animator;
};
