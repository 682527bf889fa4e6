#include "webmoor/ExternalAlloc.h"
#include "webmoor/internal/webmoor_memory.h"

#include "Memory/CustomAlloc.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace webmoor {

namespace {

std::atomic<AllocFunction> g_alloc{&CustomAlloc};
std::atomic<FreeFunction> g_free{&CustomFree};

} // namespace

void SetAllocatorForTesting(AllocFunction alloc, FreeFunction release)
{
    g_alloc.store(alloc ? alloc : &CustomAlloc);
    g_free.store(release ? release : &CustomFree);
}

void* ExternalAlloc::Malloc(std::size_t size)
{
    return g_alloc.load()(size);
}

void* ExternalAlloc::Calloc(std::size_t count, std::size_t size)
{
    const std::uint64_t total = static_cast<std::uint64_t>(count) * size;
    if ((size != 0 && total / size != count) || total > UINT32_MAX)
        return nullptr;
    void* block = Malloc(static_cast<std::size_t>(total));
    if (block)
        std::memset(block, 0, static_cast<std::size_t>(total));
    return block;
}

// The program-wide allocator hands out C-library blocks, so with it installed a
// block is reallocated in place by the C library (a body growing piece by piece
// would otherwise be copied at every step). Under another pair of hooks the new
// block comes from the hooks and the old one goes back to them; the usable size
// of the old block bounds the copy.
void* ExternalAlloc::Realloc(void* block, std::size_t size)
{
    if (!block)
        return Malloc(size);
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    if (g_alloc.load() == &CustomAlloc && g_free.load() == &CustomFree)
        return std::realloc(block, size);
    void* grown = Malloc(size);
    if (!grown)
        return nullptr;
    const std::size_t old = malloc_usable_size(block);
    std::memcpy(grown, block, old < size ? old : size);
    Free(block);
    return grown;
}

void ExternalAlloc::Free(void* block)
{
    if (block)
        g_free.load()(block);
}

char* ExternalAlloc::Strdup(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(Malloc(length));
    if (copy)
        std::memcpy(copy, text, length);
    return copy;
}

} // namespace webmoor

void* WebmoorAlloc(std::size_t size, std::uint32_t, const char*, const char*, int)
{
    return webmoor::ExternalAlloc::Malloc(size);
}

void WebmoorFree(void* block)
{
    webmoor::ExternalAlloc::Free(block);
}

void* WebmoorRealloc(void* block, std::size_t size, std::uint32_t, const char*, const char*, int)
{
    return webmoor::ExternalAlloc::Realloc(block, size);
}
