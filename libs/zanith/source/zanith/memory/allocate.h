#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace zanith {
namespace memory {

// What a block is for; the allocator may use it to choose a heap. Ours ignores it.
enum E_MEMORY_HINT : std::uint32_t
{
    EMH_DEFAULT = 0,
};

// The engine's allocation entry points; they end in the program-wide allocator.
void* allocate(std::size_t size, E_MEMORY_HINT hint = EMH_DEFAULT);
void release(void* pointer);

} // namespace memory

namespace core {

// Standard allocator over the engine's entry points, for engine containers.
template <class T>
struct SAllocator
{
    using value_type = T;

    SAllocator() = default;
    template <class U>
    SAllocator(const SAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        void* memory = memory::allocate(count * sizeof(T));
        if (!memory && count != 0)
            throw std::bad_alloc(); // standard containers expect this of an allocator
        return static_cast<T*>(memory);
    }
    void deallocate(T* pointer, std::size_t) noexcept { memory::release(pointer); }

    template <class U>
    bool operator==(const SAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const SAllocator<U>&) const noexcept
    {
        return false;
    }
};

} // namespace core
} // namespace zanith
