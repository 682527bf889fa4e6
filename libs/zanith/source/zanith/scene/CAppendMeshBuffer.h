#pragma once

#include "zanith/scene/CMeshBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith::scene {

// A mesh buffer that batching appends vertices and indices to. It starts
// without index buffer or index type, as a triangle list, with flag byte 1.
class CAppendMeshBuffer : public CMeshBuffer
{
public:
    CAppendMeshBuffer()
    {
        PrimitiveStream.IndexType = video::EIT_NONE;
        PrimitiveStream.PrimitiveType = video::EPT_TRIANGLES;
        Flag = 1;
    }
    // The driver's batch buffer: a vertex buffer and an index buffer of the
    // given byte capacities made by the driver, each owning zeroed storage of
    // its capacity; vertex streams for the mask (no layout yet, stride 1) and
    // indices of indexType.
    CAppendMeshBuffer(std::uint32_t vertexCapacity, std::uint32_t indexCapacity, video::IVideoDriver* driver,
                      std::uint32_t usage, std::uint32_t attributeMask, std::uint16_t indexType);

    // Writes the stride into every stream that the vertex layout uses, then into
    // vertexStride.
    void setVertexStride(std::uint16_t stride);

    // Forgets the appended data; capacities, stride and streams stay.
    void resetUsedBytes()
    {
        vertexBytesUsed = 0;
        indexBytesUsed = 0;
    }

    std::uint32_t vertexBytesUsed = 0;
    std::uint32_t indexBytesUsed = 0;
    std::uint32_t vertexStride = 1;
    std::uint32_t vertexCapacity = 0;
    std::uint32_t indexCapacity = 0;
    // Bytes per index: 1, 2 or 4 for index types 0, 1, 2.
    std::uint32_t indexSize = 2;
    // An open mapping of the buffers; the driver sets both to 0 when it
    // draws the batch.
    std::uint32_t mappingState[2] = {0, 0};
    boost::intrusive_ptr<video::IBuffer> vertexBuffer;
    // Indices of the stream records that the vertex layout set up, in setup order.
    std::vector<std::uint8_t> usedStreams;
};

} // namespace zanith::scene
