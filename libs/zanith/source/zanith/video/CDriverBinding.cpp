/*
 * Lays vertex attributes out interleaved in one buffer and ties that buffer to the stream records
 * that describe them. The free functions work on the records picked by an attribute mask: they
 * compute offsets, attach a buffer or take it away. compile chooses or creates the buffer, gives
 * it enough room and attaches it; update later attaches the same buffer again, provided the
 * request fits what compile recorded. Offsets are computed before the buffer is attached, because
 * attaching adds its delta to the offset already there.
 */
#include "zanith/video/CDriverBinding.h"

#include "Memory/CustomAlloc.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IVideoDriver.h"

#include <cstring>
#include <limits>

namespace zanith {
namespace video {

namespace {

using Inspect = detail::SVertexAttributeTypeInspection;

// The range test comes first because shifting a 32-bit value by 32 or more is undefined; such ids
// match no mask.
bool inMask(const SVertexStream& s, std::uint32_t mask) { return s.attributeId < 32 && (mask & (1u << s.attributeId)); }

// Usage bits apart from read and write access.
constexpr std::uint32_t UsageWithoutAccess = ~std::uint32_t(EBU_READ | EBU_WRITE);

} // namespace

std::uint16_t computeStreamLayout(std::uint32_t mask, CVertexStreams& streams)
{
    std::uint16_t offset = 0;
    for (SVertexStream& s : streams.streams) {
        if (!mask)
            break;
        if (!inMask(s, mask))
            continue;
        // Three components of a 4-byte type followed by two more give offsets 0 and 12 and a
        // stride of 20. An unknown value type takes no room.
        s.offset = offset;
        const std::uint32_t size = s.valueType < EVAVT_COUNT ? Inspect::ValueTypeSize[s.valueType] : 0;
        offset = static_cast<std::uint16_t>(offset + s.componentCount * size);
        // A served attribute leaves the mask, so a second record with the same id is passed over
        // and the loop can end early.
        mask &= ~(1u << s.attributeId);
    }
    return offset;
}

void setStreamsBuffer(const boost::intrusive_ptr<IBuffer>& buffer, std::uint16_t stride, std::uint32_t offsetDelta,
                      std::uint32_t mask, CVertexStreams& streams)
{
    for (SVertexStream& s : streams.streams) {
        if (!mask)
            break;
        if (!inMask(s, mask))
            continue;
        s.buffer = buffer;
        streams.updateSingleBufferFlag(true);
        s.stride = stride;
        s.offset += offsetDelta;
        mask &= ~(1u << s.attributeId);
    }
}

// Unlike the layout loop this keeps the mask whole, so each matching record loses its buffer. Only
// the first one's reference is handed back, and offsets stay as they were.
boost::intrusive_ptr<IBuffer> detachStreamsBuffer(std::uint32_t mask, CVertexStreams& streams)
{
    boost::intrusive_ptr<IBuffer> result;
    bool found = false;
    for (SVertexStream& s : streams.streams) {
        if (!inMask(s, mask))
            continue;
        if (!found) {
            result = std::move(s.buffer);
            found = true;
        }
        s.buffer.reset();
        s.stride = 0;
        streams.updateSingleBufferFlag(true);
    }
    return result;
}

void releaseStreamsBuffer(CVertexStreams* streams, std::uint32_t mask)
{
    if (!streams || !mask)
        return;
    if (boost::intrusive_ptr<IBuffer> buffer = detachStreamsBuffer(mask, *streams))
        buffer->reset(0, nullptr, true);
}

// m_driver is a plain pointer, so a binding that still has a buffer must go before its driver
// does. After reset() the driver is not called.
CDriverBinding::~CDriverBinding()
{
    if (m_buffer && m_driver)
        m_driver->storeCompileData(1, nullptr, 0, this);
}

void* CDriverBinding::allocateBlock(std::uint64_t size)
{
    void* block = ZanithAlloc(static_cast<std::size_t>(size), 0);
    if (block)
        std::memset(block, 0, static_cast<std::size_t>(size));
    return block;
}

// The vertex count and mask are recorded only on success. A failure after the buffer was chosen
// can leave a new m_buffer and recomputed stream offsets behind.
std::uint32_t CDriverBinding::compile(std::uint32_t vertexCount, std::uint32_t mask, CVertexStreams& streams,
                                      std::uint32_t usage, std::uint32_t count, bool keepClientCopy,
                                      IBuffer* givenBuffer)
{
    if ((usage & 7) == EBU_NONE) {
        // Such a buffer lives in its client copy only.
        keepClientCopy = true;
        // Set before the test below, so a count of 0 does not stop a compile with usage None.
        count = 1;
    }
    if (!vertexCount || !mask || !count)
        return ECS_NOTHING;

    if (givenBuffer) {
        m_buffer = givenBuffer;
    } else if (m_buffer && m_buffer->getHostBufferCount() == count) {
        // A change in read or write access alone does not trigger changeUsage.
        if ((m_buffer->getUsage() & UsageWithoutAccess) != (usage & UsageWithoutAccess))
            m_buffer->changeUsage(static_cast<std::uint8_t>(usage));
    } else {
        IBuffer::SCreationParameters parameters;
        parameters.Type = EBT_VERTEX;
        parameters.Usage = usage;
        parameters.Size = 0;
        parameters.ClientData = nullptr;
        parameters.InitialState = IBuffer::EBS_OWNS_CLIENT_DATA;
        parameters.HostBufferCount = static_cast<std::uint8_t>(count);
        boost::intrusive_ptr<IBuffer> created = m_driver ? m_driver->createBuffer(parameters) : nullptr;
        if (!created)
            return ECS_NOTHING;
        m_buffer = std::move(created);
    }

    const std::uint16_t stride = computeStreamLayout(mask, streams);
    // Computed wide: a wrapped size would give a buffer smaller than the
    // streams describe.
    const std::uint64_t size = std::uint64_t(vertexCount) * stride;
    // For example, 134217728 vertices of 32 bytes need 4294967296 bytes, which 32 bits would wrap
    // to 0.
    if (size > std::numeric_limits<std::uint32_t>::max())
        return ECS_NOTHING;
    const std::uint32_t bytes = static_cast<std::uint32_t>(size);

    IBuffer& buffer = *m_buffer;
    const auto bindForUpload = [&buffer]() {
        // Waits for the graphics thread and uploads through a mapping.
        buffer.bind(6, 0);
        return (buffer.getState() & IBuffer::EBS_HOST_FAILED) == 0;
    };
    const auto resetWithBlock = [&buffer, bytes]() {
        void* block = allocateBlock(bytes);
        if (!block)
            return false;
        buffer.reset(bytes, block, true);
        return true;
    };
    // A buffer that is large enough is never shrunk: with 4000 bytes, 100 vertices of 32 bytes
    // (3200) reuse it, while 200 (6400) reset it to the new size. With a client copy wanted, an
    // existing one is kept with its contents, and a zeroed block is made only if there is none.
    if (bytes <= buffer.getSize()) {
        if (!keepClientCopy) {
            if (!bindForUpload())
                return ECS_NOTHING;
        } else if (!buffer.getClientData() && !resetWithBlock()) {
            return ECS_NOTHING;
        }
    } else if (keepClientCopy) {
        if (!resetWithBlock())
            return ECS_NOTHING;
    } else {
        buffer.reset(bytes, nullptr, true);
        if (!bindForUpload())
            return ECS_NOTHING;
    }

    setStreamsBuffer(m_buffer, stride, 0, mask, streams);
    m_vertexCount = vertexCount;
    m_attributeMask = mask;
    return ECS_DONE;
}

std::uint32_t CDriverBinding::update(std::uint32_t vertexCount, std::uint32_t mask, CVertexStreams& streams)
{
    if (!m_buffer)
        return ECS_NO_BUFFER;
    // Fewer vertices than compiled are accepted, as they fit the same buffer; the mask must be
    // equal because it decides offsets and stride.
    if (vertexCount > m_vertexCount || mask != m_attributeMask)
        return ECS_MISMATCH;
    if (vertexCount && mask) {
        const boost::intrusive_ptr<IBuffer> held = m_buffer;
        m_stride = computeStreamLayout(mask, streams);
        setStreamsBuffer(held, m_stride, 0, mask, streams);
    }
    return ECS_DONE;
}

// Drops only the binding's own reference; streams that point at the buffer keep theirs.
void CDriverBinding::reset()
{
    m_buffer.reset();
    m_vertexCount = 0;
    m_attributeMask = 0;
    m_stride = 0;
}

} // namespace video
} // namespace zanith
