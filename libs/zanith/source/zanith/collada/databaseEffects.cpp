/*
 * Turns raw database values into the forms the engine uses. Two constant tables drive the type
 * rules: one holds a printable name per database type code, the other a bit mask of accepted
 * database types per engine type. The render-state conversion repacks record fields into two
 * packed words plus plain values, and the texture matrix and shader key are computed purely from
 * their arguments. No function keeps state, so they may be called in any order.
 */
#include "zanith/collada/databaseEffects.h"

#include <cmath>
#include <cstring>

namespace zanith {
namespace collada {
namespace detail {

namespace {

// Indexed by the database type code, so the order must follow the enum: 10 is float4x4, 17 is
// color, 21 is url.
const char* const ValueTypeNames[EDVT_COUNT] = {
    "int",      "int2",       "int3",      "int4",      "float",     "float2",      "float3",  "float4",
    "float2x2", "float3x3",   "float4x4",  "matrixTexture", "sampler1D", "sampler2D", "sampler3D", "samplerCube",
    "samplerRect", "color",   "colorf",    "light",     "surface",   "url",         "technique"};

// The shift must stay below 32; the highest code used here is 21.
constexpr std::uint32_t bit(std::uint32_t v) { return 1u << v; }

// Per engine value type (ubyte .. light), the database value types it takes.
const std::uint32_t Accepted[20] = {
    0,                                                   // ubyte
    bit(0) | bit(1) | bit(2) | bit(3) | bit(4),          // int
    bit(1) | bit(2) | bit(3),                            // int2
    bit(2) | bit(3),                                     // int3
    bit(3),                                              // int4
    bit(0) | bit(4) | bit(5) | bit(6) | bit(7),          // float
    bit(5) | bit(6) | bit(7),                            // float2
    bit(6) | bit(7),                                     // float3
    bit(7) | bit(17) | bit(18),                          // float4
    bit(8),                                              // float2x2
    bit(9),                                              // float3x3
    bit(10) | bit(11),                                   // float4x4
    bit(12),                                             // sampler1D
    bit(13),                                             // sampler2D
    bit(14),                                             // sampler3D
    bit(15),                                             // samplerCUBE
    bit(16),                                             // samplerRECT
    bit(2) | bit(3) | bit(6) | bit(7) | bit(17) | bit(18), // color
    bit(2) | bit(3) | bit(6) | bit(7) | bit(17) | bit(18), // colorf
    bit(19) | bit(21),                                   // light
};

// Bits first .. first + count - 1 of word, moved down to bit 0.
std::uint32_t bits(std::uint32_t word, std::uint32_t first, std::uint32_t count)
{
    // The count must stay below 32, or the mask shift is undefined. With word 0x5000, first 12 and
    // count 3 the result is 5.
    return (word >> first) & ((1u << count) - 1u);
}

void appendPart(std::string& key, const char* text, std::size_t length)
{
    // The parts "ab" and "c" give "2:ab1:c", while "a" and "bc" give "1:a2:bc".
    key += std::to_string(length);
    key += ':';
    key.append(text, length);
}

} // namespace

const char* getDatabaseValueTypeName(std::uint32_t valueType)
{
    return valueType < EDVT_COUNT ? ValueTypeNames[valueType] : "unknown";
}

bool acceptsValueType(std::uint32_t engineType, std::uint32_t valueType)
{
    // Both range tests come before the table lookup and the shift. Engine type 5 (float) has mask
    // 0xF1: value type 6 gives 0xF1 >> 6 = 3, whose low bit accepts it, while value type 1 gives
    // 0x78 and is refused.
    return engineType < 20 && valueType < 32 && (Accepted[engineType] >> valueType) & 1u;
}

video::detail::renderpass::SRenderState convertRenderStates(const res::SRecord& states)
{
    video::detail::renderpass::SRenderState out;
    const std::uint32_t w8 = states.u32(0x08);
    const std::uint32_t wC = states.u32(0x0C);
    // Bits 0 to 23 take the bytes at 0, 2 and 3 (the byte at 1 is not read), followed by two 3-bit
    // fields at 24 and 27 and a 2-bit field at 30.
    out.Word0 = states.u8(0x00) | (std::uint32_t(states.u8(0x02)) << 8) | (std::uint32_t(states.u8(0x03)) << 16) |
                (bits(w8, 12, 3) << 24) | (bits(wC, 12, 3) << 27) | (bits(w8, 30, 2) << 30);
    // Fields of 12, 9, 6 and 1 bits start at 0, 12, 21 and 27; bits 28 to 31 stay zero.
    out.Word1 = bits(w8, 18, 12) | (bits(wC, 15, 9) << 12) | (bits(wC, 25, 6) << 21) |
                (bits(states.u32(0x10), 0, 1) << 27);
    out.BlendColor = states.u32(0x14);
    out.LineWidth = states.f32(0x28);
    out.PointSize = states.f32(0x2C);
    out.PolygonOffsetFactor = states.f32(0x30);
    out.PolygonOffsetUnits = states.f32(0x34);
    out.SampleCoverageValue = states.f32(0x38);
    return out;
}

core::CMatrix4 makeTextureMatrix(float u, float v, float angle, float su, float sv)
{
    // The factor is pi / 180.
    const float a = angle * 0.017453313f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float du = u - 0.5f;
    const float dv = v - 0.5f;
    core::CMatrix4 m;
    m[0] = c * su;
    m[1] = s * sv;
    m[2] = 0.0f;
    m[3] = 0.0f;
    m[4] = -s * su;
    m[5] = c * sv;
    m[6] = 0.0f;
    m[7] = 0.0f;
    // The offset is taken from the centre, turned, scaled and moved back. With u = v = 0, no angle
    // and su = 2 this is 0.5 - 0.5 * 2 = -0.5, so coordinate 0.5 maps to 2 * 0.5 - 0.5 = 0.5 and
    // the centre stays put.
    m[8] = 0.5f + (c * du - s * dv) * su;
    m[9] = 0.5f + (s * du + c * dv) * sv;
    m[10] = 1.0f;
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
    return m;
}

std::string makeShaderKey(const char* vertexFile, const std::string& vertexHeader, const char* fragmentFile,
                          const std::string& fragmentHeader)
{
    std::string key;
    // A null file name becomes the part "0:", the same as an empty name.
    appendPart(key, vertexFile ? vertexFile : "", vertexFile ? std::strlen(vertexFile) : 0);
    appendPart(key, vertexHeader.data(), vertexHeader.size());
    appendPart(key, fragmentFile ? fragmentFile : "", fragmentFile ? std::strlen(fragmentFile) : 0);
    appendPart(key, fragmentHeader.data(), fragmentHeader.size());
    return key;
}

} // namespace detail
} // namespace collada
} // namespace zanith
