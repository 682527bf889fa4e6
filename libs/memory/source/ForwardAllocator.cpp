#include "Memory/ForwardAllocator.h"

#include "Memory/CustomAlloc.h"

ForwardAllocator::ForwardAllocator(void* buffer, std::uint32_t size)
    : m_ownsBuffer(false),
      m_bufferStart(static_cast<std::uint8_t*>(buffer)),
      m_capacity(buffer ? size : 0),
      m_cursor(m_bufferStart)
{
}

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
    const std::uint32_t used = static_cast<std::uint32_t>(m_cursor - m_bufferStart);
    const std::uint32_t room = Limit() - used;
    if (size > room)
        return nullptr;
    const std::size_t rounded = (size + 3u) & ~static_cast<std::size_t>(3u);
    if (rounded > room)
        return nullptr;
    std::uint8_t* block = m_cursor;
    m_cursor += rounded;
    return block;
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
