/*
 * Gives an owner class typed reads and writes of its parameter block, as a base class that casts
 * itself to the owner. A call gets the parameter definition and the block from the owner, brings
 * the value into its raw form through SParameterAccessor, and leaves the element work to the
 * functions in detail. Writes end in written or arrayWritten, which tell the owner about a
 * success. The Cvt forms differ from the plain ones only in the convert flag they pass down.
 */
#pragma once

// The typed accessor family over a parameter block, shared by renderer
// defaults and materials: exact and converting access to one element, whole
// arrays with a caller-chosen stride, one component, and the forms that take
// the value type at run time.

#include "zanith/core/CMatrix4.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"
#include "zanith/core/vector4d.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/SColor.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/material/shaderParameterValues.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>

namespace zanith {
namespace video {
namespace detail {

// What value type each accessor value is, and how it passes through the
// untyped element functions (textures and lights as plain pointers).
template <class V>
struct SParameterAccessor;

// Raw is the value type itself, so both directions are plain copies. For ITexture* and CLight*
// only the pointer is copied and no reference count moves. A value type without a specialisation
// does not compile, because the general template is declared but not defined.
#define ZANITH_PLAIN_PARAMETER_ACCESSOR(V, code)                                                                       \
    template <>                                                                                                        \
    struct SParameterAccessor<V>                                                                                       \
    {                                                                                                                  \
        static constexpr std::uint8_t Type = code;                                                                     \
        using Raw = V;                                                                                                 \
        static const Raw& toRaw(const Raw& v) { return v; }                                                            \
        static void fromRaw(const Raw& r, Raw& v) { v = r; }                                                           \
    };
ZANITH_PLAIN_PARAMETER_ACCESSOR(std::int32_t, ESPVT_INT)
ZANITH_PLAIN_PARAMETER_ACCESSOR(core::vector2di, ESPVT_INT2)
ZANITH_PLAIN_PARAMETER_ACCESSOR(core::vector3di, ESPVT_INT3)
ZANITH_PLAIN_PARAMETER_ACCESSOR(core::vector4di, ESPVT_INT4)
ZANITH_PLAIN_PARAMETER_ACCESSOR(float, ESPVT_FLOAT)
ZANITH_PLAIN_PARAMETER_ACCESSOR(core::vector2df, ESPVT_FLOAT2)
ZANITH_PLAIN_PARAMETER_ACCESSOR(core::vector3df, ESPVT_FLOAT3)
ZANITH_PLAIN_PARAMETER_ACCESSOR(core::vector4df, ESPVT_FLOAT4)
ZANITH_PLAIN_PARAMETER_ACCESSOR(core::CMatrix4, ESPVT_FLOAT4X4)
ZANITH_PLAIN_PARAMETER_ACCESSOR(SColor, ESPVT_COLOR)
ZANITH_PLAIN_PARAMETER_ACCESSOR(SColorf, ESPVT_COLORF)
ZANITH_PLAIN_PARAMETER_ACCESSOR(ITexture*, ESPVT_SAMPLER2D)
ZANITH_PLAIN_PARAMETER_ACCESSOR(CLight*, ESPVT_LIGHT)
#undef ZANITH_PLAIN_PARAMETER_ACCESSOR

template <class T, std::uint8_t Code>
struct SCountedParameterAccessor
{
    // The code is the one the plain pointer uses, so counted and plain pointers reach the same
    // element rule.
    static constexpr std::uint8_t Type = Code;
    using Raw = T*;
    // Lends the pointer without taking a reference. The caller's counted pointer has to keep the
    // object alive until the write is done.
    static T* toRaw(const boost::intrusive_ptr<T>& v) { return v.get(); }
    // Assigning a plain pointer to an intrusive_ptr takes a reference and releases the object held
    // before. A null pointer leaves v empty.
    static void fromRaw(T* r, boost::intrusive_ptr<T>& v) { v = r; }
};
template <>
struct SParameterAccessor<boost::intrusive_ptr<ITexture>> : SCountedParameterAccessor<ITexture, ESPVT_SAMPLER2D>
{
};
template <>
struct SParameterAccessor<boost::intrusive_ptr<CLight>> : SCountedParameterAccessor<CLight, ESPVT_LIGHT>
{
};

} // namespace detail

// Owner provides getParameterDef(id) (null when the id names nothing),
// getAccessorBlock() (the value block) and onParameterWritten(changed), which
// learns of every successful write: changed is true when a value changed, and
// always for matrices and array writes.
//
// Accessor values: int32_t, int vectors, float, float vectors, CMatrix4,
// SColor, SColorf, textures (ITexture* without a reference, or counted) and
// counted lights. A texture read into a plain pointer takes no reference.
template <class Owner>
class CParameterAccessors
{
public:
    // V is deduced from out, so the type of the caller's variable picks the accessor: a float asks
    // for ESPVT_FLOAT, a vector3df for ESPVT_FLOAT3.
    template <class V>
    bool getParameter(std::uint16_t id, std::uint32_t index, V& out) const { return getOne(id, index, out, false); }
    template <class V>
    bool getParameterCvt(std::uint16_t id, std::uint32_t index, V& out) const { return getOne(id, index, out, true); }
    // V is deduced from the argument as it stands: 1 goes in as an int and 1.0f as a float, while
    // 1.0 is a double, has no accessor and does not compile.
    template <class V>
    bool setParameter(std::uint16_t id, std::uint32_t index, const V& value) { return setOne(id, index, value, false); }
    template <class V>
    bool setParameterCvt(std::uint16_t id, std::uint32_t index, const V& value) { return setOne(id, index, value, true); }

