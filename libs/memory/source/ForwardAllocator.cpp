/*
 * Serves blocks by moving m_cursor forward through one buffer, borrowed or taken from CustomAlloc,
 * and never moves it back. Allocate and Owns both measure against Limit(), while GetFreeSize
 * counts from the reported capacity. No lock guards the cursor, so calls to Allocate on one
 * instance must not overlap between threads.
 */
#include "Memory/ForwardAllocator.h"

#include "Memory/CustomAlloc.h"

ForwardAllocator::ForwardAllocator(void* buffer, std::uint32_t size)
    : m_ownsBuffer(false),
      m_bufferStart(static_cast<std::uint8_t*>(buffer)),
      m_capacity(buffer ? size : 0),
      m_cursor(m_bufferStart)
{
}

// A size below 4 rounds to 0, for which CustomAlloc answers null; the capacity is then 0, as after
// a failed allocation. m_capacity reads m_bufferStart, so the buffer must stay declared before it.
ForwardAllocator::ForwardAllocator(std::uint32_t size)
    : m_ownsBuffer(true),
      m_bufferStart(static_cast<std::uint8_t*>(CustomAlloc(size & ~3u))),
      m_capacity(m_bufferStart ? size : 0),
      m_cursor(m_bufferStart)
{
}

ForwardAllocator::~ForwardAllocator()
{
    // Withdrawn first: the buffer lies inside the range this allocator owns and
    // would otherwise come back to it.
    Withdraw();
    if (m_ownsBuffer && m_bufferStart)
        CustomFree(m_bufferStart);
}

void* ForwardAllocator::Allocate(std::size_t size)
{
    if (!m_bufferStart)
        return nullptr;
    constexpr std::uintptr_t mask = kBlockAlignment - 1;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(m_bufferStart);
    const std::uintptr_t cursor = reinterpret_cast<std::uintptr_t>(m_cursor);
    // With 16-byte alignment, a borrowed start ending in hex 4 moves up 12 bytes.
    const std::uintptr_t block = (cursor + mask) & ~mask;
    const std::uintptr_t limit = start + Limit();
    // Sizes are compared before they are rounded, so that no sum can wrap.
    if (block > limit || size > limit - block)
        return nullptr;
    const std::uintptr_t rounded = (static_cast<std::uintptr_t>(size) + mask) & ~mask;
    // With 20 bytes left and 16-byte alignment, a request for 17 passes the first check but rounds
    // to 32 and is refused here.
    if (rounded > limit - block)
        return nullptr;
    m_cursor = m_bufferStart + (block - start) + rounded;
    return m_bufferStart + (block - start);
}

void ForwardAllocator::Free(void*) {}

bool ForwardAllocator::Owns(const void* pointer) const
{
    const auto* p = static_cast<const std::uint8_t*>(pointer);
    return m_bufferStart && p >= m_bufferStart && p < m_bufferStart + Limit();
}

std::uint32_t ForwardAllocator::GetUsedSize() const
{
    return static_cast<std::uint32_t>(m_cursor - m_bufferStart) & ~3u;
}

std::uint32_t ForwardAllocator::GetFreeSize() const
{
    return m_capacity - GetUsedSize();
}
