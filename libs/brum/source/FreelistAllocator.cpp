#include "brum/FreelistAllocator.h"

#include "Memory/CustomAlloc.h"

namespace brum {

FreelistAllocator g_TaskAllocator(128);

FreelistAllocator::FreelistAllocator(std::uint32_t blockSize)
    : m_BlockSize(blockSize < sizeof(FreeBlock) ? std::uint32_t(sizeof(FreeBlock)) : blockSize)
{
}

void* FreelistAllocator::Allocate()
{
    if (FreeBlock* block = m_Head) {
        m_Head = block->next;
        return block;
    }
    return CustomAlloc(m_BlockSize);
}

void FreelistAllocator::Release(void* block)
{
    if (!block)
        return;
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = m_Head;
    m_Head = freed;
}

void FreelistAllocator::Purge()
{
    while (FreeBlock* block = m_Head) {
        m_Head = block->next;
        CustomFree(block);
    }
}

} // namespace brum
