#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "level/CBatchMesh.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/scene/IMeshSceneNode.h"

namespace zanith {
namespace video {
class IBuffer;
class IVideoDriver;
} // namespace video
namespace scene {

// The types a segmented mesh node draws: the batch mesh of the extra data
// and its segment policy.
template <class TExtraData, class TPolicy>
struct SBatchSceneNodeTraits
{
    using ExtraData = TExtraData;
    using Mesh = CBatchMesh<TExtraData, TPolicy>;
    using Segment = typename Mesh::SSegment;
};

// Draws a batch mesh segment by segment as a visibility walk hands it the
// visible segments. Per frame it gathers the segments of each buffer; the
// first render call of the frame rewrites, when the visible set changed, a
// dynamic 16-bit index buffer holding buffer after buffer the indices of the
// visible segments front to back from the camera. A batched buffer then
// costs one draw over its range; segments of the later buffers are drawn in
// collections from a scratch index buffer. Two index buffers alternate so
// that a rewrite never touches the one the previous frame drew from. Main
// thread only.
template <class TTraits>
class CSegmentedMeshSceneNode : public IMeshSceneNode
{
public:
    using Mesh = typename TTraits::Mesh;
    using Segment = typename TTraits::Segment;
    using SegmentEntry = std::pair<std::uint32_t, Segment*>;

    // What a frame gathered for one buffer of the mesh.
    struct BufferRecord
    {
        // The tick of the frame in which the record was last reset.
        std::uint32_t FrameStamp = 0xFFFFFFFFu;
        // XOR of the ids registered this frame.
        std::uint32_t Signature = 0;
        std::uint32_t DrawnSignature = 0;
        std::uint32_t DrawnCount = 0;
        // Byte offset of the buffer's range in the index buffer last written.
        std::uint32_t IndexOffset = 0;
        std::uint32_t IndexBytes = 0;
        // Registration order, or front to back after a rewrite.
        std::vector<SegmentEntry> Segments;
        // The ids the last rewrite put into the index buffer, in written
        // order and sorted: the signature alone lets different sets pass as
        // equal, and a frame that skips the rewrite must draw segment by
        // segment in the written order.
        std::vector<std::uint32_t> WrittenOrder;
        std::vector<std::uint32_t> WrittenIds;
    };

    // Flag values: the frame's first registration asks the first render for
    // the rewrite check; a forced rewrite (set by the level scene and the
    // scene objects after they changed batched geometry or materials).
    static constexpr std::uint8_t FlagRefresh = 4;
    static constexpr std::uint8_t FlagRebuild = 8;
    static constexpr std::uint32_t InitialIndexBufferBytes = 32768;
    // The render id that draws every batched buffer.
    static constexpr std::uint32_t AllBuffers = 0xFFFFFFFFu;
    static constexpr std::uint32_t NoBuffer = 0xFFFFFFFFu;

    CSegmentedMeshSceneNode(std::int32_t id, const boost::intrusive_ptr<video::IVideoDriver>& driver,
                            const boost::intrusive_ptr<Mesh>& mesh);
    ~CSegmentedMeshSceneNode() override;
    CSegmentedMeshSceneNode(const CSegmentedMeshSceneNode&) = delete;
    CSegmentedMeshSceneNode& operator=(const CSegmentedMeshSceneNode&) = delete;

    void render(std::uint32_t renderId) override;
    // Lists a visible segment for this frame; always true.
    bool onRegisterSceneNode(std::uint32_t segment) override;
    // The mesh's box, untransformed.
    const core::aabbox3df& getBoundingBox(std::uint32_t part) const override;
    const core::aabbox3df& getTransformedBoundingBox(std::uint32_t part) override;
    // The segment's box; the empty box for an id the mesh does not have.
    void getTransformedBoundingBoxTo(std::uint32_t segment, core::aabbox3df& out) override;
    // Every enabled segment in id order.
    void registerNode(ICullingDataConsumer& consumer) override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override;
    void setAutomaticCulling(std::uint32_t part, std::uint32_t mode) override { m_culling = mode; }
    std::uint32_t getAutomaticCulling(std::uint32_t part) const override { return m_culling; }
    std::uint32_t getType() const override { return makeTypeCode('b', 'a', 's', 'n'); }
    void serializeAttributes(io::IAttributes*, const io::SAttributeReadWriteOptions*) const override {}
    void deserializeAttributes(io::IAttributes*, const io::SAttributeReadWriteOptions*) override {}
    // A batch node is not copied.
    ISceneNode::Ptr clone() override { return nullptr; }
    boost::intrusive_ptr<IMesh> getMesh() const override { return m_mesh; }
    // The mesh is fixed at construction.
    void setMesh(const boost::intrusive_ptr<IMesh>&) override {}

