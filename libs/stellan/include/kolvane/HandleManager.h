#pragma once

#include "webmoor/HandleManager.h"

namespace kolvane {

// The client runtime's own handle table: the web library's table design on a
// separate instance, with its own type ids and registration counter, so that a
// client id and a web-library id of equal value each name only their own object.
struct KolvaneHandles;
using HandleManager = webmoor::HandleTable<KolvaneHandles>;

// A handle holding one reference to a core of the client runtime.
template <typename T>
using HandleBase = webmoor::HandleBase<T, HandleManager>;

} // namespace kolvane
