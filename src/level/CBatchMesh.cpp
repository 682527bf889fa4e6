/*
 * Packs the geometry of many segments into shared mesh buffers, one per batch, and lets callers
 * reach a segment by its number. build puts blending batches last, moves fixed segments to the
 * front of mixed buffers, lays the ranges out back to back and records each segment's place in
 * m_table. The methods that take a segment number go through find, which reads that table, so they
 * fail until build has run. Later geometry updates stay inside the ranges reserved by build. Fixed
 * segments own boxes from a pool while dynamic ones borrow theirs, and recomputeBoxes joins both
 * into the mesh's bounds.
 */
#include "level/CBatchMesh.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Memory/CustomAlloc.h"
#include "resources/AKLogger.h"
#include "render/BatchSegmentExtraData.h"
#include "zanith/core/MemoryPools.h"
#include "zanith/scene/IRenderable.h"
#include "zanith/video/CDriverBinding.h"
#include "zanith/video/CMappedBuffer.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/SRenderState.h"
#include "zanith/video/material/STechnique.h"

namespace zanith::scene {

namespace {

// Whether a batch material blends in the first pass of its technique in effect.
bool blends(const video::CMaterial* material)
{
    // A material without a renderer, technique or passes counts as not blending, so its batch is
    // sorted among the ordinary ones.
    if (!material || !material->getMaterialRenderer())
        return false;
    const video::STechnique* technique = material->getMaterialRenderer()->getTechnique(material->getTechnique());
    return technique && technique->PassCount && technique->Passes &&
           technique->Passes[0].RenderStates.get(video::detail::renderpass::SRenderState::BlendEnable) != 0;
}

// Copies count vertices of every attribute the target streams hold from
// vertex `from` of the source streams to vertex `to` of the target; false
// when a range lies outside its buffer.
bool copyVertices(const video::CVertexStreams& source, std::uint32_t from, video::CVertexStreams& target,
                  std::uint32_t to, std::uint32_t count)
{
    // The target decides what is copied. An attribute the source lacks is skipped without an
    // error, and its target bytes stay as they were. A failure part way leaves the earlier streams
    // written, so the caller has to drop the target.
    for (const video::SVertexStream& out : target.streams) {
        const std::uint32_t i = source.findStream(out.attributeId);
        if (i >= source.streams.size() || !out.buffer || !source.streams[i].buffer)
            continue;
        const video::SVertexStream& in = source.streams[i];
        // The bytes are copied without conversion, so type and component count must match. The
        // bound on valueType also guards the size table read below.
        if (in.valueType >= video::EVAVT_COUNT || in.valueType != out.valueType ||
            in.componentCount != out.componentCount)
            return false;
        const std::uint64_t bytes = std::uint64_t(in.componentCount) *
                                    video::detail::SVertexAttributeTypeInspection::ValueTypeSize[in.valueType];
        // Must come before the range test: with from and count both 0, from + count - 1 would wrap
        // round to 4294967295.
        if (!count)
            continue;
        // The last vertex needs room for its attribute, not for a whole stride. With offset 0,
        // stride 32, from 10, count 5 and 12 bytes, the buffer must hold 32 * 14 + 12 = 460 bytes.
        if (in.offset + std::uint64_t(in.stride) * (from + count - 1) + bytes > in.buffer->getSize() ||
            out.offset + std::uint64_t(out.stride) * (to + count - 1) + bytes > out.buffer->getSize())
            return false;
        // Both mappings end with this pass of the loop, before the next stream, which may lie in
        // the same buffer, is mapped.
        const video::CMappedBuffer read(in.buffer.get(), 0);
        const video::CMappedBuffer write(out.buffer.get(), 1);
        if (!read.data() || !write.data())
            return false;
        // One copy per vertex, since the strides of the two sides may differ and other attributes
        // may lie between.
        for (std::uint32_t v = 0; v < count; ++v)
            std::memcpy(write.data() + out.offset + std::uint64_t(out.stride) * (to + v),
                        read.data() + in.offset + std::uint64_t(in.stride) * (from + v), bytes);
    }
    return true;
}

} // namespace

template <class E, class P>
CBatchMesh<E, P>::~CBatchMesh()
{
    // The segments hold plain box pointers, so the pool gets its boxes back here, before the
    // buffers that list them are destroyed.
    for (SBuffer& buffer : m_buffers)
        for (SSegment& segment : buffer.Segments)
            releaseBox(segment);
    // The proxies give their nodes their own renderables back.
    m_proxies.clear();
}

template <class E, class P>
boost::intrusive_ptr<CMeshBuffer> CBatchMesh<E, P>::getMeshBuffer(std::uint32_t index) const
{
    return index < m_buffers.size() ? m_buffers[index].MeshBuffer : nullptr;
}

template <class E, class P>
boost::intrusive_ptr<video::CMaterial> CBatchMesh<E, P>::getMaterial(std::uint32_t index) const
{
    return index < m_buffers.size() ? m_buffers[index].Material : nullptr;
}

template <class E, class P>
boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
CBatchMesh<E, P>::getMaterialVertexAttributeMap(std::uint32_t index) const
{
    return index < m_buffers.size() ? m_buffers[index].AttributeMap : nullptr;
}

template <class E, class P>
void CBatchMesh<E, P>::setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                                   const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap)
{
    // Only the material and its map change. The instancing capacity and the buffer's place among
    // ordinary or blending ones stay as build set them, and the caller supplies a map that suits
    // the new material.
    if (index >= m_buffers.size())
        return;
    m_buffers[index].Material = material;
    m_buffers[index].AttributeMap = attributeMap;
}

