#pragma once

#include "zanith/core/aabbox3d.h"
#include "zanith/scene/ISceneNode.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace scene {

// Searches and bulk changes over a subtree, each one walk of traverse, the
// root included. Name, UID and scope-id comparisons ignore ASCII case; the
// type ESNT_ANY matches every node. Find walks stop at the first match in
// pre-order and answer null without one; collect walks append every match
// (also below a match) to out as a new reference.
ISceneNode* findSceneNodeFromId(ISceneNode* root, std::int32_t id);
ISceneNode* findSceneNodeFromType(ISceneNode* root, std::uint32_t type);
ISceneNode* findSceneNodeFromName(ISceneNode* root, const char* name);
ISceneNode* findSceneNodeFromScopeID(ISceneNode* root, const char* scopeId);
ISceneNode* findSceneNodeFromUID(ISceneNode* root, const char* uid);

void collectSceneNodesFromId(ISceneNode* root, std::int32_t id, std::vector<ISceneNode::Ptr>& out);
void collectSceneNodesFromType(ISceneNode* root, std::uint32_t type, std::vector<ISceneNode::Ptr>& out);
void collectSceneNodesFromName(ISceneNode* root, const char* name, std::vector<ISceneNode::Ptr>& out);
void collectSceneNodesFromScopeID(ISceneNode* root, const char* scopeId, std::vector<ISceneNode::Ptr>& out);
void collectSceneNodesFromUID(ISceneNode* root, const char* uid, std::vector<ISceneNode::Ptr>& out);

// Recomputes absolute matrices over the subtree, skipping (with their
// subtrees) nodes whose animation is disabled and nodes that skip while hidden
// and are hidden. Answers the number of nodes visited.
std::uint32_t refreshSubtreeAbsolutePositions(ISceneNode* root);

// setMeshNodeFlag on every node of the subtree.
void setSubtreeMeshNodeFlag(ISceneNode* root, bool value);
// true: animation enabled and animated while hidden; false: the opposite.
void setSubtreeAnimationFlags(ISceneNode* root, bool value);
// Grows box by the world box of every mesh node of the subtree.
void addSubtreeMeshBoxes(ISceneNode* root, core::aabbox3df& box);
// Logs one line per node, indented by depth, down to maxDepth (exclusive).
void printSubtree(ISceneNode* root, std::int32_t depth, std::int32_t maxDepth);

} // namespace scene
} // namespace zanith
