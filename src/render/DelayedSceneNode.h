#pragma once

#include <cstdint>

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CSceneNode.h"

// The placeholder of a mesh-bearing node of a model loaded without its heavy
// content (the factory's delayed mode). It keeps the node record it stands
// for and the resource index of the scene file it came from, reports no id or
// scope id of its own, and later gets the real node as its one child: built
// from its own record, or from the node of the same id in another model's
// scene file; unlinking removes that child again. Main thread only.
class DelayedSceneNode : public zanith::collada::CSceneNode
{
public:
    static constexpr const char* kNameSuffix = "(DelayedSceneNode)";

    // Named after the record with kNameSuffix appended, set up for the
    // game's visibility, at the origin with identity rotation and unit
    // scale, visible.
    DelayedSceneNode(const zanith::collada::CColladaDatabase& database, const zanith::res::SRecord& record);

    // True for a delayed node: one of this class whose name carries the
    // suffix (an art node merely named so is an ordinary node).
    static bool IsDelayedSceneNode(const zanith::scene::ISceneNode* node);

    // Links the real node, from the node's own scene file (resourceIndex -1
    // or its own index) or from resource resourceIndex. Does nothing when
    // already linked; logs "WARNING: Node %s of scene %s is NOT in scene %s"
    // and stays empty when the other scene has no node of the record's id.
    void Load(std::int32_t resourceIndex);
    // Removes the first child, when there is one.
    void Unload();

    // Every delayed node of the tree is loaded (or unloaded) and not looked
    // into; other nodes' children are walked, except collada roots, which
    // start scenes of their own.
    static void LoadAll(zanith::scene::ISceneNode* root, std::int32_t resourceIndex);
    static void UnloadAll(zanith::scene::ISceneNode* root);

    std::int32_t GetResourceIndex() const { return m_resourceIndex; }
    const zanith::res::SRecord& GetDelayedRecord() const { return m_delayedRecord; }

private:
    // Keeps the record's file loaded for the node's own link.
    zanith::collada::CColladaDatabase m_database;
    zanith::res::SRecord m_delayedRecord;
    std::int32_t m_resourceIndex = -1;
};
