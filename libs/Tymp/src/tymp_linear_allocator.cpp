/*
 * Adds up the padded sizes of all pieces, then serves them from one block by moving a cursor. An
 * overflow, a bad alignment or a failed allocation sets a flag that nothing clears, so callers may
 * check only the end result.
 */
#include "tymp_linear_allocator.h"

#include "tymp_memory.h"

#include <limits>

namespace {
bool IsPowerOfTwo(std::size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// ((n - 1) | (a - 1)) + 1 leaves 0 at 0; false when the result does not fit.
bool RoundUp(std::uint64_t n, std::uint64_t alignment, std::uint64_t& result)
{
    if (n == 0) {
        result = 0;
        return true;
    }
    // The OR fills the low bits, so adding one reaches the next multiple: 13 with alignment 8
    // gives 12 | 7 = 15, then 16.
    std::uint64_t high = (n - 1) | (alignment - 1);
    if (high == std::numeric_limits<std::uint64_t>::max())
        return false;
    result = high + 1;
    return true;
}

// Blocks larger than this are refused outright.
constexpr std::uint64_t kMaxBlock = std::numeric_limits<std::size_t>::max() / 2;
}

LinearAllocator::~LinearAllocator()
{
    TympFree(m_base);
    m_base = nullptr;
    m_cursor = nullptr;
}

void LinearAllocator::Reserve(std::size_t size, std::size_t alignment)
{
    if (m_failed)
        return;
    std::uint64_t start = 0;
    if (!IsPowerOfTwo(alignment) || !RoundUp(m_total, alignment, start) || start > kMaxBlock ||
        size > kMaxBlock - start) {
        m_failed = true;
        return;
    }
    m_total = start + size;
    if (alignment > m_largestAlignment)
        m_largestAlignment = alignment;
}

bool LinearAllocator::Allocate()
{
    if (m_failed || m_base)
        return false;
    // The slack counts on a block that starts at a multiple of 8: a largest alignment of 32 may
    // then push the first piece up by as much as 24 bytes.
    std::uint64_t slack = m_largestAlignment - 8;
    if (m_total > kMaxBlock - slack) {
        m_failed = true;
        return false;
    }
    m_total += slack;
    m_base = static_cast<unsigned char*>(TYMP_ALLOC(static_cast<std::size_t>(m_total), "Allocate"));
    m_cursor = m_base;
    if (!m_base)
        m_failed = true;
    return m_base != nullptr;
}

void* LinearAllocator::Take(std::size_t size, std::size_t alignment)
{
    if (m_failed || !m_base || !IsPowerOfTwo(alignment)) {
        m_failed = true;
        return nullptr;
    }
    std::uintptr_t cursor = reinterpret_cast<std::uintptr_t>(m_cursor);
    std::uintptr_t start = (cursor + (alignment - 1)) & ~static_cast<std::uintptr_t>(alignment - 1);
    std::uint64_t used = start - reinterpret_cast<std::uintptr_t>(m_base);
    // The first test catches an address that wrapped; comparing with the remainder keeps the size
    // check from overflowing.
    if (start < cursor || used > m_total || size > m_total - used) {
        m_failed = true;
        return nullptr;
    }
    m_cursor = m_base + used + size;
    return m_base + used;
}
