/*
 * Sends allocations to an optional hook, otherwise to CustomAlloc.
 */
#include "tymp_memory.h"

#include "tymp_memory_hook.h"

#include "Memory/CustomAlloc.h"

#include <atomic>

namespace {
std::atomic<tymp::AllocHook> g_allocHook{nullptr};
}

namespace tymp {
void SetAllocHook(AllocHook hook)
{
    g_allocHook.store(hook);
}
}

void* TympAlloc(std::size_t size, std::uint32_t, const char*, const char* function, int)
{
    if (size == 0)
        return nullptr;
    // Loaded once, so that uninstalling the hook on another thread cannot turn it null between
    // test and call.
    if (tymp::AllocHook hook = g_allocHook.load())
        return hook(size, function);
    return CustomAlloc(size);
}

void TympFree(void* block)
{
    CustomFree(block);
}
