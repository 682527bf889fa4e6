#pragma once

#include <cstddef>

// The movie player's allocator. Blocks of up to 32 bytes come from pools of
// fixed-size units (seven size classes: 4, 8, 12, 16, 20, 24 and 32 bytes);
// larger blocks, and small ones when a class is full or the pools are not
// started, come from the program-wide allocator. Any thread may call these.
namespace vantle {

// At least size bytes. Only a failing program-wide allocator answers null for
// a size above 0; size 0 takes a 4-byte unit while the pools run.
void* heapAlloc(std::size_t size);
// size is the size that was asked for, or 0 when the caller does not know it.
// Null is ignored.
void heapFree(void* p, std::size_t size);
// newSize bytes holding the first min(oldSize, newSize) bytes of p; p is
// released unless it is answered unchanged (same size class, still in a pool).
void* heapRealloc(void* p, std::size_t newSize, std::size_t oldSize);

// The pools live between these two calls; vantle::init and vantle::shutdown
// make them. Blocks handed out before initHeaps may be freed at any time.
void initHeaps();
// Logs a warning for every class that still has units in use, then releases
// every pool: nothing from a pool may be used or freed afterwards.
void shutdownHeaps();
// Writes the usage of every class through the player's log.
void dumpHeaps();

} // namespace vantle
