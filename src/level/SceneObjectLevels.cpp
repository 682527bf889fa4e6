// SceneObject's levels of detail: the selector, the batch bindings of the
// levels, the per-level animation filters and node lists of modular
// characters, the per-frame switch by camera distance and the choice of the
// most detailed level before static batching.

#include "level/SceneObject.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "level/SceneNodeKinds.h"
#include "render/LODSelector.h"
#include "resources/AKLogger.h"
#include "services/GameServices.h"
#include "render/BatchSegmentGroup.h"
#include "render/ManualBatchSceneNode.h"
#include "zanith/IDevice.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/CModularSkinnedMeshSceneNode.h"
#include "zanith/collada/animation/CModularSkinnedMesh.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/IMeshSceneNode.h"
#include "zanith/video/CDriverBinding.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

using zanith::scene::ISceneNode;

namespace {

using scenenodekinds::kTypeModular;
using scenenodekinds::MeshOf;

// Every vertex attribute but the position and the normal.
constexpr std::uint32_t kSegmentAttributeMask = 0xFFFEFFFEu;
// The batch node's change bit: the geometry changed.
constexpr std::uint32_t kBatchGeometryChanged = 8;

bool IsModular(const ISceneNode* node) { return node && node->getType() == kTypeModular; }

// The modular skinned mesh of a modular node; null for any other node.
zanith::collada::CModularSkinnedMesh* ModularMeshOf(ISceneNode* node)
{
    const auto* modular = IsModular(node) ? dynamic_cast<zanith::collada::CModularSkinnedMeshSceneNode*>(node) : nullptr;
    return modular ? modular->getModularMesh() : nullptr;
}

// An unnamed node yields an empty string, because building a std::string from a null pointer is
// undefined.
const char* SceneObjectLevelsNameOf(const ISceneNode* node)
{
    const char* name = node->getName();
    return name ? name : "";
}

// Appends node and its ancestors below root that nodes does not hold yet.
void AppendUpToRoot(std::vector<ISceneNode*>& nodes, ISceneNode* node, const ISceneNode* root)
{
    // The walk goes from the node upwards and stops short of root. New nodes go to the end and
    // existing ones keep their place, which the prefix counts of BuildLevelNodeLists depend on.
    for (ISceneNode* n = node; n && n != root; n = n->getParent())
        if (std::find(nodes.begin(), nodes.end(), n) == nodes.end())
            nodes.push_back(n);
}

} // namespace

void SceneObject::SetupLevelsOfDetail(const float* distances, std::int32_t count)
{
    // The old selector is dropped and its pointer cleared before the early return, so a model
    // without levels is left with null, which the other level methods test for. The batch binding
    // comes after the new selector exists, since it reads the levels from it.
    delete m_lodSelector;
    m_lodSelector = nullptr;
    if (!LODSelector::HasLevels(m_rootNode.get()))
        return;
    m_lodSelector = new LODSelector(m_rootNode.get(), distances, count);
    if (m_batchNode)
        BindLevelsToBatch();
    if (m_hasLevelPrefixes)
        m_lodSelector->ShareSkinBuffers();
}

