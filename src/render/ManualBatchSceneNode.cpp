/*
 * Collects what compiling reports about the room batch, applies it to the finished mesh and then
 * settles which segment groups survive. While compiling, segments enter the groups and their keys
 * and materials are stored. onMeshUpdated then writes keys and materials into the mesh. Users
 * claim their groups next, and FinishCompile must come after those claims, since it deletes groups
 * nobody claimed. It also sizes the buffer marks, so highlighting or marking a group has no effect
 * before it.
 */
#include "render/ManualBatchSceneNode.h"

#include "render/BatchSegmentGroup.h"
#include "render/CustomColladaFactory.h"
#include "render/CustomMaterialUserData.h"
#include "render/SetupSceneNode.h"
#include "records/PerformanceProfile.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBuffer.h"

namespace {

// Bind flags of a vertex buffer made static: bit 0 lets the client copy go
// once the data is on the graphics processor.
constexpr std::uint32_t kStaticBindFlags = 3;

} // namespace

ManualBatchSceneNode::ManualBatchSceneNode(std::int32_t id,
                                           const boost::intrusive_ptr<zanith::video::IVideoDriver>& driver,
                                           const boost::intrusive_ptr<Mesh>& mesh)
    : CSegmentedMeshSceneNode(id, driver, mesh)
{
    SetupSceneNode(this);
    setName("RoomBatch");
}

ManualBatchSceneNode::~ManualBatchSceneNode()
{
    // Groups may link each other; each deletion unlinks the deleted one.
    for (auto& [node, entry] : m_groups)
        delete entry.group;
    m_groups.clear();
}

void ManualBatchSceneNode::AddCompiledSegment(const zanith::scene::ISceneNode* source, std::uint32_t segment,
                                              std::uint64_t key)
{
    m_pendingKeys.push_back({segment, key});
    // The segment is listed at every step up to the root: one from a mesh under a room node under
    // the root lands in three groups. A claim on any of these nodes thus gets all the segments
    // below it.
    for (const zanith::scene::ISceneNode* node = source; node; node = node->getParent()) {
        GroupEntry& entry = m_groups[node];
        if (!entry.group)
            entry.group = new BatchSegmentGroup();
        entry.group->AddSegment(segment);
    }
}

void ManualBatchSceneNode::SetSourceMaterial(std::int32_t segment,
                                             const boost::intrusive_ptr<zanith::video::CMaterial>& material)
{
    m_sourceMaterials[segment] = material;
}

void ManualBatchSceneNode::onMeshUpdated()
{
    // Runs first because it sizes the segment records that the keys below are written into.
    CSegmentedMeshSceneNode::onMeshUpdated();
    Mesh& mesh = *GetBatchMesh();
    for (std::uint32_t b = 0; b < mesh.getMeshBufferCount(); ++b)
        if (const boost::intrusive_ptr<zanith::video::CMaterial> material = mesh.getMaterial(b))
            AttachCustomMaterialUserData(*material);
    for (const PendingKey& pending : m_pendingKeys)
        if (Mesh::SSegment* segment = mesh.getSegment(pending.segment))
            segment->ExtraData.SetKey(pending.key);
    // Swapping with an empty vector frees the memory, which clear() need not do. The source
    // materials are kept instead, so each later mesh update puts them back again.
    std::vector<PendingKey>().swap(m_pendingKeys);
    for (const auto& [segment, material] : m_sourceMaterials) {
        const std::uint32_t b = mesh.getSegmentBufferIndex(static_cast<std::uint32_t>(segment));
        if (b != Mesh::InvalidBuffer)
            mesh.setMaterial(b, material, nullptr);
    }
}

void ManualBatchSceneNode::DeleteGroup(BatchSegmentGroup* group)
{
    // The group's destructor unlinks it from its parent and its children.
    delete group;
}

BatchSegmentGroup* ManualBatchSceneNode::FindGroup(const zanith::scene::ISceneNode* node) const
{
    // A lookup with operator[] would add an empty entry for a node that contributed nothing.
    const auto found = m_groups.find(node);
    return found == m_groups.end() ? nullptr : found->second.group;
}

