#pragma once

#include "vantle/core/array.h"

#include <cstddef>
#include <cstdint>

namespace vantle {

// Bump allocation for data that lives as long as its owner (permanent
// strings, action tags, method code): zero-filled pieces aligned for any
// object (they hold strings with pointers) from a list of blocks, never freed
// one by one; the blocks go with the allocator.
class BlockAllocator
{
public:
    static constexpr std::int32_t kDefaultBlockSize = 65536;
    static constexpr std::size_t kAlignment = alignof(std::max_align_t);

    BlockAllocator() = default;
    BlockAllocator(const BlockAllocator&) = delete;
    BlockAllocator& operator=(const BlockAllocator&) = delete;
    ~BlockAllocator();

    // size bytes, zero-filled and rounded up to kAlignment, from the first
    // of the last three blocks (oldest first) that still holds them within
    // the default block size, else from a new block of the default size (or
    // of the request when larger). Null, with a log line, for a size above
    // 2^31 - 1 (a negative size converted included).
    void* allocate(std::size_t size);
    // Moves the elements of an array on the heap into room of this block
    // memory (the array then holds a fixed buffer); an empty or fixed array
    // stays as it is.
    template <class T> void adopt(array<T>& values)
    {
        static_assert(alignof(T) <= kAlignment, "block memory is aligned to kAlignment");
        if (values.size() == 0 || values.isFixed())
            return;
        if (void* room = allocate(std::size_t(values.size()) * sizeof(T)))
            values.moveTo(static_cast<T*>(room));
    }
    // Bytes handed out so far (rounded sizes).
    std::size_t totalAllocated() const { return m_total; }
    std::int32_t blockCount() const { return m_blocks.size(); }

private:
    struct Block
    {
        char* data;
        std::uint32_t used;
        std::uint32_t capacity;
        bool fixedBuffer;
    };

    array<Block> m_blocks;
    std::size_t m_total = 0;
};

} // namespace vantle
