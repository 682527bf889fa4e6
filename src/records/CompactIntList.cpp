/*
 * Keeps a borrowed pointer beside one word that packs a signed count with four flag bits.
 */
#include "records/CompactIntList.h"

void CompactIntList::Set(std::int32_t* data, std::int32_t count)
{
    m_data = data;
    // Masking keeps a negative count out of the flags: -1 is stored as 0x0FFFFFFF.
    m_countAndFlags = GetFlags() | (static_cast<std::uint32_t>(count) & kCountMask);
}

void CompactIntList::Reset()
{
    m_data = nullptr;
    m_countAndFlags &= kTopFlag;
}

std::int32_t CompactIntList::GetCount() const
{
    // Sign-extends the 28-bit field.
    return static_cast<std::int32_t>(m_countAndFlags << 4) >> 4;
}

std::int32_t CompactIntList::GetAt(std::int32_t index) const
{
    if (index < 0 || index >= GetCount() || !m_data)
        return -1;
    return m_data[index];
}
