/*
 * Holds the per-value-type tables that the parameter block code indexes to find slot sizes,
 * component counts and permitted conversions, together with the colour conversions themselves. The
 * tables are indexed directly by value type code, so their rows must follow the enum order and
 * callers must check the code first. Colours travel through four floats in red, green, blue, alpha
 * order in both directions.
 */
#include "zanith/video/material/SShaderParameterTypeInspection.h"

#include "zanith/video/SColor.h"
#include "zanith/video/driverNames.h"

namespace zanith {
namespace video {

namespace {

// Slot sizes follow the pointer width, so block offsets differ between 32-bit and 64-bit builds.
constexpr std::uint32_t Pointer = sizeof(void*);
constexpr std::uint32_t ColorLike = (1u << ESPVT_FLOAT4) | (1u << ESPVT_COLOR) | (1u << ESPVT_COLORF);

} // namespace

const char* getShaderParameterValueTypeName(std::uint8_t valueType)
{
    // The bound keeps codes such as 0xFF from indexing past the name table.
    return valueType < ESPVT_COUNT ? getShaderParameterTypeNames()[valueType] : "unknown";
}

namespace detail {

const std::uint32_t SShaderParameterTypeInspection::ValueTypeSize[ESPVT_COUNT] = {
    1, 4, 8, 12, 16, 4, 8, 12, 16, 16, 36, Pointer, Pointer, Pointer, Pointer, Pointer, Pointer, 4, 16, Pointer,
};

// Not always size divided by component size: a 4x4 matrix has 16 components although its slot is
// one pointer wide.
const std::uint32_t SShaderParameterTypeInspection::ValueTypeArraySize[ESPVT_COUNT] = {
    1, 1, 2, 3, 4, 1, 2, 3, 4, 4, 9, 16, 1, 1, 1, 1, 1, 4, 4, 1,
};

const std::uint8_t SShaderParameterTypeInspection::ValueTypeBaseType[ESPVT_COUNT] = {
    ESPVT_UBYTE, ESPVT_INT, ESPVT_INT, ESPVT_INT, ESPVT_INT, ESPVT_FLOAT, ESPVT_FLOAT,
    ESPVT_FLOAT, ESPVT_FLOAT, ESPVT_FLOAT, ESPVT_FLOAT, ESPVT_FLOAT, ESPVT_SAMPLER1D, ESPVT_SAMPLER2D,
    ESPVT_SAMPLER3D, ESPVT_SAMPLER_CUBE, ESPVT_SAMPLER_RECT, ESPVT_UBYTE, ESPVT_FLOAT, ESPVT_LIGHT,
};

// Each type accepts itself; only float4, color and colorf also accept one another.
const std::uint32_t SShaderParameterTypeInspection::Convertions[ESPVT_COUNT] = {
    1u << 0, 1u << 1, 1u << 2, 1u << 3, 1u << 4, 1u << 5, 1u << 6, 1u << 7, ColorLike, 1u << 9,
    1u << 10, 1u << 11, 1u << 12, 1u << 13, 1u << 14, 1u << 15, 1u << 16, ColorLike, ColorLike, 1u << 19,
};

// The position carries the type code, so entries cannot be reordered: "texscale" is entry 14 and
// stands for type 73.
const char* const SShaderParameterTypeInspection::AutomaticTextureParameterSuffix[16] = {
    "bias", "size", "sizeinv", "sizeplusinv", "width", "widthinv", "height", "heightinv",
    "depth", "depthinv", "alpha", "alphachannel", "alphachannelmask", "texoffset", "texscale", "texscaleoffset",
};

const char* const SShaderParameterTypeInspection::TexCoordScaleOffsetParametersSuffix[3] = {
    "scaleoffset", "scale", "offset",
};

// Truncates after scaling: 0.5 gives 127.5 and becomes 127, while 1.2 gives 306 and is held to
// 255.
std::uint8_t colorChannelFromFloat(float value)
{
    // Held to 0..255 so that out-of-range values saturate instead of wrapping
    // into an unrelated colour; the comparisons also catch NaN before the cast.
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(scaled);
}

SColor colorFromFloats(const float* rgba)
{
    return SColor(colorChannelFromFloat(rgba[0]), colorChannelFromFloat(rgba[1]), colorChannelFromFloat(rgba[2]),
                  colorChannelFromFloat(rgba[3]));
}

void floatsFromColor(SColor color, float* rgba)
{
    rgba[0] = static_cast<float>(color.getRed()) * 0.003921569f;
    rgba[1] = static_cast<float>(color.getGreen()) * 0.003921569f;
    rgba[2] = static_cast<float>(color.getBlue()) * 0.003921569f;
    rgba[3] = static_cast<float>(color.getAlpha()) * 0.003921569f;
}

} // namespace detail
} // namespace video
} // namespace zanith
