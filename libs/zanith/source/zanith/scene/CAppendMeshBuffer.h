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
    // Indices of the stream records that the vertex layout set up, in setup order.
    std::vector<std::uint8_t> usedStreams;
};

} // namespace zanith::scene
