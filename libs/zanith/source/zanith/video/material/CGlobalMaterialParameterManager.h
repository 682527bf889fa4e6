#pragma once

#include "zanith/core/CMatrix4.h"
#include "zanith/core/SIDedCollection.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"
#include "zanith/core/vector4d.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/material/CParameterAccessors.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/SColor.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace zanith {
namespace io {
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io

namespace video {

class IVideoDriver;

namespace detail {
namespace globalmaterialparametermanager {

// One use count per parameter; the registry's own share is the first.
struct SPropeties
{
    std::uint32_t UseCount = 1;
};

// A parameter is in use while anyone besides the registry holds its id.
struct SValueTraits
{
    static bool isInUse(const SShaderParameterDef&, const SPropeties& properties) { return properties.UseCount != 1; }
};

} // namespace globalmaterialparametermanager

} // namespace detail

using SGlobalMaterialParameterCollection =
    core::detail::SIDedCollection<SShaderParameterDef, std::uint16_t,
                                  detail::globalmaterialparametermanager::SPropeties,
                                  detail::globalmaterialparametermanager::SValueTraits>;

// The registry of the global material parameters: values that are the same for
// every material drawn in a frame (time, fog, lights, the frame buffer), each
// with a name, a 16-bit id, a definition and a value in one value block that
// the manager owns. Accessors answer false, changing nothing, when the id names
// no parameter, the value type does not fit or an index is out of range.
class CGlobalMaterialParameterManager : public SGlobalMaterialParameterCollection
{
public:
    // A growable byte vector: used bytes from begin to end, storage to capacityEnd;
    // all null while it has no storage. Storage comes from the engine allocator.
    struct SValueBuffer
    {
        std::uint8_t* begin = nullptr;
        std::uint8_t* end = nullptr;
        std::uint8_t* capacityEnd = nullptr;

        std::size_t size() const { return static_cast<std::size_t>(end - begin); }
        std::size_t capacity() const { return static_cast<std::size_t>(capacityEnd - begin); }
    };

    // The largest value block the manager grows to; definitions from attribute
    // files cannot make it allocate without bound.
    static constexpr std::size_t MaxValueBlockSize = 16u << 20;

    explicit CGlobalMaterialParameterManager(IVideoDriver* driver = nullptr);
    // Frees the block without dropping the references it holds: the owner calls
    // releaseValueResources first.
    ~CGlobalMaterialParameterManager() override;
    CGlobalMaterialParameterManager(const CGlobalMaterialParameterManager&) = delete;
    CGlobalMaterialParameterManager& operator=(const CGlobalMaterialParameterManager&) = delete;

    IVideoDriver* getVideoDriver() const { return m_driver; }

    // Finds the parameter of that name (created false, whatever its definition)
    // or creates it (created true); (0xFFFF, false) with a log line for an empty
    // name, an unknown type or value type, a null array size or a block that
    // would grow too large.
    std::pair<std::uint16_t, bool> addParameter(const char* name, std::uint8_t type, std::uint8_t valueType,
                                                std::uint16_t arraySize, std::uint8_t subID = 0xFF);

    // Use counts of holders of an id; false for an id that holds nothing.
    bool grabParameter(std::uint16_t id);
    bool dropParameter(std::uint16_t id);
    std::uint32_t getUseCount(std::uint16_t id) const;

    // Removes a parameter only the registry holds.
    bool removeParameter(std::uint16_t id);
    std::uint16_t removeUnusedParameters();

    void releaseValueResources();
    void resetValues();
    // Makes a block copied byte for byte from another holder own its matrices,
    // textures and lights.
    void adoptCopiedValues();

    // Reallocates the block to its used size when compactable and not tight;
    // without memory the old block stays.
    void shrinkToFit();
    // Switching auto-shrink on shrinks the block at once.
    void setAutoShrink(bool on);

    // The block moves whenever a parameter is added: never keep this pointer
    // across addParameter. Debug builds move it on every addition so a stale
    // pointer shows up under the address sanitizer.
    std::uint8_t* getValueBlock() const { return m_values.begin; }
    const SValueBuffer& getValueBuffer() const { return m_values; }
    bool isCompactable() const { return m_compactable; }
    bool isTight() const { return m_tight; }
    bool getAutoShrink() const { return m_autoShrink; }

    // The definition of id, or null when it holds none.
    const SShaderParameterDef* getDefinition(std::uint16_t id) const;

    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr);

    // Typed access in exact and converting (Cvt) form. Values are int32_t,
    // int vectors, float, float vectors, CMatrix4, SColor, SColorf, textures
    // (ITexture* without a reference or counted) and counted lights.
    template <class V>
    bool getParameter(std::uint16_t id, std::uint32_t index, V& out) const { return getOne(id, index, out, false); }
    template <class V>
    bool getParameterCvt(std::uint16_t id, std::uint32_t index, V& out) const { return getOne(id, index, out, true); }
    template <class V>
    bool setParameter(std::uint16_t id, std::uint32_t index, const V& value) { return setOne(id, index, value, false); }
    template <class V>
    bool setParameterCvt(std::uint16_t id, std::uint32_t index, const V& value) { return setOne(id, index, value, true); }