template <class E, class P>
const core::aabbox3df& CBatchMesh<E, P>::getBoundingBox() const
{
    // The bounds are worked out on demand while the dirty flag is set; otherwise the last result
    // is returned as it is.
    if (m_boxDirty)
        recomputeBoxes();
    return m_box;
}

template <class E, class P>
std::uint32_t CBatchMesh<E, P>::getSegmentCount(std::uint32_t buffer) const
{
    return buffer < m_buffers.size() ? static_cast<std::uint32_t>(m_buffers[buffer].Segments.size()) : 0;
}

template <class E, class P>
const typename CBatchMesh<E, P>::SSegment* CBatchMesh<E, P>::find(std::uint32_t segment) const
{
    if (segment >= m_table.size())
        return nullptr;
    const STableEntry& entry = m_table[segment];
    // The entry is checked against the present buffers too, so one that points outside them gives
    // null. A pointer returned from here leads into a vector that build clears, so it must not be
    // kept across a rebuild.
    if (entry.Buffer >= m_buffers.size() || entry.Index >= m_buffers[entry.Buffer].Segments.size())
        return nullptr;
    return &m_buffers[entry.Buffer].Segments[entry.Index];
}

template <class E, class P>
bool CBatchMesh<E, P>::getSegmentVertexRange(std::uint32_t segment, std::uint16_t& first, std::uint16_t& end) const
{
    // The range is half open: 40 vertices from 100 on give first 100 and end 140. For an unknown
    // segment the outputs are left untouched.
    const SSegment* s = find(segment);
    if (!s)
        return false;
    first = static_cast<std::uint16_t>(s->FirstVertex);
    end = static_cast<std::uint16_t>(s->EndVertex);
    return true;
}

template <class E, class P>
bool CBatchMesh<E, P>::getSegmentVertexReserve(std::uint32_t segment, std::uint16_t& first, std::uint16_t& end) const
{
    // build sets the used end and the reserved end alike; updateSegmentGeometry then moves only
    // the used one, so the reserve can be larger than the range in use.
    const SSegment* s = find(segment);
    if (!s)
        return false;
    first = static_cast<std::uint16_t>(s->FirstVertex);
    end = static_cast<std::uint16_t>(s->VertexReserveEnd);
    return true;
}

template <class E, class P>
bool CBatchMesh<E, P>::getSegmentIndexRange(std::uint32_t segment, std::uint32_t& first, std::uint32_t& end) const
{
    const SSegment* s = find(segment);
    if (!s)
        return false;
    // Counted in indices, not triangles: 10 triangles from index 30 on give 30 and 60.
    first = s->FirstIndex;
    end = s->EndIndex;
    return true;
}

template <class E, class P>
bool CBatchMesh<E, P>::getSegmentIndexReserve(std::uint32_t segment, std::uint32_t& first, std::uint32_t& end) const
{
    const SSegment* s = find(segment);
    if (!s)
        return false;
    first = s->FirstIndex;
    end = s->IndexReserveEnd;
    return true;
}

