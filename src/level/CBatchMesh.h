#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "zanith/core/aabbox3d.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/meshBatching.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

namespace zanith {
namespace video {
class CDriverBinding;
class IVideoDriver;
struct SAttributeStreamMap;
} // namespace video
namespace scene {

class IRenderable;

// Usage of the index buffers that batching makes: host-side data only.
inline constexpr std::uint32_t kBatchIndexUsage = 4;

// The engine's part of a batch-mesh segment: where its geometry lies in its
// buffer, the room reserved after it, its box and its switch.
struct SBatchMeshSegmentInternal
{
    // The instancing proxy of the source node for an instanced segment; the
    // batch node calls its render with RenderId.
    IRenderable* InstancingProxy = nullptr;
    std::uint32_t RenderId = 0;
    // The dynamic source mesh buffer whose node's box the segment uses; null
    // when the box is the segment's own (from the box pool).
    const CMeshBuffer* BoxOwner = nullptr;
    const core::aabbox3df* Box = nullptr;
    std::uint32_t FirstIndex = 0;
    std::uint32_t EndIndex = 0;
    std::uint32_t IndexReserveEnd = 0;
    std::uint32_t FirstVertex = 0;
    std::uint32_t EndVertex = 0;
    std::uint32_t VertexReserveEnd = 0;
    // Engine tick of the batch node's last registration of the segment.
    std::uint32_t LastRegistration = 0;
    // Bit 0: enabled (drawn).
    std::uint16_t Flags = 1;
    std::uint16_t RenderingLayer = 0;
};

// A segment as the batch mesh keeps it: the game's extra data, then the
// engine's part; the extra data is copied whole from a source.
template <class TExtraData, class TInternal>
struct SSegmentExtraDataHandlingPolicy
{
    struct SSegment : TInternal
    {
        TExtraData ExtraData{};
    };

    static void copyExtraData(SSegment& segment, const void* source)
    {
        segment.ExtraData = *static_cast<const TExtraData*>(source);
    }
};

// One kept draw of a batch, as the batch-mesh pass describes it to the mesh.
struct SBatchMeshSegmentDescriptor
{
    // Position of the draw in the pass's sorted records; the segment number.
    std::uint32_t SegmentIndex = 0;
    // The source mesh buffer when it is marked dynamic; the segment then
    // follows its node's box.
    CMeshBuffer* DynamicSource = nullptr;
    IRenderable* InstancingProxy = nullptr;
    std::uint32_t RenderId = 0;
    const core::aabbox3df* Box = nullptr;
    std::uint32_t FirstVertex = 0;
    std::uint32_t FirstIndex = 0;
    std::uint32_t IndexCount = 0;
    std::uint32_t VertexCount = 0;
    std::uint16_t RenderingLayer = 0;
    std::uint16_t Flags = 0;
    // Extra data to copy into the segment; null for none.
    const void* ExtraDataSource = nullptr;
};

// One batch of the pass: its material, its baked mesh buffer and its segments.
struct SBatchMeshBatch
{
    boost::intrusive_ptr<video::CMaterial> Material;
    boost::intrusive_ptr<CMeshBuffer> MeshBuffer;
    std::vector<SBatchMeshSegmentDescriptor> Segments;
};

// The mesh of the level's batch node: mesh buffers baked from many source
// draws, and one segment per source draw naming its index and vertex range
// inside its buffer, with its switch, box and the game's extra data. Filled
// once by build; segments are then switched and rewritten in place. Segment
// numbers outside the table, or of draws the pass did not keep, are refused
// by every accessor by number. Main thread only.
template <class TExtraData, class TPolicy = SSegmentExtraDataHandlingPolicy<TExtraData, SBatchMeshSegmentInternal>>
class CBatchMesh : public IMesh
{
public:
    using SSegment = typename TPolicy::SSegment;

    // What getSegmentInfo fills.
    struct SSegmentInfo
    {
        const CMeshBuffer* BoxOwner = nullptr;
        const core::aabbox3df* Box = nullptr;
        std::uint32_t FirstVertex = 0;
        std::uint32_t FirstIndex = 0;
        std::uint32_t IndexCount = 0;
        std::uint32_t IndexReserve = 0;
        std::uint32_t VertexCount = 0;
        std::uint32_t VertexReserve = 0;
        std::uint16_t RenderingLayer = 0;
        std::uint16_t Flags = 0;
        SSegment* Segment = nullptr;
    };

    // A segment-table entry of a number that names no segment.
    static constexpr std::uint32_t InvalidBuffer = 0xFFFFFFFFu;

    CBatchMesh() = default;
    ~CBatchMesh() override;
    CBatchMesh(const CBatchMesh&) = delete;
    CBatchMesh& operator=(const CBatchMesh&) = delete;

    // IMesh. A copy gives back an empty reference: a batch mesh is not copied.
    boost::intrusive_ptr<IMesh> clone() override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(m_buffers.size()); }
    boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
    getMaterialVertexAttributeMap(std::uint32_t index) const override;
    // Ignored for an index out of range.
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override;
    // Recomputed first while the boxes are dirty (until the build computed them).
    const core::aabbox3df& getBoundingBox() const override;
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }

