#pragma once

#include <cstdint>
#include <string>

#include "zanith/collada/CSceneNode.h"

namespace zanith::collada {
class CColladaDatabase;
}

// A bone node whose scope id (the name by which animation tracks find it)
// can be replaced by the scope id of the node with the same id in another
// scene database, so that one skeleton plays another model's animations,
// and put back to its own record's. Made by the factory's delayed mode for
// nodes whose records carry a scope id. Main thread only.
class RemappableBoneSceneNode : public zanith::collada::CSceneNode
{
public:
    RemappableBoneSceneNode(const zanith::collada::CColladaDatabase& database, const zanith::res::SRecord& record);

    // The current scope id.
    const char* getScopeID() const override { return m_scopeID.c_str(); }
    virtual void SetScopeID(const char* scopeID);
    // Back to the scope id of the node's own record.
    virtual void ResetScopeID();

    // A node of this class, of the collada node type, whose record has a
    // scope id.
    static bool IsRemappable(const zanith::scene::ISceneNode* node);

    // Every remappable node of the tree (collada roots below the root are not
    // entered) takes the scope id of the node of its id in the database; a
    // node the database does not have keeps its own.
    static void RemapAll(zanith::scene::ISceneNode* root, const zanith::collada::CColladaDatabase& database);
    // RemapAll with the scene database of a model resource, opened with the
    // game's factory.
    static void RemapFromResource(zanith::scene::ISceneNode* root, std::int32_t resourceIndex);
    // Every remappable node of the tree gets its own record's scope id back.
    static void ResetAll(zanith::scene::ISceneNode* root);

private:
    std::string m_scopeID;
};
