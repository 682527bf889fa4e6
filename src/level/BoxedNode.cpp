/*
 * Ties a level node to the position and box it has at construction and arranges the geometry below
 * it into batch segment groups. Init claims the node's own group first, then walks the children
 * for level-of-detail nodes and again for distance-fading meshes, hanging what it claims below
 * m_group. Node names decide the first walk, the renderer and technique names of material 0 the
 * second. Never-drawn meshes are taken out in a separate pass that needs the groups to exist
 * already. Release ends the tie to the node but keeps its name for later messages.
 */
#include "level/BoxedNode.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "level/SceneNodeKinds.h"
#include "render/BatchSegmentGroup.h"
#include "render/BatchSegmentGroupLOD.h"
#include "render/ManualBatchSceneNode.h"
#include "resources/AKLogger.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"

namespace {

using zanith::scene::ISceneNode;
using zanith::video::CMaterial;
using zanith::video::CMaterialRenderer;
using namespace scenenodekinds;

// Material 0 of a mesh node's mesh; null for other nodes and empty meshes.
boost::intrusive_ptr<CMaterial> FirstMaterial(ISceneNode* node)
{
    // Callers may pass any node, null included: whatever is not a mesh has no first material and
    // so fails both the fade and the norender test.
    if (!node || node->getType() != kTypeMesh)
        return nullptr;
    const auto mesh = MeshOf(node);
    if (!mesh || mesh->getMeshBufferCount() == 0)
        return nullptr;
    return mesh->getMaterial(0);
}

// Gives an empty string instead of null, so the callers can hand the result straight to strncmp
// and strstr.
const char* BoxedNodeRendererName(const CMaterial& material)
{
    const CMaterialRenderer* renderer = material.getMaterialRenderer().get();
    return renderer && renderer->getName() ? renderer->getName() : "";
}

const char* BoxedNodeTechniqueName(const CMaterial& material)
{
    const CMaterialRenderer* renderer = material.getMaterialRenderer().get();
    const auto* technique = renderer ? renderer->getTechnique(material.getTechnique()) : nullptr;
    return technique && technique->Name.c_str() ? technique->Name.c_str() : "";
}

const char* BoxedNodeNameOf(const ISceneNode* node)
{
    const char* name = node->getName();
    return name ? name : "";
}

} // namespace

BoxedNode::BoxedNode(const zanith::scene::ISceneNode::Ptr& node, CustomSceneManager* owner)
    : m_owner(owner), m_node(node)
{
    // Taken once: no method of this class refreshes the position or the box when the node moves
    // later.
    if (m_node) {
        m_position = m_node->getAbsolutePosition();
        m_box = m_node->getTransformedBoundingBox(0);
    }
}

// The qualified call names the version that runs, since virtual dispatch no longer reaches a
// derived override here. After an earlier Release it does nothing, because m_node is null.
BoxedNode::~BoxedNode() { BoxedNode::Release(); }

bool BoxedNode::IsLodName(const char* name)
{
    // The tests run left to right and stop at the end of a short name, so name[2] is not read for
    // "l". "l0_rock" passes; "l10_rock" fails because its third character is a digit.
    return name && name[0] == 'l' && std::isdigit(static_cast<unsigned char>(name[1])) && name[2] == '_';
}

bool BoxedNode::IsFadeMesh(ISceneNode* node)
{
    const auto material = FirstMaterial(node);
    if (!material)
        return false;
    return std::strncmp(BoxedNodeRendererName(*material), "Detail", 6) == 0 ||
           std::strstr(BoxedNodeTechniqueName(*material), "DistanceFade") != nullptr;
}

bool BoxedNode::IsNoRenderMesh(ISceneNode* node)
{
    const auto material = FirstMaterial(node);
    return material && std::strstr(BoxedNodeRendererName(*material), "norender") != nullptr;
}

void BoxedNode::Init(ManualBatchSceneNode* registry)
{
    // Claimed before the children, because the level and fade groups are attached to m_group.
    // Without it they are still claimed, but hang below no group of this node.
    m_group = registry && m_node ? registry->ClaimGroup(m_node.get(), nullptr) : nullptr;
    if (!m_group)
        AKLogger::LogGeneral("ERROR: %s does not contain geometry\n", GetName());
    if (!registry || !m_node)
        return;
    for (ISceneNode& child : m_node->getChildren()) {
        CollectLodGroups(registry, &child);
        CollectFadeGroups(registry, &child);
    }
}

void BoxedNode::CollectLodGroups(ManualBatchSceneNode* registry, ISceneNode* node)
{
    for (ISceneNode& child : node->getChildren()) {
        if (IsLodName(child.getName())) {
            AddLodGroup(registry, node);
            // Ends the search of this node only; the caller goes on with its siblings, so one
            // boxed node can get several level groups.
            return;
        }
        CollectLodGroups(registry, &child);
    }
}

