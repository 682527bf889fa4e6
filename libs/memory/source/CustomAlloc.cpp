#include "Memory/CustomAlloc.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "Memory/CustomAllocator.h"

namespace {

// The stack's storage comes from malloc directly: taking it through the
// program's allocator would hand it to the allocator being pushed.
template <class T>
struct MallocStorage
{
    using value_type = T;
    MallocStorage() = default;
    template <class U>
    MallocStorage(const MallocStorage<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (void* p = std::malloc(n * sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <class U>
    bool operator==(const MallocStorage<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const MallocStorage<U>&) const noexcept
    {
        return false;
    }
};

// The top of the stack is kept apart so that every allocation tests one plain
// per-thread pointer; the allocators below it wait in the vector.
thread_local CustomAllocator* t_top = nullptr;
thread_local std::vector<CustomAllocator*, MallocStorage<CustomAllocator*>> t_below;

} // namespace

void* CustomAlloc(std::size_t size)
{
    if (size == 0)
        return nullptr;
    if (CustomAllocator* top = t_top)
        return top->Allocate(size);
    return std::malloc(size);
}

void CustomFree(void* pointer)
{
    if (!pointer)
        return;
    if (CustomAllocator::FreeToOwner(pointer))
        return;
    std::free(pointer);
}

void PushCustomAllocator(CustomAllocator* allocator)
{
    if (!allocator)
        return;
    if (t_top)
        t_below.push_back(t_top);
    t_top = allocator;
}

void PopCustomAllocator()
{
    if (!t_top)
        return;
    if (t_below.empty()) {
        t_top = nullptr;
        return;
    }
    t_top = t_below.back();
    t_below.pop_back();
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
