/*
 * Draws the visible segments of a batched mesh in few calls by copying their indices next to each
 * other into index buffers of its own. Registration notes each visible segment once per tick:
 * segments of batched buffers go into a per-buffer record, the others are registered singly with
 * their centre. The first render after that rebuilds the shared index buffer if the visible set
 * has changed, and drawBuffer draws from it. In the transparent pass, render instead collects
 * neighbouring segments of one buffer and flushes them together. onMeshUpdated has to run before
 * registration, because it sizes the records.
 */
#include "render/CSegmentedMeshSceneNode.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "render/BatchSegmentExtraData.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/scene/renderLists.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IVideoDriver.h"

namespace zanith::scene {

namespace {

constexpr std::uint32_t kMapRead = 0;
constexpr std::uint32_t kMapWrite = 1;
constexpr std::uint32_t kMapDiscard = 1;
// Bind flags of the batched index buffers: kept on the host, not released.
constexpr std::uint32_t kIndexBindFlags = 6;

boost::intrusive_ptr<video::IBuffer> CreateIndexBuffer(video::IVideoDriver* driver, std::uint32_t usage,
                                                       std::uint32_t size)
{
    video::IBuffer::SCreationParameters parameters;
    parameters.Type = video::EBT_INDEX;
    parameters.Usage = usage;
    parameters.Size = size;
    parameters.InitialState = 1;
    parameters.HostBufferCount = 1;
    return driver->createBuffer(parameters);
}

template <class Segment>
std::uint32_t IndexBytesOf(const Segment& segment)
{
    // Indices are 16 bits wide: a range from 10 to 16 takes 12 bytes. An empty or reversed range
    // gives 0 instead of wrapping around.
    return segment.EndIndex > segment.FirstIndex ? (segment.EndIndex - segment.FirstIndex) * 2 : 0;
}

} // namespace

// A null mesh is replaced by an empty one, so the methods can use m_mesh without a null test.
// Without a driver no buffers are created, and render returns at once.
template <class TTraits>
CSegmentedMeshSceneNode<TTraits>::CSegmentedMeshSceneNode(std::int32_t id,
                                                          const boost::intrusive_ptr<video::IVideoDriver>& driver,
                                                          const boost::intrusive_ptr<Mesh>& mesh)
    : IMeshSceneNode(id, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
      m_mesh(mesh ? mesh : boost::intrusive_ptr<Mesh>(new Mesh())), m_driver(driver)
{
    if (!m_driver)
        return;
    // Starts with no storage; flushSortedSegments lends it a scratch block for the length of one
    // draw.
    m_sortedIndexBuffer = CreateIndexBuffer(m_driver.get(), video::EBU_NONE, 0);
    // Two buffers take turns: a rebuild writes one while the other still holds the indices of the
    // previous build.
    for (auto& buffer : m_indexBuffers) {
        buffer = CreateIndexBuffer(m_driver.get(), video::EBU_DYNAMIC, InitialIndexBufferBytes);
        if (buffer)
            buffer->bind(kIndexBindFlags);
    }
}

template <class TTraits>
CSegmentedMeshSceneNode<TTraits>::~CSegmentedMeshSceneNode() = default;

template <class TTraits>
void CSegmentedMeshSceneNode<TTraits>::onMeshUpdated()
{
    m_records.resize(m_mesh->getMeshBufferCount());
    // A segment's stamp starts at the tick the engine starts with; it must
    // not read as "registered this frame" in the first frame.
    for (std::uint32_t b = 0; b < m_mesh->getMeshBufferCount(); ++b)
        for (Segment* s = m_mesh->segmentsBegin(b); s != m_mesh->segmentsEnd(b); ++s)
            s->LastRegistration = 0xFFFFFFFFu;
}

template <class TTraits>
bool CSegmentedMeshSceneNode<TTraits>::onRegisterSceneNode(std::uint32_t id)
{
    const std::uint32_t now = os::Timer::TickCount;
    // The first registration of a tick resets the frame totals and asks the next render to check
    // the index buffer.
    if (m_registrationStamp != now) {
        m_registrationStamp = now;
        m_flags |= FlagRefresh;
        m_bufferSignature = 0;
        m_registeredBytes = 0;
    }
    Segment* segment = m_mesh->getSegment(id);
    // Segments with bit 0 of Flags clear are left out, here and in registerNode.
    if (!segment || !(segment->Flags & 1))
        return true;
    const std::uint32_t b = m_mesh->getSegmentBufferIndex(id);
    if (b >= m_records.size())
        return true;
    BufferRecord& record = m_records[b];
    bool reset = false;
    // Records are reset only when a segment of their buffer turns up. A buffer with nothing
    // visible keeps its old list, so readers must compare FrameStamp with the current tick before
    // using it.
    if (record.FrameStamp != now) {
        record.Signature = 0;
        record.FrameStamp = now;
        record.IndexBytes = 0;
        record.Segments.clear();
        // XOR makes the signature independent of registration order, but it is not unique: buffers
        // 1 and 2 together give 3, as buffer 3 does alone.
        m_bufferSignature ^= b;
        reset = true;
    }
    // The old stamp tells whether the segment was already registered in this tick. A second pass
    // would double its bytes and cancel its id out of the XOR signature.
    const std::uint32_t remembered = segment->LastRegistration;
    segment->LastRegistration = now;

    INodeRegisterer* registerer = getSceneManager() ? getSceneManager()->getNodeRegisterer() : nullptr;
    // The layer is read as a signed 16-bit value, so 0xFFFF counts as -1.
    const std::int32_t layer = static_cast<std::int16_t>(segment->RenderingLayer);
    if (isBatched(b)) {
        // A batched buffer is registered once per tick, with the buffer index as its render id;
        // the other branch passes the segment id there. render relies on this difference.
        if (reset && registerer)
            registerer->registerNodeForRendering(this, id, m_mesh->getMaterial(b).get(), b, ERP_SOLID, nullptr, layer);
        if (remembered != now) {
            const std::uint32_t bytes = IndexBytesOf(*segment);
            record.Signature ^= id;
            record.IndexBytes += bytes;
            m_registeredBytes += bytes;
            record.Segments.emplace_back(id, segment);
        }
    } else if (remembered != now && registerer) {
        if (m_centres.size() <= id)
            m_centres.resize(std::size_t(id) + 1);
        // A segment without a box is registered with the origin as its centre.
        m_centres[id] = segment->Box ? segment->Box->getCenter() : core::vector3df(0, 0, 0);
        registerer->registerNodeForRendering(this, id, m_mesh->getMaterial(b).get(), id, ERP_TRANSPARENT,
                                             &m_centres[id], layer);
    }
    return true;
}

template <class TTraits>
void CSegmentedMeshSceneNode<TTraits>::render(std::uint32_t renderId)
{
    if (!m_driver)
        return;
    // Must come before any drawing, since drawBuffer relies on the offsets and the order written
    // here. Clearing the flag lets the remaining render calls reuse the result until the next
    // registration tick.
    if (m_flags & FlagRefresh) {
        rebuildIndexBuffer();
        m_flags &= static_cast<std::uint8_t>(~FlagRefresh);
    }
    m_driver->setTransform(video::ETS_WORLD, getAbsoluteTransformation());

    if (renderId == AllBuffers) {
        for (std::uint32_t b = 0; b < m_mesh->getOrdinaryBufferCount() && b < m_records.size(); ++b)
            drawBuffer(b);
        return;
    }
    CSceneManager* sceneManager = getSceneManager();
    // The pass decides what renderId means: a segment id in the transparent pass, a buffer index
    // otherwise.
    if (sceneManager && sceneManager->getCurrentRenderPass() == ERP_TRANSPARENT) {
        Segment* segment = m_mesh->getSegment(renderId);
        const std::uint32_t b = m_mesh->getSegmentBufferIndex(renderId);
        if (!segment || b >= m_mesh->getMeshBufferCount())
            return;
        // One flush uses the material and vertex streams of a single buffer, so segments collected
        // for another buffer are drawn before this one joins. After a flush the current buffer is
        // NoBuffer, so the limit is read again as well.
        if (b != m_currentBuffer) {
            if (!m_collected.empty())
                flushSortedSegments(m_currentBuffer);
            m_flushCount = flushCountOf(b);
        }
        m_currentBuffer = b;
        // Segments without indices are not collected, though they still reach the flush tests
        // below.
        if (const std::uint32_t bytes = IndexBytesOf(*segment)) {
            m_collected.emplace_back(renderId, segment);
            m_collectedBytes += bytes;
        }
        if (m_collected.empty())
            return;
        // With a capacity of 4, the fourth collected segment triggers the draw.
        if (m_collected.size() >= m_flushCount) {
            flushSortedSegments(b);
            return;
        }
        // When the next entry is this node too, the draw waits so that its segment can join.
        if (sceneManager->getNextRenderEntry(nullptr, nullptr) == this)
            return;
        // Another node's entry would follow, so what is collected is drawn now to keep the order
        // of the render list.
        flushSortedSegments(b);
        return;
    }
    // A buffer index; ids beyond the buffers are ignored.
    if (renderId < m_records.size() && renderId < m_mesh->getMeshBufferCount())
        drawBuffer(renderId);
}

template <class TTraits>
std::uint32_t CSegmentedMeshSceneNode<TTraits>::flushCountOf(std::uint32_t buffer) const
{
    const std::uint8_t capacity = m_mesh->getInstancingCapacity(buffer);
    // Capacity 0 means no instancing and therefore no limit on the collection.
    return capacity ? capacity : 0xFFFFFFFFu;
}

// Compares what was registered in this tick with what the index buffer holds, cheap totals first
// and exact id sets last. The camera position plays no part: if only the camera moves, the
// segments keep the order of the last rebuild.
template <class TTraits>
bool CSegmentedMeshSceneNode<TTraits>::visibleSetChanged(std::uint32_t now)
{
    if (m_registeredBytes != m_builtBytes || m_bufferSignature != m_builtBufferSignature)
        return true;
    // The loop ends at the first buffer that is not batched, so records after it are not compared.
    for (std::uint32_t b = 0; b < m_records.size() && isBatched(b); ++b) {
        BufferRecord& record = m_records[b];
        const bool listed = record.FrameStamp == now && !record.Segments.empty();
        // The drawn values are stored by drawBuffer, so a buffer that was listed but not drawn
        // asks for another rebuild.
        if (listed && (record.Signature != record.DrawnSignature || record.DrawnCount != record.Segments.size()))
            return true;
        // The cheap checks let different sets with equal sums pass: compare
        // the sets themselves.
        m_scratchIds.clear();
        // A buffer with nothing visible leaves the list empty, which differs from a filled
        // WrittenIds and so also leads to a rebuild.
        if (listed)
            for (const SegmentEntry& entry : record.Segments)
                m_scratchIds.push_back(entry.first);
        // Both lists are sorted, so a mere change in registration order does not count as a
        // change.
        std::sort(m_scratchIds.begin(), m_scratchIds.end());
        if (m_scratchIds != record.WrittenIds)
            return true;
    }
    return false;
}

template <class TTraits>
void CSegmentedMeshSceneNode<TTraits>::rebuildIndexBuffer()
{
    const std::uint32_t now = os::Timer::TickCount;
    // A forced rebuild skips the comparison once; the flag is used up here.
    const bool forced = (m_flags & FlagRebuild) != 0;
    m_flags &= static_cast<std::uint8_t>(~FlagRebuild);
    if (!forced && !visibleSetChanged(now))
        return;
    m_builtBytes = m_registeredBytes;
    m_builtBufferSignature = m_bufferSignature;

    video::IBuffer* target = m_indexBuffers[m_select].get();
    if (!target)
        return;
    // The buffer grows when needed and is not shrunk here. After the reset it is bound again with
    // the same flags as in the constructor.
    if (m_registeredBytes > target->getSize()) {
        target->reset(m_registeredBytes, nullptr, false);
        target->bind(kIndexBindFlags);
    }
    // The whole range is rewritten: its old content may be discarded.
    auto* start = m_registeredBytes
                      ? static_cast<std::uint8_t*>(target->map(kMapWrite, 0, m_registeredBytes, kMapDiscard))
                      : nullptr;
    // Null when nothing is registered or the mapping failed. The loop then only empties the
    // written lists, which makes drawBuffer skip those buffers.
    std::uint8_t* write = start;
    const core::vector3df eye = getSceneManager() && getSceneManager()->getActiveCamera()
                                    ? getSceneManager()->getActiveCamera()->getAbsolutePosition()
                                    : core::vector3df(0, 0, 0);
    for (std::uint32_t b = 0; b < m_records.size(); ++b) {
        BufferRecord& record = m_records[b];
        // Buffers lie one after another: if the first writes 600 bytes, the second starts at
        // offset 600. The lists are cleared for skipped records too, so no ids of an earlier build
        // remain.
        record.IndexOffset = static_cast<std::uint32_t>(write - start);
        record.WrittenOrder.clear();
        record.WrittenIds.clear();
        if (!start || !isBatched(b) || record.FrameStamp != now || record.Segments.empty())
            continue;
        const auto distanceOf = [&eye](const SegmentEntry& entry) {
            return entry.second->Box ? eye.getDistanceFromSQ(entry.second->Box->getCenter()) : 0.0f;
        };
        // Near segments come first, measured from the camera or, without one, from the origin.
        // Segments without a box count as distance 0.
        std::sort(record.Segments.begin(), record.Segments.end(),
                  [&distanceOf](const SegmentEntry& a, const SegmentEntry& c) { return distanceOf(a) < distanceOf(c); });
        // One mapping serves all segments of the buffer and ends with this loop pass.
        const SourceIndices source(sourceIndexBuffer(b));
        for (const SegmentEntry& entry : record.Segments) {
            write = copySegmentIndices(write, *entry.second, source);
            record.WrittenOrder.push_back(entry.first);
        }
        // Two copies are kept: WrittenOrder matches the layout in the index buffer for drawing one
        // by one, WrittenIds is sorted for the set comparison.
        record.WrittenIds = record.WrittenOrder;
        std::sort(record.WrittenIds.begin(), record.WrittenIds.end());
    }
    // From here on the buffer just filled is m_select ^ 1, which is the one drawBuffer reads.
    m_select ^= 1;
    if (start)
        target->unmap();
}

template <class TTraits>
video::IBuffer* CSegmentedMeshSceneNode<TTraits>::sourceIndexBuffer(std::uint32_t buffer) const
{
    const boost::intrusive_ptr<CMeshBuffer> meshBuffer = m_mesh->getMeshBuffer(buffer);
    return meshBuffer ? meshBuffer->PrimitiveStream.IndexBuffer.get() : nullptr;
}

template <class TTraits>
CSegmentedMeshSceneNode<TTraits>::SourceIndices::SourceIndices(video::IBuffer* source)
    : m_buffer(source), m_size(source ? source->getSize() : 0)
{
    // The data pointer stays null for a missing or empty source; copySegmentIndices then writes
    // zeros.
    if (m_size)
        m_data = static_cast<const std::uint8_t*>(source->map(kMapRead, 0, m_size));
}

template <class TTraits>
CSegmentedMeshSceneNode<TTraits>::SourceIndices::~SourceIndices()
{
    // Only a mapping that succeeded is undone.
    if (m_data)
        m_buffer->unmap();
}

template <class TTraits>
std::uint8_t* CSegmentedMeshSceneNode<TTraits>::copySegmentIndices(std::uint8_t* destination, const Segment& segment,
                                                                   const SourceIndices& source)
{
    // The write position advances by the full length even if the source is too short, so the
    // offsets and index counts worked out elsewhere still match the buffer.
    const std::uint32_t bytes = IndexBytesOf(segment);
    if (!bytes)
        return destination;
    // Computed in 64 bits, because doubling a first index of 0x80000000 would wrap to 0 in 32
    // bits.
    const std::uint64_t first = std::uint64_t(segment.FirstIndex) * 2;
    const std::uint32_t size = source.size();
    // With a source of 100 bytes and a range from 45 to 55, 20 bytes are wanted from byte 90 and
    // 10 are available. Where asserts are compiled out, the other 10 become zeros.
    const std::uint32_t available = first < size ? static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, size - first)) : 0;
    assert(available == bytes && "segment range beyond its index buffer");
    std::uint32_t copied = 0;
    if (available && source.data()) {
        std::memcpy(destination, source.data() + first, available);
        copied = available;
    }
    // Fills the rest with index 0, so the draw does not read leftover bytes from the mapped range.
    std::memset(destination + copied, 0, bytes - copied);
    return destination + bytes;
}

