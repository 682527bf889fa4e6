/*
 * Keeps the values of shared material parameters in one growing byte block, while the base
 * collection holds their names, ids and definitions. addParameter extends the block and records
 * the old end as the new value's offset; the accessors look up the definition by id and pass it
 * with the block's start to the detail helpers, which do the reading, writing and type checks.
 * Removal leaves the bytes in place, so other offsets stay valid but the block can no longer be
 * shrunk. Use counts change under m_lock; the value accessors here do not take it.
 */
#include "zanith/video/material/CGlobalMaterialParameterManager.h"

#include "Memory/CustomAlloc.h"
#include "zanith/core/MemoryPools.h"
#include "zanith/io/IAttributes.h"
#include "zanith/io/SAttributeReadWriteOptions.h"
#include "zanith/os/Printer.h"
#include "zanith/video/material/shaderParameterAttributes.h"
#include "zanith/video/material/shaderParameterValues.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace zanith::video {

namespace {

using Inspect = detail::SShaderParameterTypeInspection;

constexpr std::uint32_t ValueBufferMemoryHint = 4096;

} // namespace

CGlobalMaterialParameterManager::CGlobalMaterialParameterManager(IVideoDriver* driver)
    : SGlobalMaterialParameterCollection(32), m_driver(driver)
{
}

CGlobalMaterialParameterManager::~CGlobalMaterialParameterManager() { ZanithFree(m_values.begin); }

void* CGlobalMaterialParameterManager::allocateValueStorage(std::size_t size)
{
    return ZanithAlloc(size, ValueBufferMemoryHint);
}

// Sets the used size to needed, moving to larger storage when the capacity is too small. Capacity
// doubles: from 48 bytes, a need of 100 goes through 96 to 192. On failure no member has changed,
// so the old block and its values stand.
bool CGlobalMaterialParameterManager::growBlock(std::size_t needed)
{
    const std::size_t used = m_values.size();
    std::size_t capacity = m_values.capacity();
    bool move = needed > capacity;
#ifndef NDEBUG
    // Debug builds move the block on every growth, so that a pointer kept
    // across addParameter is caught as a use after free.
    move = move || needed > used;
#endif
    if (move) {
        if (needed > capacity) {
            // Doubling zero would loop forever, so an empty buffer starts from one byte.
            if (capacity == 0)
                capacity = 1;
            while (capacity < needed)
                capacity *= 2;
        }
        auto* block = static_cast<std::uint8_t*>(allocateValueStorage(capacity));
        if (!block)
            return false;
        // An empty buffer has a null begin, which must not reach memcpy.
        if (used)
            std::memcpy(block, m_values.begin, used);
        // The whole spare tail is cleared, not just the part needed now: a later growth that fits
        // the capacity hands out these bytes without clearing them again, and a new value must
        // start as zeros.
        std::memset(block + used, 0, capacity - used);
        ZanithFree(m_values.begin);
        m_values.begin = block;
        m_values.capacityEnd = block + capacity;
    }
    m_values.end = m_values.begin + needed;
    m_tight = m_compactable && m_values.capacity() == m_values.size();
    return true;
}

// The checks run before anything changes, so a refused parameter leaves neither an entry nor extra
// bytes in the block.
std::pair<std::uint16_t, bool> CGlobalMaterialParameterManager::addParameter(const char* name, std::uint8_t type,
                                                                             std::uint8_t valueType,
                                                                             std::uint16_t arraySize,
                                                                             std::uint8_t subID)
{
    if (!name || !*name) {
        os::Printer::log("invalid parameter name", "addParameter", 3);
        return {InvalidId, false};
    }
    // An existing name wins before the type, value type and array size are looked at, so a caller
    // that needs a certain definition must compare it after the call.
    const std::uint16_t existing = getId(name);
    if (existing != InvalidId)
        return {existing, false};
    if (type >= ESPT_COUNT) {
        os::Printer::log("unknown parameter type", name, 3);
        return {InvalidId, false};
    }
    if (!Inspect::isValueType(valueType)) {
        os::Printer::log("unknown parameter value type", name, 3);
        return {InvalidId, false};
    }
    if (arraySize == 0) {
        os::Printer::log("null array size", name, 3);
        return {InvalidId, false};
    }
    // Checked before the block grows, since running out of ids later would leave bytes that no
    // definition refers to.
    if (getNextId() == InvalidId) {
        os::Printer::log("no free global parameter id", name, 3);
        return {InvalidId, false};
    }
    const std::size_t offset = m_values.size();
    // The value starts right at the old end, without padding. With 20 bytes used, an array of 3
    // elements of 16 bytes gets offset 20 and brings the block to 68.
    const std::size_t needed = offset + static_cast<std::size_t>(Inspect::ValueTypeSize[valueType]) * arraySize;
    if (needed > MaxValueBlockSize) {
        os::Printer::log("global parameter values too large", name, 3);
        return {InvalidId, false};
    }
    if (!growBlock(needed)) {
        os::Printer::log("no memory for global parameter values", name, 3);
        return {InvalidId, false};
    }
    SShaderParameterDef def(name, type, valueType, arraySize, static_cast<std::uint32_t>(offset), subID, 0xFFFF, 0);
    // The entry's name points into the definition's own interned text, which
    // lives as long as the entry's value.
    const char* entryName = def.Name.c_str();
    return {insert(entryName, def, false), true};
}

