#pragma once

#include <cstddef>
#include <cstdint>

// The allocation entry points of the web library and the online client. They end
// in the program-wide allocator; category, unit, function and line are accepted
// for the callers' convenience and ignored.
void* WebmoorAlloc(std::size_t size, std::uint32_t category, const char* unit, const char* function, int line);
void WebmoorFree(void* block);
void* WebmoorRealloc(void* block, std::size_t size, std::uint32_t category, const char* unit,
                     const char* function, int line);

namespace webmoor {

// Every block of the library is taken and given back through this pair, which by
// default is the program-wide CustomAlloc and CustomFree. Tests install a
// counting (or failing) pair; nullptr arguments restore the defaults.
using AllocFunction = void* (*)(std::size_t size);
using FreeFunction = void (*)(void* block);
void SetAllocatorForTesting(AllocFunction alloc, FreeFunction release);

} // namespace webmoor