template <class TTraits>
std::pair<boost::intrusive_ptr<video::CMaterial>, boost::intrusive_ptr<video::CMaterialVertexAttributeMap>>
CSegmentedMeshSceneNode<TTraits>::getBufferMaterial(std::uint32_t buffer) const
{
    return {m_mesh->getMaterial(buffer), m_mesh->getMaterialVertexAttributeMap(buffer)};
}

template <class TTraits>
void CSegmentedMeshSceneNode<TTraits>::drawBuffer(std::uint32_t b)
{
    BufferRecord& record = m_records[b];
    // A record from an earlier tick describes segments that are not visible now.
    if (record.FrameStamp != os::Timer::TickCount || record.Segments.empty())
        return;
    // Nothing of this buffer is in the index buffer (it could not be mapped):
    // its range would hold another frame's indices.
    if (record.WrittenOrder.empty())
        return;
    video::SScopedDriverFeature noBatching(m_driver.get(), video::IVideoDriver::EVDF_BATCHING, false);
    const boost::intrusive_ptr<CMeshBuffer> meshBuffer = m_mesh->getMeshBuffer(b);
    if (meshBuffer && meshBuffer->VertexStreams) {
        const auto material = getBufferMaterial(b);
        // A copy, so replacing the index buffer and the offset leaves the mesh buffer's own stream
        // untouched.
        video::CPrimitiveStream primitives = meshBuffer->PrimitiveStream;
        primitives.IndexBuffer = m_indexBuffers[m_select ^ 1];
        primitives.IndexOffset = record.IndexOffset;
        if (!m_mesh->getInstancingCapacity(b)) {
            m_driver->setMaterial(material.first, material.second);
            // The segments lie side by side, so one draw covers them all: 1200 bytes make 600
            // indices.
            primitives.IndexCount = record.IndexBytes / 2;
            m_driver->drawPrimitives(*meshBuffer->VertexStreams, primitives);
        } else {
            // One draw per segment, in the order the index buffer holds them.
            for (const std::uint32_t id : record.WrittenOrder) {
                const Segment* segment = m_mesh->getSegment(id);
                if (!segment)
                    continue;
                // Each draw holds a single segment, so its position within the draw is 0. The
                // proxy renders before the material is set.
                m_segmentPosition = 0;
                if (segment->InstancingProxy)
                    segment->InstancingProxy->render(segment->RenderId);
                m_driver->setMaterial(material.first, material.second);
                primitives.IndexCount = IndexBytesOf(*segment) / 2;
                m_driver->drawPrimitives(*meshBuffer->VertexStreams, primitives);
                // Steps over the bytes copySegmentIndices wrote for this segment, so the next draw
                // starts at its own indices.
                primitives.IndexOffset += IndexBytesOf(*segment);
            }
        }
    }
    // Stored even if the mesh buffer had no vertex streams to draw; otherwise visibleSetChanged
    // would ask for a rebuild on each tick.
    record.DrawnSignature = record.Signature;
    record.DrawnCount = static_cast<std::uint32_t>(record.Segments.size());
}

