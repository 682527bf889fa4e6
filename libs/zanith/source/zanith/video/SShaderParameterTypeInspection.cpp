/*
 * Holds the constant tables that describe shader parameters, with small colour conversions beside
 * them. The tables are read by plain indexing: a value type picks its name, byte size, element
 * count, base type and conversion mask, and a parameter type picks its semantic name. The value
 * type tables share one order and must change together when a type is added. They also fit each
 * other: int3 has 3 elements of the 4-byte int and so 12 bytes. The colour functions turn four
 * floats into a packed SColor and back.
 */
#include "zanith/video/SShaderParameterTypeInspection.h"

#include "zanith/video/SColor.h"

namespace zanith {
namespace video {

namespace {

// Indexed by value type, so the order must follow the enumeration. The closing null marks the end
// for code that walks the list without a count.
const char* const ValueTypeNames[] = {
    "ubyte", "int", "int2", "int3", "int4", "float", "float2", "float3", "float4", "float2x2",
    "float3x3", "float4x4", "sampler1D", "sampler2D", "sampler3D", "samplerCUBE", "samplerRECT", "color", "colorf", "light",
    nullptr,
};
// The extra 1 is the closing null. The check catches a missing or surplus name, but not two names
// in the wrong order.
static_assert(sizeof(ValueTypeNames) / sizeof(ValueTypeNames[0]) == ESPVT_COUNT + 1, "one name per value type");

// Indexed by parameter type. A new type needs its name at the matching place, because an insertion
// elsewhere shifts the names after it and still passes the count check below.
const char* const SemanticNames[] = {
    "Constant",
    "Color",
    "Texture",
    "Texture Matrix",
    "Texture Env Color",
    "Ambient Color",
    "Diffuse Color",
    "Specular Color",
    "Second Specular Color",
    "Emsission Color",
    "Shininess",
    "Second Shininess",
    "Alpha Ref",
    "Bone Matrices",
    "Bone Texture",
    "Bone Texture Params",
    "Bone Quaternions",
    "Weight Mask",
    "ColorGen Constant Color",
    "Material Specualr D0 LookupTable",
    "Material Specualr D1 LookupTable",
    "Material Reflection R LookupTable",
    "Material Reflection G LookupTable",
    "Material Reflection B LookupTable",
    "Material fresnel LookupTable",
    "Buffer Color",
    "Instance Table",
    "Light",
    "Light Position",
    "Light Position in Object Space",
    "Light Direction",
    "Light Direction in Object Space",
    "Light Attenuation",
    "Light Intensity",
    "Light Ambient Color",
    "Light Diffuse Color",
    "Light Specular Color",
    "Light Second Specular Color",
    "Premultiplied Light Ambient Color",
    "Premultiplied Light Diffuse Color",
    "Premultiplied Light Specular Color",
    "Premultiplied Light Second Specular Color",
    "Use Light For Shadow",
    "Light Spot Exponent",
    "Light Spot Cutoff",
    "Light Cone Angles",
    "Light Atenuation LookupTable",
    "Light spotlight LookupTable",
    "Scene Ambient Light",
    "Color Matrix",
    "Fog Color",
    "Fog Density",
    "Fog Start End",
    "Framebuffer Color",
    "Framebuffer Depth",
    "TexCoord Scale Offset",
    "TexCoord Scale",
    "TexCoord Offset",
    "Clip Plane",
    "Texture Bias",
    "Texture Size",
    "Texture Size Inv",
    "Texture Size Plus Inv",
    "Texture Width",
    "Texture Width Inv",
    "Texture Height",
    "Texture Height Inv",
    "Texture Depth",
    "Texture Depth Inv",
    "Texture Alpha",
    "Texture Alpha Channel",
    "Texture Alpha Channel Mask",
    "Texture Offset",
    "Texture Scale",
    "Texture Scale Offset",
    "Point Size",
    "Projection Compensation Matrix",
    "Projection Matrix",
    "View Matrix",
    "Model Matrix",
    "Model View Matrix",
    "Model View Projection Matrix",
    "View Projection Matrix",
    "Model Matrix Inverse",
    "View Matrix Inverse",
    "View Projection Matrix Inverse",
    "Model View Inverse",
    "Model View Projection Inverse",
    "Model Matrix Inverse Transpose",
    "View Matrix Inverse Transpose",
    "View Projection Matrix Inverse Transpose",
    "View Projection Matrix Transpose",
    "Model View Matrix Inverse Transpose",
    "Model View Projection Inverse Transpose",
    "Model Matrix Transpose",
    "View Matrix Transpose",
    "Model View Matrix Transpose",
    "Model View Projection Matrix Transpose",
    "Projection Matrix Inverse",
    "Projection Matrix Transpose",
    "Projection Matrix Inverse Transpose",
    "Projection Compensation Matrix Inverse",
    "Projection Compensation Matrix Transpose",
    "Projection Compensation Matrix Inverse Transpose",
    "Camera Near and Far",
    "Eye Position",
    "Eye Position in Object Space",
    "Viewport",
    "Viewport Dimensions",
    "Viewport Dimensions Inverse",
    "Time",
    "Position Vertex Attribute Normalizer",
    "Normal Vertex Attribute Normalizer",
    "Tangent 0 Vertex Attribute Normalizer",
    "Tangent 1 Vertex Attribute Normalizer",
    "Tangent 2 Vertex Attribute Normalizer",
    "Tangent 3 Vertex Attribute Normalizer",
    "Binormal 0 Vertex Attribute Normalizer",
    "Binormal 1 Vertex Attribute Normalizer",
    "Binormal 2 Vertex Attribute Normalizer",
    "Binormal 3 Vertex Attribute Normalizer",
    "Color 0 Vertex Attribute Normalizer",
    "Color 1 Vertex Attribute Normalizer",
    "TexCoord 0 Vertex Attribute Normalizer",
    "TexCoord 1 Vertex Attribute Normalizer",
    "TexCoord 2 Vertex Attribute Normalizer",
    "TexCoord 3 Vertex Attribute Normalizer",
    "TexCoord 4 Vertex Attribute Normalizer",
    "TexCoord 5 Vertex Attribute Normalizer",
    "TexCoord 6 Vertex Attribute Normalizer",
    "TexCoord 7 Vertex Attribute Normalizer",
    "Skin Weights Vertex Attribute Normalizer",
    "Skin Indices Vertex Attribute Normalizer",
    "Irradiance cAr",
    "Irradiance cAg",
    "Irradiance cAb",
    "Irradiance cBr",
    "Irradiance cBg",
    "Irradiance cBb",
    "Irradiance cC",
    "Irradiance Specular Direction",
    "Irradiance Specular Intensity",
    nullptr,
};
static_assert(sizeof(SemanticNames) / sizeof(SemanticNames[0]) == ESPT_COUNT + 1, "one name per parameter type");

// Samplers, lights and 4x4 matrices are counted as one pointer each in the size table, so their
// size depends on the platform: 4 bytes on 32-bit, 8 on 64-bit.
constexpr std::uint32_t Pointer = sizeof(void*);
// One bit per value type. By the table order float4 is bit 8, color bit 17 and colorf bit 18.
constexpr std::uint32_t ColorLike = (1u << ESPVT_FLOAT4) | (1u << ESPVT_COLOR) | (1u << ESPVT_COLORF);

} // namespace

// Both getters hand out the static table itself; the receiver gets no length and must stop at the
// null.
const char* const* getShaderParameterTypeNames() { return ValueTypeNames; }
const char* const* getShaderParameterSemanticNames() { return SemanticNames; }

// The bound excludes the closing null at ESPVT_COUNT, so the result can be printed without a null
// test.
const char* getShaderParameterValueTypeName(std::uint8_t valueType)
{
    return valueType < ESPVT_COUNT ? ValueTypeNames[valueType] : "unknown";
}

namespace detail {

// Bytes taken by one value. This is not always elements times element size: a float4x4 has 16
// floats, or 64 bytes, but counts as a pointer here, while a float3x3 is stored whole as 9 times
// 4, or 36.
const std::uint32_t SShaderParameterTypeInspection::ValueTypeSize[ESPVT_COUNT] = {
    1, 4, 8, 12, 16, 4, 8, 12, 16, 16, 36, Pointer, Pointer, Pointer, Pointer, Pointer, Pointer, 4, 16, Pointer,
};

// Number of base type elements in one value. A color has four ubytes and a colorf four floats,
// which gives their sizes of 4 and 16 bytes.
const std::uint32_t SShaderParameterTypeInspection::ValueTypeArraySize[ESPVT_COUNT] = {
    1, 1, 2, 3, 4, 1, 2, 3, 4, 4, 9, 16, 1, 1, 1, 1, 1, 4, 4, 1,
};

// The element type left when a vector, matrix or colour is taken apart. Samplers and lights are
// their own base type.
const std::uint8_t SShaderParameterTypeInspection::ValueTypeBaseType[ESPVT_COUNT] = {
    ESPVT_UBYTE, ESPVT_INT, ESPVT_INT, ESPVT_INT, ESPVT_INT, ESPVT_FLOAT, ESPVT_FLOAT,
    ESPVT_FLOAT, ESPVT_FLOAT, ESPVT_FLOAT, ESPVT_FLOAT, ESPVT_FLOAT, ESPVT_SAMPLER1D, ESPVT_SAMPLER2D,
    ESPVT_SAMPLER3D, ESPVT_SAMPLER_CUBE, ESPVT_SAMPLER_RECT, ESPVT_UBYTE, ESPVT_FLOAT, ESPVT_LIGHT,
};

// Entry t has bit u set when types t and u can stand for each other. Each type has its own bit;
// beyond that only float4, color and colorf share a mask, so the relation is the same in both
// directions. Int and float do not convert: entry 1 holds only bit 1. With one bit per type the
// mask has room for 32 types.
const std::uint32_t SShaderParameterTypeInspection::Convertions[ESPVT_COUNT] = {
    1u << 0, 1u << 1, 1u << 2, 1u << 3, 1u << 4, 1u << 5, 1u << 6, 1u << 7, ColorLike, 1u << 9,
    1u << 10, 1u << 11, 1u << 12, 1u << 13, 1u << 14, 1u << 15, 1u << 16, ColorLike, ColorLike, 1u << 19,
};

// These follow the order of the semantic names from "Texture Bias" to "Texture Scale Offset":
// suffix 4, "width", matches "Texture Width", four places after "Texture Bias". There is no
// closing null, so loops must stop at 16.
const char* const SShaderParameterTypeInspection::AutomaticTextureParameterSuffix[16] = {
    "bias", "size", "sizeinv", "sizeplusinv", "width", "widthinv", "height", "heightinv",
    "depth", "depthinv", "alpha", "alphachannel", "alphachannelmask", "texoffset", "texscale", "texscaleoffset",
};

// Same order as the three "TexCoord" semantic names for scale and offset, again without a closing
// null.
const char* const SShaderParameterTypeInspection::TexCoordScaleOffsetParametersSuffix[3] = {
    "scaleoffset", "scale", "offset",
};

// The fraction is dropped, not rounded: 0.5 gives 127.5 and so 127, and only values of 1 and above
// reach 255.
std::uint8_t colorChannelFromFloat(float value)
{
    // Held to 0..255 so that out-of-range values saturate instead of wrapping
    // into an unrelated colour; the comparisons also catch NaN before the cast.
    const float scaled = value * 255.0f;
    // The test is written as a negation because a comparison with NaN is false, so NaN takes this
    // exit along with zero and negative values.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(scaled);
}

// Reads four floats in the order red, green, blue, alpha. The clamping matters here, since the
// SColor constructor keeps only the low 8 bits of each channel and 256 would become 0.
SColor colorFromFloats(const float* rgba)
{
    return SColor(colorChannelFromFloat(rgba[0]), colorChannelFromFloat(rgba[1]), colorChannelFromFloat(rgba[2]),
                  colorChannelFromFloat(rgba[3]));
}

// Writes four floats, so the target must have room for them. The factor is the one the SColorf
// constructor uses, which keeps both conversions equal; a channel of 128 gives about 0.502.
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
