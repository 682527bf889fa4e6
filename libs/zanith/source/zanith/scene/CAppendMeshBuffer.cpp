/*
 * Prepares one vertex and one index buffer for piecewise appending and keeps the vertex layout
 * that describes them. The constructor makes the buffers and the primitive stream, addAttribute
 * then ties stream records to the vertex buffer, and setStride completes them. The list of
 * declared attributes links these steps: setStride and clearAttributes touch only the records
 * named in it. An attribute added after setStride therefore needs another setStride call.
 */
#include "zanith/scene/CAppendMeshBuffer.h"

#include "Memory/CustomAlloc.h"
#include "zanith/os/Printer.h"
#include "zanith/video/IVideoDriver.h"

#include <cstring>

namespace zanith::scene {

namespace {

// The binding target the batch buffers are bound with.
constexpr std::uint32_t BindTarget = 6;

void* zeroedBlock(std::uint32_t size)
{
    // Asks for at least one byte, so a null result means the allocation failed, even for size 0.
    void* block = ZanithAlloc(size ? size : 1, 0);
    if (block)
        std::memset(block, 0, size);
    return block;
}

// Probes by mapping the whole range and unmapping it at once; nothing is written.
bool canMap(video::IBuffer& buffer, std::uint32_t size)
{
    void* pointer = buffer.map(0, 0, size);
    if (!pointer)
        return false;
    buffer.unmap();
    return true;
}

} // namespace

CAppendMeshBuffer::CAppendMeshBuffer(std::uint32_t vertexCapacityBytes, std::uint32_t indexCapacityBytes,
                                     video::IVideoDriver* driver, std::uint32_t usage, std::uint32_t attributeMask,
                                     std::uint16_t indexType)
    : vertexCapacity(vertexCapacityBytes), indexCapacity(indexCapacityBytes),
      indexSize(indexType == video::EIT_8BIT ? 1 : indexType == video::EIT_32BIT ? 4 : 2)
{
    VertexStreams = video::CVertexStreams::allocate(attributeMask);
    PrimitiveStream.PrimitiveType = video::EPT_TRIANGLES;
    // Remains EIT_NONE until the index buffer is attached below, where the real type is set.
    PrimitiveStream.IndexType = video::EIT_NONE;

    const auto make = [&](video::E_BUFFER_TYPE type, std::uint32_t capacity) {
        video::IBuffer::SCreationParameters p;
        p.Type = type;
        p.Usage = usage;
        p.Size = capacity;
        boost::intrusive_ptr<video::IBuffer> buffer = driver ? driver->createBuffer(p) : nullptr;
        if (!buffer)
            return buffer;
        buffer->bind(BindTarget);
        // Zero capacity skips the probe. If the fallback block cannot be allocated, the buffer is
        // still returned and clientCopy is left alone.
        if (capacity && !canMap(*buffer, capacity)) {
            if (void* block = zeroedBlock(capacity)) {
                buffer->reset(capacity, block, true);
                buffer->bind(BindTarget);
                // One flag serves both buffers, so it does not tell which of them fell back.
                clientCopy = 1;
            }
        }
        return buffer;
    };
    vertexBuffer = make(video::EBT_VERTEX, vertexCapacity);
    indexBuffer = make(video::EBT_INDEX, indexCapacity);
    // Construction goes on after the log line, so either pointer may stay null; resize tests each
    // one.
    if (!vertexBuffer || !indexBuffer)
        os::Printer::log("Append mesh buffer: the driver made no buffer", 3);

    PrimitiveStream.IndexBuffer = indexBuffer;
    PrimitiveStream.IndexType = indexType;
    PrimitiveStream.IndexOffset = 0;
    // The draw range starts empty; append and reset move only the byte counters, not these fields.
    PrimitiveStream.IndexCount = 0;
    PrimitiveStream.VertexStart = 0;
    PrimitiveStream.VertexEnd = 0;
}

CAppendMeshBuffer::~CAppendMeshBuffer()
{
    mappingState[0] = 0;
    mappingState[1] = 0;
    declaredAttributes.clear();
    // The index buffer is held twice, here and in the member, so both references are dropped.
    PrimitiveStream.IndexBuffer.reset();
    indexBuffer.reset();
    vertexBuffer.reset();
}

bool CAppendMeshBuffer::addAttribute(std::uint8_t attribute, std::uint32_t offset, std::uint16_t valueType,
                                     std::uint16_t componentCount)
{
    const std::uint32_t index = VertexStreams ? VertexStreams->findStream(attribute) : 0;
    // An index at or past the end is how findStream's result is recognised as no match.
    if (!VertexStreams || index >= VertexStreams->streams.size()) {
        os::Printer::logf(2, "Append mesh buffer: no stream for vertex attribute %u", unsigned(attribute));
        return false;
    }
    video::SVertexStream& record = VertexStreams->streams[index];
    record.buffer = vertexBuffer;
    record.offset = offset;
    record.valueType = valueType;
    record.componentCount = componentCount;
    record.stride = 0;
    VertexStreams->updateSingleBufferFlag(false);
    // Duplicates are not filtered: declaring an attribute twice overwrites its record and merely
    // repeats the work in later loops.
    declaredAttributes.push_back(attribute);
    return true;
}

void CAppendMeshBuffer::setStride(std::uint32_t newStride)
{
    if (VertexStreams) {
        for (std::uint8_t attribute : declaredAttributes) {
            const std::uint32_t index = VertexStreams->findStream(attribute);
            // Records store 16 bits while the member keeps 32, so the two agree only up to 65535.
            if (index < VertexStreams->streams.size())
                VertexStreams->streams[index].stride = static_cast<std::uint16_t>(newStride);
        }
    }
    stride = newStride;
}

void CAppendMeshBuffer::clearAttributes()
{
    // Runs before the early return, so the counters are cleared even without a layout.
    reset();
    if (declaredAttributes.empty())
        return;
    mappingState[0] = 0;
    mappingState[1] = 0;
    if (VertexStreams) {
        for (std::uint8_t attribute : declaredAttributes) {
            const std::uint32_t index = VertexStreams->findStream(attribute);
            // Only the buffer reference goes; offset, type and stride stay until addAttribute
            // rewrites them.
            if (index < VertexStreams->streams.size())
                VertexStreams->streams[index].buffer.reset();
        }
        VertexStreams->updateSingleBufferFlag(false);
    }
    declaredAttributes.clear();
}

// Old contents are replaced by zeroed blocks. The byte counters are not touched, and hasRoom keeps
// measuring against the capacities given at construction.
void CAppendMeshBuffer::resize(std::uint32_t vertexBytes, std::uint32_t indexBytes)
{
    mappingState[0] = 0;
    mappingState[1] = 0;
    if (vertexBuffer)
        vertexBuffer->reset(vertexBytes, zeroedBlock(vertexBytes), true);
    if (indexBuffer)
        indexBuffer->reset(indexBytes, zeroedBlock(indexBytes), true);
}

} // namespace zanith::scene
