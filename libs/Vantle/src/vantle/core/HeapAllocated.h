#pragma once

#include "vantle/core/unit_heap/heap.h"

#include <cstddef>

namespace vantle {

// Base of the player's objects that new and delete place in the player's
// allocator; released with size 0, so the pools find them by address.
struct HeapAllocated
{
    static void* operator new(std::size_t size) { return heapAlloc(size); }
    static void operator delete(void* p) { heapFree(p, 0); }
};

} // namespace vantle
