// SceneObject's operations on the nodes of its tree: walks, game-data bits,
// content types, material switches, finding and re-parenting nodes, pivot
// clean-up, boxes, the pivot node, modules and the small level-of-detail and
// emitter helpers.

#include "level/SceneObject.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <string>

#include "level/CustomSceneManager.h"
#include "level/SceneNodeKinds.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "render/BatchSegmentGroup.h"
#include "render/LODSelector.h"
#include "render/ManualBatchSceneNode.h"
#include "render/SetupSceneNode.h"
#include "zanith/collada/CCameraFreeSceneNode.h"
#include "zanith/collada/CCameraSceneNode.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CForceSceneNode.h"
#include "zanith/collada/CModularSkinnedMeshSceneNode.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/CSkinnedMeshSceneNode.h"
#include "zanith/collada/animation/ISkinnedMesh.h"
#include "zanith/scene/CCameraTargetTrackerSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/CLightSceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/STechnique.h"

using zanith::scene::ISceneNode;

namespace {

using namespace scenenodekinds;

constexpr std::uint32_t kTypeForce = zanith::collada::ESNT_DAE_FORCE;
constexpr std::uint32_t kTypeLight = zanith::scene::ESNT_LIGHT;
constexpr std::uint32_t kTypeCameraTarget = zanith::scene::ESNT_CAMERA_TARGET_TRACKER;
constexpr std::uint32_t kTypeCamera = zanith::collada::ESNT_DAE_CAMERA;
constexpr std::uint32_t kTypeCameraFree = zanith::collada::ESNT_DAE_CAMERA_FREE;

// Deeper ancestor chains are not refreshed.
constexpr int kMaxRefreshDepth = 68;
// Module categories a module code holds.
constexpr std::int32_t kModuleCategories = 3;

// A null name and an empty one both count as no name. CollapsePivots dissolves plain nodes for
// which this is false.
bool HasName(const ISceneNode* node)
{
    const char* name = node->getName();
    return name && *name;
}

// Case-sensitive. A null name does not match, while the prefix must not be null.
bool SceneObjectNodesStartsWith(const char* name, const char* prefix)
{
    return name && std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// Null when the node carries no data of this kind. The callers check for that and leave such a
// node alone.
SceneObject::UserData* DataOf(const ISceneNode* node)
{
    return SceneObject::UserData::Of(node);
}

// The nearest node from start upwards (start included) of type "daer".
ISceneNode* EnclosingModel(ISceneNode* start)
{
    // The start node counts too: if it is a model root itself, it is the answer. Null means that
    // no model encloses the node.
    for (ISceneNode* node = start; node; node = node->getParent())
        if (node->getType() == kTypeRoot)
            return node;
    return nullptr;
}

// Re-parents child under the parent of node with the transformation it had
// through node.
void LiftChild(ISceneNode* node, ISceneNode* child)
{
    zanith::core::CMatrix4 combined;
    // The parent's transformation is folded into the child's, so the child keeps its place in the
    // scene once the node is gone. For pure translations, a node at (1,0,0) with a child at
    // (2,0,0) leaves the child at (3,0,0).
    combined.setbyproduct(node->getRelativeTransformation(), child->getRelativeTransformation());
    child->setRelativeTransformation(combined);
    // The node must have a parent, which CollapsePivots checks before it calls this.
    node->getParent()->addChild(ISceneNode::Ptr(child));
}

// Both corners of the box under the matrix, re-ordered per axis.
zanith::core::aabbox3df TransformBox(const zanith::core::aabbox3df& box, const zanith::core::CMatrix4& matrix)
{
    zanith::core::aabbox3df out(matrix.transformVect(box.MinEdge));
    out.addInternalPoint(matrix.transformVect(box.MaxEdge));
    return out;
}

// Carries the prefix into the visitor and the result back out, because a visitor has a single user
// pointer.
struct PrefixQuery
{
    const char* prefix;
    ISceneNode* found;
};

// Technique indices: bit 0 selects fog, bit 1 lighting.
bool Switchable(const zanith::video::CMaterial& material)
{
    // Both parts are needed: the flag says that the technique index may be switched by its bits,
    // and the changes dereference the renderer without a check of their own.
    return material.getSwitchableTechniques() && material.getMaterialRenderer();
}

template <typename Switch>
void SwitchMaterials(ISceneNode* node, Switch change)
{
    // Skips empty material slots and materials that cannot be switched, so the change function
    // gets a usable material and renderer.
    for (std::uint32_t i = 0, count = node->getMaterialCount(); i < count; ++i)
        if (auto material = node->getMaterial(i); material && Switchable(*material))
            change(*material);
}

} // namespace

// Visits a node before its children, depth first, and goes into nested models too. A visitor that
// returns false ends the entire walk, not just its branch, since the false is passed up through
// every level. A null node counts as a completed walk.
bool SceneObject::ForEachNode(Visitor visitor, void* user, ISceneNode* node)
{
    if (!node)
        return true;
    if (!visitor(node, user))
        return false;
    // The child list is walked in place, so a visitor must not add or remove children here. Code
    // that changes the tree works on a copy, as CollapsePivots does.
    for (ISceneNode& child : node->getChildren())
        if (!ForEachNode(visitor, user, &child))
            return false;
    return true;
}

// Unlike ForEachNode, this does not enter a nested model. The type is tested on the children
// alone, so the start node may be a model root itself.
bool SceneObject::ForEachNodeInModel(Visitor visitor, void* user, ISceneNode* node)
{
    if (!node)
        return true;
    if (!visitor(node, user))
        return false;
    for (ISceneNode& child : node->getChildren()) {
        if (child.getType() == kTypeRoot)
            return false;
        if (!ForEachNodeInModel(visitor, user, &child))
            return false;
    }
    return true;
}

bool SceneObject::_SetGameData(ISceneNode* node, void* bits)
{
    if (UserData* data = DataOf(node))
        data->m_flags |= *static_cast<const std::uint32_t*>(bits);
    return true;
}

bool SceneObject::_ResetGameData(ISceneNode* node, void* bits)
{
    if (UserData* data = DataOf(node))
        data->m_flags &= ~*static_cast<const std::uint32_t*>(bits);
    return true;
}

void SceneObject::SetGameData(ISceneNode* node, std::uint32_t bits, bool on)
{
    // The bits are passed by address, which is fine because the walk ends before this call
    // returns. Nested models are included.
    ForEachNode(on ? &_SetGameData : &_ResetGameData, &bits, node);
}

void SceneObject::ClearNodeContentTypes(ISceneNode* node)
{
    SetGameData(node, kContentTypeMask, false);
}

void SceneObject::SetNodeDynamic(ISceneNode* node, bool on)
{
    // Applied to this one node and not to its children, unlike SetGameData.
    std::uint32_t bits = kGameDataWind;
    if (node)
        (on ? _SetGameData : _ResetGameData)(node, &bits);
}

void SceneObject::SetHighlighted(bool on, bool extra)
{
    // An object drawn as part of a batch keeps this state in its batch segment, so the flags on
    // its own tree are not touched. Both the segment and the batch node are needed for that route.
    if (m_batchSegment && m_batchNode) {
        m_batchNode->SetSegmentHighlighted(m_batchSegment, on, extra);
        return;
    }
    if (on)
        SetGameData(m_rootNode.get(), kGameDataHighlighted | (extra ? kGameDataHighlightOnly : 0u), true);
    else
        SetGameData(m_rootNode.get(), kGameDataHighlighted | kGameDataHighlightOnly, false);
}

void SceneObject::SetMarked(bool on)
{
    // Takes the same route as SetHighlighted: a batched object passes the mark to its segment and
    // leaves its own nodes alone.
    if (m_batchSegment && m_batchNode) {
        m_batchNode->SetSegmentMarked(m_batchSegment, on);
        return;
    }
    if (on)
        SetGameData(m_rootNode.get(), kGameDataMarked, true);
    else
        SetGameData(m_rootNode.get(), kGameDataMarked | kGameDataHighlightOnly, false);
}

bool SceneObject::_SetOutlineColor(ISceneNode* node, void* colour)
{
    UserData* data = DataOf(node);
    const std::uint32_t value = *static_cast<const std::uint32_t*>(colour);
    if (!data)
        return true;
    // Returning false ends the walk, so setting the same colour again on a tree whose first node
    // already has it stops right there.
    if (data->m_outlineColour == value)
        return false;
    data->m_outlineColour = value;
    return true;
}

void SceneObject::SetOutlineColor(ISceneNode* node, std::uint32_t colour)
{
    ForEachNode(&_SetOutlineColor, &colour, node);
}

std::uint32_t SceneObject::PackColour(const std::uint8_t colour[4])
{
    // Byte 0 goes to the lowest bits: {0x11, 0x22, 0x33, 0x44} becomes 0x44332211. Each byte is
    // widened before its shift, so the top one does not run into a sign bit.
    return std::uint32_t(colour[0]) | std::uint32_t(colour[1]) << 8 | std::uint32_t(colour[2]) << 16 |
           std::uint32_t(colour[3]) << 24;
}

bool SceneObject::_CallEnableLighting(ISceneNode* node, void* on)
{
    const bool lit = *static_cast<const bool*>(on);
    SwitchMaterials(node, [lit](zanith::video::CMaterial& material) {
        // The fog bit is kept while the lighting bit is replaced. Technique 1 becomes 3 when lit,
        // and technique 3 becomes 1 when unlit.
        const std::uint8_t fog = material.getTechnique() & 1;
        material.setTechnique(static_cast<std::uint8_t>((lit ? 2 : 0) | fog));
    });
    return true;
}

void SceneObject::EnableLighting(ISceneNode* node)
{
    // The visitor gets the address of this local, which lives until the walk is over.
    bool on = true;
    ForEachNode(&_CallEnableLighting, &on, node);
}

void SceneObject::DisableLighting(ISceneNode* node)
{
    bool on = false;
    ForEachNode(&_CallEnableLighting, &on, node);
}

bool SceneObject::_CallEnableMaterialFog(ISceneNode* node, void*)
{
    SwitchMaterials(node, [](zanith::video::CMaterial& material) {
        const std::uint8_t technique = material.getTechnique();
        const zanith::video::CMaterialRenderer& renderer = *material.getMaterialRenderer();
        // A renderer without techniques has no fog variant to switch to.
        if (renderer.getTechniqueCount() == 0)
            return;
        // Blend factors (one, one) in the first pass: an additive technique
        // keeps its fog setting.
        using zanith::video::detail::renderpass::SRenderState;
        // The test reads the current technique's first pass, so it has to come before the switch.
        // A missing technique or one without passes is not taken as additive.
        if (const zanith::video::STechnique* current = renderer.getTechnique(technique);
            current && current->PassCount > 0 &&
            current->Passes[0].RenderStates.get(SRenderState::BlendFactorSrc) == 1 &&
            current->Passes[0].RenderStates.get(SRenderState::BlendFactorDest) == 1)
            return;
        // Sets the fog bit and keeps lighting: 0 becomes 1 and 2 becomes 3. The clamp keeps the
        // index within the renderer's techniques: with three of them, a wanted 3 ends as 2. A
        // count of 0 has returned earlier, as 0 - 1 would wrap to 255 and the clamp would have no
        // effect.
        const std::uint8_t wanted = (technique & 2) ? 3 : 1;
        material.setTechnique(std::min<std::uint8_t>(wanted, renderer.getTechniqueCount() - 1));
    });
    return true;
}

bool SceneObject::_CallDisableMaterialFog(ISceneNode* node, void*)
{
    SwitchMaterials(node, [](zanith::video::CMaterial& material) {
        // Clears the fog bit and keeps lighting: 3 becomes 2 and 1 becomes 0. No clamp is needed,
        // since the index cannot grow.
        material.setTechnique(static_cast<std::uint8_t>(material.getTechnique() & 2));
    });
    return true;
}

void SceneObject::EnableFog(ISceneNode* node, bool on)
{
    ForEachNode(on ? &_CallEnableMaterialFog : &_CallDisableMaterialFog, nullptr, node);
}

bool SceneObject::_CallEnableDepthTest(ISceneNode* node, void* on)
{
    using zanith::video::detail::renderpass::SRenderState;
    const std::uint32_t wanted = *static_cast<const bool*>(on) ? 1 : 0;
    SwitchMaterials(node, [wanted](zanith::video::CMaterial& material) {
        // The state is written to the renderer and not to the material, so it also holds for other
        // materials that use the same renderer. All its techniques are changed, so a later fog or
        // lighting switch keeps the setting.
        zanith::video::CMaterialRenderer& renderer = *material.getMaterialRenderer();
        for (std::uint8_t t = 0; t < renderer.getTechniqueCount(); ++t) {
            const zanith::video::STechnique* technique = renderer.getTechnique(t);
            for (std::uint8_t p = 0; technique && p < technique->PassCount; ++p) {
                // This is a copy. The change takes effect through setRenderState, which is skipped
                // for passes that already have the wanted value.
                SRenderState states = technique->Passes[p].RenderStates;
                if (states.get(SRenderState::DepthTestEnable) == wanted)
                    continue;
                states.set(SRenderState::DepthTestEnable, wanted);
                renderer.setRenderState(t, p, states);
            }
        }
    });
    return true;
}

void SceneObject::SetDepthTest(ISceneNode* node, bool on)
{
    ForEachNode(&_CallEnableDepthTest, &on, node);
}

bool SceneObject::_CallHideNodesWithSubStr(ISceneNode* node, void* text)
{
    // Hides every node whose name contains the text, case-sensitively. Nodes that do not match
    // keep their visibility, so this cannot show a node again.
    const char* name = node->getName();
    if (name && std::strstr(name, static_cast<const char*>(text)))
        node->setVisible(false);
    return true;
}

void SceneObject::HideNodesWithSubstring(ISceneNode* node, const char* text)
{
    if (text)
        ForEachNode(&_CallHideNodesWithSubStr, const_cast<char*>(text), node);
}

// Returns false on the first match, which makes ForEachNode stop and leaves that node in the
// query.
bool SceneObject::_CallFindNodeByPrefix(ISceneNode* node, void* query)
{
    auto* q = static_cast<PrefixQuery*>(query);
    if (!SceneObjectNodesStartsWith(node->getName(), q->prefix))
        return true;
    q->found = node;
    return false;
}

ISceneNode* SceneObject::FindNodeByPrefix(const char* prefix) const
{
    if (!prefix)
        return nullptr;
    // The walk takes parents before children, so of several matches the one found first in that
    // order is returned. Without a root the walk does nothing and the result stays null.
    PrefixQuery query{prefix, nullptr};
    ForEachNode(&_CallFindNodeByPrefix, &query, m_rootNode.get());
    return query.found;
}

void SceneObject::RemoveNodeByPrefix(const char* prefix)
{
    // Removes the first match only. A match without a parent stays, as there is nothing to remove
    // it from.
    if (ISceneNode* node = FindNodeByPrefix(prefix); node && node->getParent())
        node->remove();
}

// Looks below the node and does not test the node itself. The search is depth first: a match deep
// under the first child wins over a direct child that comes later.
ISceneNode* SceneObject::FindChildByName(ISceneNode* node, const char* name)
{
    if (!node || !name)
        return nullptr;
    for (ISceneNode& child : node->getChildren()) {
        // A nested model keeps its names to itself: neither its root nor the nodes below it are
        // considered.
        if (child.getType() == kTypeRoot)
            continue;
        if (std::strcmp(child.getName(), name) == 0)
            return &child;
        if (ISceneNode* found = FindChildByName(&child, name))
            return found;
    }
    return nullptr;
}

// The node itself is the first candidate. The result is null when neither it nor an ancestor has a
// name.
ISceneNode* SceneObject::GetNamedAncestor(ISceneNode* node)
{
    while (node && !HasName(node))
        node = node->getParent();
    return node;
}

void SceneObject::RefreshNodeChain(ISceneNode* node)
{
    // The chain is gathered upwards and then updated from the top down, because an absolute
    // position builds on that of the parent. In the other order a node would use its parent's old
    // position. Ancestors beyond kMaxNodeChain are not updated.
    ISceneNode* chain[kMaxNodeChain];
    std::int32_t count = 0;
    for (; node && count < kMaxNodeChain; node = node->getParent())
        chain[count++] = node;
    while (count > 0)
        chain[--count]->updateAbsolutePosition();
}

bool SceneObject::_CallSetupSceneNode(ISceneNode* node, void*)
{
    SetupSceneNode(node);
    return true;
}

bool SceneObject::_CollectMeshNodes(ISceneNode* node, void* nodes)
{
    const std::uint32_t type = node->getType();
    // The list takes a reference to each node, so a caller such as SetupNodes may remove nodes
    // from the tree while it goes through the list.
    if (type == kTypeMesh || type == kTypeSkinned || type == kTypeModular)
        static_cast<std::vector<NodePtr>*>(nodes)->push_back(NodePtr(node));
    return true;
}

void SceneObject::CollectNodesNamedOld(std::vector<NodePtr>& out, ISceneNode* node)
{
    ForEachNode(
        [](ISceneNode* n, void* list) {
            // Matches the letters anywhere in the name and in lower case only, so "gold" is
            // collected and "Old" is not.
            if (std::strstr(n->getName(), "old"))
                static_cast<std::vector<NodePtr>*>(list)->push_back(NodePtr(n));
            return true;
        },
        &out, node);
}

// Works out what a subtree contains and caches the answer in the node's flags. A cached answer is
// returned without a look at the children, so code that changes the tree has to call
// ClearNodeContentTypes, as AttachNodeTo and DetachNode do.
std::int32_t SceneObject::GetNodeContentType(ISceneNode* node)
{
    UserData* data = DataOf(node);
    if (data && (data->m_flags & kContentTypeMask))
        return static_cast<std::int32_t>(data->m_flags & kContentTypeMask);
    const std::uint32_t type = node->getType();
    std::int32_t content = kContentDrawable;
    if (type == kTypeNode || type == kTypeRoot) {
        content = kContentEmpty;
        // A drawable child decides the matter and ends the loop. Otherwise the last child that is
        // not empty gives the result, so a light followed by an empty node still gives a light.
        for (ISceneNode& child : node->getChildren()) {
            const std::int32_t childContent = GetNodeContentType(&child);
            if (childContent == kContentEmpty)
                continue;
            if (childContent == kContentDrawable) {
                content = kContentDrawable;
                break;
            }
            content = childContent;
        }
    } else if (type == kTypeLight) {
        content = kContentLight;
    } else if (type == kTypeCameraTarget || type == kTypeCamera || type == kTypeCameraFree) {
        // Returns before the caching step, so a camera is worked out again on each call.
        return kContentCamera;
    }
    // A content type of 0 is never cached: 0 marks an empty cache.
    if (data && content != kContentCamera)
        data->m_flags = (data->m_flags & ~kContentTypeMask) | static_cast<std::uint32_t>(content);
    return content;
}

void SceneObject::AttachNodeTo(ISceneNode* node, ISceneNode* newParent)
{
    if (!node || !newParent || node->getParent() == newParent)
        return;
    newParent->addChild(NodePtr(node));
    // The new child can change the content type of the nodes above it, so the caches of the whole
    // enclosing model are dropped.
    if (ISceneNode* model = EnclosingModel(newParent))
        ClearNodeContentTypes(model);
}

// The expected parent is a guard: if the node has been moved elsewhere in the meantime, the call
// does nothing.
void SceneObject::DetachNode(ISceneNode* node, ISceneNode* expectedParent)
{
    if (!node || !expectedParent || node->getParent() != expectedParent)
        return;
    // The node stays in the scene, directly under the scene root. It is taken out of its tree
    // altogether only when there is no scene manager or scene root.
    zanith::scene::CSceneManager* manager = node->getSceneManager();
    if (ISceneNode* sceneRoot = manager ? manager->getRootSceneNode() : nullptr)
        sceneRoot->addChild(NodePtr(node));
    else
        node->remove();
    // The search starts at the former parent, because the node itself has already left that model.
    if (ISceneNode* model = EnclosingModel(expectedParent))
        ClearNodeContentTypes(model);
}

// Works from the leaves up and returns how many nodes were removed. The start node can be removed
// as well, so a caller that needs it afterwards must hold its own reference.
std::int32_t SceneObject::CollapsePivots(ISceneNode* node)
{
    if (!node)
        return 0;
    std::int32_t removed = 0;
    // Children are re-parented and removed while they are walked: walk a copy.
    std::vector<NodePtr> children;
    for (ISceneNode& child : node->getChildren())
        children.emplace_back(&child);
    for (const NodePtr& child : children)
        removed += CollapsePivots(child.get());

    ISceneNode* parent = node->getParent();
    const std::uint32_t type = node->getType();
    if (type == kTypeNode && parent) {
        const char* name = node->getName();
        // A plain node without a name serves just as a transformation. Its children take that
        // transformation over and move up one level.
        if (!HasName(node)) {
            std::vector<NodePtr> lifted;
            for (ISceneNode& child : node->getChildren())
                lifted.emplace_back(&child);
            // Holds the node until the end of the block: LiftChild still reads its transformation
            // and parent, and the removal could release the last other reference.
            NodePtr keep(node);
            for (const NodePtr& child : lifted)
                LiftChild(node, child.get());
            node->remove();
            return removed + 1;
        }
        // Comes before the "_PIVOT" test, so a bone with that text in its name is kept too.
        if (SceneObjectNodesStartsWith(name, "Bone_"))
            return removed;
        if (std::strstr(name, "_PIVOT")) {
            auto& list = node->getChildren();
            // True for exactly one child. With more, the named pivot is still needed to move them
            // together.
            if (!list.empty() && std::next(list.begin()) == list.end()) {
                ISceneNode& child = list.front();
                const std::uint32_t childType = child.getType();
                // A named child keeps its pivot, and so do forces and lights. Unnamed plain nodes
                // were dissolved by the recursion above, so the child lifted here is of another
                // type, such as a mesh.
                if (!HasName(&child) && childType != kTypeForce && childType != kTypeLight) {
                    NodePtr keep(node);
                    LiftChild(node, &child);
                    node->remove();
                    return removed + 1;
                }
            }
        }
    } else if (type == kTypeLight && parent) {
        auto* light = dynamic_cast<zanith::scene::CLightSceneNode*>(node);
        if (light && light->getLight() && light->getLight()->Type == 3) {
            // The light goes with whatever hangs below it; nothing is lifted first.
            node->remove();
            return removed + 1;
        }
    }
    return removed;
}

// Pairs the children of both nodes by position in their lists and not by name, so the trees need
// the same order. The transformation of the two start nodes is not copied. The shorter list ends
// the work.
void SceneObject::CopyNodeTransforms(ISceneNode* destination, ISceneNode* source, const ISceneNode* skipped)
{
    if (!destination || !source)
        return;
    auto to = destination->getChildren().begin();
    const auto toEnd = destination->getChildren().end();
    for (auto from = source->getChildren().begin(); from != source->getChildren().end() && to != toEnd; ++from) {
        // A skipped source child does not use up a destination child. With sources A, S, B, where
        // S is skipped, and destinations 1 and 2, A goes to 1 and B to 2.
        if (&*from == skipped)
            continue;
        to->setPosition(from->getPosition());
        to->setRotation(from->getRotation());
        to->setScale(from->getScale());
        // The skipped node is looked for at the top level alone, so deeper levels are copied in
        // full.
        CopyNodeTransforms(&*to, &*from, nullptr);
        ++to;
    }
}

void SceneObject::RefreshAbsolutePositions(ISceneNode* node)
{
    ISceneNode* chain[kMaxRefreshDepth];
    int depth = 0;
    // Collected from the node upwards and refreshed from the outermost ancestor down, so that each
    // node builds on a parent that is already up to date.
    for (ISceneNode* n = node; n && depth < kMaxRefreshDepth; n = n->getParent())
        chain[depth++] = n;
    while (depth > 0)
        chain[--depth]->refreshAbsolutePosition(false);
}

zanith::core::aabbox3df SceneObject::GetTransformedBoundingBox() const
{
    // The selector's current level comes before the main node here, and the root stands in when
    // neither gives a node.
    ISceneNode* node = m_lodSelector ? m_lodSelector->GetCurrentLevelNode() : m_mainNode;
    if (!node)
        node = m_rootNode.get();
    return node->getTransformedBoundingBox(0);
}

// Returns 1 when the node has a box to merge, 0 for a childless group, which counts as a point,
// and -1 when it adds nothing to its parent. The parent is refreshed before its children.
std::int32_t SceneObject::RecomputeBoundingBoxes(ISceneNode* node)
{
    node->refreshAbsolutePosition(false);
    const std::uint32_t type = node->getType();
    if (type != kTypeNode && type != kTypeRoot)
        return type == kTypeModular ? -1 : 1;
    auto* box = dynamic_cast<zanith::collada::CSceneNode*>(node);
    zanith::core::aabbox3df merged(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // Clears the old box first, so a node left without content does not keep an outdated one.
    if (box)
        box->setLocalBoundingBox(merged);
    if (node->getChildren().empty())
        return 0;
    bool any = false;
    for (ISceneNode& child : node->getChildren()) {
        // Other kinds, such as lights, cameras and nested model roots, are left out of the box.
        const std::uint32_t childType = child.getType();
        if (childType != kTypeSkinned && childType != kTypeMesh && childType != kTypeNode &&
            childType != kTypeModular && childType != kTypeBillboard)
            continue;
        const std::int32_t result = RecomputeBoundingBoxes(&child);
        if (result == 1) {
            // The child's box is in the child's own space and has to be brought into this node's
            // space before merging. A unit box from (0,0,0) to (1,1,1) in a child at (2,0,0)
            // becomes (2,0,0) to (3,1,1), and an empty group at (5,0,0) then stretches the result
            // to (5,1,1).
            const zanith::core::aabbox3df childBox =
                TransformBox(child.getBoundingBox(0), child.getRelativeTransformation());
            if (!any)
                merged = childBox;
            else
                merged.addInternalBox(childBox);
            any = true;
        } else if (result == 0) {
            // The first contribution replaces the zero box. Merging into it instead would pull the
            // origin into the result.
            if (!any)
                merged.reset(child.getPosition());
            else
                merged.addInternalPoint(child.getPosition());
            any = true;
        }
    }
    if (box)
        box->setLocalBoundingBox(merged);
    return any ? 1 : -1;
}

void SceneObject::RecomputeBoundingBox()
{
    // The object's place in the scene is taken out for the computation, so that m_boundingBox does
    // not depend on it. It is put back afterwards and the root refreshed, or the root would keep
    // an absolute position worked out from the identity.
    const zanith::core::CMatrix4 saved = m_rootNode->getRelativeTransformation();
    m_rootNode->setRelativeTransformation(zanith::core::CMatrix4());
    RecomputeBoundingBoxes(m_rootNode.get());
    m_boundingBox = m_rootNode->getBoundingBox(0);
    m_rootNode->setRelativeTransformation(saved);
    m_rootNode->refreshAbsolutePosition(false);
}

// The first pivot that is found stays: later calls return at once. The flag and value are stored
// even without a usable name, and a later call may then still set the pivot.
void SceneObject::SetPivotNode(const char* name, std::uint8_t flag, float value)
{
    if (m_pivotNode)
        return;
    m_pivotFlag = flag;
    m_pivotValue = value;
    if (!name)
        return;
    m_pivotNode = m_rootNode->getSceneNodeFromName(name);
    if (!m_pivotNode)
        return;
    // The pivot's position and rotation are recorded before TrackPivot is called, so they are the
    // values the node had when it was chosen.
    m_pivotPosition = m_pivotNode->getPosition();
    m_pivotRotation = m_pivotNode->getRotation();
    TrackPivot(false);
    const char* names[] = {m_pivotNode->getName()};
    m_animatorTreeSelector.SetNodeNames(names, 1);
    RecomputeBoundingBox();
}

ISceneNode* SceneObject::ModularNode() const
{
    // The main node comes first and level 0 of the selector second. The result is null unless that
    // node is a modular mesh, so callers need just one check.
    ISceneNode* node = m_mainNode ? m_mainNode : (m_lodSelector ? m_lodSelector->GetLevelNode(0) : nullptr);
    return node && node->getType() == kTypeModular ? node : nullptr;
}

// Picks one module per category at random from those the mask allows. The mask has 8 bits per
// category, one for each module, and the result has 4 bits per category with the chosen number.
// With 0x05 for a category of four modules, the choice is module 0 or 2. Modules 2 and 3 for the
// first two categories give 0x32. Without a modular node the result is -1.
std::int32_t SceneObject::ChooseModules(std::uint32_t mask)
{
    auto* mesh = dynamic_cast<zanith::collada::CModularSkinnedMeshSceneNode*>(ModularNode());
    if (!mesh)
        return -1;
    std::int32_t code = 0;
    const std::int32_t categories = std::min(mesh->getCategoryCount(), kModuleCategories);
    for (std::int32_t c = 0; c < categories; ++c) {
        const std::int32_t count = mesh->getModuleCount(c);
        // Gives one bit for each module that exists: 3 modules give 0x07. A byte holds 8 at most,
        // so larger counts are capped, and a negative count is treated as 0, since shifting by a
        // negative amount is undefined.
        const std::uint32_t modules = count >= 8 ? 0xFFu : ((1u << std::max(count, 0)) - 1u);
        std::uint32_t allowed = (mask >> (8 * c)) & 0xFFu & modules;
        if (!allowed) {
            AKLogger::LogGeneral(
                "ERROR: Module mask invalid for category %i (%s supports modules from 0 to %i for this category)", c,
                FileManager::s_mgr && m_modelId >= 0 && m_modelId < FileManager::s_mgr->GetCount()
                    ? FileManager::s_mgr->GetName(m_modelId)
                    : "",
                count - 1);
            // Falls back to module 0, so at least one bit is set. The division by n and the search
            // loop below depend on that.
            allowed = 1;
        }
        const std::int32_t n = static_cast<std::int32_t>(std::bitset<8>(allowed).count());
        // A single choice takes no random number, so the random sequence moves on only where there
        // is something to choose.
        std::int32_t k = n == 1 ? 0 : GameRandom::Next() % n;
        std::int32_t module = 0;
        // Finds the allowed bit with k others below it: for 0x05 and k = 1 it passes bit 0 and
        // stops at module 2.
        for (; module < 8; ++module)
            if ((allowed >> module) & 1u) {
                if (k == 0)
                    break;
                --k;
            }
        code |= module << (4 * c);
    }
    return code;
}

// Checks a code as built by ChooseModules against a mask of the same layout. Code 0x32 needs bit
// 2, bit 11 (8 + 3) and bit 16. The last is for the third category, whose module is 0, and it is
// tested even if the mesh has fewer categories. A code of -1 means that no modules are set and
// matches nothing.
bool SceneObject::ModulesMatch(std::uint32_t mask) const
{
    if (m_moduleCode == -1)
        return false;
    for (std::int32_t c = 0; c < kModuleCategories; ++c) {
        const std::uint32_t module = (static_cast<std::uint32_t>(m_moduleCode) >> (4 * c)) & 0xFu;
        if (!((mask >> (8 * c + module)) & 1u))
            return false;
    }
    return true;
}

void SceneObject::SetModules(std::int32_t code)
{
    if (code == m_moduleCode)
        return;
    m_moduleCode = code;
    std::vector<ISceneNode*> nodes;
    if (m_lodSelector) {
        // Every level gets the same modules, so the object keeps its look when the level changes.
        for (std::int32_t i = 0; i < m_lodSelector->GetLevelCount(); ++i)
            if (ISceneNode* level = m_lodSelector->GetLevelNode(i))
                nodes.push_back(level);
    } else if (m_mainNode) {
        nodes.push_back(m_mainNode);
    }
    for (ISceneNode* node : nodes) {
        auto* mesh = dynamic_cast<zanith::collada::CModularSkinnedMeshSceneNode*>(node);
        if (!mesh || node->getType() != kTypeModular)
            continue;
        std::vector<std::pair<std::int32_t, std::int32_t>> changes;
        const std::int32_t categories = std::min(mesh->getCategoryCount(), kModuleCategories);
        for (std::int32_t c = 0; c < categories; ++c) {
            const std::int32_t wanted = (code >> (4 * c)) & 0xF;
            // Modules that are already in place are left out, so a mesh without differences gets
            // no setModule call.
            if (mesh->getModule(c) != wanted)
                changes.emplace_back(c, wanted);
        }
        // The last argument is true for the final change of a mesh alone: two changes pass false
        // and then true. That is why the changes are collected before they are applied.
        for (std::size_t i = 0; i < changes.size(); ++i)
            mesh->setModule(changes[i].first, changes[i].second, i + 1 == changes.size());
    }
    if (m_lodSelector && m_hasLevelPrefixes)
        m_lodSelector->RefreshLevels();
}

std::int32_t SceneObject::GetModuleCount(std::int32_t category) const
{
    auto* mesh = dynamic_cast<zanith::collada::CModularSkinnedMeshSceneNode*>(ModularNode());
    return mesh ? mesh->getModuleCount(category) : -1;
}

ISceneNode* SceneObject::GetLevelNode(std::int32_t level) const
{
    return m_lodSelector ? m_lodSelector->GetLevelNode(level) : nullptr;
}

void SceneObject::HideOtherLevels()
{
    // The bit is set on the model's nodes first and then cleared on the shown ones. In the other
    // order the shown nodes would be hidden again.
    std::uint32_t hidden = kGameDataHiddenLevel;
    ForEachNodeInModel(&_SetGameData, &hidden, m_rootNode.get());
    if (!m_levelNodeLists || !m_lodSelector)
        return;
    const std::int32_t level = m_lodSelector->GetLevel();
    const auto& counts = m_levelNodeLists->countPerLevel;
    if (level < 0 || level >= static_cast<std::int32_t>(counts.size()))
        return;
    // The shown nodes are the first ones in the list, as many as the level's count says. With
    // counts {3, 1}, level 0 shows nodes 0 to 2 and level 1 just node 0. The count is held between
    // 0 and the list size, so a bad one cannot lead outside the list.
    const std::size_t shown =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(counts[level], 0)), m_levelNodeLists->nodes.size());
    for (std::size_t i = 0; i < shown; ++i)
        _ResetGameData(m_levelNodeLists->nodes[i], &hidden);
}