// Needs both the selector and, for a batched single mesh, the batch node; SetupLevelsOfDetail
// checks them before calling. Level 0 decides which way is taken: modular levels share a material,
// plain meshes share a batch segment.
void SceneObject::BindLevelsToBatch()
{
    const std::int32_t levels = m_lodSelector->GetLevelCount();
    ISceneNode* first = m_lodSelector->GetLevelNode(0);
    if (IsModular(first)) {
        // Every module (slot) of every other level learns level 0's material
        // with the attribute map level 0's module has for it; a level without
        // that module (or not modular at all) has nothing to register it in.
        zanith::collada::CModularSkinnedMesh* firstMesh = ModularMeshOf(first);
        const auto material = firstMesh ? firstMesh->getMaterial(0) : nullptr;
        if (!material)
            return;
        const auto modules = static_cast<std::int32_t>(firstMesh->getSlotCount());
        // Level 0 is the source of the material and the maps, so the loop begins at 1.
        for (std::int32_t i = 1; i < levels; ++i) {
            zanith::collada::CModularSkinnedMesh* mesh = ModularMeshOf(m_lodSelector->GetLevelNode(i));
            if (!mesh)
                continue;
            // Only slots that both meshes have are visited: with 5 slots in level 0 and 3 in this
            // level, k runs from 0 to 2.
            const std::int32_t own = std::min(modules, static_cast<std::int32_t>(mesh->getSlotCount()));
            for (std::int32_t k = 0; k < own; ++k)
                mesh->registerModuleMaterial(k, material, firstMesh->getModuleAttributeMap(k, material.get()));
        }
        return;
    }
    if (!m_videoDriver || !m_batchSegment || m_batchSegment->GetSegments().empty()) {
        AKLogger::LogGeneral("WARNING: batched model %d has no driver or segment for its levels\n", m_modelId);
        return;
    }
    // A batched model's levels share the first segment of its group.
    const std::int32_t segment = static_cast<std::int32_t>(m_batchSegment->GetSegments().front());
    for (std::int32_t i = 0; i < levels; ++i) {
        const auto mesh = MeshOf(m_lodSelector->GetLevelNode(i));
        const auto buffer = mesh ? mesh->getMeshBuffer(0) : nullptr;
        // A buffer that already has a binding keeps it, so running this again does not replace
        // bindings made earlier.
        if (!buffer || buffer->DriverBinding)
            continue;
        zanith::video::CDriverBinding* binding = m_videoDriver->createDriverBinding();
        m_batchNode->GetBatchMesh()->bindSegment(binding, static_cast<std::uint32_t>(segment));
        buffer->replaceDriverBinding(binding);
    }
}

// Collecting the ids in a set gives each bone once and in sorted order. A level that is not
// modular gives an empty list, and a bone without a node is logged and left out, so the result can
// be shorter than the id list. The pointers are plain ones and do not keep the nodes alive.
std::vector<ISceneNode*> SceneObject::BoneNodes(ISceneNode* level) const
{
    std::vector<ISceneNode*> nodes;
    std::set<std::string> ids;
    if (const zanith::collada::CModularSkinnedMesh* mesh = ModularMeshOf(level))
        mesh->collectBoneIds(ids);
    for (const std::string& id : ids) {
        if (ISceneNode* node = m_rootNode->getSceneNodeFromScopeID(id.c_str()).get())
            nodes.push_back(node);
        else
            AKLogger::LogGeneral("WARNING: model %d has no node for bone %s\n", m_modelId, id.c_str());
    }
    return nodes;
}

// Slot i receives the filter of level i, which is why UpdateLevelOfDetail can pass the level
// number straight to SelectFilterSlot. Levels that are not modular get no filter here.
void SceneObject::BuildLevelAnimationFilters()
{
    if (!m_lodSelector)
        return;
    for (std::int32_t i = 0; i < m_lodSelector->GetLevelCount(); ++i) {
        ISceneNode* level = m_lodSelector->GetLevelNode(i);
        if (!IsModular(level))
            continue;
        std::set<std::string> names;
        std::string top;
        bool hasTop = false;
        for (ISceneNode* node : BoneNodes(level)) {
            ISceneNode* reached = node;
            names.insert(SceneObjectLevelsNameOf(node));
            // The ancestors are named as well as the bones, but the root is not. For root, A, B,
            // bone the names are bone, B and A, and reached ends at A.
            for (ISceneNode* parent = node->getParent(); parent && parent != m_rootNode.get();
                 parent = parent->getParent()) {
                names.insert(SceneObjectLevelsNameOf(parent));
                reached = parent;
            }
            // Each bone overwrites the top name, so the last bone in id order decides which branch
            // below the root is passed on.
            top = SceneObjectLevelsNameOf(reached);
            hasTop = true;
        }
        // The pointers refer to strings owned by names, so they hold only for this pass of the
        // loop, and names must not change once they are taken.
        std::vector<const char*> nameList;
        for (const std::string& name : names)
            nameList.push_back(name.c_str());
        m_animatorTreeSelector.SetFilterSlot(i, nameList.data(), static_cast<std::int32_t>(nameList.size()),
                                             hasTop ? top.c_str() : nullptr, nullptr, false);
    }
}