    // Element 0 of a matrix parameter.
    bool setParameter(std::uint16_t id, const core::CMatrix4& matrix) { return setOne(id, 0u, matrix, false); }
    bool getParameter(std::uint16_t id, core::CMatrix4& matrix) const { return getOne(id, 0u, matrix, false); }

    // All ArraySize elements, stride bytes apart (0: the value's size).
    template <class V>
    bool getParameterArray(std::uint16_t id, V* out, std::uint32_t stride = 0) const { return getArray(id, out, stride, false); }
    template <class V>
    bool getParameterArrayCvt(std::uint16_t id, V* out, std::uint32_t stride = 0) const { return getArray(id, out, stride, true); }
    // count elements from element start; start + count beyond ArraySize is refused.
    template <class V>
    bool setParameterArray(std::uint16_t id, const V* values, std::uint32_t start, std::uint32_t count,
                           std::uint32_t stride = 0)
    {
        // start and count are in elements, stride is in bytes of the caller's array. To fill
        // elements 2 to 4 from records of 24 bytes, pass start 2, count 3, stride 24, and let
        // values point into the first record to be read, not the third.
        return setArray(id, values, start, count, stride, false);
    }
    template <class V>
    bool setParameterArrayCvt(std::uint16_t id, const V* values, std::uint32_t start, std::uint32_t count,
                              std::uint32_t stride = 0)
    {
        return setArray(id, values, start, count, stride, true);
    }
    // The whole array (start 0, count ArraySize).
    template <class V>
    bool setParameterArray(std::uint16_t id, const V* values) { return setArray(id, values, 0, arraySizeOf(id), 0, false); }
    template <class V>
    bool setParameterArrayCvt(std::uint16_t id, const V* values) { return setArray(id, values, 0, arraySizeOf(id), 0, true); }

