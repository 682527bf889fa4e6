#include "zanith/scene/CAppendMeshBuffer.h"

#include "Memory/CustomAlloc.h"
#include "zanith/video/IVideoDriver.h"

#include <cstring>

namespace zanith::scene {

namespace {

boost::intrusive_ptr<video::IBuffer> makeBuffer(video::IVideoDriver* driver, video::E_BUFFER_TYPE type,
                                                std::uint32_t usage, std::uint32_t capacity)
{
    video::IBuffer::SCreationParameters p;
    p.Type = type;
    p.Usage = usage;
    p.Size = 0;
    boost::intrusive_ptr<video::IBuffer> buffer = driver ? driver->createBuffer(p) : nullptr;
    if (buffer && capacity) {
        void* block = ZanithAlloc(capacity, 0);
        if (block) {
            std::memset(block, 0, capacity);
            buffer->reset(capacity, block, true);
        }
    }
    return buffer;
}

} // namespace

CAppendMeshBuffer::CAppendMeshBuffer(std::uint32_t vertexCapacityBytes, std::uint32_t indexCapacityBytes,
                                     video::IVideoDriver* driver, std::uint32_t usage, std::uint32_t attributeMask,
                                     std::uint16_t indexType)
    : CAppendMeshBuffer()
{
    VertexStreams = video::CVertexStreams::allocate(attributeMask);
    vertexCapacity = vertexCapacityBytes;
    indexCapacity = indexCapacityBytes;
    indexSize = indexType == video::EIT_8BIT ? 1 : indexType == video::EIT_32BIT ? 4 : 2;
    vertexBuffer = makeBuffer(driver, video::EBT_VERTEX, usage, vertexCapacity);
    PrimitiveStream.IndexBuffer = makeBuffer(driver, video::EBT_INDEX, usage, indexCapacity);
    PrimitiveStream.IndexType = indexType;
    PrimitiveStream.IndexOffset = 0;
    PrimitiveStream.IndexCount = 0;
    PrimitiveStream.VertexStart = 0;
    PrimitiveStream.VertexEnd = 0;
}

void CAppendMeshBuffer::setVertexStride(std::uint16_t stride)
{
    if (VertexStreams) {
        std::vector<video::SVertexStream>& streams = VertexStreams->streams;
        for (std::uint8_t index : usedStreams)
            if (index < streams.size())
                streams[index].stride = stride;
    }
    vertexStride = stride;
}

} // namespace zanith::scene
