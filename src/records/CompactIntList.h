#pragma once

#include <cstdint>

// A borrowed list of 32-bit integers with a word whose low 28 bits hold the
// element count (signed) and whose top 4 bits are flags. The list never frees
// its elements.
class CompactIntList
{
public:
    static constexpr std::uint32_t kCountMask = 0x0FFFFFFFu;
    static constexpr std::uint32_t kTopFlag = 0x80000000u;

    void Set(std::int32_t* data, std::int32_t count);
    // Pointer null, count 0; of the flags only the topmost is kept.
    void Reset();
    // The element at index, -1 when index is negative or not below the count.
    std::int32_t GetAt(std::int32_t index) const;
    std::int32_t GetCount() const;
    // The top 4 bits, in place.
    std::uint32_t GetFlags() const { return m_countAndFlags & ~kCountMask; }
    void SetFlags(std::uint32_t flags) { m_countAndFlags = (m_countAndFlags & kCountMask) | (flags & ~kCountMask); }

private:
    std::int32_t* m_data = nullptr;
    std::uint32_t m_countAndFlags = 0;
};