// Adds a holder to the count, which starts at 1 for the registry's own share, so the first grab
// gives 2 and marks the parameter as in use.
bool CGlobalMaterialParameterManager::grabParameter(std::uint16_t id)
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    SEntry* entry = entryOf(id);
    if (!entry)
        return false;
    ++entry->properties.UseCount;
    return true;
}

bool CGlobalMaterialParameterManager::dropParameter(std::uint16_t id)
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    SEntry* entry = entryOf(id);
    // A count of zero is refused because the unsigned decrement would wrap around. Each drop must
    // match a grab: an extra one takes the registry's share from 1 to 0, which SValueTraits also
    // reports as in use.
    if (!entry || entry->properties.UseCount == 0)
        return false;
    --entry->properties.UseCount;
    return true;
}

// An id that holds nothing gives 0, while a parameter held by the registry alone gives 1. The
// count may change as soon as the shared lock is released.
std::uint32_t CGlobalMaterialParameterManager::getUseCount(std::uint16_t id) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const SEntry* entry = entryOf(id);
    return entry ? entry->properties.UseCount : 0;
}

bool CGlobalMaterialParameterManager::removeParameter(std::uint16_t id)
{
    if (!remove(id, false))
        return false;
    // The removed value's bytes stay as a hole, because closing it would shift the values behind
    // it away from the offsets in their definitions.
    m_compactable = false;
    return true;
}

std::uint16_t CGlobalMaterialParameterManager::removeUnusedParameters()
{
    const std::uint16_t removed = removeAll(false);
    // A call that removes nothing leaves the block compactable.
    if (removed)
        m_compactable = false;
    return removed;
}

// Releases what the elements refer to while the definition can still locate them in the block.
void CGlobalMaterialParameterManager::onRemove(SShaderParameterDef& value,
                                               detail::globalmaterialparametermanager::SPropeties&)
{
    detail::releaseElementResources(value, m_values.begin);
    // A removal through the collection's own operations leaves a hole too.
    m_compactable = false;
}

// Must run while both the definitions and the block exist, since each definition is needed to find
// its elements. The entries themselves stay registered.
void CGlobalMaterialParameterManager::releaseValueResources()
{
    for (const_iterator it = begin(); it != end(); ++it)
        detail::releaseElementResources(it.value(), m_values.begin);
}

// Touches the values only; ids, definitions and use counts stay as they are.
void CGlobalMaterialParameterManager::resetValues()
{
    for (const_iterator it = begin(); it != end(); ++it)
        detail::resetElements(it.value(), m_values.begin);
}

// Call it after the bytes are copied in and before any value is reset or released: until then the
// copied pointers still belong to the other holder. A matrix that cannot be copied is logged and
// the loop goes on with the remaining parameters.
void CGlobalMaterialParameterManager::adoptCopiedValues()
{
    for (const_iterator it = begin(); it != end(); ++it) {
        if (!detail::adoptCopiedElements(it.value(), m_values.begin))
            os::Printer::log("no memory to copy a matrix of global parameter", it.name(), 2);
    }
}

// Moves the block to storage of exactly its used size: 100 used bytes of 192 end in a block of
// 100. Pointers from getValueBlock go stale here too, and the next added parameter must move the
// block again.
void CGlobalMaterialParameterManager::shrinkToFit()
{
    if (!m_compactable || m_tight)
        return;
    const std::size_t n = m_values.size();
    std::uint8_t* block = nullptr;
    if (n > 0) {
        block = static_cast<std::uint8_t*>(allocateValueStorage(n));
        if (!block) {
            os::Printer::logf(2, "global material parameters: no memory to shrink the value buffer to %lu bytes", n);
            return;
        }
        std::memcpy(block, m_values.begin, n);
    }
    ZanithFree(m_values.begin);
    m_values.begin = block;
    // With nothing used, all three pointers become null, the state of a buffer without storage.
    m_values.end = m_values.capacityEnd = block ? block + n : nullptr;
    m_tight = true;
}