std::int32_t SceneObject::GetCurrentLevelOfDetail() const
{
    return m_lodSelector ? m_lodSelector->GetLevel() : -1;
}

void SceneObject::ResetLevelOfDetail()
{
    if (m_lodSelector)
        m_lodSelector->SetLevel(-1);
}

void SceneObject::RebuildLevelOfDetail()
{
    // The object owns its selector. The pointer is cleared at once, so a tree without levels ends
    // up with no selector instead of a deleted one.
    delete m_lodSelector;
    m_lodSelector = nullptr;
    if (LODSelector::HasLevels(m_rootNode.get()))
        m_lodSelector = new LODSelector(m_rootNode.get(), nullptr, 0);
}

namespace {

zanith::collada::ISkinnedMesh* SkinOf(ISceneNode* node)
{
    // A modular mesh has another type and gives null here, so the skin update methods do not apply
    // to it.
    if (!node || node->getType() != kTypeSkinned)
        return nullptr;
    auto* skinned = dynamic_cast<zanith::collada::CSkinnedMeshSceneNode*>(node);
    return skinned ? skinned->getSkinnedMesh() : nullptr;
}

// The pointer refers to the list inside the root, so it must not be kept beyond the root. It is
// null for a root of another class, which the callers treat as no emitters.
const std::vector<ISceneNode::Ptr>* EmittersOf(ISceneNode* root)
{
    auto* collada = dynamic_cast<zanith::collada::CRootSceneNode*>(root);
    return collada ? &collada->getEmitters() : nullptr;
}

} // namespace

