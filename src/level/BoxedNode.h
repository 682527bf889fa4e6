#pragma once

#include <string>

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

    // Claims the node's group from the level batch's registry and arranges
    // the groups below it: level-of-detail groups for nodes with level
    // children and distance-fade groups for detail meshes. A node without
    // geometry is logged and keeps a null group.
    virtual void Init(ManualBatchSceneNode* registry);
    // Removes the node from its parent and drops the reference; the name
    // stays, since rooms are still named after batching released them.
    virtual void Release();

    zanith::scene::ISceneNode* GetNode() const { return m_node.get(); }
    // The node's name (kept through a release), "unnamed" without one.
    const char* GetName() const;

    // Whether a mesh node's material 0 fades with distance ("Detail" renderer
    // or a "DistanceFade" technique), or is never drawn ("norender" renderer).
    static bool IsFadeMesh(zanith::scene::ISceneNode* node);
    static bool IsNoRenderMesh(zanith::scene::ISceneNode* node);
    // A level-of-detail name: "l", a decimal digit and "_".
    static bool IsLodName(const char* name);

    CustomSceneManager* m_owner;
    zanith::scene::ISceneNode::Ptr m_node;
    BatchSegmentGroup* m_group = nullptr;
    zanith::core::vector3df m_position{0, 0, 0};
    zanith::core::aabbox3df m_box{-1, -1, -1, 1, 1, 1};

protected:
    std::string m_releasedName;

    // The first node in depth-first order below node that has a level child
    // becomes a level-of-detail group; nothing below it is searched.
    void CollectLodGroups(ManualBatchSceneNode* registry, zanith::scene::ISceneNode* node);
    void AddLodGroup(ManualBatchSceneNode* registry, zanith::scene::ISceneNode* node);
    void CollectFadeGroups(ManualBatchSceneNode* registry, zanith::scene::ISceneNode* node);
    void AddFadeGroup(ManualBatchSceneNode* registry, zanith::scene::ISceneNode* node);
    // Never-drawn meshes leave the node's group; only their bounds stay in it.
    void RemoveNoRenderGroups(ManualBatchSceneNode* registry);
    void RemoveNoRenderGroup(ManualBatchSceneNode* registry, zanith::scene::ISceneNode* node);
};
