#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "level/CBatchMesh.h"
#include "render/BatchSegmentExtraData.h"
#include "render/CSegmentedMeshSceneNode.h"

class BatchSegmentGroup;

namespace zanith::video {
class CMaterial;
}

// The level's room batch, "RoomBatch": the segmented node over the batch
// mesh of every room's static geometry, with what the game adds to it. The
// map from the source scene nodes of the batch to their segment groups,
// filled while compiling and claimed by rooms, portals, level-of-detail
// nodes and game objects afterwards; the source materials that compiling
// replaced, put back once the mesh is built; and the finishing step that
// drops unclaimed groups, computes the bounds and makes complete vertex
// buffers static. It owns every group in its map. Main thread only.
class ManualBatchSceneNode
    : public zanith::scene::CSegmentedMeshSceneNode<zanith::scene::SBatchSceneNodeTraits<
          BatchSegmentExtraData,
          zanith::scene::SSegmentExtraDataHandlingPolicy<BatchSegmentExtraData, zanith::scene::SBatchMeshSegmentInternal>>>
{
public:
    struct GroupEntry
    {
        BatchSegmentGroup* group = nullptr;
        bool claimed = false;
    };
    using GroupMap = std::map<const zanith::scene::ISceneNode*, GroupEntry>;

    ManualBatchSceneNode(std::int32_t id, const boost::intrusive_ptr<zanith::video::IVideoDriver>& driver,
                         const boost::intrusive_ptr<Mesh>& mesh);
    ~ManualBatchSceneNode() override;

    // Sizes the records, gives every buffer's material a fresh user data,
    // writes the pending keys into the segments and puts the source
    // materials back (in ascending segment id: the highest id of a buffer
    // wins).
    void onMeshUpdated() override;

    // The group of a node; null when it contributed no geometry.
    BatchSegmentGroup* FindGroup(const zanith::scene::ISceneNode* node) const;
    // Claims the node's group, first replacing it (the old one deleted, the
    // replacement then owned) when a replacement is given. Null, with
    // nothing stored and the replacement left with the caller, for a node
    // without an entry.
    BatchSegmentGroup* ClaimGroup(const zanith::scene::ISceneNode* node, BatchSegmentGroup* replacement);
    // Deletes unclaimed groups, computes the bounds of the others, creates
    // the buffer marks and, with the profile's static-buffer flag, makes the
    // vertex buffers whose every segment is fixed static.
    void FinishCompile();

    // A batched scene object's highlight and mark, kept for the buffer that
    // holds the first segment of its group (as the first and second marks).
    void SetSegmentHighlighted(const BatchSegmentGroup* group, bool on, bool extra);
    void SetSegmentMarked(const BatchSegmentGroup* group, bool on);
    // The box of a segment (null for an id without one).
    const zanith::core::aabbox3df* GetSegmentBox(std::uint32_t segment) const;

    const GroupMap& GetGroups() const { return m_groups; }
    // One byte per batched buffer once compiling finished; empty before.
    std::vector<std::uint8_t>& GetFirstBufferMarks() { return m_firstMarks; }
    std::vector<std::uint8_t>& GetSecondBufferMarks() { return m_secondMarks; }
    const std::vector<std::uint8_t>& GetFirstBufferMarks() const { return m_firstMarks; }
    bool IsCompiled() const { return m_compiled; }
    std::uint32_t GetUploadedBytes() const { return m_uploadedBytes; }
    const std::map<std::int32_t, boost::intrusive_ptr<zanith::video::CMaterial>>& GetSourceMaterials() const
    {
        return m_sourceMaterials;
    }

private:
    friend class ManualBatchCompileCallback;

    // Compiling: a segment of a source node (its group and every ancestor's
    // list it, in compile order) with its key, and the material it had.
    void AddCompiledSegment(const zanith::scene::ISceneNode* source, std::uint32_t segment, std::uint64_t key);
    void SetSourceMaterial(std::int32_t segment, const boost::intrusive_ptr<zanith::video::CMaterial>& material);

    struct PendingKey
    {
        std::uint32_t segment;
        std::uint64_t key;
    };
    // The mark entry of a group's first segment's buffer; null without one.
    std::uint8_t* MarkOf(std::vector<std::uint8_t>& marks, const BatchSegmentGroup* group);
    void DeleteGroup(BatchSegmentGroup* group);

    GroupMap m_groups;
    std::vector<PendingKey> m_pendingKeys;
    std::vector<std::uint8_t> m_firstMarks;
    std::vector<std::uint8_t> m_secondMarks;
    bool m_compiled = false;
    std::uint32_t m_uploadedBytes = 0;
    std::map<std::int32_t, boost::intrusive_ptr<zanith::video::CMaterial>> m_sourceMaterials;
};