    // All ArraySize elements, stride bytes apart (0: the value's size).
    template <class V>
    bool getParameterArray(std::uint16_t id, V* out, std::uint32_t stride = 0) const { return getArray(id, out, stride, false); }
    template <class V>
    bool getParameterArrayCvt(std::uint16_t id, V* out, std::uint32_t stride = 0) const { return getArray(id, out, stride, true); }
    // count elements from element start; start + count beyond ArraySize is refused.
    template <class V>
    bool setParameterArray(std::uint16_t id, const V* values, std::uint32_t start, std::uint32_t count, std::uint32_t stride = 0)
    {
        return setArray(id, values, start, count, stride, false);
    }
    template <class V>
    bool setParameterArrayCvt(std::uint16_t id, const V* values, std::uint32_t start, std::uint32_t count, std::uint32_t stride = 0)
    {
        return setArray(id, values, start, count, stride, true);
    }
    template <class V>
    bool setParameterArray(std::uint16_t id, const V* values) { return setArray(id, values, 0, arraySizeOf(id), 0, false); }
    template <class V>
    bool setParameterArrayCvt(std::uint16_t id, const V* values) { return setArray(id, values, 0, arraySizeOf(id), 0, true); }

    // The value type given at run time; textures and lights as pointers
    // (ITexture*, CLight*). False for ubyte, float2x2, float3x3 and unknown codes.
    bool getParameter(std::uint16_t id, std::uint32_t index, std::uint8_t valueType, void* out, bool convert = false) const;
    bool setParameter(std::uint16_t id, std::uint32_t index, std::uint8_t valueType, const void* value, bool convert = false);
    bool getParameterArray(std::uint16_t id, std::uint8_t valueType, void* out, std::uint32_t stride, bool convert = false) const;
    bool setParameterArray(std::uint16_t id, std::uint8_t valueType, const void* values, std::uint32_t start,
                           std::uint32_t count, std::uint32_t stride, bool convert = false);

    // One component of element index: an int component reaches int-based
    // value types, a float one float-based ones (a float4x4 element's matrix,
    // made from the identity when empty), a ubyte one ubyte and colour.
    bool setParameterComponent(std::uint16_t id, std::uint32_t index, std::uint32_t component, std::int32_t value);
    bool setParameterComponent(std::uint16_t id, std::uint32_t index, std::uint32_t component, float value);
    bool setParameterComponent(std::uint16_t id, std::uint32_t index, std::uint32_t component, std::uint8_t value);

protected:
    // Storage for the value block; null when there is no memory.
    virtual void* allocateValueStorage(std::size_t size);
    void onRemove(SShaderParameterDef& value, detail::globalmaterialparametermanager::SPropeties& properties) override;

private:
    std::uint16_t arraySizeOf(std::uint16_t id) const;
    const SShaderParameterDef* fitting(std::uint16_t id, std::uint8_t accessorType, bool convert) const;
    bool readOne(std::uint16_t id, std::uint32_t index, std::uint8_t type, void* raw, bool convert) const;
    bool writeOne(std::uint16_t id, std::uint32_t index, std::uint8_t type, const void* raw, bool convert);
    bool readArray(std::uint16_t id, std::uint8_t type, void* out, std::uint32_t rawSize, std::uint32_t stride,
                   bool convert) const;
    bool writeArray(std::uint16_t id, std::uint8_t type, const void* in, std::uint32_t start, std::uint32_t count,
                    std::uint32_t stride, bool convert);
    bool growBlock(std::size_t needed);

    template <class V>
    bool getOne(std::uint16_t id, std::uint32_t index, V& out, bool convert) const
    {
        using A = detail::SParameterAccessor<V>;
        typename A::Raw raw{};
        if (!readOne(id, index, A::Type, &raw, convert))
            return false;
        A::fromRaw(raw, out);
        return true;
    }
    template <class V>
    bool setOne(std::uint16_t id, std::uint32_t index, const V& value, bool convert)
    {
        using A = detail::SParameterAccessor<V>;
        const typename A::Raw raw = A::toRaw(value);
        return writeOne(id, index, A::Type, &raw, convert);
    }
    template <class V>
    bool getArray(std::uint16_t id, V* out, std::uint32_t stride, bool convert) const
    {
        using A = detail::SParameterAccessor<V>;
        const std::uint16_t count = arraySizeOf(id);
        if (!out || !fitting(id, A::Type, convert))
            return false;
        const std::size_t step = stride ? stride : sizeof(V);
        for (std::uint32_t i = 0; i < count; ++i) {
            typename A::Raw raw{};
            readOne(id, i, A::Type, &raw, convert);
            A::fromRaw(raw, *reinterpret_cast<V*>(reinterpret_cast<char*>(out) + i * step));
        }
        return true;
    }
    template <class V>
    bool setArray(std::uint16_t id, const V* values, std::uint32_t start, std::uint32_t count, std::uint32_t stride,
                  bool convert)
    {
        using A = detail::SParameterAccessor<V>;
        const std::size_t step = stride ? stride : sizeof(V);
        const std::uint16_t size = arraySizeOf(id);
        if (!values || start > size || count > size - start)
            return false;
        // Gather the raw values so one element rule (and one message) serves
        // pointer and counted forms alike.
        typename A::Raw stackRaw[16];
        typename A::Raw* raw = count <= 16 ? stackRaw : new typename A::Raw[count];
        for (std::uint32_t i = 0; i < count; ++i)
            raw[i] = A::toRaw(*reinterpret_cast<const V*>(reinterpret_cast<const char*>(values) + i * step));
        const bool ok = writeArray(id, A::Type, raw, start, count, sizeof(typename A::Raw), convert);
        if (raw != stackRaw)
            delete[] raw;
        return ok;
    }

    IVideoDriver* m_driver;
    SValueBuffer m_values;
    // False for good once a parameter has been removed: its bytes stay behind.
    bool m_compactable = true;
    // Whether the block's allocation is exactly its used size.
    bool m_tight = true;
    bool m_autoShrink = true;
};

} // namespace video
} // namespace zanith
