#include "Memory/CustomAlloc.h"

#include <cstdlib>
#include <new>

void* CustomAlloc(std::size_t size)
{
    if (size == 0)
        return nullptr;
    return std::malloc(size);
}

void CustomFree(void* pointer)
{
    std::free(pointer);
}

void* BrumAlloc(std::uint32_t size, std::uint32_t)
{
    return CustomAlloc(size);
}

void* ZanithAlloc(std::size_t size, std::uint32_t)
{
    return CustomAlloc(size);
}

void ZanithFree(void* pointer)
{
    CustomFree(pointer);
}

// ThreadSanitizer's runtime brings its own global operators (over malloc, as ours
// are) and cannot be linked beside a second set.
#if defined(__SANITIZE_THREAD__)
#define ARKWARDEN_OWN_GLOBAL_NEW 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ARKWARDEN_OWN_GLOBAL_NEW 0
#endif
#endif
#ifndef ARKWARDEN_OWN_GLOBAL_NEW
#define ARKWARDEN_OWN_GLOBAL_NEW 1
#endif

#if ARKWARDEN_OWN_GLOBAL_NEW
// The global operators live in this file so that linking CustomAlloc links them too.
// Unlike CustomAlloc, operator new must answer a unique non-null pointer for size 0
// and must never answer null on exhaustion.
namespace {
void* AllocateForNew(std::size_t size)
{
    void* p = CustomAlloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    return p;
}
}

void* operator new(std::size_t size) { return AllocateForNew(size); }
void* operator new[](std::size_t size) { return AllocateForNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CustomAlloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CustomAlloc(size == 0 ? 1 : size); }
void operator delete(void* p) noexcept { CustomFree(p); }
void operator delete[](void* p) noexcept { CustomFree(p); }
void operator delete(void* p, std::size_t) noexcept { CustomFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CustomFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CustomFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CustomFree(p); }
#endif