template <class E, class P>
bool CBatchMesh<E, P>::getSegmentInfo(std::uint32_t segment, SSegmentInfo& info)
{
    SSegment* s = find(segment);
    if (!s)
        return false;
    // The counts are copies taken now, while Box, BoxOwner and Segment point at live data and
    // follow its later changes and lifetime.
    info.BoxOwner = s->BoxOwner;
    info.Box = s->Box;
    info.FirstVertex = s->FirstVertex;
    info.FirstIndex = s->FirstIndex;
    info.IndexCount = s->EndIndex - s->FirstIndex;
    info.IndexReserve = s->IndexReserveEnd - s->FirstIndex;
    info.VertexCount = s->EndVertex - s->FirstVertex;
    info.VertexReserve = s->VertexReserveEnd - s->FirstVertex;
    info.RenderingLayer = s->RenderingLayer;
    info.Flags = s->Flags;
    info.Segment = s;
    return true;
}

template <class E, class P>
boost::intrusive_ptr<CMeshBuffer> CBatchMesh<E, P>::getSegmentMeshBuffer(std::uint32_t segment) const
{
    // A successful find also proves that the table entry can be indexed.
    return find(segment) ? m_buffers[m_table[segment].Buffer].MeshBuffer : nullptr;
}

template <class E, class P>
bool CBatchMesh<E, P>::setSegmentEnabled(std::uint32_t segment, bool on)
{
    SSegment* s = find(segment);
    if (!s)
        return false;
    // Bit 0 is the enabled state and the other bits are kept: 6 becomes 7 when switched on and 6
    // again when switched off. The box is not touched, so a disabled segment still counts towards
    // the mesh's bounds.
    s->Flags = static_cast<std::uint16_t>(on ? s->Flags | 1u : s->Flags & ~1u);
    return true;
}

template <class E, class P>
std::uint32_t CBatchMesh<E, P>::getSegmentBufferIndex(std::uint32_t segment) const
{
    return find(segment) ? m_table[segment].Buffer : InvalidBuffer;
}

template <class E, class P>
typename CBatchMesh<E, P>::SSegment* CBatchMesh<E, P>::getSegment(std::uint32_t segment)
{
    return find(segment);
}

template <class E, class P>
const typename CBatchMesh<E, P>::SSegment* CBatchMesh<E, P>::getSegment(std::uint32_t segment) const
{
    return find(segment);
}

template <class E, class P>
typename CBatchMesh<E, P>::SSegment* CBatchMesh<E, P>::getSegment(std::uint32_t buffer, std::uint32_t i)
{
    // Here i is the position inside the buffer, not the segment number; the two differ once
    // segments are spread over buffers or regrouped.
    return buffer < m_buffers.size() && i < m_buffers[buffer].Segments.size() ? &m_buffers[buffer].Segments[i]
                                                                              : nullptr;
}

template <class E, class P>
typename CBatchMesh<E, P>::SSegment* CBatchMesh<E, P>::segmentsBegin(std::uint32_t buffer)
{
    // An unknown buffer gives null here and in segmentsEnd, so a loop between the two runs zero
    // times.
    return buffer < m_buffers.size() ? m_buffers[buffer].Segments.data() : nullptr;
}

template <class E, class P>
typename CBatchMesh<E, P>::SSegment* CBatchMesh<E, P>::segmentsEnd(std::uint32_t buffer)
{
    return buffer < m_buffers.size() ? m_buffers[buffer].Segments.data() + m_buffers[buffer].Segments.size() : nullptr;
}

template <class E, class P>
std::uint16_t CBatchMesh<E, P>::getFixedSegmentCount(std::uint32_t buffer) const
{
    return buffer < m_buffers.size() ? m_buffers[buffer].FixedSegmentCount : 0;
}

template <class E, class P>
std::uint8_t CBatchMesh<E, P>::getInstancingCapacity(std::uint32_t buffer) const
{
    return buffer < m_buffers.size() ? m_buffers[buffer].InstancingCapacity : 0;
}

template <class E, class P>
bool CBatchMesh<E, P>::isIndexDataChanged(std::uint32_t buffer) const
{
    // Raised when updateSegmentGeometry rewrites indices, and kept until clearIndexDataChanged is
    // called.
    return buffer < m_buffers.size() && m_buffers[buffer].IndexDataChanged != 0;
}