void CGlobalMaterialParameterManager::setAutoShrink(bool on)
{
    if (on == m_autoShrink)
        return;
    m_autoShrink = on;
    if (on)
        shrinkToFit();
}

// get answers with a reference even for an id that holds nothing, so isValid decides whether there
// is a definition to hand out.
const SShaderParameterDef* CGlobalMaterialParameterManager::getDefinition(std::uint16_t id) const
{
    const SShaderParameterDef& def = get(id);
    return def.isValid() ? &def : nullptr;
}

// Zero for an unknown id, so the setParameterArray overload without a count then asks for no
// elements.
std::uint16_t CGlobalMaterialParameterManager::arraySizeOf(std::uint16_t id) const
{
    const SShaderParameterDef* def = getDefinition(id);
    return def ? def->ArraySize : 0;
}

// getArray calls this before its loop so that a misfit is refused before out is touched; inside
// the loop it no longer checks the result of readOne.
const SShaderParameterDef* CGlobalMaterialParameterManager::fitting(std::uint16_t id, std::uint8_t accessorType,
                                                                    bool convert) const
{
    const SShaderParameterDef& def = get(id);
    return detail::accessorFits(def, accessorType, convert) ? &def : nullptr;
}

bool CGlobalMaterialParameterManager::readOne(std::uint16_t id, std::uint32_t index, std::uint8_t type, void* raw,
                                              bool convert) const
{
    return detail::readParameter(getDefinition(id), m_values.begin, type, index, raw, convert);
}

bool CGlobalMaterialParameterManager::writeOne(std::uint16_t id, std::uint32_t index, std::uint8_t type,
                                               const void* raw, bool convert)
{
    // Only EPW_REFUSED counts as failure; every other result of the helper is reported as true.
    return detail::writeParameter(getDefinition(id), m_values.begin, type, index, raw, convert) != detail::EPW_REFUSED;
}

bool CGlobalMaterialParameterManager::readArray(std::uint16_t id, std::uint8_t type, void* out, std::uint32_t rawSize,
                                                std::uint32_t stride, bool convert) const
{
    // A stride of 0 means packed elements: with a raw size of 16, element 2 lands at byte 32.
    return detail::readParameterArray(getDefinition(id), m_values.begin, type, out, stride ? stride : rawSize,
                                      convert);
}

// The stride is passed on unchanged. From setArray it describes the gathered raw values, not the
// caller's own spacing.
bool CGlobalMaterialParameterManager::writeArray(std::uint16_t id, std::uint8_t type, const void* in,
                                                 std::uint32_t start, std::uint32_t count, std::uint32_t stride,
                                                 bool convert)
{
    return detail::writeParameterArray(getDefinition(id), m_values.begin, type, in, start, count, stride, convert);
}

bool CGlobalMaterialParameterManager::getParameter(std::uint16_t id, std::uint32_t index, std::uint8_t valueType,
                                                   void* out, bool convert) const
{
    // The template forms pass the address of a local raw value, but here the pointer comes from
    // the caller and may be null.
    return out && readOne(id, index, valueType, out, convert);
}

bool CGlobalMaterialParameterManager::setParameter(std::uint16_t id, std::uint32_t index, std::uint8_t valueType,
                                                   const void* value, bool convert)
{
    return value && writeOne(id, index, valueType, value, convert);
}

bool CGlobalMaterialParameterManager::getParameterArray(std::uint16_t id, std::uint8_t valueType, void* out,
                                                        std::uint32_t stride, bool convert) const
{
    return readArray(id, valueType, out, detail::accessorValueSize(valueType), stride, convert);
}

bool CGlobalMaterialParameterManager::setParameterArray(std::uint16_t id, std::uint8_t valueType, const void* values,
                                                        std::uint32_t start, std::uint32_t count,
                                                        std::uint32_t stride, bool convert)
{
    return writeArray(id, valueType, values, start, count, stride, convert);
}