BatchSegmentGroup* ManualBatchSceneNode::ClaimGroup(const zanith::scene::ISceneNode* node,
                                                    BatchSegmentGroup* replacement)
{
    const auto found = m_groups.find(node);
    if (found == m_groups.end())
        return nullptr;
    // Handing in the group already stored must not delete it, so that case only sets the claim.
    if (replacement && replacement != found->second.group) {
        DeleteGroup(found->second.group);
        found->second.group = replacement;
    }
    found->second.claimed = true;
    return found->second.group;
}

void ManualBatchSceneNode::FinishCompile()
{
    // A group linked into another stays: deleting it would take it out of
    // a claimed hierarchy.
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        if (!it->second.claimed && !(it->second.group && it->second.group->GetParent())) {
            DeleteGroup(it->second.group);
            it = m_groups.erase(it);
        } else {
            ++it;
        }
    }
    // Done after the pruning, so no bounds are computed for groups that are about to go.
    for (auto& [node, entry] : m_groups)
        if (entry.group)
            entry.group->ComputeBounds(*this);

    Mesh& mesh = *GetBatchMesh();
    m_firstMarks.assign(mesh.getOrdinaryBufferCount(), 0);
    m_secondMarks.assign(mesh.getOrdinaryBufferCount(), 0);
    if (!CustomColladaFactory::ActiveProfile().Flag(CustomColladaFactory::kStaticBufferFlag)) {
        m_compiled = true;
        return;
    }
    m_uploadedBytes = 0;
    for (std::uint32_t b = 0; b < mesh.getMeshBufferCount(); ++b) {
        // One segment that is not fixed keeps the whole buffer as it is: with 3 of 4 fixed, it is
        // skipped.
        if (mesh.getFixedSegmentCount(b) != mesh.getSegmentCount(b))
            continue;
        const boost::intrusive_ptr<zanith::scene::CMeshBuffer> meshBuffer = mesh.getMeshBuffer(b);
        if (!meshBuffer || !meshBuffer->VertexStreams || meshBuffer->VertexStreams->streams.empty())
            continue;
        zanith::video::IBuffer* vertices = meshBuffer->VertexStreams->streams[0].buffer.get();
        if (!vertices)
            continue;
        vertices->setUsage(zanith::video::EBU_STATIC);
        vertices->bind(kStaticBindFlags);
        // Counts the first stream's buffer once for each mesh buffer using it, so a vertex buffer
        // shared by two of them is added twice.
        m_uploadedBytes += vertices->getSize();
    }
    m_compiled = true;
}

std::uint8_t* ManualBatchSceneNode::MarkOf(std::vector<std::uint8_t>& marks, const BatchSegmentGroup* group)
{
    if (!group || group->GetSegments().empty())
        return nullptr;
    // The first segment alone decides: a group with segments in buffers 2 and 5, the one in 2
    // listed first, touches only mark 2. Groups whose first segments lie in the same buffer share
    // one byte, so the last call wins. The size check also gives null while the marks are still
    // empty.
    const std::uint32_t b = GetBatchMesh()->getSegmentBufferIndex(group->GetSegments().front());
    return b < marks.size() ? &marks[b] : nullptr;
}

void ManualBatchSceneNode::SetSegmentHighlighted(const BatchSegmentGroup* group, bool on, bool /*extra*/)
{
    if (std::uint8_t* mark = MarkOf(m_firstMarks, group))
        *mark = on ? 1 : 0;
}

void ManualBatchSceneNode::SetSegmentMarked(const BatchSegmentGroup* group, bool on)
{
    if (std::uint8_t* mark = MarkOf(m_secondMarks, group))
        *mark = on ? 1 : 0;
}

const zanith::core::aabbox3df* ManualBatchSceneNode::GetSegmentBox(std::uint32_t segment) const
{
    const Mesh::SSegment* found = GetBatchMesh()->getSegment(segment);
    return found ? found->Box : nullptr;
}