template <class E, class P>
void CBatchMesh<E, P>::clearIndexDataChanged(std::uint32_t buffer)
{
    if (buffer < m_buffers.size())
        m_buffers[buffer].IndexDataChanged = 0;
}

template <class E, class P>
bool CBatchMesh<E, P>::updateSegmentGeometry(std::uint32_t segment, CMeshBuffer* source, std::uint32_t attributeMask,
                                             bool indices, video::CMaterial* material,
                                             const video::SAttributeStreamMap* table, video::IVideoDriver* driver)
{
    // An empty mask means nothing to do and succeeds before the other arguments are looked at; no
    // indices are written either.
    if (!attributeMask)
        return true;
    SSegment* s = find(segment);
    if (!s || !source || !source->VertexStreams || !material)
        return false;
    SBuffer& buffer = m_buffers[m_table[segment].Buffer];
    if (!buffer.MeshBuffer || !buffer.MeshBuffer->VertexStreams)
        return false;
    const video::CPrimitiveStream& from = source->PrimitiveStream;
    // Tested first because the unsigned subtraction below would otherwise wrap to a huge count.
    if (from.VertexEnd < from.VertexStart)
        return false;
    // A segment at vertex 200 with its reserve ending at 260 takes up to 60 vertices; an index
    // reserve from 300 to 390 takes up to 30 triangles.
    const std::uint32_t vertexCount = from.VertexEnd - from.VertexStart;
    const std::uint32_t primitives = from.getPrimitiveCount();
    // The new geometry has to fit the room reserved for the segment: more
    // would overwrite the segments that follow it.
    if (std::uint64_t(s->FirstVertex) + vertexCount > s->VertexReserveEnd ||
        (indices && std::uint64_t(s->FirstIndex) + 3ull * primitives > s->IndexReserveEnd))
        return false;

    video::SAttributeStreamMap targetMap;
    video::makeAttributeStreamMap(targetMap, buffer.MeshBuffer->VertexStreams.get());
    // Without a table of the material's map the source's own streams are read.
    video::SAttributeStreamMap ownMap;
    // ownMap is declared outside this block because table points into it until the vertices are
    // batched.
    if (!table) {
        video::makeAttributeStreamMap(ownMap, source->VertexStreams.get());
        table = &ownMap;
    }
    const SBatchVertexSource in{
        table->Map, source->VertexStreams.get(), from.VertexStart, from.VertexEnd, material, material->getTechnique(),
        0};
    const SBatchVertexTarget out{targetMap.Map, buffer.MeshBuffer->VertexStreams.get(), s->FirstVertex, 0,
                                 attributeMask};
    // The transform is whatever world matrix the driver holds at this moment, so the caller sets
    // it beforehand. Without a driver no matrix is passed and both transform switches are off.
    const core::CMatrix4* world = driver ? &driver->getTransform(video::ETS_WORLD) : nullptr;
    if (!batchVertices(in, out, world, world != nullptr, world != nullptr, false))
        return false;
    // Moved only after the vertices were written. The reserve end stays, so a smaller shape can
    // later give way to a larger one within the same room.
    s->EndVertex = (s->FirstVertex + vertexCount) & 0xFFFFu;
    if (indices) {
        // Positions are given in triangles, hence the division by 3. The last argument shifts the
        // indices: with source vertices starting at 10 and the segment at 200 it is 190, so index
        // 12 becomes 202. Without primitives the copy is skipped and the index range below becomes
        // empty.
        if (primitives && !batchIndices(from, 0, primitives, buffer.MeshBuffer->PrimitiveStream, s->FirstIndex / 3,
                                        s->FirstVertex - from.VertexStart))
            return false;
        s->EndIndex = s->FirstIndex + 3 * primitives;
        buffer.IndexDataChanged = 1;
    }
    return true;
}

