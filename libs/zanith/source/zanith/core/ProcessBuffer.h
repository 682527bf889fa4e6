#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

namespace zanith {

class ILogger;

namespace core {

// Scratch memory from the calling thread's process buffer heap (see
// SProcessBufferHeap). A block must be released on the thread that took it.
void* allocProcessBuffer(std::uint32_t size);
// Null is ignored; memory that came from the fallback goes back to the engine
// allocator; a block of another thread's heap is refused with an error log.
void releaseProcessBuffer(void* pointer);

void setProcessBufferFallback(bool fallback);
bool getProcessBufferFallback();

// 0 done (or nothing to do), 1 refused because blocks are in use, 2 the memory was
// not available. Size 0 frees the heap's memory.
int resizeProcessBufferHeap(std::uint32_t size);
std::uint32_t getProcessBufferHeapSize();
// The largest request that still fits.
std::uint32_t getProcessBufferFreeSize();
// Number of blocks in use; with a logger, one line per block at the given level.
std::uint32_t reportProcessBufferBlocks(ILogger* logger, std::int32_t level);

// The engine start-up hook of the main thread's heap: on start it gives the calling
// thread its 137,216 bytes; on end it frees them, reporting leaked blocks.
int processBufferHeapInit(bool start);
extern const std::uint32_t processBufferHeapInitDummy;

// Allocator for containers and buffers that want scratch memory.
template <class T>
struct SProcessBufferAllocator
{
    using value_type = T;

    SProcessBufferAllocator() = default;
    template <class U>
    SProcessBufferAllocator(const SProcessBufferAllocator<U>&)
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::uint32_t>::max() / sizeof(T))
            throw std::bad_alloc();
        void* memory = allocProcessBuffer(std::uint32_t(count * sizeof(T)));
        if (!memory && count)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* pointer, std::size_t) { releaseProcessBuffer(pointer); }

    template <class U>
    bool operator==(const SProcessBufferAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const SProcessBufferAllocator<U>&) const
    {
        return false;
    }
};

} // namespace core
} // namespace zanith
