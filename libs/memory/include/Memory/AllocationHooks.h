#pragma once

#include <cstddef>
#include <cstdint>

// The allocation entry points of the libraries that have not got their own:
// each forwards to CustomAlloc or CustomFree and keeps no state. The audio
// engine's TympAlloc and the web library's WebmoorAlloc, WebmoorFree and
// WebmoorRealloc live with those libraries; BrumAlloc and ZanithAlloc with
// CustomAlloc.

// zlib's allocation and release callbacks end here. ZlibCalloc does not clear
// the block, and answers null when count × size does not fit a size_t.
void* ZlibAlloc(std::size_t size);
void* ZlibCalloc(std::size_t count, std::size_t size);
void ZlibFree(void* pointer);

// The audio engine's decoders.
void* TympAllocRaw(std::size_t size);

// The movie player's blocks that it does not keep in its own heaps.
void* VantleAllocHook(std::size_t size);
void VantleFreeHook(void* pointer);

// The framework's release, the partner of BrumAlloc.
void BrumFree(void* pointer);
