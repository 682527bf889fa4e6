#pragma once

#include <cstdint>

namespace zanith {
namespace io {
class IAttributes;
}

namespace video {

namespace detail {
namespace renderpass {

// The fixed-function state of a render pass: two packed words and six values,
// 32 bytes that owners compare, copy and hash bytewise, so every bit is defined.
struct SRenderState
{
    // The packed fields: word, first bit and width of each.
    enum E_FIELD : std::uint8_t
    {
        BlendFactorSrc,
        BlendFactorDest,
        StencilFuncRef,
        StencilFuncMask,
        BlendEquation,
        DepthFunc,
        CullFace,
        StencilFunc,
        StencilOpFail,
        StencilOpZFail,
        StencilOpZPass,
        PolygonModeFront,
        PolygonModeBack,
        BlendEnable,
        CullFaceEnable,
        FrontFace,
        DepthTestEnable,
        DepthMask,
        PolygonOffsetFillEnable,
        PolygonOffsetLineEnable,
        PolygonOffsetPointEnable,
        SampleAlphaToCoverageEnable,
        SampleCoverageEnable,
        SampleCoverageInvert,
        StencilTestEnable,
        FieldCount
    };

    std::uint32_t get(E_FIELD field) const;
    // Stores the value cut to the field's width; the other bits stay as they are.
    void set(E_FIELD field, std::uint32_t value);
    // The field's width in bits.
    static std::uint32_t width(E_FIELD field);

    bool operator==(const SRenderState& o) const;
    bool operator!=(const SRenderState& o) const { return !(*this == o); }

    // The attributes in their fixed order, all with the flag clear.
    void serializeAttributes(io::IAttributes* out) const;
    // Reads the same attributes over this block. An enumeration that is missing
    // or holds a value wider than its field keeps the field as it was.
    void deserializeAttributes(io::IAttributes* in);

    std::uint32_t Word0 = 0x18FF0001u;
    std::uint32_t Word1 = 0x00180007u;
    std::uint32_t BlendColor = 0;
    float LineWidth = 1.0f;
    float PointSize = 1.0f;
    float PolygonOffsetFactor = 0.0f;
    float PolygonOffsetUnits = 1.0f;
    float SampleCoverageValue = 1.0f;
};

static_assert(sizeof(SRenderState) == 32, "the block is hashed as 32 bytes");

} // namespace renderpass
} // namespace detail
} // namespace video
} // namespace zanith