template <class E, class P>
boost::intrusive_ptr<CMeshBuffer> CBatchMesh<E, P>::regroup(const SBatchMeshBatch& batch, video::IVideoDriver* driver,
                                                            const SBatchBufferLayout& layout)
{
    // Builds a second mesh buffer with the segments in the order of batch.Segments, whose
    // descriptors must still hold their places in the old buffer. Any failure returns null and
    // leaves the batch's own buffer in use.
    const CMeshBuffer* old = batch.MeshBuffer.get();
    if (!driver || !old || !old->VertexStreams || !old->PrimitiveStream.IndexBuffer)
        return nullptr;
    boost::intrusive_ptr<video::CVertexStreams> streams;
    buildBatchVertexStreams(streams, layout, *old->VertexStreams, driver, old->VertexStreams->vertexCount);
    if (!streams)
        return nullptr;
    // An attribute the layout gives no buffer would be lost.
    for (const video::SVertexStream& stream : streams->streams)
        if (!stream.buffer)
            return nullptr;
    streams->vertexCount = old->VertexStreams->vertexCount;

    video::IBuffer::SCreationParameters parameters;
    parameters.Type = video::EBT_INDEX;
    parameters.Usage = kBatchIndexUsage;
    boost::intrusive_ptr<video::IBuffer> indexBuffer = driver->createBuffer(parameters);
    const std::uint32_t size = old->PrimitiveStream.IndexBuffer->getSize();
    void* block = size ? ZanithAlloc(size, 0) : nullptr;
    if (!indexBuffer || (size && !block)) {
        ZanithFree(block);
        return nullptr;
    }
    // Cleared so that parts of the buffer no segment covers hold zeros and not leftover memory.
    if (block)
        std::memset(block, 0, size);
    indexBuffer->reset(size, block, true);

    boost::intrusive_ptr<CMeshBuffer> regrouped(new CMeshBuffer());
    regrouped->VertexStreams = streams;
    // Copied for its remaining fields; the index buffer and offset are then replaced, since the
    // new indices start at the beginning of their own buffer.
    regrouped->PrimitiveStream = old->PrimitiveStream;
    regrouped->PrimitiveStream.IndexBuffer = indexBuffer;
    regrouped->PrimitiveStream.IndexOffset = 0;
    regrouped->Flag = old->Flag;
    std::uint32_t vertex = 0;
    std::uint32_t index = 0;
    // Example: a fixed segment with 20 vertices from 40 and 30 indices from 60 comes first, then a
    // dynamic one with 40 vertices and 60 indices from 0. The first moves to vertex 0 and index 0,
    // the second to vertex 20 and triangle 10 with its indices shifted by 20.
    for (const SBatchMeshSegmentDescriptor& d : batch.Segments) {
        if (!copyVertices(*old->VertexStreams, d.FirstVertex, *streams, vertex, d.VertexCount))
            return nullptr;
        // The triangles move to the segment's new place, their indices
        // following its vertices.
        if (d.IndexCount && !batchIndices(old->PrimitiveStream, d.FirstIndex / 3, (d.FirstIndex + d.IndexCount) / 3,
                                          regrouped->PrimitiveStream, index / 3, vertex - d.FirstVertex))
            return nullptr;
        vertex += d.VertexCount;
        index += d.IndexCount;
    }
    return regrouped;
}

