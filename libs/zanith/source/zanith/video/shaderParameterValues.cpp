/*
 * Reads, writes, resets and copies shader parameter values kept in one raw byte block, where a
 * parameter definition gives the offset, the stored type and the element count. Plain values lie
 * in the block itself, while 4x4 matrices, textures and lights are held there as pointers: a
 * matrix slot owns a pooled matrix, a texture or light slot owns one reference. Types are to be
 * checked with accessorFits and textureFits before readElement or writeElement, which check
 * nothing themselves. A block copied byte for byte has to pass through adoptCopiedElements, or two
 * blocks would own the same objects.
 */
#include "zanith/video/shaderParameterValues.h"

#include "zanith/core/CMatrix4.h"
#include "zanith/core/MemoryPools.h"
#include "zanith/video/CLight.h"
#include "zanith/video/ITexture.h"
#include "zanith/video/SColor.h"
#include "zanith/video/SShaderParameterDef.h"
#include "zanith/video/SShaderParameterTypeInspection.h"

#include <cstring>

namespace zanith {
namespace video {
namespace detail {

namespace {

using Inspect = SShaderParameterTypeInspection;

// Element 2 of a type of 16 bytes lies at Index + 32. The element is not checked against ArraySize
// here, so callers have to stay in range.
std::uint8_t* slotOf(const SShaderParameterDef& def, std::uint8_t* block, std::uint32_t element)
{
    return block + def.Index + static_cast<std::size_t>(element) * Inspect::ValueTypeSize[def.ValueType];
}

const std::uint8_t* slotOf(const SShaderParameterDef& def, const std::uint8_t* block, std::uint32_t element)
{
    return block + def.Index + static_cast<std::size_t>(element) * Inspect::ValueTypeSize[def.ValueType];
}

bool isLight(std::uint8_t v) { return v == ESPVT_LIGHT; }

// The void pointer carries no type, so valueType has to match the object: whatever is not a light
// is dropped as an ITexture.
void dropReference(std::uint8_t valueType, void* object)
{
    if (!object)
        return;
    if (isLight(valueType))
        static_cast<CLight*>(object)->drop();
    else
        static_cast<ITexture*>(object)->drop();
}

void grabReference(std::uint8_t valueType, void* object)
{
    if (!object)
        return;
    if (isLight(valueType))
        static_cast<CLight*>(object)->grab();
    else
        static_cast<ITexture*>(object)->grab();
}

} // namespace

// A slot is a byte position with no promised alignment, so the pointer is copied bytewise rather
// than read through a cast.
void* loadSlotPointer(const std::uint8_t* slot)
{
    void* pointer;
    std::memcpy(&pointer, slot, sizeof pointer);
    return pointer;
}

void storeSlotPointer(std::uint8_t* slot, const void* pointer) { std::memcpy(slot, &pointer, sizeof pointer); }

// Size in bytes of the value a caller passes in or receives, 0 for a type accessors do not handle.
// For a 4x4 matrix this is the whole matrix, although the slot holds a pointer to one.
std::uint32_t accessorValueSize(std::uint8_t accessorType)
{
    switch (accessorType) {
    case ESPVT_UBYTE:
    case ESPVT_FLOAT2X2:
    case ESPVT_FLOAT3X3:
        return 0;
    case ESPVT_FLOAT4X4:
        return sizeof(core::CMatrix4);
    default:
        return Inspect::isValueType(accessorType) ? Inspect::ValueTypeSize[accessorType] : 0;
    }
}

// A sampler accessor fits any sampler parameter; the exact kind is left to textureFits. Without
// convert the two types have to be equal.
bool accessorFits(const SShaderParameterDef& def, std::uint8_t accessorType, bool convert)
{
    if (!def.isValid() || accessorValueSize(accessorType) == 0 || !Inspect::isValueType(def.ValueType))
        return false;
    if (Inspect::isSampler(accessorType))
        return Inspect::isSampler(def.ValueType);
    return convert ? Inspect::converts(def.ValueType, accessorType) : def.ValueType == accessorType;
}

// Sampler types follow ESPVT_SAMPLER1D in the order of the texture types, so a texture of type 2
// fits only ESPVT_SAMPLER1D + 2. Null always fits, which lets a slot be cleared.
bool textureFits(std::uint8_t samplerType, const ITexture* texture)
{
    return !texture || static_cast<unsigned>(ESPVT_SAMPLER1D) + texture->getType() == samplerType;
}

// Expects a type that accessorFits accepts and an element below ArraySize. Textures and lights
// come out as bare pointers with no reference added, so they last only while the slot or another
// holder keeps them.
void readElement(const SShaderParameterDef& def, const std::uint8_t* block, std::uint8_t accessorType,
                 std::uint32_t element, void* value)
{
    const std::uint8_t* slot = slotOf(def, block, element);
    const std::uint8_t stored = def.ValueType;
    if (stored == ESPVT_FLOAT4X4) {
        const void* matrix = loadSlotPointer(slot);
        // A matrix that was never written is a null slot and reads as the identity, so no pooled
        // matrix is spent on it.
        std::memcpy(value, matrix ? matrix : core::IdentityMatrix.pointer(), sizeof(core::CMatrix4));
        return;
    }
    if (Inspect::isSampler(stored) || isLight(stored)) {
        void* pointer = loadSlotPointer(slot);
        std::memcpy(value, &pointer, sizeof pointer);
        return;
    }
    if (stored == accessorType || (stored != ESPVT_COLOR && accessorType != ESPVT_COLOR)) {
        // Same type, or float4 and colorf, which share their four floats.
        std::memcpy(value, slot, Inspect::ValueTypeSize[accessorType]);
        return;
    }
    // Here one side is a packed colour of 4 bytes and the other is four floats, so the value
    // changes size between 4 and 16 bytes.
    if (stored == ESPVT_COLOR) {
        SColor color;
        std::memcpy(&color.color, slot, 4);
        float rgba[4];
        floatsFromColor(color, rgba);
        std::memcpy(value, rgba, sizeof rgba);
    } else {
        float rgba[4];
        std::memcpy(rgba, slot, sizeof rgba);
        const SColor color = colorFromFloats(rgba);
        std::memcpy(value, &color.color, 4);
    }
}

// Returns false only when a matrix cannot be allocated; the slot then stays null and still reads
// as the identity.
bool writeElement(const SShaderParameterDef& def, std::uint8_t* block, std::uint8_t accessorType,
                  std::uint32_t element, const void* value)
{
    std::uint8_t* slot = slotOf(def, block, element);
    const std::uint8_t stored = def.ValueType;
    if (stored == ESPVT_FLOAT4X4) {
        void* matrix = loadSlotPointer(slot);
        if (!matrix) {
            matrix = memory::allocateMatrix4();
            if (!matrix)
                return false;
            storeSlotPointer(slot, matrix);
        }
        std::memcpy(matrix, value, sizeof(core::CMatrix4));
        return true;
    }
    if (Inspect::isSampler(stored) || isLight(stored)) {
        void* object;
        std::memcpy(&object, value, sizeof object);
        void* old = loadSlotPointer(slot);
        if (old == object)
            return true;
        // The new object is grabbed and stored before the old one is dropped, since the drop may
        // destroy the old object together with anything it alone kept alive, the new object
        // included.
        grabReference(stored, object);
        storeSlotPointer(slot, object);
        dropReference(stored, old);
        return true;
    }
    if (stored == accessorType || (stored != ESPVT_COLOR && accessorType != ESPVT_COLOR)) {
        std::memcpy(slot, value, Inspect::ValueTypeSize[stored]);
        return true;
    }
    if (stored == ESPVT_COLOR) {
        float rgba[4];
        std::memcpy(rgba, value, sizeof rgba);
        const SColor color = colorFromFloats(rgba);
        std::memcpy(slot, &color.color, 4);
    } else {
        SColor color;
        std::memcpy(&color.color, value, 4);
        float rgba[4];
        floatsFromColor(color, rgba);
        std::memcpy(slot, rgba, sizeof rgba);
    }
    return true;
}

// Writes one component, such as a single float of a vector, without conversion: componentType has
// to equal the base type of the stored type. Unlike writeElement, it checks the definition and
// both indices itself.
bool writeComponent(const SShaderParameterDef& def, std::uint8_t* block, std::uint32_t element,
                    std::uint32_t component, std::uint8_t componentType, const void* value)
{
    if (!def.isValid() || !Inspect::isValueType(def.ValueType) || element >= def.ArraySize)
        return false;
    if (Inspect::ValueTypeBaseType[def.ValueType] != componentType ||
        component >= Inspect::ValueTypeArraySize[def.ValueType])
        return false;
    const std::uint32_t componentSize = componentType == ESPVT_UBYTE ? 1 : 4;
    if (def.ValueType == ESPVT_FLOAT4X4) {
        std::uint8_t* slot = slotOf(def, block, element);
        void* matrix = loadSlotPointer(slot);
        if (!matrix) {
            matrix = memory::allocateMatrix4();
            if (!matrix)
                return false;
            // Only one of the 16 entries is written below, so a fresh matrix starts as the
            // identity, which is also what the null slot read as.
            std::memcpy(matrix, core::IdentityMatrix.pointer(), sizeof(core::CMatrix4));
            storeSlotPointer(slot, matrix);
        }
        std::memcpy(static_cast<std::uint8_t*>(matrix) + component * 4, value, 4);
        return true;
    }
    const std::uint32_t components = Inspect::ValueTypeArraySize[def.ValueType];
    // With three components of 4 bytes, component 1 of element 2 lies (2 * 3 + 1) * 4 = 28 bytes
    // past Index.
    std::memcpy(block + def.Index + (static_cast<std::size_t>(element) * components + component) * componentSize, value,
                componentSize);
    return true;
}

// Leaves the pointer slots null, so a second call finds nothing to release.
void releaseElementResources(const SShaderParameterDef& def, std::uint8_t* block)
{
    if (!def.isValid() || !block)
        return;
    const std::uint8_t type = def.ValueType;
    if (type != ESPVT_FLOAT4X4 && !Inspect::isSampler(type) && !isLight(type))
        return;
    for (std::uint32_t i = 0; i < def.ArraySize; ++i) {
        std::uint8_t* slot = slotOf(def, block, i);
        void* pointer = loadSlotPointer(slot);
        if (!pointer)
            continue;
        // The slot is cleared before the object goes, so nothing that runs during its destruction
        // can find a dangling pointer here.
        storeSlotPointer(slot, nullptr);
        if (type == ESPVT_FLOAT4X4)
            memory::freeMatrix4(pointer);
        else
            dropReference(type, pointer);
    }
}

// Plain types become zero, except float4 and colorf, which become ones, and a packed colour, whose
// bytes become 0xFF. Pointer slots are released, so they have to hold null or an owned object
// beforehand. 2x2 and 3x3 matrices are left as they are.
void resetElements(const SShaderParameterDef& def, std::uint8_t* block)
{
    if (!def.isValid() || !block || !Inspect::isValueType(def.ValueType))
        return;
    const std::uint8_t type = def.ValueType;
    if (type == ESPVT_FLOAT2X2 || type == ESPVT_FLOAT3X3)
        return;
    if (type == ESPVT_FLOAT4X4 || Inspect::isSampler(type) || isLight(type)) {
        releaseElementResources(def, block);
        return;
    }
    const std::uint32_t size = Inspect::ValueTypeSize[type];
    for (std::uint32_t i = 0; i < def.ArraySize; ++i) {
        std::uint8_t* slot = slotOf(def, block, i);
        if (type == ESPVT_FLOAT4 || type == ESPVT_COLORF) {
            const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            std::memcpy(slot, ones, sizeof ones);
        } else if (type == ESPVT_COLOR) {
            std::memset(slot, 0xFF, size);
        } else {
            std::memset(slot, 0, size);
        }
    }
}

// Call this once on the new block, after the bytes were copied. Matrices are duplicated, and
// textures and lights gain a reference for the second slot.
bool adoptCopiedElements(const SShaderParameterDef& def, std::uint8_t* block)
{
    if (!def.isValid() || !block)
        return true;
    const std::uint8_t type = def.ValueType;
    if (type != ESPVT_FLOAT4X4 && !Inspect::isSampler(type) && !isLight(type))
        return true;
    bool complete = true;
    for (std::uint32_t i = 0; i < def.ArraySize; ++i) {
        std::uint8_t* slot = slotOf(def, block, i);
        void* pointer = loadSlotPointer(slot);
        if (!pointer)
            continue;
        if (type == ESPVT_FLOAT4X4) {
            void* copy = memory::allocateMatrix4();
            if (copy)
                std::memcpy(copy, pointer, sizeof(core::CMatrix4));
            else
                complete = false; // the slot reads as the identity rather than sharing a block
            // Stored even when the copy failed, and the loop goes on, because a slot left alone
            // would still share its matrix with the source block.
            storeSlotPointer(slot, copy);
        } else {
            grabReference(type, pointer);
        }
    }
    return complete;
}

} // namespace detail
} // namespace video
} // namespace zanith