// Draws the whole collection with one call, in the order in which render collected it, which is
// the order of the render list.
template <class TTraits>
void CSegmentedMeshSceneNode<TTraits>::flushSortedSegments(std::uint32_t b)
{
    const boost::intrusive_ptr<CMeshBuffer> meshBuffer = m_mesh->getMeshBuffer(b);
    if (m_collectedBytes && meshBuffer && meshBuffer->VertexStreams && m_sortedIndexBuffer) {
        video::SScopedDriverFeature noBatching(m_driver.get(), video::IVideoDriver::EVDF_BATCHING, false);
        const auto material = getBufferMaterial(b);
        if (auto* scratch = static_cast<std::uint8_t*>(core::allocProcessBuffer(m_collectedBytes))) {
            // The buffer is given the scratch block before the block is filled; the loop below
            // writes the indices into it ahead of the draw.
            m_sortedIndexBuffer->reset(m_collectedBytes, scratch, false);
            std::uint8_t* write = scratch;
            std::uint32_t position = 0;
            {
                // The inner scope ends the mapping of the source indices before the draw is
                // issued.
                const SourceIndices source(meshBuffer->PrimitiveStream.IndexBuffer.get());
                for (const SegmentEntry& entry : m_collected) {
                    // Counts within this flush, so the third segment has position 2. It is set
                    // before the proxy renders.
                    m_segmentPosition = position++;
                    if (entry.second->InstancingProxy)
                        entry.second->InstancingProxy->render(entry.second->RenderId);
                    write = copySegmentIndices(write, *entry.second, source);
                }
            }
            m_driver->setMaterial(material.first, material.second);
            video::CPrimitiveStream primitives = meshBuffer->PrimitiveStream;
            primitives.IndexBuffer = m_sortedIndexBuffer;
            primitives.IndexOffset = 0;
            primitives.IndexCount = m_collectedBytes / 2;
            m_driver->drawPrimitives(*meshBuffer->VertexStreams, primitives);
            // The scratch block goes back now: the buffer must not keep it.
            m_sortedIndexBuffer->reset(0, nullptr, false);
            core::releaseProcessBuffer(scratch);
        }
    }
    // Runs even when nothing could be drawn, so these segments do not leak into the next
    // collection.
    clearCollection();
}