    // The value type given at run time; textures and lights as plain pointers
    // (ITexture*, CLight*); any sampler type reaches the texture accessor.
    // False for ubyte, float2x2, float3x3 and unknown codes.
    bool getParameter(std::uint16_t id, std::uint32_t index, E_SHADER_PARAMETER_VALUE_TYPE valueType, void* out) const
    {
        // out is untyped, so the caller must make sure that it points at an object of the type
        // valueType names. The typed forms get this from the compiler.
        return readParameter(owner().getParameterDef(id), owner().getAccessorBlock(), accessorOf(valueType), index, out, false);
    }
    bool getParameterCvt(std::uint16_t id, std::uint32_t index, E_SHADER_PARAMETER_VALUE_TYPE valueType, void* out) const
    {
        return readParameter(owner().getParameterDef(id), owner().getAccessorBlock(), accessorOf(valueType), index, out, true);
    }
    bool setParameter(std::uint16_t id, std::uint32_t index, E_SHADER_PARAMETER_VALUE_TYPE valueType, const void* value)
    {
        // value goes on by address without the toRaw step of setOne, so a counted pointer must be
        // turned into a plain one by the caller first.
        return written(detail::writeParameter(owner().getParameterDef(id), owner().getAccessorBlock(), accessorOf(valueType),
                                              index, value, false));
    }
    bool setParameterCvt(std::uint16_t id, std::uint32_t index, E_SHADER_PARAMETER_VALUE_TYPE valueType, const void* value)
    {
        return written(detail::writeParameter(owner().getParameterDef(id), owner().getAccessorBlock(), accessorOf(valueType),
                                              index, value, true));
    }
    bool getParameterArray(std::uint16_t id, E_SHADER_PARAMETER_VALUE_TYPE valueType, void* out, std::uint32_t stride) const
    {
        return detail::readParameterArray(owner().getParameterDef(id), owner().getAccessorBlock(), accessorOf(valueType), out,
                                          stride, false);
    }
    bool getParameterArrayCvt(std::uint16_t id, E_SHADER_PARAMETER_VALUE_TYPE valueType, void* out, std::uint32_t stride) const
    {
        return detail::readParameterArray(owner().getParameterDef(id), owner().getAccessorBlock(), accessorOf(valueType), out,
                                          stride, true);
    }
    bool setParameterArray(std::uint16_t id, E_SHADER_PARAMETER_VALUE_TYPE valueType, const void* values,
                           std::uint32_t start, std::uint32_t count, std::uint32_t stride)
    {
        return arrayWritten(detail::writeParameterArray(owner().getParameterDef(id), owner().getAccessorBlock(),
                                                        accessorOf(valueType), values, start, count, stride, false));
    }
    bool setParameterArrayCvt(std::uint16_t id, E_SHADER_PARAMETER_VALUE_TYPE valueType, const void* values,
                              std::uint32_t start, std::uint32_t count, std::uint32_t stride)
    {
        return arrayWritten(detail::writeParameterArray(owner().getParameterDef(id), owner().getAccessorBlock(),
                                                        accessorOf(valueType), values, start, count, stride, true));
    }
    bool setParameterArray(std::uint16_t id, E_SHADER_PARAMETER_VALUE_TYPE valueType, const void* values)
    {
        // The count comes from the definition, so values must hold ArraySize elements. A caller
        // with fewer has to use the form that takes start and count.
        return setParameterArray(id, valueType, values, 0, arraySizeOf(id), 0);
    }
    bool setParameterArrayCvt(std::uint16_t id, E_SHADER_PARAMETER_VALUE_TYPE valueType, const void* values)
    {
        return setParameterArrayCvt(id, valueType, values, 0, arraySizeOf(id), 0);
    }

    // One component of element index: an int component reaches int-based
    // value types, a float one float-based ones (a float4x4 element's matrix,
    // made from the identity when empty), a ubyte one ubyte and colour.
    bool setParameterComponent(std::uint16_t id, std::uint32_t index, std::uint32_t component, std::int32_t value)
    {
        // The overload follows the argument's type: 1 comes here and 1.0f goes to the float form.
        // A double such as 1.0 fits all three equally well, so the call is ambiguous and does not
        // compile.
        return written(detail::writeParameterComponent(owner().getParameterDef(id), owner().getAccessorBlock(), index,
                                                       component, ESPVT_INT, &value));
    }
    bool setParameterComponent(std::uint16_t id, std::uint32_t index, std::uint32_t component, float value)
    {
        return written(detail::writeParameterComponent(owner().getParameterDef(id), owner().getAccessorBlock(), index,
                                                       component, ESPVT_FLOAT, &value));
    }
    bool setParameterComponent(std::uint16_t id, std::uint32_t index, std::uint32_t component, std::uint8_t value)
    {
        // Only a real uint8_t argument gets here. A bare 255 is an int and takes the int form, so
        // write a cast for colour components.
        return written(detail::writeParameterComponent(owner().getParameterDef(id), owner().getAccessorBlock(), index,
                                                       component, ESPVT_UBYTE, &value));
    }

private:
    // The cast holds only when Owner derives from this template with itself as the argument. The
    // const form keeps reads on the owner's const functions.
    const Owner& owner() const { return *static_cast<const Owner*>(this); }
    Owner& owner() { return *static_cast<Owner*>(this); }

    static std::uint8_t accessorOf(E_SHADER_PARAMETER_VALUE_TYPE valueType)
    {
        // Folds each sampler code into the one that the typed texture accessors carry, so run-time
        // and typed calls take the same path. Other codes pass through unchanged.
        return detail::SShaderParameterTypeInspection::isSampler(valueType) ? static_cast<std::uint8_t>(ESPVT_SAMPLER2D)
                                                                             : static_cast<std::uint8_t>(valueType);
    }
    // Takes the definition instead of the id, so that getArray can look it up once and use it for
    // each element.
    static bool readParameter(const SShaderParameterDef* def, const std::uint8_t* block, std::uint8_t type,
                              std::uint32_t index, void* out, bool convert)
    {
        return detail::readParameter(def, block, type, index, out, convert);
    }
    bool written(detail::EParameterWrite result)
    {
        // A refused write is not reported to the owner. Any other result is a success, and a write
        // that changed nothing still notifies, with false.
        if (result == detail::EPW_REFUSED)
            return false;
        owner().onParameterWritten(result == detail::EPW_CHANGED);
        return true;
    }
    bool arrayWritten(bool ok)
    {
        // The array functions answer only yes or no, so a success is reported as a change even
        // when the block already held the same values.
        if (ok)
            owner().onParameterWritten(true);
        return ok;
    }
    std::uint32_t arraySizeOf(std::uint16_t id) const
    {
        // An unknown id gives 0. The whole-array call still fails in that case, because setArray
        // looks the id up again and finds no definition.
        const SShaderParameterDef* def = owner().getParameterDef(id);
        return def ? def->ArraySize : 0;
    }