void BoxedNode::AddLodGroup(ManualBatchSceneNode* registry, ISceneNode* node)
{
    auto* lod = new BatchSegmentGroupLOD();
    BatchSegmentGroup* group = registry->ClaimGroup(node, lod);
    if (!group) {
        // The node drew nothing: the level group has no place to go.
        delete lod;
        AKLogger::LogGeneral("ERROR: %s does not contain geometry\n", BoxedNodeNameOf(node));
        return;
    }
    if (m_group)
        m_group->AddChild(group);

    // Levels count from the lowest digit present: children l1_ and l3_ give lowest 1 and become
    // levels 0 and 2, with level 1 left unset. 9 is the highest digit a level name can hold.
    int lowest = 9;
    for (ISceneNode& child : node->getChildren())
        if (IsLodName(child.getName()))
            lowest = std::min(lowest, child.getName()[1] - '0');
    for (ISceneNode& child : node->getChildren()) {
        if (!IsLodName(child.getName()))
            continue;
        BatchSegmentGroup* levelGroup = registry->ClaimGroup(&child, nullptr);
        if (!levelGroup)
            continue;
        const auto level = static_cast<std::uint32_t>(child.getName()[1] - '0' - lowest);
        // Later children of a level hang below its first one.
        if (BatchSegmentGroup* first = group->GetChild(level))
            first->AddChild(levelGroup);
        else
            group->SetChild(levelGroup, level);
    }
}

void BoxedNode::CollectFadeGroups(ManualBatchSceneNode* registry, ISceneNode* node)
{
    if (IsFadeMesh(node))
        AddFadeGroup(registry, node);
    // The walk goes on below a fade mesh and ignores level names, so nested fade meshes get groups
    // of their own.
    for (ISceneNode& child : node->getChildren())
        CollectFadeGroups(registry, &child);
}

void BoxedNode::AddFadeGroup(ManualBatchSceneNode* registry, ISceneNode* node)
{
    if (!node->isTrulyVisible())
        return;
    const auto material = FirstMaterial(node);
    const CMaterialRenderer* renderer = material ? material->getMaterialRenderer().get() : nullptr;
    if (!renderer)
        return;
    // An InvertFade technique is culled by its minimum distance, others by their maximum. The
    // detail parameter is looked up first, the fade one only when the renderer lacks it.
    const bool invert = std::strstr(BoxedNodeTechniqueName(*material), "InvertFade") != nullptr;
    std::uint16_t id = renderer->getParameterID(invert ? "minDetailDistance" : "maxDetailDistance");
    if (id == CMaterialRenderer::InvalidParameter)
        id = renderer->getParameterID(invert ? "minFadeDistance" : "maxFadeDistance");
    // Stays -1 when neither parameter exists or its value can't be read; a real square is not
    // negative. A distance of 30 is stored as 900.
    float distanceSq = -1.0f;
    float distance = 0.0f;
    if (id != CMaterialRenderer::InvalidParameter && material->getParameterCvt(id, 0, distance))
        distanceSq = distance * distance;

    BatchSegmentGroup* group = registry->ClaimGroup(node, nullptr);
    if (!group)
        return;
    group->SetCullDistanceSq(distanceSq);
    group->SetInvertCulling(invert);
    if (m_group)
        m_group->AddChild(group);
}

void BoxedNode::RemoveNoRenderGroups(ManualBatchSceneNode* registry)
{
    if (!registry || !m_node)
        return;
    for (ISceneNode& child : m_node->getChildren())
        RemoveNoRenderGroup(registry, &child);
}

void BoxedNode::RemoveNoRenderGroup(ManualBatchSceneNode* registry, ISceneNode* node)
{
    if (IsNoRenderMesh(node) && m_group) {
        if (BatchSegmentGroup* group = registry->FindGroup(node)) {
            // Its segments stop being drawn with the room, but its box still
            // counts towards the room's.
            group->ComputeBounds(*registry);
            m_group->MergeBounds(group->GetBox());
            m_group->RemoveSegmentsOf(*group);
        }
    }
    for (ISceneNode& child : node->getChildren())
        RemoveNoRenderGroup(registry, &child);
}

void BoxedNode::Release()
{
    if (!m_node)
        return;
    // The name is copied first, since dropping the reference may destroy the node that holds it.
    // m_node keeps the node alive while remove takes it from its parent.
    if (const char* name = m_node->getName())
        m_releasedName = name;
    m_node->remove();
    m_node.reset();
}

const char* BoxedNode::GetName() const
{
    // The result points into the node or into m_releasedName, so it should not be kept across a
    // Release.
    if (!m_node)
        return m_releasedName.empty() ? "unnamed" : m_releasedName.c_str();
    const char* name = m_node->getName();
    return name ? name : "unnamed";
}
