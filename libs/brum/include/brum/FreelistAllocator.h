#pragma once

#include "brum/NonCopyable.h"

#include <cstdint>

namespace brum {

// Blocks of one size, kept on a free list for reuse once released. Not locked:
// used by one thread at a time.
class FreelistAllocator : private NonCopyable
{
public:
    explicit FreelistAllocator(std::uint32_t blockSize);
    ~FreelistAllocator() { Purge(); }

    // A block from the free list, or a fresh one.
    void* Allocate();
    void Release(void* block);
    // Frees every block on the free list.
    void Purge();

    std::uint32_t GetBlockSize() const { return m_BlockSize; }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };

    std::uint32_t m_BlockSize;
    FreeBlock* m_Head = nullptr;
};

// The framework's allocator of task-sized blocks.
extern FreelistAllocator g_TaskAllocator;

} // namespace brum