    template <class V>
    bool getOne(std::uint16_t id, std::uint32_t index, V& out, bool convert) const
    {
        using A = detail::SParameterAccessor<V>;
        // The read goes into a local value, so out keeps its old content when the read is refused.
        typename A::Raw raw{};
        if (!readParameter(owner().getParameterDef(id), owner().getAccessorBlock(), A::Type, index, &raw, convert))
            return false;
        A::fromRaw(raw, out);
        return true;
    }
    template <class V>
    bool setOne(std::uint16_t id, std::uint32_t index, const V& value, bool convert)
    {
        using A = detail::SParameterAccessor<V>;
        // The element function needs an address, and toRaw of a counted pointer returns a
        // temporary, hence the named copy.
        const typename A::Raw raw = A::toRaw(value);
        return written(detail::writeParameter(owner().getParameterDef(id), owner().getAccessorBlock(), A::Type, index,
                                              &raw, convert));
    }
    template <class V>
    bool getArray(std::uint16_t id, V* out, std::uint32_t stride, bool convert) const
    {
        using A = detail::SParameterAccessor<V>;
        const SShaderParameterDef* def = owner().getParameterDef(id);
        // The type is tested once, before out is touched. That is why the loop can ignore what
        // readParameter returns, and why a type that does not fit leaves out unchanged instead of
        // half filled.
        if (!out || !def || !detail::accessorFits(*def, A::Type, convert))
            return false;
        // With stride 32, elements 0, 1 and 2 land at byte offsets 0, 32 and 64, and the bytes
        // behind each value stay as they were. An array member inside larger records can thus be
        // filled in place.
        const std::size_t step = stride ? stride : sizeof(V);
        for (std::uint32_t i = 0; i < def->ArraySize; ++i) {
            typename A::Raw raw{};
            readParameter(def, owner().getAccessorBlock(), A::Type, i, &raw, convert);
            // This assigns to an existing V, so out must hold ArraySize constructed objects. With
            // counted pointers, each one releases what it held.
            A::fromRaw(raw, *reinterpret_cast<V*>(reinterpret_cast<char*>(out) + i * step));
        }
        return true;
    }
    template <class V>
    bool setArray(std::uint16_t id, const V* values, std::uint32_t start, std::uint32_t count, std::uint32_t stride,
                  bool convert)
    {
        using A = detail::SParameterAccessor<V>;
        const SShaderParameterDef* def = owner().getParameterDef(id);
        // start is tested first so that ArraySize - start cannot wrap below zero, and the
        // subtraction avoids start + count, which could wrap for a huge count. With ArraySize 8
        // and start 6, 2 elements are left, so a count of 3 is refused. Null values pass only with
        // a count of 0.
        if (!def || (!values && count) || start > def->ArraySize || count > def->ArraySize - start)
            return false;
        // Gather the raw values so one element rule (and one message) serves
        // pointer and counted forms alike.
        const std::size_t step = stride ? stride : sizeof(V);
        // Up to 16 values stay on the stack. From 17 on they go to a heap array, which the
        // comparison with stackRaw below recognises and frees.
        typename A::Raw stackRaw[16];
        typename A::Raw* raw = count <= 16 ? stackRaw : new typename A::Raw[count];
        // Reads with the caller's stride but stores without gaps, so the write below must be given
        // the size of Raw and not the caller's stride.
        for (std::uint32_t i = 0; i < count; ++i)
            raw[i] = A::toRaw(*reinterpret_cast<const V*>(reinterpret_cast<const char*>(values) + i * step));
        const bool ok = detail::writeParameterArray(def, owner().getAccessorBlock(), A::Type, raw, start, count,
                                                    sizeof(typename A::Raw), convert);
        if (raw != stackRaw)
            delete[] raw;
        return arrayWritten(ok);
    }
};

} // namespace video
} // namespace zanith
