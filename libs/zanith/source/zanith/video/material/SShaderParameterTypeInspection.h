#pragma once

// The vocabulary of shader parameters: value types (what the bytes are),
// parameter types (what the value means to a renderer), the per-value-type
// tables and the conversions between the colour-like value types.

#include <cstdint>

namespace zanith {
namespace video {

class SColor;
class SColorf;

enum E_SHADER_PARAMETER_VALUE_TYPE : std::uint8_t
{
    ESPVT_UBYTE = 0,
    ESPVT_INT,
    ESPVT_INT2,
    ESPVT_INT3,
    ESPVT_INT4,
    ESPVT_FLOAT,
    ESPVT_FLOAT2,
    ESPVT_FLOAT3,
    ESPVT_FLOAT4,
    ESPVT_FLOAT2X2,
    ESPVT_FLOAT3X3,
    ESPVT_FLOAT4X4,
    ESPVT_SAMPLER1D,
    ESPVT_SAMPLER2D,
    ESPVT_SAMPLER3D,
    ESPVT_SAMPLER_CUBE,
    ESPVT_SAMPLER_RECT,
    ESPVT_COLOR,
    ESPVT_COLORF,
    ESPVT_LIGHT,
    ESPVT_COUNT,
    ESPVT_UNKNOWN = 0xFF
};

// The 142 parameter types by code; only the codes the engine names in code are
// listed, the rest are known by their printed names.
enum E_SHADER_PARAMETER_TYPE : std::uint8_t
{
    ESPT_CONSTANT = 0,
    ESPT_COLOR = 1,
    ESPT_TEXTURE = 2,
    ESPT_LIGHT = 27,
    ESPT_SCENE_AMBIENT_LIGHT = 48,
    ESPT_COLOR_MATRIX = 49,
    ESPT_FOG_COLOR = 50,
    ESPT_FOG_DENSITY = 51,
    ESPT_FOG_START_END = 52,
    ESPT_FRAMEBUFFER_COLOR = 53,
    ESPT_FRAMEBUFFER_DEPTH = 54,
    ESPT_COUNT = 142,
    ESPT_UNKNOWN = 0xFF
};

// Null-terminated printed names, indexed by code (the driver's name tables).
const char* const* getShaderParameterTypeNames();
const char* const* getShaderParameterSemanticNames();
// The printed value-type name, "unknown" for codes without one.
const char* getShaderParameterValueTypeName(std::uint8_t valueType);

namespace detail {

struct SShaderParameterTypeInspection
{
    // Bytes one element takes in a parameter block. Matrices, textures and
    // lights are held out of line: their slots hold one pointer.
    static const std::uint32_t ValueTypeSize[ESPVT_COUNT];
    // Components of one element.
    static const std::uint32_t ValueTypeArraySize[ESPVT_COUNT];
    // The value type of one component.
    static const std::uint8_t ValueTypeBaseType[ESPVT_COUNT];
    // Bit j set: a value of value type j may be read from or written to a
    // parameter of this value type by the converting accessors.
    static const std::uint32_t Convertions[ESPVT_COUNT];
    // Suffixes of texture-derived parameter names: entry i is type 59 + i.
    static const char* const AutomaticTextureParameterSuffix[16];
    // Suffixes of texcoord transform names: entry i is type 55 + i.
    static const char* const TexCoordScaleOffsetParametersSuffix[3];

    static bool isValueType(std::uint8_t v) { return v < ESPVT_COUNT; }
    static bool isSampler(std::uint8_t v) { return v >= ESPVT_SAMPLER1D && v <= ESPVT_SAMPLER_RECT; }
    // Whether a value of accessor type a may go to or come from a parameter of type p.
    static bool converts(std::uint8_t p, std::uint8_t a) { return p < ESPVT_COUNT && a < ESPVT_COUNT && (Convertions[p] >> a) & 1u; }
};

// Colour conversions of the converting accessors. Float channels become bytes
// by × 255 truncated, held to 0..255 (NaN gives 0); bytes become floats by
// × 0.003921569.
std::uint8_t colorChannelFromFloat(float value);
SColor colorFromFloats(const float* rgba);
void floatsFromColor(SColor color, float* rgba);

} // namespace detail
} // namespace video
} // namespace zanith
