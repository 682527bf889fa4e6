#pragma once

#include "zanith/scene/ISceneNode.h"

namespace zanith {
namespace scene {

// A child to hang under a parent on the main thread. Holds a reference on both
// until it is destroyed (the child is released first).
struct SAddChildTask
{
    ISceneNode::Ptr parent;
    ISceneNode::Ptr child;

    ~SAddChildTask()
    {
        child.reset();
        parent.reset();
    }
    SAddChildTask(ISceneNode::Ptr p, ISceneNode::Ptr c) : parent(std::move(p)), child(std::move(c)) {}
    SAddChildTask(const SAddChildTask&) = default;
    SAddChildTask(SAddChildTask&&) = default;

    void operator()() const
    {
        if (parent)
            parent->addChildFront(child);
    }
};

} // namespace scene
} // namespace zanith
