#pragma once

#include "zanith/scene/ISceneNode.h"

namespace zanith {
namespace scene {

// A node to take out of its parent on the main thread; holds a reference on
// it until it is destroyed. A node without a parent by then stays as it is.
struct SRemoveNodeTask
{
    ISceneNode::Ptr node;

    void operator()() const
    {
        if (node)
            node->removeFromParentNow();
    }
};

} // namespace scene
} // namespace zanith
