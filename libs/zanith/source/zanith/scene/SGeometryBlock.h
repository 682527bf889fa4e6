#pragma once

#include <cstdint>

namespace zanith {
namespace res {
class CRuntimeSlots;
}
namespace scene {

// A geometry block of a loaded scene database, used in place: its header, the
// per-source arrays, the vertex data and the primitive records all lie in the
// image and are reached through self-relative offsets. Every offset and count is
// checked against the image before it is used. The buffers built from a block
// are kept in the image's side table, keyed by the block and its records.
struct SGeometryBlock
{
    static constexpr std::uint32_t HeaderSize = 0x40;
    static constexpr std::uint32_t PrimitiveRecordSize = 56;
    static constexpr std::uint32_t PrimitiveAttributeCount = 18;

    // Header fields.
    enum E_FIELD : std::uint32_t
    {
        EGF_SINGLE_STRIDE = 0x00,
        EGF_VERTEX_COUNT = 0x04,
        EGF_SOURCE_COUNT = 0x08,
        EGF_STRIDES = 0x0c,
        EGF_OFFSET_COUNT = 0x10,
        EGF_OFFSETS = 0x14,
        EGF_FORMATS = 0x1c,
        EGF_COMPONENTS = 0x24,
        EGF_DECODES = 0x2c,
        EGF_VERTEX_DATA = 0x30,
        EGF_VERTEX_BUFFER_SLOT = 0x34,
        EGF_PRIMITIVE_COUNT = 0x38,
        EGF_PRIMITIVES = 0x3c
    };

    // Primitive record fields.
    enum E_PRIMITIVE_FIELD : std::uint32_t
    {
        EPF_KIND = 0x00,
        EPF_SOURCES = 0x0c,
        EPF_SMALLEST = 0x20,
        EPF_LARGEST = 0x24,
        EPF_INDEX_COUNT = 0x28,
        EPF_INDEX_DATA = 0x2c,
        EPF_INDEX_BUFFER_SLOT = 0x30
    };

    // The order of the source bytes of a primitive record.
    enum E_PRIMITIVE_ATTRIBUTE : std::uint8_t
    {
        EPA_POSITION = 0,
        EPA_NORMAL,
        EPA_COLOR0,
        EPA_COLOR1,
        EPA_TEXCOORD0,
        EPA_BINORMAL0 = EPA_TEXCOORD0 + 4,
        EPA_TANGENT0 = EPA_BINORMAL0 + 4,
        EPA_SKIN_WEIGHTS = EPA_TANGENT0 + 4,
        EPA_SKIN_INDICES
    };

    std::uint8_t* Image = nullptr;
    std::uint32_t ImageSize = 0;
    // Of the block's header in the image.
    std::uint32_t Offset = 0;
    // The image's side table; required, it holds the shared buffers.
    res::CRuntimeSlots* Slots = nullptr;
};

} // namespace scene
} // namespace zanith
