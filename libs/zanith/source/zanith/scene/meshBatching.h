#pragma once

#include "zanith/core/CMatrix4.h"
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

class CMeshBuffer;

// Where each attribute of a batch goes: the destination buffer of every
// attribute id, and the usage of each destination buffer.
struct SBatchBufferLayout
{
    std::uint8_t AttributeBuffer[30] = {};
    const std::uint32_t* Usages = nullptr;
    std::uint32_t BufferCount = 0;
};

// One item to batch: its stream map (attribute id to record, 255 none), its
// streams and vertex range (at most 65535 vertices), its material and
// technique (whose first pass's program decides what is batched), and the
// instance id written where the item has none.
struct SBatchVertexSource
{
    const std::uint8_t* StreamMap = nullptr;
    const video::CVertexStreams* Streams = nullptr;
    std::uint32_t FirstVertex = 0;
    std::uint32_t EndVertex = 0;
    video::CMaterial* Material = nullptr;
    std::uint8_t Technique = 0;
    std::uint8_t InstanceId = 0;
};

// Where an item goes: the batch's stream map and streams, the first vertex,
// a word batching does not read, and the attributes to write.
struct SBatchVertexTarget
{
    const std::uint8_t* StreamMap = nullptr;
    video::CVertexStreams* Streams = nullptr;
    std::uint32_t FirstVertex = 0;
    std::uint32_t Unused = 0;
    std::uint32_t AttributeMask = 0;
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

// Copies the item's vertices into the target range: positions through the
// world matrix (when asked) and the source's decode, texture coordinates
// through the transforms of the material's parameters (when asked),
// normals, tangents and binormals through the world rotation, colours and
// instance ids as they are; attributes the item lacks get defaults. False,
// with a warning, when a buffer cannot be mapped, a stream cannot be batched,
// the item is longer than 65535 vertices or the range does not fit the target.
bool batchVertices(const SBatchVertexSource& source, const SBatchVertexTarget& target, const core::CMatrix4* world,
                   bool transformPositions, bool transformNormals, bool bakeTextureTransforms);

// Writes primitives [first, last) of source as triangles at triangle
// targetTriangle of the target's 16- or 32-bit index buffer, each index plus
// indexBase; answers the bytes written, 0 when nothing could be written (an
// unsupported target index type, or triangles beyond the target buffer).
std::uint32_t batchIndices(const video::CPrimitiveStream& source, std::uint32_t first, std::uint32_t last,
                           video::CPrimitiveStream& target, std::uint32_t targetTriangle, std::uint32_t indexBase);

// A new mesh buffer whose vertex streams are re-encoded copies of the
// source's: targetTypes gives the value type per attribute id (255 keeps the
// source's). Positions become signed 16-bit values with their scale and
// centre as decode values, normals signed 8- or 16-bit values (x 127 or
// x 32767), texture-coordinate sets 0 to 3 two signed 16-bit values with
// decode values; other attributes can only be copied. One new buffer per
// source buffer; the primitive stream (index buffer shared) and flag byte
// are the source's. False, with a warning and out untouched, for a request
// that cannot be met (another attribute, a source that is not float, another
// target type, data outside its buffer).
bool quantizeMeshBuffer(boost::intrusive_ptr<CMeshBuffer>& out, const CMeshBuffer& source,
                        const std::uint8_t (&targetTypes)[30], video::IVideoDriver* driver);
// Copies, for each per-instance program parameter (flag bit 0) of the source
// pass in stage order, the source material's value of the parameter bound to
// it into element `element` of the target material's parameter bound to the
// same program parameter. Parameters bound to globals or unbound are
// skipped; nothing is copied when the two passes do not run the same program.
void copyInstanceParameters(const video::CMaterial& source, std::uint8_t sourceTechnique, std::uint8_t sourcePass,
                            video::CMaterial& target, std::uint8_t targetTechnique, std::uint8_t targetPass,
                            std::uint32_t element);
// The smallest array size among the per-instance parameters (flag bit 0) of
// the program of the technique's first pass; 0 when it has none.
std::uint32_t getInstanceCapacity(const video::CMaterial& material, std::uint8_t technique);

// Element 0 of a material parameter, or of a global parameter for an id with
// bit 15 set; false for 0xFFFF or a value that cannot be read.
bool getBatchParameter(const video::CMaterial& material, std::uint16_t id, core::vector2df& value);
bool getBatchParameter(const video::CMaterial& material, std::uint16_t id, core::vector3df& value);

} // namespace scene
} // namespace zanith
