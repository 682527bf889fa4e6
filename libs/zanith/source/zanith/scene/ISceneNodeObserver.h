#pragma once

namespace zanith {
namespace scene {

class ISceneNode;

// Told by level-of-detail nodes after each selection of their level, with
// the node's parent and the node. What it does with them is its own rule;
// selections may run on the time step's task threads.
class ISceneNodeObserver
{
public:
    virtual ~ISceneNodeObserver() = default;
    virtual void onNodeNotification(ISceneNode* parent, ISceneNode* node) = 0;
};

} // namespace scene
} // namespace zanith
