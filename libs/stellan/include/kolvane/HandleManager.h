#pragma once

#include <cstdint>

#include "webmoor/HandleManager.h"

namespace kolvane {

// The client runtime's own handle table: the web library's table design on a
// separate instance, with its own type ids and registration counter, so that a
// client id and a web-library id of equal value each name only their own object.
struct KolvaneHandles;
using HandleManager = webmoor::HandleTable<KolvaneHandles>;

// The handle type id of the cores of one Kind, taken from the client's table
// the first time any thread asks; 0 when none was left.
template <typename Kind>
std::uint32_t KindTypeId()
{
    static const std::uint32_t id = [] {
        std::uint32_t typeId = 0;
        HandleManager::RegisterTypeId(typeId);
        return typeId;
    }();
    return id;
}

// A handle holding one reference to a core of the client runtime.
template <typename T>
using HandleBase = webmoor::HandleBase<T, HandleManager>;

} // namespace kolvane
