#include "vantle/core/BlockAllocator.h"

#include "vantle/core/unit_heap/heap.h"

#include <cstdint>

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
    if (size > std::size_t(INT32_MAX) - 3)
        return nullptr;
    std::uint32_t padded = std::uint32_t((size + 3) & ~std::size_t(3));
    std::int32_t count = m_blocks.size();
    for (std::int32_t i = count - 1; i >= 0 && i >= count - 3; --i) {
        Block& block = m_blocks[i];
        if (block.capacity - block.used >= padded) {
            void* p = block.data + block.used;
            block.used += padded;
            m_total += padded;
            return p;
        }
    }
    std::uint32_t capacity = padded > std::uint32_t(kDefaultBlockSize) ? padded : std::uint32_t(kDefaultBlockSize);
    char* data = static_cast<char*>(heapAlloc(capacity));
    if (!data)
        return nullptr;
    m_blocks.push_back(Block{data, padded, capacity, false});
    m_total += padded;
    return data;
}

} // namespace vantle
