#pragma once

#include <cstdint>

namespace zanith {
namespace video {

// The parameter type (semantic) a shader parameter name implies, 255 when
// none. A leading "zanith_" is skipped; bracketed parts and digits are
// dropped and the rest lower-cased. Unless exact, a name with an inner '_'
// is first looked up by its last part among the texture-derived and texcoord
// transform suffixes ("size", "scale", ...).
std::uint8_t getShaderParameterSemantic(const char* name, bool exact);

// The vertex attribute type (0 to 29) of a vertex attribute name, compared
// without regard to case; 255 when unknown.
std::uint8_t getVertexAttributeByName(const char* name);

} // namespace video
} // namespace zanith
