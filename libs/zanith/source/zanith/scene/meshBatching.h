#pragma once

#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {
class CMaterial;
class CPrimitiveStream;
class CVertexStreams;
class IVideoDriver;
}
namespace scene {

// Where each attribute of a batch goes: the destination buffer of every
// attribute id, and the usage of each destination buffer.
struct SBatchBufferLayout
{
    std::uint8_t AttributeBuffer[30] = {};
    const std::uint32_t* Usages = nullptr;
    std::uint32_t BufferCount = 0;
};

// The display name of a vertex attribute ("Position", "TexCoord0", ...);
// "unknown" for 255 or any id beyond the attributes.
const char* getVertexAttributeName(std::uint32_t attribute);

// New vertex streams for vertexCount vertices with the template's attributes
// interleaved into one new buffer per layout buffer: each attribute aligned
// to the larger of its value size and 4, each stride rounded to its buffer's
// alignment. Attributes whose layout buffer does not exist are left out.
void buildBatchVertexStreams(boost::intrusive_ptr<video::CVertexStreams>& out, const SBatchBufferLayout& layout,
                             const video::CVertexStreams& templateStreams, video::IVideoDriver* driver,
                             std::uint32_t vertexCount);

// Writes primitives [first, last) of source as triangles at triangle
// targetTriangle of the target's 16- or 32-bit index buffer, each index plus
// indexBase; answers the bytes written, 0 when nothing could be written (an
// unsupported target index type, or triangles beyond the target buffer).
std::uint32_t batchIndices(const video::CPrimitiveStream& source, std::uint32_t first, std::uint32_t last,
                           video::CPrimitiveStream& target, std::uint32_t targetTriangle, std::uint32_t indexBase);

// The smallest array size among the per-instance parameters (flag bit 0) of
// the program of the technique's first pass; 0 when it has none.
std::uint32_t getInstanceCapacity(const video::CMaterial& material, std::uint8_t technique);

// Element 0 of a material parameter, or of a global parameter for an id with
// bit 15 set; false for 0xFFFF or a value that cannot be read.
bool getBatchParameter(const video::CMaterial& material, std::uint16_t id, core::vector2df& value);
bool getBatchParameter(const video::CMaterial& material, std::uint16_t id, core::vector3df& value);

} // namespace scene
} // namespace zanith