    // Segments of a buffer (0 for a buffer out of range).
    std::uint32_t getSegmentCount(std::uint32_t buffer) const;
    // The number of entries of the segment table (segment numbers below it).
    std::uint32_t getSegmentTableSize() const { return static_cast<std::uint32_t>(m_table.size()); }
    // Ranges and reserves of a segment number as (first, end) pairs; false
    // for a number that names no segment. Vertex pairs are 16-bit.
    bool getSegmentVertexRange(std::uint32_t segment, std::uint16_t& first, std::uint16_t& end) const;
    bool getSegmentVertexReserve(std::uint32_t segment, std::uint16_t& first, std::uint16_t& end) const;
    bool getSegmentIndexRange(std::uint32_t segment, std::uint32_t& first, std::uint32_t& end) const;
    bool getSegmentIndexReserve(std::uint32_t segment, std::uint32_t& first, std::uint32_t& end) const;
    bool getSegmentInfo(std::uint32_t segment, SSegmentInfo& info);
    // The mesh buffer of the segment's buffer; null for no segment.
    boost::intrusive_ptr<CMeshBuffer> getSegmentMeshBuffer(std::uint32_t segment) const;
    // Sets or clears flag bit 0 only; false for no segment.
    bool setSegmentEnabled(std::uint32_t segment, bool on);
    // The buffer of a segment number; InvalidBuffer for no segment.
    std::uint32_t getSegmentBufferIndex(std::uint32_t segment) const;
    // The segment of a number (null for none), or the i-th of a buffer.
    SSegment* getSegment(std::uint32_t segment);
    const SSegment* getSegment(std::uint32_t segment) const;
    SSegment* getSegment(std::uint32_t buffer, std::uint32_t i);
    SSegment* segmentsBegin(std::uint32_t buffer);
    SSegment* segmentsEnd(std::uint32_t buffer);

    // Buffers whose material blends in its first pass follow the others;
    // the others, counted here, come first.
    std::uint32_t getOrdinaryBufferCount() const { return m_ordinaryBufferCount; }
    // Leading segments of a buffer with boxes of their own (no dynamic source).
    std::uint16_t getFixedSegmentCount(std::uint32_t buffer) const;
    // Smallest per-instance array size of the buffer material's technique 0.
    std::uint8_t getInstancingCapacity(std::uint32_t buffer) const;
    bool isIndexDataChanged(std::uint32_t buffer) const;
    void clearIndexDataChanged(std::uint32_t buffer);

    // Rebakes a segment from source (another level of detail of its draw):
    // the source's vertices into the segment's vertex range and, with
    // indices, its triangles into the segment's index range, with the
    // material's program deciding the attributes (table: the material map's
    // table for the source, null for the source's own streams) and the
    // driver's world transformation placing the vertices. Nothing for mask 0. False,
    // and nothing changed, for no segment, missing geometry or geometry that
    // does not fit the segment's reserves.
    bool updateSegmentGeometry(std::uint32_t segment, CMeshBuffer* source, std::uint32_t attributeMask, bool indices,
                               video::CMaterial* material, const video::SAttributeStreamMap* table,
                               video::IVideoDriver* driver);

    // Fills the mesh from the batches of the batch-mesh pass (reordered:
    // ordinary batches first); segmentCount is the number of the pass's
    // records, kept or not.
    void build(std::vector<SBatchMeshBatch>& batches, std::uint32_t segmentCount, video::IVideoDriver* driver,
               const SBatchBufferLayout& layout);

    // Makes a segment use another box (a level of detail's): its own box
    // goes back to the pool; with an owner the box is the owner's.
    bool setSegmentBox(std::uint32_t segment, const core::aabbox3df* box, const CMeshBuffer* owner);
    // Points a driver binding at a segment of this mesh, and the segment a
    // binding names (-1 for none).
    void bindSegment(const video::CDriverBinding* binding, std::uint32_t segment);
    std::int64_t getBoundSegment(const video::CDriverBinding* binding) const;

protected:
    // A box from the pool, null when the pool cannot grow.
    virtual core::aabbox3df* allocateBox();

private:
    struct SBuffer
    {
        boost::intrusive_ptr<CMeshBuffer> MeshBuffer;
        boost::intrusive_ptr<video::CMaterial> Material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
        std::vector<SSegment> Segments;
        std::uint16_t FixedSegmentCount = 0;
        std::uint8_t InstancingCapacity = 0;
        std::uint8_t IndexDataChanged = 0;
    };
    struct STableEntry
    {
        std::uint32_t Buffer = InvalidBuffer;
        std::uint32_t Index = 0;
    };

    const SSegment* find(std::uint32_t segment) const;
    SSegment* find(std::uint32_t segment) { return const_cast<SSegment*>(std::as_const(*this).find(segment)); }
    static void releaseBox(SSegment& segment);
    void recomputeBoxes() const;
    // Copies a batch's geometry into new streams and index buffer in the
    // order of its (reordered) descriptors.
    static boost::intrusive_ptr<CMeshBuffer> regroup(const SBatchMeshBatch& batch, video::IVideoDriver* driver,
                                                     const SBatchBufferLayout& layout);

    std::vector<STableEntry> m_table;
    std::vector<SBuffer> m_buffers;
    mutable core::aabbox3df m_fixedBox;
    mutable core::aabbox3df m_box;
    std::uint32_t m_ordinaryBufferCount = 0;
    mutable bool m_boxDirty = true;
    mutable bool m_boxFailureLogged = false;
    std::map<const video::CDriverBinding*, std::uint32_t> m_bindings;
    // The instancing proxies of the segments; they give their source nodes
    // their own renderable back when the mesh goes.
    std::vector<std::unique_ptr<IRenderable>> m_proxies;
};

} // namespace scene
} // namespace zanith