template <class TTraits>
void CSegmentedMeshSceneNode<TTraits>::clearCollection()
{
    m_collected.clear();
    m_collectedBytes = 0;
    // With no current buffer, the next transparent segment counts as a buffer change and fetches
    // its flush count.
    m_currentBuffer = NoBuffer;
}

template <class TTraits>
const core::aabbox3df& CSegmentedMeshSceneNode<TTraits>::getBoundingBox(std::uint32_t) const
{
    // The segment id is ignored: the answer is the box of the whole mesh.
    return m_mesh->getBoundingBox();
}

template <class TTraits>
const core::aabbox3df& CSegmentedMeshSceneNode<TTraits>::getTransformedBoundingBox(std::uint32_t)
{
    // No transformation is applied; the mesh box is returned as stored.
    return m_mesh->getBoundingBox();
}

template <class TTraits>
void CSegmentedMeshSceneNode<TTraits>::getTransformedBoundingBoxTo(std::uint32_t segment, core::aabbox3df& out)
{
    const Segment* found = m_mesh->getSegment(segment);
    if (found && found->Box) {
        out = *found->Box;
        return;
    }
    // An unknown segment or one without a box gives an inverted box, minimum above maximum, which
    // BatchSegmentGroup::MergeBounds treats as empty.
    const float big = std::numeric_limits<float>::max();
    out = core::aabbox3df(big, big, big, -big, -big, -big);
}