// The three overloads differ only in the value type code they pass, which tells writeComponent how
// to read the bytes behind the pointer.
bool CGlobalMaterialParameterManager::setParameterComponent(std::uint16_t id, std::uint32_t index,
                                                            std::uint32_t component, std::int32_t value)
{
    return detail::writeComponent(get(id), m_values.begin, index, component, ESPVT_INT, &value);
}

bool CGlobalMaterialParameterManager::setParameterComponent(std::uint16_t id, std::uint32_t index,
                                                            std::uint32_t component, float value)
{
    return detail::writeComponent(get(id), m_values.begin, index, component, ESPVT_FLOAT, &value);
}

bool CGlobalMaterialParameterManager::setParameterComponent(std::uint16_t id, std::uint32_t index,
                                                            std::uint32_t component, std::uint8_t value)
{
    return detail::writeComponent(get(id), m_values.begin, index, component, ESPVT_UBYTE, &value);
}

namespace {

// Writes into whichever group is open, so it serves both the values-only form and the Content
// group.
void writeValues(const CGlobalMaterialParameterManager& manager, io::IAttributes* out)
{
    for (auto it = manager.begin(); it != manager.end(); ++it)
        detail::serializeParameterAttributes(it.value(), manager.getValueBlock(), out);
}

} // namespace

// The full form writes a Definitions group and then a Content group; the values-only form writes
// straight into the current group.
void CGlobalMaterialParameterManager::serializeAttributes(io::IAttributes* out,
                                                          const io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    if (options && (options->Flags & io::SAttributeReadWriteOptions::EARWF_VALUES_ONLY)) {
        writeValues(*this, out);
        return;
    }
    out->enterGroup("Definitions");
    out->addInt("ParameterCount", getSize(), false);
    unsigned number = 0;
    // Groups are numbered by position, not by id: parameters with ids 0 and 5 become Param_0 and
    // Param_1. Ids and offsets are not written, so they may differ after loading.
    for (const_iterator it = begin(); it != end(); ++it, ++number) {
        const SShaderParameterDef& def = it.value();
        char group[24];
        std::snprintf(group, sizeof group, "Param_%u", number);
        out->enterGroup(group);
        out->addString("Name", def.getName(), false);
        out->addEnumByIndex("Type", def.Type, getShaderParameterSemanticNames(), false);
        out->addEnumByIndex("ValueType", def.ValueType, getShaderParameterTypeNames(), false);
        out->addInt("ArraySize", def.ArraySize, false);
        out->leaveGroup();
    }
    out->leaveGroup();
    out->enterGroup("Content");
    writeValues(*this, out);
    out->leaveGroup();
}

// Definitions are registered first because the values are then read for every parameter the
// manager holds, including those present before the call. In the values-only form no parameter is
// created.
void CGlobalMaterialParameterManager::deserializeAttributes(io::IAttributes* in,
                                                            const io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    const bool valuesOnly = options && (options->Flags & io::SAttributeReadWriteOptions::EARWF_VALUES_ONLY);
    if (!valuesOnly) {
        in->enterGroup("Definitions");
        // The count comes from the file: never look for more groups than it has.
        int count = in->getInt("ParameterCount");
        const int groups = in->getChildGroupCount();
        if (count > groups)
            count = groups;
        for (int i = 0; i < count; ++i) {
            char group[24];
            std::snprintf(group, sizeof group, "Param_%d", i);
            in->enterGroup(group);
            const std::string name = in->getString("Name");
            const int type = in->getEnumIndex("Type", getShaderParameterSemanticNames());
            const int valueType = in->getEnumIndex("ValueType", getShaderParameterTypeNames());
            const int arraySize = in->getInt("ArraySize");
            // An enum name that is not found becomes 0xFF, and an array size outside 1 to 65535
            // becomes 0, which addParameter refuses for a new name. A plain cast would instead
            // turn a size of 70000 into 4464.
            addParameter(name.c_str(), type < 0 ? 0xFF : static_cast<std::uint8_t>(type),
                         valueType < 0 ? 0xFF : static_cast<std::uint8_t>(valueType),
                         arraySize > 0 && arraySize <= 0xFFFF ? static_cast<std::uint16_t>(arraySize) : 0, 0xFF);
            in->leaveGroup();
        }
        in->leaveGroup();
        in->enterGroup("Content");
    }
    // The block's start is read from the member at each step, after all additions, because
    // addParameter may have moved the block.
    for (const_iterator it = begin(); it != end(); ++it)
        detail::deserializeParameterAttributes(it.value(), m_values.begin, in);
    if (!valuesOnly)
        in->leaveGroup();
}

} // namespace zanith::video
