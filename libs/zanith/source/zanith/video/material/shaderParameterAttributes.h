#pragma once

// The attribute form of one parameter of a parameter block, shared by the
// global material parameters, renderer defaults and materials: a group named
// by the parameter holding "Type", "Value Type" and "Array Size" (positions 0
// to 2), then element i at position 3 + i, named "value" for a single element
// and "[i]" otherwise. ubyte, float2x2 and float3x3 elements have no attribute
// kind and are neither written nor read.

#include <cstdint>

namespace zanith {
namespace io {
class IAttributes;
}
namespace video {

struct SShaderParameterDef;

namespace detail {

// Writes the parameter's group into the current group; an empty matrix slot
// is written as the identity.
void serializeParameterAttributes(const SShaderParameterDef& def, const std::uint8_t* block, io::IAttributes* out);

// Enters (creating when missing) the parameter's group and stores every
// element from its position, whatever the informational attributes say: a
// matrix within 1e-6 of the identity empties its slot, textures and lights
// are stored with a reference of their own (no sampler-type check). Missing
// positions read as the getters' defaults.
void deserializeParameterAttributes(const SShaderParameterDef& def, std::uint8_t* block, io::IAttributes* in);

} // namespace detail
} // namespace video
} // namespace zanith