    // After the mesh was filled: one record per buffer, in its initial state.
    virtual void onMeshUpdated();

    Mesh* GetBatchMesh() { return m_mesh.get(); }
    const Mesh* GetBatchMesh() const { return m_mesh.get(); }
    const std::vector<BufferRecord>& GetBufferRecords() const { return m_records; }
    // The position of the segment being prepared within its draw, which an
    // instancing proxy turns into its instance slot.
    std::uint8_t GetCurrentInstanceSlot() const { return static_cast<std::uint8_t>(m_segmentPosition); }
    std::uint8_t GetFlags() const { return m_flags; }
    // Adds flag bits (FlagRebuild forces the next rewrite).
    void MarkChanged(std::uint8_t bits) { m_flags |= bits; }
    // The index buffer the next rewrite writes (0 or 1), and both of them.
    std::uint8_t GetIndexBufferSelect() const { return m_select; }
    video::IBuffer* GetBatchedIndexBuffer(std::uint32_t which) const { return m_indexBuffers[which & 1].get(); }
    video::IBuffer* GetSortedIndexBuffer() const { return m_sortedIndexBuffer.get(); }

protected:
    void rebuildIndexBuffer();
    void drawBuffer(std::uint32_t buffer);
    void flushSortedSegments(std::uint32_t buffer);
    // A mesh buffer's source indices, mapped for reading for as long as it
    // lives: a rewrite maps each buffer once for all of its segments, not
    // once a segment (every map and unmap is a round trip through the GL
    // driver). No data when the buffer is missing or cannot be mapped.
    class SourceIndices
    {
    public:
        explicit SourceIndices(video::IBuffer* source);
        ~SourceIndices();
        SourceIndices(const SourceIndices&) = delete;
        SourceIndices& operator=(const SourceIndices&) = delete;
        const std::uint8_t* data() const { return m_data; }
        std::uint32_t size() const { return m_size; }

    private:
        video::IBuffer* m_buffer;
        std::uint32_t m_size;
        const std::uint8_t* m_data = nullptr;
    };
    video::IBuffer* sourceIndexBuffer(std::uint32_t buffer) const;
    // Writes the segment's (end - first) indices at destination, taken from
    // its mesh buffer's mapped indices; indices the segment's range claims
    // beyond them (or all of them, when they could not be mapped) are
    // written as 0 (degenerate triangles). Answers the end of what it wrote.
    std::uint8_t* copySegmentIndices(std::uint8_t* destination, const Segment& segment, const SourceIndices& source);
    std::pair<boost::intrusive_ptr<video::CMaterial>, boost::intrusive_ptr<video::CMaterialVertexAttributeMap>>
    getBufferMaterial(std::uint32_t buffer) const;

    std::uint8_t m_flags = FlagRefresh;
    std::uint32_t m_segmentPosition = 0;

private:
    bool visibleSetChanged(std::uint32_t now);
    bool isBatched(std::uint32_t buffer) const { return buffer < m_mesh->getOrdinaryBufferCount(); }
    // How many segments of the buffer one collection draws at most: as many
    // as the instancing shader's per-instance arrays hold when its segments
    // carry proxies, else all.
    std::uint32_t flushCountOf(std::uint32_t buffer) const;
    void clearCollection();

    std::vector<BufferRecord> m_records;
    boost::intrusive_ptr<Mesh> m_mesh;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    std::uint32_t m_culling = 2;
    boost::intrusive_ptr<video::IBuffer> m_indexBuffers[2];
    std::uint32_t m_registrationStamp = 0xFFFFFFFFu;
    std::uint32_t m_registeredBytes = 0;
    std::uint32_t m_builtBytes = 0;
    std::uint32_t m_bufferSignature = 0;
    std::uint32_t m_builtBufferSignature = 0;
    boost::intrusive_ptr<video::IBuffer> m_sortedIndexBuffer;
    std::uint32_t m_currentBuffer = NoBuffer;
    std::vector<SegmentEntry> m_collected;
    std::uint32_t m_collectedBytes = 0;
    std::uint32_t m_flushCount = 0xFFFFFFFFu;
    std::uint8_t m_select = 0;
    // Box centres handed with kind-9 registrations; the render lists keep
    // the pointers until the frame is drawn, and growing a deque keeps them.
    std::deque<core::vector3df> m_centres;
    std::vector<std::uint32_t> m_scratchIds;
};

} // namespace scene
} // namespace zanith
