#pragma once

#include <cstddef>
#include <cstdint>

namespace zanith {

class ILogger;

namespace core {

// A thread's scratch heap: one block of memory used like a stack. Allocation bumps
// the top; releasing the highest block moves the top back; blocks released out of
// order become holes that merge with free neighbours and vanish once they reach the
// top. Requests that do not fit go to the engine allocator unless the fallback is
// off. Used by its own thread only, without a lock.
//
// Memory is counted in 16-byte words so that every block is aligned as malloc's
// memory is. The area is preceded by a zero sentinel word; each block is a header
// word, its payload and a trailer word, header and trailer holding the block's
// length in words (negative while the block is free).
struct SProcessBufferHeap
{
    struct alignas(16) Word
    {
        std::ptrdiff_t length;
        std::ptrdiff_t unused;
    };
    static constexpr std::size_t WordSize = sizeof(Word);

    explicit SProcessBufferHeap(std::uint32_t size);
    ~SProcessBufferHeap();

    SProcessBufferHeap(const SProcessBufferHeap&) = delete;
    SProcessBufferHeap& operator=(const SProcessBufferHeap&) = delete;

    // 0 done (or nothing to do), 1 refused because blocks are in use (unless forced),
    // 2 the memory was not available (the heap is left without memory).
    int resize(std::uint32_t size, bool force);

    void* allocate(std::uint32_t size);
    // Returns false when the pointer lies in another thread's heap and was refused.
    bool release(void* pointer);

    // Capacity in bytes.
    std::uint32_t getSize() const;
    // The largest request that still fits.
    std::uint32_t getFreeSize() const;
    // Number of blocks in use; with a logger, one line per block at the given level.
    std::uint32_t reportBlocks(ILogger* logger, std::int32_t level) const;

    bool contains(const void* pointer) const { return base && pointer >= base && pointer < end; }
    bool hasBlocksInUse() const { return top != base; }

    Word* base = nullptr;
    Word* end = nullptr;
    Word* top = nullptr;
    std::uint32_t configuredSize = 0;
    bool fallback = true;
};

} // namespace core
} // namespace zanith
