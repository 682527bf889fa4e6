#pragma once

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "zanith/scene/ISceneNodeAnimator.h"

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
    AnimatorPtr m_animator;
};
