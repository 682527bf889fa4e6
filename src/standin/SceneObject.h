#pragma once

#include "standin/CallLog.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/sceneNodeWalks.h"

// Stand-in for a game object's model instance: its bounding box (game units)
// and its node tree under a root node, both set by tests; its deletion is
// recorded (the World's destruction order).
class SceneObject
{
public:
    virtual ~SceneObject() { CallLog::Record("SceneObject::~SceneObject"); }

    zanith::core::aabbox3df GetBoundingBox() const { return box; }
    zanith::scene::ISceneNode* GetRootNode() const { return root.get(); }
    // The node of that name in the tree (the root included); null when none.
    zanith::scene::ISceneNode* FindNode(const char* name) const
    {
        return root ? zanith::scene::findSceneNodeFromName(root.get(), name) : nullptr;
    }

    zanith::core::aabbox3df box;
    zanith::scene::ISceneNode::Ptr root;
};
