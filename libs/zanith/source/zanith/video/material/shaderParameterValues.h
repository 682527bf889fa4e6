#pragma once

// Element access to parameter blocks: a parameter of array size n occupies n
// consecutive slots of its value type's size at its definition's Index. The
// global material parameters, renderer defaults and materials share these.
//
// Accessor values in untyped form: plain value types are their bytes (ints,
// floats, SColor, SColorf); float4x4 is a CMatrix4; samplers are an ITexture*
// and lights a CLight*, each without a reference.

#include <cstdint>

namespace zanith {
namespace video {

struct SShaderParameterDef;
class ITexture;

namespace detail {

// Bytes of one accessor value: 64 for a matrix, a pointer for textures and
// lights, else the value type's slot size; 0 for value types without accessors
// (ubyte, float2x2, float3x3, unknown).
std::uint32_t accessorValueSize(std::uint8_t accessorType);

// Whether an accessor of that value type may reach the parameter: the
// definition is valid, the accessor type has accessors, and the parameter's
// value type is the accessor's (any sampler for a sampler accessor) or, when
// converting, one it converts with.
bool accessorFits(const SShaderParameterDef& def, std::uint8_t accessorType, bool convert);

// Whether a texture may go to a sampler of that value type; none fits all.
bool textureFits(std::uint8_t samplerType, const ITexture* texture);

// One element, converted between colour-like value types where they differ.
// The caller has checked accessorFits and the element index.
void readElement(const SShaderParameterDef& def, const std::uint8_t* block, std::uint8_t accessorType,
                 std::uint32_t element, void* value);
// Stores one element, taking references and matrix blocks as needed; false
// only when no matrix block can be had.
bool writeElement(const SShaderParameterDef& def, std::uint8_t* block, std::uint8_t accessorType,
                  std::uint32_t element, const void* value);

// Writes one int, float or ubyte component (componentType is its value type).
bool writeComponent(const SShaderParameterDef& def, std::uint8_t* block, std::uint32_t element,
                    std::uint32_t component, std::uint8_t componentType, const void* value);

// Returns matrix blocks and drops texture and light references of the
// parameter's slots, leaving them empty.
void releaseElementResources(const SShaderParameterDef& def, std::uint8_t* block);
// The reset values: 0 for ubyte, ints, float to float3; 1s for float4 and
// colorf; all channels 255 for colour; empty matrix, sampler and light slots.
void resetElements(const SShaderParameterDef& def, std::uint8_t* block);
// After a byte copy of a block: gives each matrix slot its own copy and takes
// one more reference on each texture and light.
bool adoptCopiedElements(const SShaderParameterDef& def, std::uint8_t* block);

// What a checked write did: refused (nothing stored), stored an equal value, or
// changed the value.
enum EParameterWrite : std::uint8_t
{
    EPW_REFUSED = 0,
    EPW_UNCHANGED,
    EPW_CHANGED
};

// The checked accessor core shared by every holder of a parameter block. def
// is the holder's definition of the id (null or invalid: refused).
//
// One element: the value type must fit (accessorFits), the index be below
// ArraySize and a texture fit its sampler. The value is compared before it is
// stored: ints and colour bit for bit, floats as floats, colorf channels within
// 1e-6 (the new value is stored even then); a matrix always counts as changed.
EParameterWrite writeParameter(const SShaderParameterDef* def, std::uint8_t* block, std::uint8_t accessorType,
                               std::uint32_t index, const void* value, bool convert);
bool readParameter(const SShaderParameterDef* def, const std::uint8_t* block, std::uint8_t accessorType,
                   std::uint32_t index, void* value, bool convert);
// count elements from element start, stride bytes apart (0: the accessor
// value's size); refused when start + count exceeds ArraySize. A texture that
// does not fit its sampler is skipped with the "Material Parameter Error" line
// and the rest follow.
bool writeParameterArray(const SShaderParameterDef* def, std::uint8_t* block, std::uint8_t accessorType,
                         const void* values, std::uint32_t start, std::uint32_t count, std::uint32_t stride,
                         bool convert);
// All ArraySize elements, stride bytes apart (0: the accessor value's size).
bool readParameterArray(const SShaderParameterDef* def, const std::uint8_t* block, std::uint8_t accessorType,
                        void* out, std::uint32_t stride, bool convert);
// One int, float or ubyte component, compared before it is stored.
EParameterWrite writeParameterComponent(const SShaderParameterDef* def, std::uint8_t* block, std::uint32_t element,
                                        std::uint32_t component, std::uint8_t componentType, const void* value);

// Raw slot pointer of a matrix, texture or light slot.
void* loadSlotPointer(const std::uint8_t* slot);
void storeSlotPointer(std::uint8_t* slot, const void* pointer);

} // namespace detail
} // namespace video
} // namespace zanith