template <class E, class P>
void CBatchMesh<E, P>::build(std::vector<SBatchMeshBatch>& batches, std::uint32_t segmentCount,
                             video::IVideoDriver* driver, const SBatchBufferLayout& layout)
{
    // Reorders the caller's vector, and the buffer numbers follow the new order. std::partition
    // does not keep the relative order inside the two halves.
    const auto ordinaryEnd = std::partition(batches.begin(), batches.end(),
                                            [](const SBatchMeshBatch& b) { return !blends(b.Material.get()); });
    m_ordinaryBufferCount = static_cast<std::uint32_t>(ordinaryEnd - batches.begin());
    // The own boxes go back to the pool before clear drops the last pointers to them.
    for (SBuffer& buffer : m_buffers)
        for (SSegment& segment : buffer.Segments)
            releaseBox(segment);
    m_buffers.clear();
    m_buffers.resize(batches.size());
    m_table.assign(segmentCount, STableEntry());
    // Starts with the proxies already held, so one shared by several segments, or met again in a
    // later build, is added to m_proxies once.
    std::set<IRenderable*> proxies;
    for (const auto& proxy : m_proxies)
        proxies.insert(proxy.get());

    for (std::uint32_t b = 0; b < batches.size(); ++b) {
        SBatchMeshBatch& batch = batches[b];
        SBuffer& buffer = m_buffers[b];
        buffer.Material = batch.Material;
        if (batch.Material && batch.Material->getMaterialRenderer() && batch.MeshBuffer)
            buffer.AttributeMap = video::CMaterialVertexAttributeMap::allocate(batch.Material->getMaterialRenderer(),
                                                                               batch.MeshBuffer->VertexStreams.get());
        buffer.MeshBuffer = batch.MeshBuffer;

        const auto fixed = [](const SBatchMeshSegmentDescriptor& d) { return d.DynamicSource == nullptr; };
        const std::size_t fixedCount = std::count_if(batch.Segments.begin(), batch.Segments.end(), fixed);
        // A batch of one kind alone already has its order and needs no copy.
        if (fixedCount && fixedCount < batch.Segments.size()) {
            // Fixed segments lead the buffer, so the geometry is copied into
            // the new order.
            const std::vector<SBatchMeshSegmentDescriptor> original = batch.Segments;
            std::partition(batch.Segments.begin(), batch.Segments.end(), fixed);
            // Buffer and descriptor order must change together, because the ranges below are
            // summed up in list order. On failure both stay as they were.
            if (boost::intrusive_ptr<CMeshBuffer> regrouped = regroup(batch, driver, layout)) {
                buffer.MeshBuffer = regrouped;
            } else {
                AKLogger::LogGeneral("WARNING: batch %u could not be regrouped; its segments keep their order\n", b);
                batch.Segments = original;
            }
        }

        buffer.Segments.resize(batch.Segments.size());
        // Running sums place the segments back to back: vertex counts 24 and 36 give the ranges 0
        // to 24 and 24 to 60. The descriptors' own first positions are not read here, so the
        // geometry must lie in the buffer in this order without gaps.
        std::uint32_t index = 0;
        std::uint32_t vertex = 0;
        // Counts up to the first dynamic segment. If regrouping failed, the order fixed, dynamic,
        // fixed gives 1, not 2.
        std::uint32_t leadingFixed = 0;
        bool allFixedSoFar = true;
        for (std::uint32_t k = 0; k < batch.Segments.size(); ++k) {
            const SBatchMeshSegmentDescriptor& d = batch.Segments[k];
            SSegment& s = buffer.Segments[k];
            s.FirstIndex = index;
            s.EndIndex = s.IndexReserveEnd = index + d.IndexCount;
            s.FirstVertex = vertex;
            s.EndVertex = s.VertexReserveEnd = vertex + d.VertexCount;
            s.Flags = d.Flags;
            s.RenderingLayer = d.RenderingLayer;
            s.InstancingProxy = d.InstancingProxy;
            s.RenderId = d.RenderId;
            if (d.ExtraDataSource)
                P::copyExtraData(s, d.ExtraDataSource);
            if (d.DynamicSource) {
                // The box is borrowed from the dynamic source: with BoxOwner set, releaseBox will
                // not hand it to the pool.
                releaseBox(s);
                s.Box = d.Box;
                s.BoxOwner = d.DynamicSource;
                if (driver) {
                    video::CDriverBinding* binding = driver->createDriverBinding();
                    // Registered under the segment's number, not its place in the buffer, so
                    // getBoundSegment can lead from the binding back to the segment.
                    bindSegment(binding, d.SegmentIndex);
                    d.DynamicSource->replaceDriverBinding(binding);
                }
                allFixedSoFar = false;
            } else if (allFixedSoFar) {
                ++leadingFixed;
            }
            if (d.InstancingProxy && proxies.insert(d.InstancingProxy).second)
                m_proxies.emplace_back(d.InstancingProxy);
            index += d.IndexCount;
            vertex += d.VertexCount;
            // A number beyond segmentCount gets no entry: the segment is in its buffer but find
            // can't reach it.
            if (d.SegmentIndex < m_table.size())
                m_table[d.SegmentIndex] = {b, k};
        }
        // Both values are capped to the width of their fields: an instance capacity of 300 is
        // stored as 255.
        buffer.FixedSegmentCount = static_cast<std::uint16_t>(std::min<std::uint32_t>(leadingFixed, 0xFFFFu));
        buffer.InstancingCapacity =
            batch.Material
                ? static_cast<std::uint8_t>(std::min<std::uint32_t>(getInstanceCapacity(*batch.Material, 0), 255u))
                : 0;
    }
    // Set before the call, since otherwise the boxes of the fixed segments would not be computed.
    m_boxDirty = true;
    recomputeBoxes();
}

template <class E, class P>
core::aabbox3df* CBatchMesh<E, P>::allocateBox()
{
    return memory::Aabbox3dfPool.construct();
}

