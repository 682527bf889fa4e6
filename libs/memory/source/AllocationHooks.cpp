/*
 * Passes each hook's request or release straight on to CustomAlloc or CustomFree, so the hooks
 * hold no state and a block taken through one may be released through another.
 */
#include "Memory/AllocationHooks.h"

#include "Memory/CustomAlloc.h"

void* ZlibAlloc(std::size_t size)
{
    return CustomAlloc(size);
}

void* ZlibCalloc(std::size_t count, std::size_t size)
{
    std::size_t total = 0;
    // An overflowing product would otherwise wrap to a block smaller than the caller expects.
    if (__builtin_mul_overflow(count, size, &total))
        return nullptr;
    return ZlibAlloc(total);
}

void ZlibFree(void* pointer)
{
    CustomFree(pointer);
}

void* TympAllocRaw(std::size_t size)
{
    return CustomAlloc(size);
}

void* VantleAllocHook(std::size_t size)
{
    return CustomAlloc(size);
}

void VantleFreeHook(void* pointer)
{
    CustomFree(pointer);
}

void BrumFree(void* pointer)
{
    CustomFree(pointer);
}
