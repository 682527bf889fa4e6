#pragma once

#include "zanith/core/SSharedString.h"

#include <cstdint>

namespace zanith {
namespace video {

struct SShaderParameterDef;
struct SShaderVertexAttributeDef;

namespace detail {

// Cuts a uniform name at "_zanithprops" (writing a NUL over the marker's first
// character) and answers the property text after the marker, possibly empty;
// null, with the name untouched, when the name has no marker.
char* splitUniformProperties(char* name);

// Fills Type, SubID, Flags and Extra of a definition from its property text
// (null when the name had none). The definition comes in with its cut name,
// its value type and Type, SubID, Extra unknown. False after a message; an id
// without a proper number is reported but does not stop the parsing.
bool parseUniformProperties(SShaderParameterDef& def, const char* properties, const SShaderVertexAttributeDef* attributes,
                            std::uint32_t attributeCount);

// Gives textures without a unit the lowest free units, and texture-derived
// parameters the unit of their texture.
void assignTextureUnits(SShaderParameterDef* defs, std::uint32_t count);

// Moves the automatic (per-draw) parameters to the front, sorted by type;
// answers how many there are.
std::uint16_t groupAutomaticParameters(SShaderParameterDef* defs, std::uint32_t count);

// Links texture matrices and texcoord scale/offset parameters to their texcoord
// attributes, placing each scale directly before its offset. False (with a
// message) when a scale and its offset differ in their number of components.
bool linkTexCoordTransforms(SShaderParameterDef* defs, std::uint32_t count, SShaderVertexAttributeDef* attributes,
                            std::uint32_t attributeCount);

// The number after the first occurrence of a lower-case keyword in a name
// (ASCII case ignored), modulo 256; 255 without keyword or digits.
std::uint8_t getIndexAfterKeyword(const char* name, const char* keyword);
// The light, clip plane, bone, fog or framebuffer index a name carries for its
// parameter type.
std::uint8_t getParameterSubIndex(const char* name, std::uint8_t type);
// "light" followed by the digits after "light" in a name ("myLight01Dir" gives
// "light01"); "light" without digits; null without "light".
core::SSharedString getLightParameterName(const char* name);

} // namespace detail
} // namespace video
} // namespace zanith