bool SceneObject::GetSkinUpdate() const
{
    // True is also the answer for an object without a skinned mesh.
    ISceneNode* node = m_mainNode ? m_mainNode : (m_lodSelector ? m_lodSelector->GetCurrentLevelNode() : nullptr);
    zanith::collada::ISkinnedMesh* skin = SkinOf(node);
    return skin ? skin->isSkinningEnabled() : true;
}

void SceneObject::SetSkinUpdate(bool on)
{
    // With a selector and no main node, just the level in use now is switched; the skins of the
    // other levels keep their setting.
    ISceneNode* node = m_mainNode ? m_mainNode : (m_lodSelector ? m_lodSelector->GetCurrentLevelNode() : nullptr);
    if (zanith::collada::ISkinnedMesh* skin = SkinOf(node))
        skin->setSkinningEnabled(on);
}

bool SceneObject::IsNodeAnimated() const
{
    // Decided by the emitters alone: a skinned mesh that moves does not make this true.
    const auto* emitters = EmittersOf(m_rootNode.get());
    return emitters && !emitters->empty();
}

void SceneObject::FinishRootAnimations()
{
    if (const auto* emitters = EmittersOf(m_rootNode.get()))
        for (const ISceneNode::Ptr& node : *emitters)
            node->onAnimate(60000);
}