template <class E, class P>
void CBatchMesh<E, P>::releaseBox(SSegment& segment)
{
    // No owner means the box came from allocateBox and is destroyed; a borrowed one is merely
    // forgotten. Clearing both pointers makes a second call harmless.
    if (!segment.BoxOwner && segment.Box)
        memory::Aabbox3dfPool.destroy(const_cast<core::aabbox3df*>(segment.Box));
    segment.Box = nullptr;
    segment.BoxOwner = nullptr;
}

template <class E, class P>
void CBatchMesh<E, P>::recomputeBoxes() const
{
    // The method is const so that getBoundingBox can call it, but the segments' boxes have to be
    // written.
    auto* self = const_cast<CBatchMesh*>(this);
    // The fixed part is redone only while dirty and kept in m_fixedBox; the dynamic boxes are
    // merged anew on each call. Calling this with a clean flag therefore refreshes just the
    // dynamic part.
    if (m_boxDirty) {
        for (SBuffer& buffer : self->m_buffers) {
            const video::CVertexStreams* streams = buffer.MeshBuffer ? buffer.MeshBuffer->VertexStreams.get() : nullptr;
            for (std::uint32_t k = 0; k < buffer.FixedSegmentCount; ++k) {
                SSegment& s = buffer.Segments[k];
                // An existing box is kept, so a later pass computes only those that are missing.
                if (s.Box)
                    continue;
                core::aabbox3df* box = self->allocateBox();
                if (!box) {
                    // The segment stays without a box and counts as empty.
                    if (!m_boxFailureLogged)
                        AKLogger::LogGeneral("ERROR: no memory for a batch segment box\n");
                    m_boxFailureLogged = true;
                    continue;
                }
                if (streams && s.EndVertex > s.FirstVertex)
                    streams->computeBoundingBox(s.FirstVertex, s.EndVertex, *box);
                s.Box = box;
            }
        }
        m_fixedBox.reset();
        for (const SBuffer& buffer : m_buffers)
            for (std::uint32_t k = 0; k < buffer.FixedSegmentCount; ++k)
                if (const core::aabbox3df* box = buffer.Segments[k].Box)
                    m_fixedBox.addInternalBox(*box);
    }
    m_box.reset();
    // Dynamic boxes are read through their pointers, so the result reflects their values at this
    // moment. Segments without a box add nothing.
    for (const SBuffer& buffer : m_buffers)
        for (std::size_t k = buffer.FixedSegmentCount; k < buffer.Segments.size(); ++k)
            if (const core::aabbox3df* box = buffer.Segments[k].Box)
                m_box.addInternalBox(*box);
    // An empty fixed box is left out, so a mesh of dynamic segments alone is bounded by those.
    if (!m_fixedBox.isEmpty())
        m_box.addInternalBox(m_fixedBox);
    m_boxDirty = false;
}

template <class E, class P>
bool CBatchMesh<E, P>::setSegmentBox(std::uint32_t segment, const core::aabbox3df* box, const CMeshBuffer* owner)
{
    SSegment* s = find(segment);
    if (!s)
        return false;
    // The previous box is given up before the new one is stored, or a pool box would be lost. A
    // box with an owner is borrowed and must stay valid as long as the segment holds it. The dirty
    // flag is not set here.
    releaseBox(*s);
    // A box without owner is the segment's own and comes from the pool:
    // one from elsewhere is not taken.
    s->Box = owner ? box : nullptr;
    s->BoxOwner = owner;
    return true;
}

template <class E, class P>
void CBatchMesh<E, P>::bindSegment(const video::CDriverBinding* binding, std::uint32_t segment)
{
    // The pointer serves purely as a key. Binding it again replaces the earlier segment number,
    // and null is ignored.
    if (binding)
        m_bindings[binding] = segment;
}

template <class E, class P>
std::int64_t CBatchMesh<E, P>::getBoundSegment(const video::CDriverBinding* binding) const
{
    // The 64-bit result keeps -1 apart from every 32-bit segment number.
    const auto found = m_bindings.find(binding);
    return found == m_bindings.end() ? -1 : std::int64_t(found->second);
}

// The member definitions live in this source file, so this line generates their code; use with
// another extra data type needs an instantiation of its own.
template class CBatchMesh<BatchSegmentExtraData>;

} // namespace zanith::scene
