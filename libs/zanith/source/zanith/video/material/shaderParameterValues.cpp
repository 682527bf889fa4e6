/*
 * Reads, writes, resets and releases the values of a parameter block, a plain byte buffer in which
 * each definition's Index gives the offset of its first element. Small values lie inline, while
 * 4x4 matrices, textures and lights are pointers whose storage or references the slot owns. The
 * parameter functions at the end check definition, type and range and then call the element
 * functions, which mostly trust their arguments. Whoever copies a block bytewise must call
 * adoptCopiedElements on the copy, and releaseElementResources must run before a block is
 * discarded.
 */
#include "zanith/video/material/shaderParameterValues.h"

#include "zanith/core/CMatrix4.h"
#include "zanith/core/MemoryPools.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/SColor.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"

#include "zanith/os/Printer.h"

#include <cmath>
#include <cstring>

namespace zanith {
namespace video {
namespace detail {

namespace {

using Inspect = SShaderParameterTypeInspection;

// Makes no range check, so the caller must have validated the element and the value type. For a
// float3 array at Index 32, element 2 starts at 32 + 2 * 12 = 56.
std::uint8_t* shaderParameterValuesSlotOf(const SShaderParameterDef& def, std::uint8_t* block, std::uint32_t element)
{
    return block + def.Index + static_cast<std::size_t>(element) * Inspect::ValueTypeSize[def.ValueType];
}

const std::uint8_t* shaderParameterValuesSlotOf(const SShaderParameterDef& def, const std::uint8_t* block, std::uint32_t element)
{
    return block + def.Index + static_cast<std::size_t>(element) * Inspect::ValueTypeSize[def.ValueType];
}

bool isLight(std::uint8_t v) { return v == ESPVT_LIGHT; }

// Lights and textures are released by different rules, so the value type must be the one the
// object was stored under; the void pointer carries no type of its own.
void dropReference(std::uint8_t valueType, void* object)
{
    if (!object)
        return;
    if (isLight(valueType))
        static_cast<CLight*>(object)->drop();
    else
        intrusive_ptr_release(static_cast<const ITexture*>(object)); // the texture release rule
}

// Counterpart of dropReference: a slot holds one reference for each non-null object stored in it.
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

// Copies the bytes rather than dereferencing a cast pointer, so the slot's offset needs no
// particular alignment.
void* loadSlotPointer(const std::uint8_t* slot)
{
    void* pointer;
    std::memcpy(&pointer, slot, sizeof pointer);
    return pointer;
}

void storeSlotPointer(std::uint8_t* slot, const void* pointer) { std::memcpy(slot, &pointer, sizeof pointer); }

// Gives the bytes a caller's value occupies, which is not always the slot size: a matrix is passed
// whole although its slot is a pointer. A result of 0 means that the type has no accessor.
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

bool accessorFits(const SShaderParameterDef& def, std::uint8_t accessorType, bool convert)
{
    // The value type is checked here because the conversion table and the slot arithmetic index
    // with it later.
    if (!def.isValid() || accessorValueSize(accessorType) == 0 || !Inspect::isValueType(def.ValueType))
        return false;
    // A sampler accessor matches any sampler parameter; textureFits then decides whether the
    // texture itself has the right kind.
    if (Inspect::isSampler(accessorType))
        return Inspect::isSampler(def.ValueType);
    return convert ? Inspect::converts(def.ValueType, accessorType) : def.ValueType == accessorType;
}

bool textureFits(std::uint8_t samplerType, const ITexture* texture)
{
    // The sampler codes are consecutive, so texture type 1 belongs to 12 + 1 = 13,
    // ESPVT_SAMPLER2D. A null texture fits every sampler, which allows a slot to be cleared.
    return !texture || static_cast<unsigned>(ESPVT_SAMPLER1D) + texture->getType() == samplerType;
}

// Expects a pair that accessorFits has accepted and an element in range. The output must hold
// accessorValueSize bytes; a texture or light comes out as a bare pointer without an added
// reference.
void readElement(const SShaderParameterDef& def, const std::uint8_t* block, std::uint8_t accessorType,
                 std::uint32_t element, void* value)
{
    const std::uint8_t* slot = shaderParameterValuesSlotOf(def, block, element);
    const std::uint8_t stored = def.ValueType;
    if (stored == ESPVT_FLOAT4X4) {
        const void* matrix = loadSlotPointer(slot);
        // An empty matrix slot stands for the identity, so reading does not have to allocate one.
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
    // The remaining pairs have color on exactly one side: either four bytes expand to four floats
    // or the reverse.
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

// Takes the same preconditions as readElement. It returns false only when a matrix cannot be
// allocated, in which case the slot stays empty.
bool writeElement(const SShaderParameterDef& def, std::uint8_t* block, std::uint8_t accessorType,
                  std::uint32_t element, const void* value)
{
    std::uint8_t* slot = shaderParameterValuesSlotOf(def, block, element);
    const std::uint8_t stored = def.ValueType;
    if (stored == ESPVT_FLOAT4X4) {
        void* matrix = loadSlotPointer(slot);
        if (!matrix) {
            // The new matrix needs no initial contents because all of it is overwritten below.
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
        // The slot already owns a reference to this object, so the count must stay as it is.
        if (old == object)
            return true;
        // Grabs the new object before dropping the old one, so that an object kept alive only
        // through the old one survives. The slot is switched before the drop, so it does not point
        // at a released object.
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

// Overwrites a single component in place. The component type must equal the parameter's base type,
// because no conversion happens here: a color takes ubyte components and a colorf takes floats.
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
        std::uint8_t* slot = shaderParameterValuesSlotOf(def, block, element);
        void* matrix = loadSlotPointer(slot);
        if (!matrix) {
            matrix = memory::allocateMatrix4();
            if (!matrix)
                return false;
            // Only 4 of the matrix's bytes are written below, so the others must first get the
            // identity that the empty slot stood for.
            std::memcpy(matrix, core::IdentityMatrix.pointer(), sizeof(core::CMatrix4));
            storeSlotPointer(slot, matrix);
        }
        std::memcpy(static_cast<std::uint8_t*>(matrix) + component * 4, value, 4);
        return true;
    }
    const std::uint32_t components = Inspect::ValueTypeArraySize[def.ValueType];
    // Components are packed without gaps. In a float3 array at Index 16, component 1 of element 2
    // lies at 16 + (2 * 3 + 1) * 4 = 44.
    std::memcpy(block + def.Index + (static_cast<std::size_t>(element) * components + component) * componentSize, value,
                componentSize);
    return true;
}

// Frees matrices and drops references, leaving null slots behind, so a second call finds nothing
// to release. Slots must hold null or an owned pointer on entry; uninitialised bytes would be
// taken for pointers.
void releaseElementResources(const SShaderParameterDef& def, std::uint8_t* block)
{
    if (!def.isValid() || !block)
        return;
    const std::uint8_t type = def.ValueType;
    if (type != ESPVT_FLOAT4X4 && !Inspect::isSampler(type) && !isLight(type))
        return;
    for (std::uint32_t i = 0; i < def.ArraySize; ++i) {
        std::uint8_t* slot = shaderParameterValuesSlotOf(def, block, i);
        void* pointer = loadSlotPointer(slot);
        if (!pointer)
            continue;
        // Emptied before the release, so the block no longer refers to the object while it is
        // being destroyed.
        storeSlotPointer(slot, nullptr);
        if (type == ESPVT_FLOAT4X4)
            memory::freeMatrix4(pointer);
        else
            dropReference(type, pointer);
    }
}

// Gives each element its default: ones for float4 and colorf, 0xFF bytes for color, null for
// pointer slots and zero for the rest. Pointer slots are released first, so fresh memory must be
// zeroed before this call. The inline 2x2 and 3x3 matrices are left untouched.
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
        std::uint8_t* slot = shaderParameterValuesSlotOf(def, block, i);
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

// Turns a bytewise copy of a block into an owner of its own. Matrices are duplicated and objects
// gain one reference per slot, so it must run exactly once per copy, while the source still holds
// its values.
bool adoptCopiedElements(const SShaderParameterDef& def, std::uint8_t* block)
{
    if (!def.isValid() || !block)
        return true;
    const std::uint8_t type = def.ValueType;
    if (type != ESPVT_FLOAT4X4 && !Inspect::isSampler(type) && !isLight(type))
        return true;
    bool complete = true;
    for (std::uint32_t i = 0; i < def.ArraySize; ++i) {
        std::uint8_t* slot = shaderParameterValuesSlotOf(def, block, i);
        void* pointer = loadSlotPointer(slot);
        if (!pointer)
            continue;
        if (type == ESPVT_FLOAT4X4) {
            void* copy = memory::allocateMatrix4();
            if (copy)
                std::memcpy(copy, pointer, sizeof(core::CMatrix4));
            else
                complete = false; // the slot reads as the identity rather than sharing a block
            storeSlotPointer(slot, copy);
        } else {
            grabReference(type, pointer);
        }
    }
    return complete;
}

namespace {

bool sameFloats(const float* a, const float* b, unsigned n, float tolerance)
{
    for (unsigned i = 0; i < n; ++i) {
        if (tolerance > 0.0f) {
            // The negated test treats NaN as different, so a stored NaN is reported as changed on
            // each write. In the exact branch 0.0 and -0.0 count as equal.
            if (!(std::fabs(a[i] - b[i]) <= tolerance))
                return false;
        } else if (!(a[i] == b[i])) {
            return false;
        }
    }
    return true;
}

// Whether storing the converted bytes would change the stored plain value.
bool plainDiffers(std::uint8_t type, const std::uint8_t* stored, const std::uint8_t* incoming)
{
    const std::uint32_t size = Inspect::ValueTypeSize[type];
    switch (type) {
    case ESPVT_FLOAT:
    case ESPVT_FLOAT2:
    case ESPVT_FLOAT3:
    case ESPVT_FLOAT4:
    case ESPVT_COLORF: {
        float a[4];
        float b[4];
        const unsigned n = size / 4;
        std::memcpy(a, stored, size);
        std::memcpy(b, incoming, size);
        // Only colorf gets a tolerance; the other float types must match exactly.
        return !sameFloats(a, b, n, type == ESPVT_COLORF ? 1e-6f : 0.0f);
    }
    default:
        return std::memcmp(stored, incoming, size) != 0;
    }
}

} // namespace

// Stores one element and reports whether its value changed, so that a caller can tell a repeated
// write from a new one. Refused writes leave the block as it was.
EParameterWrite writeParameter(const SShaderParameterDef* def, std::uint8_t* block, std::uint8_t accessorType,
                               std::uint32_t index, const void* value, bool convert)
{
    if (!def || !value || !block || !accessorFits(*def, accessorType, convert) || index >= def->ArraySize)
        return EPW_REFUSED;
    const std::uint8_t stored = def->ValueType;
    if (Inspect::isSampler(stored) || isLight(stored)) {
        void* object;
        std::memcpy(&object, value, sizeof object);
        // accessorFits lets any sampler accessor through, so a 2D texture meant for a cube
        // parameter is stopped only here.
        if (Inspect::isSampler(stored) && !textureFits(stored, static_cast<ITexture*>(object)))
            return EPW_REFUSED;
        // Compared before the write, which replaces the pointer in the slot.
        const bool changed = loadSlotPointer(shaderParameterValuesSlotOf(*def, block, index)) != object;
        writeElement(*def, block, accessorType, index, value);
        return changed ? EPW_CHANGED : EPW_UNCHANGED;
    }
    // Matrices are not compared: each successful write counts as a change, even with equal
    // contents.
    if (stored == ESPVT_FLOAT4X4)
        return writeElement(*def, block, accessorType, index, value) ? EPW_CHANGED : EPW_REFUSED;
    // Convert into a scratch slot first, so that the comparison sees the value
    // as it would be stored.
    SShaderParameterDef scratchDef;
    scratchDef.ValueType = stored;
    scratchDef.ArraySize = 1;
    scratchDef.Index = 0;
    // Sixteen bytes are enough, since the largest inline types that get this far are int4, float4
    // and colorf; the 3x3 matrix has no accessor and was refused above.
    alignas(8) std::uint8_t scratch[16] = {};
    writeElement(scratchDef, scratch, accessorType, 0, value);
    std::uint8_t* slot = shaderParameterValuesSlotOf(*def, block, index);
    const bool changed = plainDiffers(stored, slot, scratch);
    // Copied even when reported unchanged, so a colorf within the tolerance still takes its new
    // bits.
    std::memcpy(slot, scratch, Inspect::ValueTypeSize[stored]);
    return changed ? EPW_CHANGED : EPW_UNCHANGED;
}

bool readParameter(const SShaderParameterDef* def, const std::uint8_t* block, std::uint8_t accessorType,
                   std::uint32_t index, void* value, bool convert)
{
    if (!def || !value || !block || !accessorFits(*def, accessorType, convert) || index >= def->ArraySize)
        return false;
    readElement(*def, block, accessorType, index, value);
    return true;
}

// Writes a run of elements, with a stride of 0 meaning tightly packed values. The range is checked
// before anything is stored, but a failure further on does not undo earlier elements.
bool writeParameterArray(const SShaderParameterDef* def, std::uint8_t* block, std::uint8_t accessorType,
                         const void* values, std::uint32_t start, std::uint32_t count, std::uint32_t stride,
                         bool convert)
{
    if (!def || !block || !accessorFits(*def, accessorType, convert))
        return false;
    // Counts come from content (effects in scene files): never past the array.
    if (start > def->ArraySize || count > def->ArraySize - start)
        return false;
    if (count == 0)
        return true;
    if (!values)
        return false;
    const std::size_t step = stride ? stride : accessorValueSize(accessorType);
    bool ok = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* value = static_cast<const std::uint8_t*>(values) + i * step;
        if (Inspect::isSampler(def->ValueType)) {
            ITexture* texture;
            std::memcpy(&texture, value, sizeof texture);
            if (!textureFits(def->ValueType, texture)) {
                os::Printer::logf(3, "Material Parameter Error: trying to set parameter %s of type %s from type %s",
                                  def->getName(), getShaderParameterValueTypeName(def->ValueType),
                                  getShaderParameterValueTypeName(
                                      static_cast<std::uint8_t>(ESPVT_SAMPLER1D + texture->getType())));
                // A texture of the wrong kind keeps its slot's old value and does not make the
                // result false. The texture is non-null here, as null fits every sampler.
                continue;
            }
        }
        // The write stands first so that one failed element does not stop the later ones from
        // being stored.
        ok = writeElement(*def, block, accessorType, start + i, value) && ok;
    }
    return ok;
}

// Copies out the whole array, so the caller's buffer needs room for ArraySize values at the given
// stride. A stride of 0 packs them: three float3 values then take 36 bytes.
bool readParameterArray(const SShaderParameterDef* def, const std::uint8_t* block, std::uint8_t accessorType,
                        void* out, std::uint32_t stride, bool convert)
{
    if (!def || !out || !block || !accessorFits(*def, accessorType, convert))
        return false;
    const std::size_t step = stride ? stride : accessorValueSize(accessorType);
    for (std::uint32_t i = 0; i < def->ArraySize; ++i)
        readElement(*def, block, accessorType, i, static_cast<std::uint8_t*>(out) + i * step);
    return true;
}

// Repeats the checks of writeComponent up front because the old component is read before that call
// could refuse.
EParameterWrite writeParameterComponent(const SShaderParameterDef* def, std::uint8_t* block, std::uint32_t element,
                                        std::uint32_t component, std::uint8_t componentType, const void* value)
{
    if (!def || !block || !def->isValid() || !Inspect::isValueType(def->ValueType) || element >= def->ArraySize)
        return EPW_REFUSED;
    if (Inspect::ValueTypeBaseType[def->ValueType] != componentType ||
        component >= Inspect::ValueTypeArraySize[def->ValueType])
        return EPW_REFUSED;
    const std::uint32_t componentSize = componentType == ESPVT_UBYTE ? 1 : 4;
    std::uint8_t before[4] = {};
    if (def->ValueType == ESPVT_FLOAT4X4) {
        const void* matrix = loadSlotPointer(shaderParameterValuesSlotOf(*def, block, element));
        // An empty slot compares as the identity, so writing 1.0 to component 5 reports no change
        // even though a matrix is allocated for it.
        std::memcpy(before, static_cast<const std::uint8_t*>(matrix ? matrix : core::IdentityMatrix.pointer()) + component * 4, 4);
    } else {
        const std::uint32_t components = Inspect::ValueTypeArraySize[def->ValueType];
        std::memcpy(before,
                    block + def->Index + (static_cast<std::size_t>(element) * components + component) * componentSize,
                    componentSize);
    }
    if (!writeComponent(*def, block, element, component, componentType, value))
        return EPW_REFUSED;
    bool changed;
    if (componentType == ESPVT_FLOAT) {
        float a;
        float b;
        std::memcpy(&a, before, 4);
        std::memcpy(&b, value, 4);
        // Compares by value, so replacing 0.0 with -0.0 is no change while storing NaN is one.
        changed = !(a == b);
    } else {
        changed = std::memcmp(before, value, componentSize) != 0;
    }
    return changed ? EPW_CHANGED : EPW_UNCHANGED;
}

} // namespace detail
} // namespace video
} // namespace zanith