void SceneObject::RegisterEmitters(CustomSceneManager* sceneManager)
{
    if (const auto* emitters = EmittersOf(m_rootNode.get()); emitters && sceneManager)
        for (const ISceneNode::Ptr& node : *emitters)
            sceneManager->RegisterEmitterNode(node.get());
}

void SceneObject::UnregisterEmitters(CustomSceneManager* sceneManager)
{
    if (const auto* emitters = EmittersOf(m_rootNode.get()); emitters && sceneManager)
        for (const ISceneNode::Ptr& node : *emitters)
            sceneManager->UnregisterEmitterNode(node.get());
}

void SceneObject::RestartEmitters()
{
    // Comes before the restart, so that the particle systems begin from the root's current place.
    // Emitters of another class are skipped by the cast below.
    m_rootNode->refreshAbsolutePosition(true);
    if (const auto* emitters = EmittersOf(m_rootNode.get()))
        for (const ISceneNode::Ptr& node : *emitters)
            if (auto* emitter = dynamic_cast<zanith::collada::CParticleSystemEmitterSceneNode*>(node.get()))
                emitter->restartParticleSystem();
}

bool SceneObject::DatabaseHasNodePrefix(const char* prefix, const zanith::collada::CColladaDatabase& database)
{
    // The callback captures nothing, so the prefix and the result travel through its context
    // pointer.
    struct Search
    {
        const char* prefix;
        bool found;
    } search{prefix, false};
    database.forEachNode(
        [](const zanith::res::SRecord& node, void* context) {
            // The callback has no way to end the walk, so after a match the remaining records are
            // passed over without a comparison.
            auto* s = static_cast<Search*>(context);
            if (!s->found && SceneObjectNodesStartsWith(node.string(4), s->prefix))
                s->found = true;
        },
        &search);
    return search.found;
}

void SceneObject::SetHighlightColor(const std::uint8_t colour[4])
{
    // Takes exactly 4 bytes, in the order in which HighlightMeshBuffer hands them to the material.
    // Nothing is redrawn or updated here: the material gets the new colour at the next highlight,
    // and buffers that share the material then change with it.
    std::memcpy(c_highlightColour, colour, 4);
}
