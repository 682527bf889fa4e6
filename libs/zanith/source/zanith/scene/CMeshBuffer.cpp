/*
 * Turns one primitive of a geometry block into a drawable mesh buffer, sharing driver buffers
 * through the block's side table. createFromGeometry works in two stages: under a static lock it
 * reads the record, finds or creates the index and vertex buffers and collects the stream sources;
 * after the lock is released it builds the primitive stream and the vertex descriptors from those
 * local results. The remaining methods look after the attachment and the driver binding, each with
 * an ownership flag that decides who deletes it.
 */
#include "zanith/scene/CMeshBuffer.h"

#include "zanith/os/Printer.h"
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/scene/CGeometryBlockReader.h"
#include "zanith/video/CDriverBinding.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>

namespace zanith {
namespace scene {

// One lock serves the geometries of all blocks, covering both their side tables and their bytes.
brum::SpinLock CMeshBuffer::ResFileSharedContentLock;

namespace {

// Engine primitive types of the geometry's primitive kinds.
const std::uint16_t KindTypes[5] = {video::EPT_TRIANGLES, video::EPT_TRIANGLE_STRIP, video::EPT_LINES,
                                    video::EPT_LINE_STRIP, video::EPT_LINE_LOOP};

// A shared buffer still held when its image goes away takes a copy of its data.
void detachBuffer(IReferenceCounted* object)
{
    // The shared buffers are created with client data pointing into the geometry block, so one
    // that outlives the block needs its own copy. Other kinds of object are passed over.
    if (auto* buffer = dynamic_cast<video::IBuffer*>(object))
        buffer->ownClientData();
}

video::IBuffer* slotBuffer(res::CRuntimeSlots& slots, const void* key, std::uint32_t kind)
{
    // Null for an empty slot and also for an object that is not a buffer; the caller then creates
    // one.
    return dynamic_cast<video::IBuffer*>(slots.get(key, kind).get());
}

// Releases the lock on each of the early returns in the locked part of createFromGeometry.
struct SLockGuard
{
    explicit SLockGuard(brum::SpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~SLockGuard() { m_lock.Unlock(); }
    SLockGuard(const SLockGuard&) = delete;
    SLockGuard& operator=(const SLockGuard&) = delete;
    brum::SpinLock& m_lock;
};

// The streams of a record: attribute, the record byte that names its source,
// and the chain it ends (a chain stops at its first absent member).
struct SChainMember
{
    std::uint8_t attribute;
    std::uint8_t recordByte;
    std::uint8_t chain;
};
// The order matters twice: descriptors are written in it and must come out in ascending attribute
// order, and the decode step at the end of createFromGeometry relies on position and the four
// texture coordinates being the first five entries.
const SChainMember StreamOrder[] = {
    {video::EVA_POSITION, SGeometryBlock::EPA_POSITION, 0},
    {video::EVA_TEXCOORD0, SGeometryBlock::EPA_TEXCOORD0, 1},
    {video::EVA_TEXCOORD0 + 1, SGeometryBlock::EPA_TEXCOORD0 + 1, 1},
    {video::EVA_TEXCOORD0 + 2, SGeometryBlock::EPA_TEXCOORD0 + 2, 1},
    {video::EVA_TEXCOORD0 + 3, SGeometryBlock::EPA_TEXCOORD0 + 3, 1},
    {video::EVA_NORMAL, SGeometryBlock::EPA_NORMAL, 2},
    {video::EVA_COLOR0, SGeometryBlock::EPA_COLOR0, 3},
    {video::EVA_COLOR1, SGeometryBlock::EPA_COLOR1, 4},
    {video::EVA_TANGENT0, SGeometryBlock::EPA_TANGENT0, 5},
    {video::EVA_TANGENT0 + 1, SGeometryBlock::EPA_TANGENT0 + 1, 5},
    {video::EVA_TANGENT0 + 2, SGeometryBlock::EPA_TANGENT0 + 2, 5},
    {video::EVA_TANGENT0 + 3, SGeometryBlock::EPA_TANGENT0 + 3, 5},
    {video::EVA_BINORMAL0, SGeometryBlock::EPA_BINORMAL0, 6},
    {video::EVA_BINORMAL0 + 1, SGeometryBlock::EPA_BINORMAL0 + 1, 6},
    {video::EVA_BINORMAL0 + 2, SGeometryBlock::EPA_BINORMAL0 + 2, 6},
    {video::EVA_BINORMAL0 + 3, SGeometryBlock::EPA_BINORMAL0 + 3, 6},
    {video::EVA_SKIN_WEIGHTS, SGeometryBlock::EPA_SKIN_WEIGHTS, 7},
    {video::EVA_SKIN_INDICES, SGeometryBlock::EPA_SKIN_INDICES, 8},
};

} // namespace

boost::intrusive_ptr<CMeshBuffer> CMeshBuffer::createFromGeometry(video::IVideoDriver* driver,
                                                                  const SGeometryBlock& geometry,
                                                                  std::uint32_t primitiveIndex,
                                                                  const SBufferUsage& vertexUsage,
                                                                  const SBufferUsage& indexUsage,
                                                                  std::uint32_t extraStreamFlags)
{
    if (!driver || !geometry.Slots) {
        os::Printer::log("Geometry refused: no driver or no side table", 3);
        return nullptr;
    }
    CGeometryBlockReader reader(geometry);
    CGeometryBlockReader::SPrimitive p;
    boost::intrusive_ptr<video::IBuffer> vertexBuffer;
    boost::intrusive_ptr<video::IBuffer> indexBuffer;
    // Runs parallel to StreamOrder; an entry is meaningful only when its attribute's bit is set in
    // mask.
    CGeometryBlockReader::SSource sources[sizeof StreamOrder / sizeof StreamOrder[0]];
    std::uint32_t mask = 0;
    {
        // The block is read under the lock too: the first mesh buffer of a
        // geometry may be rewriting its arrays on another thread.
        SLockGuard lock(ResFileSharedContentLock);
        if (!reader.readHeader() || !reader.readPrimitive(primitiveIndex, p))
            return nullptr;

        res::CRuntimeSlots& slots = *geometry.Slots;
        // Index buffers are keyed by record and the vertex buffer by block, so the primitives of
        // one geometry share their vertices while each record has its own indices.
        indexBuffer = slotBuffer(slots, reader.getRecordKey(p), res::ERS_GROUP_INDEX_BUFFER);
        if (!indexBuffer) {
            video::IBuffer::SCreationParameters c;
            c.Type = video::EBT_INDEX;
            c.Usage = indexUsage.Usage;
            c.Size = p.IndexCount * p.IndexSize;
            // Points into the block itself; nothing is copied here.
            c.ClientData = const_cast<void*>(reader.getIndexData(p));
            c.InitialState = 0;
            c.HostBufferCount = 1;
            indexBuffer = driver->createBuffer(c);
            if (!indexBuffer)
                return nullptr;
            // Stored while the lock is still held, so a second thread asking for this record finds
            // the buffer instead of creating another.
            slots.set(reader.getRecordKey(p), res::ERS_GROUP_INDEX_BUFFER, indexBuffer, detachBuffer);
        } else {
            // The latest caller's usage wins, also for mesh buffers that already share this
            // buffer.
            indexBuffer->setUsage(static_cast<std::uint8_t>(indexUsage.Usage));
        }
        if (indexUsage.Bind)
            indexBuffer->bind(indexUsage.BindValue);

        std::uint64_t dataSize = 0;
        vertexBuffer = slotBuffer(slots, reader.getBlockKey(), res::ERS_MESH_VERTEX_BUFFER);
        if (vertexBuffer) {
            vertexBuffer->setUsage(static_cast<std::uint8_t>(vertexUsage.Usage));
            if (driver->TangentStripping)
                reader.clearTangents(p);
            // Taken from the buffer and not from the block, since stripping may have made the two
            // sizes differ when the buffer was created.
            dataSize = vertexBuffer->getSize();
        } else {
            dataSize = reader.getDataSize();
            // Must come before the buffer is created, which reads the same bytes and takes its
            // size from dataSize.
            if (driver->TangentStripping && !reader.stripTangents(p, dataSize))
                return nullptr;
            video::IBuffer::SCreationParameters c;
            c.Type = video::EBT_VERTEX;
            c.Usage = vertexUsage.Usage;
            c.Size = static_cast<std::uint32_t>(dataSize);
            c.ClientData = reader.getVertexData();
            c.InitialState = 0;
            c.HostBufferCount = 1;
            vertexBuffer = driver->createBuffer(c);
            if (!vertexBuffer)
                return nullptr;
            slots.set(reader.getBlockKey(), res::ERS_MESH_VERTEX_BUFFER, vertexBuffer, detachBuffer);
        }
        if (vertexUsage.Bind)
            vertexBuffer->bind(vertexUsage.BindValue);
        // The record bytes may have been rewritten above: its indices are
        // checked again against the bytes the index buffer reads.
        if (!reader.readPrimitive(primitiveIndex, p) ||
            std::uint64_t(p.IndexCount) * p.IndexSize > indexBuffer->getSize())
            return nullptr;

        // One bit per chain. If the second texture coordinate is absent, bit 1 is set and the
        // third and fourth are skipped even when the record names them.
        std::uint32_t stoppedChains = 0;
        for (std::size_t i = 0; i < sizeof StreamOrder / sizeof StreamOrder[0]; ++i) {
            const SChainMember& m = StreamOrder[i];
            if (stoppedChains & (1u << m.chain))
                continue;
            const std::uint8_t source = reader.getSourceIndex(p, m.recordByte);
            // 0xFF marks a stream the record does not have.
            if (source == 0xFF) {
                stoppedChains |= 1u << m.chain;
                continue;
            }
            // True for position and the four texture coordinates, the same five streams whose
            // decode tables are copied at the end.
            const bool decoded = m.attribute <= video::EVA_TEXCOORD0 + 3;
            // Checked up to the largest vertex used; one bad source refuses the whole primitive.
            if (!reader.readSource(source, dataSize, p.Largest, decoded, sources[i]))
                return nullptr;
            mask |= 1u << m.attribute;
        }
    }

    // Only local results and held references are used from here on, so the lock is no longer
    // needed.
    boost::intrusive_ptr<CMeshBuffer> result(new CMeshBuffer());
    video::CPrimitiveStream& stream = result->PrimitiveStream;
    stream.IndexBuffer = indexBuffer;
    stream.IndexOffset = 0;
    stream.IndexCount = p.IndexCount;
    stream.VertexStart = 0;
    // Exclusive end, counted from the smallest vertex used: vertices 100 to 149 give 50.
    stream.VertexEnd = p.Largest - p.Smallest + 1;
    stream.IndexType = p.IndexSize == 2 ? video::EIT_16BIT : video::EIT_32BIT;
    // The table has five entries, so the kind must lie between 0 and 4.
    stream.PrimitiveType = KindTypes[p.Kind];
    result->Flag = 0;

    // One descriptor per attribute of the mask, in attribute order; index 0 of
    // the stream addresses the smallest vertex the record uses.
    video::SVertexStreamDesc records[video::EVA_COUNT];
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < sizeof StreamOrder / sizeof StreamOrder[0]; ++i) {
        if (!(mask & (1u << StreamOrder[i].attribute)))
            continue;
        const CGeometryBlockReader::SSource& s = sources[i];
        video::SVertexStreamDesc& d = records[count++];
        d.buffer = vertexBuffer;
        // With a source offset of 12, a stride of 32 and a smallest vertex of 100, the stream
        // starts at byte 3212.
        d.offset = s.Offset + p.Smallest * s.Stride;
        // The value type sits in the upper 16 bits of the format: 0x00050000 gives 5.
        d.valueType = s.Format >> 16;
        d.componentCount = static_cast<std::uint16_t>(s.Components);
        d.stride = static_cast<std::uint16_t>(s.Stride);
    }
    // The extra flags take part in the allocation only; setStreams gets the plain mask, because
    // records holds no descriptors for them.
    boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(mask | extraStreamFlags);
    streams->setStreams(records, mask, false);
    streams->vertexCount = stream.VertexEnd;
    for (std::uint32_t set = 0; set < 5; ++set) {
        const std::size_t i = set; // Position and TexCoord0 to 3 lead the order
        if (!(mask & (1u << StreamOrder[i].attribute)) || !sources[i].HasDecode)
            continue;
        // A set without a table is neither copied nor flagged, so a set flag bit means its six
        // floats were filled in.
        if (float* table = streams->getScaleOffset(set)) {
            std::copy(sources[i].Decode, sources[i].Decode + 6, table);
            // One bit per set, starting at 0x4: position gets 0x4 and the fourth texture
            // coordinate 0x40.
            streams->flags = static_cast<std::uint16_t>(streams->flags | (0x4u << set));
        }
    }
    result->VertexStreams = streams;
    return result;
}

CMeshBuffer::~CMeshBuffer()
{
    // A borrowed attachment is only forgotten, never deleted.
    if (Attachment && AttachmentOwned)
        delete Attachment;
    Attachment = nullptr;
    AttachmentOwned = true;
    if (DriverBindingOwned)
        delete DriverBinding;
}

void CMeshBuffer::replaceDriverBinding(video::CDriverBinding* binding)
{
    // Without this return, passing the current binding again would delete it and then store the
    // dangling pointer. The ownership flag also stays as it was.
    if (binding == DriverBinding)
        return;
    if (DriverBindingOwned)
        delete DriverBinding;
    DriverBinding = binding;
    // The mesh buffer owns the new binding even if the former one was borrowed.
    DriverBindingOwned = true;
}

boost::intrusive_ptr<CMeshBuffer> CMeshBuffer::copyWithOwnStreams(const CMeshBuffer& source)
{
    // The attachment and the driver binding are not carried over, so the copy starts with the
    // defaults and two mesh buffers never delete the same object.
    boost::intrusive_ptr<CMeshBuffer> copy(new CMeshBuffer());
    if (source.VertexStreams)
        copy->VertexStreams = video::CVertexStreams::clone(*source.VertexStreams);
    // Plain assignment, unlike the cloned vertex streams: the copy draws from the same index
    // buffer.
    copy->PrimitiveStream = source.PrimitiveStream;
    copy->Flag = source.Flag;
    return copy;
}

std::uint32_t CMeshBuffer::forwardToAttachment(std::uint32_t a, std::uint32_t b)
{
    // A caller cannot tell a missing attachment from one that answers 0.
    return Attachment ? Attachment->onForward(a, b) : 0;
}

} // namespace scene
} // namespace zanith
