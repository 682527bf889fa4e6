/*
 * Describes position, texture coordinate and colour as three interleaved attributes of a single
 * vertex buffer, then gives that buffer its zeroed memory.
 */
#include "graphics/ColouredQuadStreams.h"

#include <cstddef>
#include <cstring>

#include "Memory/CustomAlloc.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IVideoDriver.h"

boost::intrusive_ptr<zanith::video::CVertexStreams> CreateColouredQuadStreams(zanith::video::IVideoDriver* driver,
                                                                              std::uint32_t vertexCount)
{
    if (!driver)
        return nullptr;
    zanith::video::IBuffer::SCreationParameters parameters;
    parameters.Type = zanith::video::EBT_VERTEX;
    parameters.Usage = zanith::video::EBU_DYNAMIC;
    parameters.HostBufferCount = 1;
    const boost::intrusive_ptr<zanith::video::IBuffer> buffer = driver->createBuffer(parameters);
    boost::intrusive_ptr<zanith::video::CVertexStreams> streams = zanith::video::CVertexStreams::allocate(
        (1u << zanith::video::EVA_POSITION) | (1u << zanith::video::EVA_TEXCOORD0) | (1u << zanith::video::EVA_COLOR0));
    // Both objects are checked together; if just one was made, its intrusive pointer releases it
    // on return.
    if (!buffer || !streams)
        return nullptr;
    zanith::video::SVertexStreamDesc d[3];
    d[0].buffer = buffer;
    d[0].offset = offsetof(ColouredQuadVertex, position);
    d[0].valueType = zanith::video::EVAVT_FLOAT;
    d[0].componentCount = 3;
    d[0].stride = sizeof(ColouredQuadVertex);
    // Copying the first descriptor carries over the buffer, the float type and the stride, so just
    // the differences are set below.
    d[1] = d[0];
    d[1].offset = offsetof(ColouredQuadVertex, uv);
    d[1].componentCount = 2;
    d[2] = d[0];
    d[2].offset = offsetof(ColouredQuadVertex, colour);
    d[2].valueType = zanith::video::EVAVT_UBYTE;
    d[2].componentCount = 4;
    streams->setStreams(d, streams->attributeMask, false);
    streams->vertexCount = vertexCount;
    // The product is 32-bit: 4 vertices take 96 bytes, and counts above 178956970 would wrap.
    const std::uint32_t size = vertexCount * static_cast<std::uint32_t>(sizeof(ColouredQuadVertex));
    void* data = ZanithAlloc(size, 0);
    // Cleared before the buffer receives it, so vertices not yet written read as zero.
    std::memset(data, 0, size);
    buffer->reset(size, data, true);
    return streams;
}
