/*
 * Grows a byte block in steps of 256 and reports by a false result what it cannot hold. Filling
 * constructors and assignment go through append, which asks resize for room. A borrowed buffer has
 * capacity 0, so appending even one byte fails.
 */
#include "vantle/core/MemBuf.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/core/unit_heap/heap.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace vantle {

MemBuf::MemBuf(const void* bytes, std::int32_t count)
{
    append(bytes, count);
}

MemBuf::MemBuf(const String& text)
{
    append(text.c_str(), text.length());
}

MemBuf::MemBuf(const MemBuf& other)
{
    append(other.m_data, other.m_size);
}

MemBuf::~MemBuf()
{
    if (!m_borrowed && m_capacity > 0)
        heapFree(m_data, std::size_t(m_capacity));
}

MemBuf& MemBuf::operator=(const MemBuf& other)
{
    if (this == &other)
        return *this;
    if (m_borrowed) {
        // Another's bytes are let go, never written to.
        m_data = nullptr;
        m_size = 0;
        m_borrowed = 0;
    }
    // The owned block is kept, so a source that fits the old capacity needs no allocation.
    m_size = 0;
    append(other.m_data, other.m_size);
    return *this;
}

bool MemBuf::operator==(const MemBuf& other) const
{
    // memcmp is skipped at size 0, where either pointer may be null.
    return m_size == other.m_size && (m_size == 0 || std::memcmp(m_data, other.m_data, std::size_t(m_size)) == 0);
}

std::int32_t MemBuf::capacityFor(std::int32_t n)
{
    if (n <= 0)
        return 256;
    // For n = 300 the sum is 555, and clearing its low eight bits gives 512. The sum is taken in
    // 64 bits so that an n near the 32-bit limit does not overflow.
    return std::int32_t((std::int64_t(n) + 255) & ~std::int64_t(255));
}

bool MemBuf::resize(std::int32_t n)
{
    if (m_borrowed) {
        logError("error: a borrowed memory buffer cannot be resized\n");
        return false;
    }
    if (n <= m_capacity)
        return true;
    void* block = m_data ? heapRealloc(m_data, std::size_t(n), std::size_t(m_capacity)) : heapAlloc(std::size_t(n));
    if (!block) {
        logError("error: memory buffer of %d bytes cannot be had\n", int(n));
        return false;
    }
    // The members change only after the allocation succeeded; on failure the buffer keeps its old
    // block, size and capacity.
    m_data = static_cast<std::uint8_t*>(block);
    m_capacity = n;
    return true;
}

bool MemBuf::append(const void* bytes, std::int32_t count)
{
    if (count <= 0)
        return count == 0;
    // Added in 64 bits, so the limit check below sees the true sum rather than a wrapped one.
    std::int64_t size = std::int64_t(m_size) + count;
    // Capacities are whole multiples of 256 that still fit 32 bits.
    if (size > std::numeric_limits<std::int32_t>::max() - 255) {
        logError("error: memory buffer of %lld bytes refused\n", static_cast<long long>(size));
        return false;
    }
    if (size > m_capacity && !resize(capacityFor(std::int32_t(size))))
        return false;
    std::memcpy(m_data + m_size, bytes, std::size_t(count));
    m_size = std::int32_t(size);
    return true;
}

void MemBuf::shrinkToFit()
{
    if (m_borrowed || !m_data || m_capacity == m_size)
        return;
    if (m_size == 0) {
        heapFree(m_data, std::size_t(m_capacity));
        m_data = nullptr;
        m_capacity = 0;
        return;
    }
    if (void* block = heapRealloc(m_data, std::size_t(m_size), std::size_t(m_capacity))) {
        m_data = static_cast<std::uint8_t*>(block);
        m_capacity = m_size;
    }
}

} // namespace vantle