// Builds one shared node list in which every modular level owns a prefix. The levels are walked
// from last to first, each adding only the nodes not yet listed. If three modular levels bring the
// list to 10, 25 and 40 nodes, the counts for levels 0, 1 and 2 are 40, 25 and 10. Reversing the
// loop would break this. Without a modular level the list stays null.
void SceneObject::BuildLevelNodeLists()
{
    if (!m_lodSelector)
        return;
    delete m_levelNodeLists;
    m_levelNodeLists = nullptr;
    const std::int32_t levels = m_lodSelector->GetLevelCount();
    for (std::int32_t i = levels - 1; i >= 0; --i) {
        ISceneNode* level = m_lodSelector->GetLevelNode(i);
        // A level without a node takes over the size reached so far, that is, the nodes of the
        // levels after it. Before the list exists nothing is written, and the count stays at the
        // zero it is given on creation.
        if (!level) {
            if (m_levelNodeLists)
                m_levelNodeLists->countPerLevel[i] = static_cast<std::int32_t>(m_levelNodeLists->nodes.size());
            continue;
        }
        if (!IsModular(level))
            continue;
        // Created at the first modular level met. The root and the nodes found by
        // CollectNodesNamedOld, with their ancestors, go in before any bone, so they fall within
        // the prefix of each modular level.
        if (!m_levelNodeLists) {
            m_levelNodeLists = new LevelNodeLists;
            m_levelNodeLists->countPerLevel.assign(static_cast<std::size_t>(levels), 0);
            m_levelNodeLists->nodes.push_back(m_rootNode.get());
            std::vector<NodePtr> old;
            CollectNodesNamedOld(old, m_rootNode.get());
            for (const NodePtr& node : old)
                AppendUpToRoot(m_levelNodeLists->nodes, node.get(), m_rootNode.get());
        }
        for (ISceneNode* node : BoneNodes(level))
            AppendUpToRoot(m_levelNodeLists->nodes, node, m_rootNode.get());
        m_levelNodeLists->countPerLevel[i] = static_cast<std::int32_t>(m_levelNodeLists->nodes.size());
    }
}

void SceneObject::SetupFirstPersonBoneFilter()
{
    if (!m_animatorTreeSelector.GetRootAnimator())
        return;
    // This is the slot that BuildLevelAnimationFilters fills for a modular level 0, so both
    // methods write to the same place. No name list is given, only the two node names.
    m_animatorTreeSelector.SetFilterSlot(0, nullptr, 0, "Bip01-node", "Bip01", true);
    m_animatorTreeSelector.SelectFilterSlot(0);
}

// Returns the squared distance, so an offset of (3, 4, 0) gives 25 and thresholds compared with it
// must be squared too. A real result cannot be negative, which leaves -1 free to mean hidden, or
// no camera.
float SceneObject::GetCameraDistanceSq() const
{
    if (!m_rootNode->isTrulyVisible())
        return -1.0f;
    zanith::IDevice* device = GameServices::CurrentDevice();
    zanith::scene::CSceneManager* scene = device ? device->getSceneManager() : nullptr;
    const zanith::scene::ICameraSceneNode* camera = scene ? scene->getActiveCamera() : nullptr;
    if (!camera)
        return -1.0f;
    // A centre node, when set, takes precedence over the middle of the transformed bounding box.
    const zanith::core::vector3df centre =
        m_lodCenterNode ? m_lodCenterNode->getAbsolutePosition() : GetTransformedBoundingBox().getCenter();
    return camera->getAbsolutePosition().getDistanceFromSQ(centre);
}

void SceneObject::UpdateLevelOfDetail()
{
    if (!m_lodSelector || !m_rootNode->isTrulyVisible())
        return;
    UpdateLevelOfDetail(GetCameraDistanceSq());
}

// Takes the squared distance from the caller. The steps after the selection run only when the
// level really changes, so a frame that stays on its level costs little.
void SceneObject::UpdateLevelOfDetail(float distanceSq)
{
    if (!m_lodSelector || !m_rootNode->isTrulyVisible())
        return;
    // A negative distance, as GetCameraDistanceSq returns without a camera, selects level 0
    // instead of being compared with the thresholds.
    const bool changed = distanceSq < 0.0f ? m_lodSelector->SetLevel(0) : m_lodSelector->SelectByDistance(distanceSq);
    if (!changed)
        return;
    SetSkinUpdate(true);
    // The batch is fed after the selection because FeedLevelToBatch asks the selector for the
    // current level.
    if (m_batchNode)
        FeedLevelToBatch();
    m_animatorTreeSelector.SelectFilterSlot(m_lodSelector->GetLevel());
    if (m_levelNodeLists)
        HideOtherLevels();
}

