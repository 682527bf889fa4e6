/*
 * Hands out zeroed pieces by moving a fill mark forward in a block, and asks the heap for another
 * block when the recent ones are too full. Looking at three blocks at most bounds the search but
 * can leave room unused in older ones. The destructor returns heap blocks with the capacity they
 * were asked for.
 */
#include "vantle/core/BlockAllocator.h"

#include "vantle/core/log.h"
#include "vantle/core/unit_heap/heap.h"

#include <cstdint>
#include <cstring>

namespace vantle {

BlockAllocator::~BlockAllocator()
{
    for (Block& block : m_blocks) {
        if (!block.fixedBuffer)
            heapFree(block.data, block.capacity);
    }
}

void* BlockAllocator::allocate(std::size_t size)
{
    if (size > std::size_t(INT32_MAX) - kAlignment) {
        logError("error: block allocation of %zu bytes refused\n", size);
        return nullptr;
    }
    // With an alignment of 16, a request for 20 bytes takes 32.
    const std::uint32_t padded = std::uint32_t((size + kAlignment - 1) & ~(kAlignment - 1));
    const std::int32_t count = m_blocks.size();
    const std::int32_t first = count > 3 ? count - 3 : 0;
    for (std::int32_t i = first; i < count; ++i) {
        Block& block = m_blocks[i];
        // An oversized block has used above the default size, so it is passed over; the 64-bit sum
        // cannot wrap.
        if (std::uint64_t(block.used) + padded > std::uint64_t(kDefaultBlockSize))
            continue;
        char* p = block.data + block.used;
        // Making a block clears only its first piece, so each later piece is cleared here.
        std::memset(p, 0, padded);
        block.used += padded;
        m_total += padded;
        return p;
    }
    const std::uint32_t capacity = padded > std::uint32_t(kDefaultBlockSize) ? padded : std::uint32_t(kDefaultBlockSize);
    char* data = static_cast<char*>(heapAlloc(capacity));
    if (!data)
        return nullptr;
    std::memset(data, 0, padded);
    m_blocks.push_back(Block{data, padded, capacity, false});
    m_total += padded;
    return data;
}

} // namespace vantle
