#pragma once

#include "zanith/video/IBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace io {
class IAttributes;
}
namespace video {

enum E_INDEX_TYPE : std::uint16_t { EIT_8BIT = 0, EIT_16BIT = 1, EIT_32BIT = 2, EIT_NONE = 255 };

enum E_PRIMITIVE_TYPE : std::uint16_t {
    EPT_POINTS = 0,
    EPT_LINE_STRIP,
    EPT_LINE_LOOP,
    EPT_LINES,
    EPT_TRIANGLE_STRIP,
    EPT_TRIANGLE_FAN,
    EPT_TRIANGLES,
    EPT_QUAD_STRIP,
    EPT_QUADS,
    EPT_COUNT
};

// Bytes of one index: 1, 2 or 4; 0 for an unknown type.
std::uint32_t getIndexTypeSize(std::uint32_t indexType);
// Primitives that n indices (or vertices) make for a primitive type.
std::uint32_t getPrimitiveCount(std::uint32_t primitiveType, std::uint32_t indexCount);
// Triangles that n indices make (a quad counts as two); 0 for points and lines.
std::uint32_t getTriangleCount(std::uint32_t primitiveType, std::uint32_t indexCount);
// Indices (or vertices) that p primitives take: the inverse of getPrimitiveCount.
std::uint32_t getIndexCount(std::uint32_t primitiveType, std::uint32_t primitiveCount);

// How the vertices of a mesh buffer form primitives: the index data (none for
// consecutive vertices), the vertex range addressed, the index width and the
// primitive type.
class CPrimitiveStream
{
public:
    boost::intrusive_ptr<IBuffer> IndexBuffer;
    std::uint32_t IndexOffset = 0; // bytes into the index buffer
    std::uint32_t IndexCount = 0;  // indices, or vertices drawn without indices
    std::uint32_t VertexStart = 0;
    std::uint32_t VertexEnd = 0; // one past the last vertex addressed
    std::uint16_t IndexType = EIT_NONE;
    std::uint16_t PrimitiveType = EPT_TRIANGLES;

    std::uint32_t getPrimitiveCount() const { return video::getPrimitiveCount(PrimitiveType, IndexCount); }
};

void serializePrimitiveStream(const CPrimitiveStream& stream, io::IAttributes* out);
void deserializePrimitiveStream(CPrimitiveStream& stream, io::IAttributes* in);

// Triangle-list indices of the non-indexed primitives [first, last) of a type,
// each index plus base, written at out with stride bytes between triangles.
// Answers the position after the last triangle written.
std::uint8_t* generateTriangleListIndices(std::uint32_t primitiveType, std::uint32_t first, std::uint32_t last,
                                          std::uint8_t* out, std::uint32_t stride, std::uint8_t base);
std::uint16_t* generateTriangleListIndices(std::uint32_t primitiveType, std::uint32_t first, std::uint32_t last,
                                           std::uint16_t* out, std::uint32_t stride, std::uint16_t base);
std::uint32_t* generateTriangleListIndices(std::uint32_t primitiveType, std::uint32_t first, std::uint32_t last,
                                           std::uint32_t* out, std::uint32_t stride, std::uint32_t base);

// The same for indexed primitives read from source indices of sourceType.
// sourceCount bounds the indices read: primitives that would read past it are
// not converted.
std::uint8_t* convertToTriangleListIndices(std::uint32_t primitiveType, std::uint32_t first, std::uint32_t last,
                                           std::uint32_t sourceType, const void* source, std::uint32_t sourceCount,
                                           std::uint8_t* out, std::uint32_t stride, std::uint8_t base);
std::uint16_t* convertToTriangleListIndices(std::uint32_t primitiveType, std::uint32_t first, std::uint32_t last,
                                            std::uint32_t sourceType, const void* source, std::uint32_t sourceCount,
                                            std::uint16_t* out, std::uint32_t stride, std::uint16_t base);
std::uint32_t* convertToTriangleListIndices(std::uint32_t primitiveType, std::uint32_t first, std::uint32_t last,
                                            std::uint32_t sourceType, const void* source, std::uint32_t sourceCount,
                                            std::uint32_t* out, std::uint32_t stride, std::uint32_t base);

// A whole stream as a triangle list with base 0, at most capacity indices.
std::uint32_t* getTriangleListIndices(const CPrimitiveStream& stream, std::uint32_t capacity, std::uint32_t* out,
                                      std::uint32_t stride);
std::uint16_t* getTriangleListIndices(const CPrimitiveStream& stream, std::uint32_t capacity, std::uint16_t* out,
                                      std::uint32_t stride);

} // namespace video
} // namespace zanith