// Expects a selector and a batch node, which UpdateLevelOfDetail has checked. A modular level only
// refreshes its attribute maps and marks the batch, if it has slots at all; a plain mesh has its
// geometry written into the group's first segment.
void SceneObject::FeedLevelToBatch()
{
    ISceneNode* level = m_lodSelector->GetCurrentLevelNode();
    if (IsModular(level)) {
        zanith::collada::CModularSkinnedMesh* mesh = ModularMeshOf(level);
        if (mesh)
            mesh->refreshModuleAttributeMaps();
        if (mesh && mesh->getSlotCount() > 0)
            m_batchNode->MarkChanged(kBatchGeometryChanged);
        return;
    }
    if (!m_batchSegment || m_batchSegment->GetSegments().empty())
        return;
    const std::int32_t segmentNumber = static_cast<std::int32_t>(m_batchSegment->GetSegments().front());
    const auto mesh = MeshOf(level);
    const auto buffer = mesh ? mesh->getMeshBuffer(0) : nullptr;
    const auto material = mesh ? mesh->getMaterial(0) : nullptr;
    // The stream table needs both the map and the material, since it is looked up by the
    // material's technique; if either is absent, null is passed on.
    const auto map = mesh ? mesh->getMaterialVertexAttributeMap(0) : nullptr;
    const zanith::video::SAttributeStreamMap* table =
        map && material ? map->get(material->getTechnique(), 0) : nullptr;
    ManualBatchSceneNode::Mesh* batch = m_batchNode->GetBatchMesh();
    const auto number = static_cast<std::uint32_t>(segmentNumber);
    if (!batch->updateSegmentGeometry(number, buffer.get(), kSegmentAttributeMask, true, material.get(), table,
                                      m_videoDriver)) {
        // The level does not fit the segment's reserves: the segment keeps
        // the geometry it has.
        if (!m_segmentRefusalLogged)
            AKLogger::LogGeneral("WARNING: level %d of model %d does not fit its batch segment %d\n",
                                 m_lodSelector->GetLevel(), m_modelId, segmentNumber);
        m_segmentRefusalLogged = true;
        return;
    }
    // The segment follows the new level's box; a box of its own goes back
    // to the pool.
    const ManualBatchSceneNode::Mesh::SSegment* segment = batch->getSegment(number);
    // A buffer can only come from a mesh, so reading the mesh's box is valid whenever buffer is
    // set. With neither a buffer nor a box of its own, the segment's box is left untouched.
    if (segment && (segment->BoxOwner || buffer))
        batch->setSegmentBox(number, buffer ? &mesh->getBoundingBox() : nullptr, buffer.get());
    m_batchNode->MarkChanged(kBatchGeometryChanged);
}

// Detail is measured by the number of vertices over all mesh buffers of a level, not by its index.
// A level without a mesh counts as zero.
void SceneObject::SelectMostDetailedLevel()
{
    if (!m_lodSelector)
        return;
    std::int32_t best = -1;
    std::uint64_t bestSum = 0;
    for (std::int32_t i = 0; i < m_lodSelector->GetLevelCount(); ++i) {
        const auto mesh = MeshOf(m_lodSelector->GetLevelNode(i));
        std::uint64_t sum = 0;
        for (std::uint32_t b = 0; mesh && b < mesh->getMeshBufferCount(); ++b) {
            const auto buffer = mesh->getMeshBuffer(b);
            if (buffer && buffer->VertexStreams)
                sum += buffer->VertexStreams->vertexCount;
        }
        // The comparison is strict, so the lower index wins a tie: sums of 900, 900 and 300 select
        // level 0. If no level has a vertex, best stays at -1.
        if (sum > bestSum) {
            best = i;
            bestSum = sum;
        }
    }
    // Only the skin update is requested here; the batch, the filter slot and the node lists are
    // not touched as they are in UpdateLevelOfDetail.
    if (m_lodSelector->SetLevel(best))
        SetSkinUpdate(true);
}