template <class TTraits>
void CSegmentedMeshSceneNode<TTraits>::registerNode(ICullingDataConsumer& consumer)
{
    // The table can have gaps, so each id is checked before it is handed on. The consumer gets the
    // segment id, the same kind of id that onRegisterSceneNode takes.
    for (std::uint32_t id = 0; id < m_mesh->getSegmentTableSize(); ++id) {
        const Segment* segment = m_mesh->getSegment(id);
        if (segment && (segment->Flags & 1))
            consumer.process(this, id);
    }
}

template <class TTraits>
boost::intrusive_ptr<video::CMaterial> CSegmentedMeshSceneNode<TTraits>::getMaterial(std::uint32_t index) const
{
    return m_mesh->getMaterial(index);
}

template <class TTraits>
std::uint32_t CSegmentedMeshSceneNode<TTraits>::getMaterialCount() const
{
    // One material per mesh buffer, so the index given to getMaterial is a buffer index, not a
    // segment id.
    return m_mesh->getMeshBufferCount();
}

// The room batch's instance: the game's extra data over the engine's segment.
template class CSegmentedMeshSceneNode<SBatchSceneNodeTraits<
    BatchSegmentExtraData, SSegmentExtraDataHandlingPolicy<BatchSegmentExtraData, SBatchMeshSegmentInternal>>>;

} // namespace zanith::scene
