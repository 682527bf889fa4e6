/*
 * Trims the global parameter buffer to its used size, on request or when auto-shrink is switched
 * on, and frees it at destruction.
 */
#include "zanith/video/CGlobalMaterialParameterManager.h"

#include "Memory/CustomAlloc.h"
#include "zanith/os/Printer.h"

#include <cstring>

namespace zanith::video {

namespace {
constexpr std::uint32_t ValueBufferMemoryHint = 4096;
}

CGlobalMaterialParameterManager::~CGlobalMaterialParameterManager()
{
    ZanithFree(valueBuffer.begin);
}

void* CGlobalMaterialParameterManager::allocateValueStorage(std::size_t size)
{
    return ZanithAlloc(size, ValueBufferMemoryHint);
}

void CGlobalMaterialParameterManager::shrinkValueBuffer()
{
    // Unpacked values block shrinking for good, since valuesPacked is never set again.
    if (!valuesPacked || valuesTight)
        return;
    const std::size_t n = valueBuffer.size();
    std::uint8_t* block = nullptr;
    // An empty buffer needs no allocation; block stays null, and so do all three pointers.
    if (n > 0) {
        block = static_cast<std::uint8_t*>(allocateValueStorage(n));
        if (!block) {
            os::Printer::logf(2, "global material parameters: no memory to shrink the value buffer to %zu bytes", n);
            return;
        }
        std::memcpy(block, valueBuffer.begin, n);
    }
    // The old storage is freed only after the copy has succeeded.
    ZanithFree(valueBuffer.begin);
    valueBuffer.begin = block;
    valueBuffer.end = valueBuffer.capacityEnd = block ? block + n : nullptr;
    valuesTight = 1;
}

void CGlobalMaterialParameterManager::setAutoShrink(bool on)
{
    // Setting the current value again does not trigger a shrink.
    if (static_cast<std::uint8_t>(on) == autoShrink)
        return;
    autoShrink = on;
    if (on)
        shrinkValueBuffer();
}

} // namespace zanith::video
