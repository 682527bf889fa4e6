#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace webmoor {

// The allocation functions of the library, also handed to libcurl and libcrypto.
// Every one of them ends in the program-wide allocator.
class ExternalAlloc
{
public:
    ExternalAlloc() = delete;

    static void* Malloc(std::size_t size);
    // Null as well when count * size does not fit 32 bits.
    static void* Calloc(std::size_t count, std::size_t size);
    static void* Realloc(void* block, std::size_t size);
    static void Free(void* block);
    static char* Strdup(const char* text);

    // Constructs a T in a block of the hooks; null when the block is refused.
    template <typename T, typename... Args>
    static T* New(Args&&... args)
    {
        void* block = Malloc(sizeof(T));
        return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
    }

    template <typename T>
    static void Delete(T* object)
    {
        if (object) {
            object->~T();
            Free(object);
        }
    }
};

} // namespace webmoor
