/*
 * Swaps the scope ids of bone nodes for those of another database and restores them. Each node
 * holds its own copy of the current id, while its record keeps the original, so a reset needs no
 * saved state. The tree-wide operations share one walk that picks out the remappable nodes.
 */
#include "render/RemappableBoneSceneNode.h"

#include "level/SceneObject.h"
#include "render/CustomColladaFactory.h"
#include "render/OwnSceneWalk.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"

namespace {

const char* RecordScope(const zanith::res::SRecord& record)
{
    // A missing string becomes "", since callers build a std::string from the result or read its
    // first character.
    const char* scope = record.string(8);
    return scope ? scope : "";
}

// Every remappable node, and the children of every node.
template <class Act>
void ForEachRemappableNode(zanith::scene::ISceneNode* root, Act act)
{
    WalkOwnScene(root, [&act](zanith::scene::ISceneNode* node) {
        if (RemappableBoneSceneNode::IsRemappable(node))
            act(static_cast<RemappableBoneSceneNode*>(node));
        // The walk goes on below nodes that are not remappable, because remappable ones may sit
        // under them.
        return true;
    });
}

} // namespace

RemappableBoneSceneNode::RemappableBoneSceneNode(const zanith::collada::CColladaDatabase& database,
                                                 const zanith::res::SRecord& record)
    : CSceneNode(database, record), m_scopeID(RecordScope(record))
{
}

void RemappableBoneSceneNode::SetScopeID(const char* scopeID) { m_scopeID = scopeID ? scopeID : ""; }

void RemappableBoneSceneNode::ResetScopeID() { m_scopeID = RecordScope(getRecord()); }

bool RemappableBoneSceneNode::IsRemappable(const zanith::scene::ISceneNode* node)
{
    // The cast yields null for a null node or another class, which makes the static_cast in the
    // walk valid.
    const auto* bone = dynamic_cast<const RemappableBoneSceneNode*>(node);
    return bone && bone->getType() == zanith::collada::ESNT_DAE_NODE && *RecordScope(bone->getRecord());
}

void RemappableBoneSceneNode::RemapAll(zanith::scene::ISceneNode* root,
                                       const zanith::collada::CColladaDatabase& database)
{
    ForEachRemappableNode(root, [&database](RemappableBoneSceneNode* bone) {
        // Nodes are matched by UID. A match whose record has no scope id still counts and leaves
        // the bone with an empty one.
        if (const zanith::res::SRecord other = database.findNode(bone->getUID()))
            bone->SetScopeID(RecordScope(other));
    });
}

void RemappableBoneSceneNode::RemapFromResource(zanith::scene::ISceneNode* root, std::int32_t resourceIndex)
{
    // The database lives only for this call; the bones copy the strings, so nothing points into it
    // afterwards.
    const zanith::collada::CColladaDatabase database(SceneObject::LoadModel(resourceIndex),
                                                     CustomColladaFactory::factory);
    RemapAll(root, database);
}

void RemappableBoneSceneNode::ResetAll(zanith::scene::ISceneNode* root)
{
    ForEachRemappableNode(root, [](RemappableBoneSceneNode* bone) { bone->ResetScopeID(); });
}
