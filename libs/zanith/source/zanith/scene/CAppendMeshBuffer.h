#pragma once

#include "zanith/scene/CMeshBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith::scene {

// A mesh buffer of fixed capacity that geometry is appended to piece by piece:
// one interleaved vertex buffer and one index buffer made up front, a vertex
// layout declared attribute by attribute, and counters of the bytes in use.
// Appenders ask hasRoom (or append) before they write, so the counters never
// pass the capacities.
class CAppendMeshBuffer : public CMeshBuffer
{
public:
    // Vertex streams for the attribute mask, a triangle list of indexType; the
    // vertex buffer (kind vertex) and index buffer (kind index) come from the
    // driver with the usage and capacities and are bound with target 6. A
    // buffer that cannot be mapped gets an owned, zeroed client block of its
    // capacity (when that is not 0) and sets clientCopy.
    CAppendMeshBuffer(std::uint32_t vertexCapacity, std::uint32_t indexCapacity, video::IVideoDriver* driver,
                      std::uint32_t usage, std::uint32_t attributeMask, std::uint16_t indexType);
    ~CAppendMeshBuffer() override;

    // Points the attribute's stream record at the vertex buffer (stride 0
    // until setStride) and declares it; false, with a log line, when the
    // streams have no record for the attribute.
    bool addAttribute(std::uint8_t attribute, std::uint32_t offset, std::uint16_t valueType,
                      std::uint16_t componentCount);
    // Writes the stride into every declared attribute's record and the field.
    void setStride(std::uint32_t stride);
    // Forgets the layout: mapping state dropped, counters 0, records detached.
    // Without declared attributes only the counters are reset.
    void clearAttributes();
    // Empties the buffer; the declared layout stays.
    void reset()
    {
        vertexBytesUsed = 0;
        indexBytesUsed = 0;
    }
    // New owned storage of these sizes for both buffers; the capacities stay.
    void resize(std::uint32_t vertexBytes, std::uint32_t indexBytes);

    // Whether vertexBytes and indexBytes more fit within the capacities.
    bool hasRoom(std::uint64_t vertexBytes, std::uint64_t indexBytes) const
    {
        return vertexBytesUsed <= vertexCapacity && indexBytesUsed <= indexCapacity &&
               vertexBytes <= vertexCapacity - vertexBytesUsed && indexBytes <= indexCapacity - indexBytesUsed;
    }
    // Advances the counters when the bytes fit; false (nothing changed) when not.
    bool append(std::uint32_t vertexBytes, std::uint32_t indexBytes)
    {
        if (!hasRoom(vertexBytes, indexBytes))
            return false;
        vertexBytesUsed += vertexBytes;
        indexBytesUsed += indexBytes;
        return true;
    }

    std::uint32_t vertexCapacity = 0;
    std::uint32_t vertexBytesUsed = 0;
    std::uint32_t indexCapacity = 0;
    std::uint32_t indexBytesUsed = 0;
    // Bytes per vertex, shared by every declared attribute.
    std::uint32_t stride = 1;
    // Bytes per index: 1, 2 or 4 for index types 0, 1, 2.
    std::uint32_t indexSize = 2;
    // An open mapping of the buffers; dropped (0) by clearing, resizing,
    // destruction and the driver's batch flush.
    std::uint32_t mappingState[2] = {0, 0};
    boost::intrusive_ptr<video::IBuffer> vertexBuffer;
    // Also the primitive stream's buffer.
    boost::intrusive_ptr<video::IBuffer> indexBuffer;
    std::uint8_t clientCopy = 0;
    // Attribute ids in declaration order.
    std::vector<std::uint8_t> declaredAttributes;
};

} // namespace zanith::scene
