#pragma once

#include "zanith/core/aabbox3d.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/ISceneNode.h"

class BatchSegmentGroup;
class CustomSceneManager;
class ManualBatchSceneNode;

// A scene node of the level together with the box it had when the level was
// set up: the base of rooms, multi-room objects and portals. A boxed node
// without a node stands at the origin with the box (-1, -1, -1)-(1, 1, 1).
class BoxedNode
{
public:
    BoxedNode(const zanith::scene::ISceneNode::Ptr& node, CustomSceneManager* owner);
    BoxedNode(const BoxedNode&) = delete;
    BoxedNode& operator=(const BoxedNode&) = delete;
    // Takes the node out of its parent.
    virtual ~BoxedNode();

    // Claims the node's geometry groups from the level batch's registry
    // (built with the room batching; no effect until then).
    virtual void Init(ManualBatchSceneNode* registry);
    // Removes the node from its parent and drops the reference.
    virtual void Release();

    zanith::scene::ISceneNode* GetNode() const { return m_node.get(); }
    // The node's name, "unnamed" without a node.
    const char* GetName() const;

    CustomSceneManager* m_owner;
    zanith::scene::ISceneNode::Ptr m_node;
    BatchSegmentGroup* m_group = nullptr;
    zanith::core::vector3df m_position{0, 0, 0};
    zanith::core::aabbox3df m_box{-1, -1, -1, 1, 1, 1};
};
