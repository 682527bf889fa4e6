/*
 * Hands out equal-sized units from one block, in constant time for both allocate and free. m_slots
 * lists the unit numbers, those in use first and the free ones from m_usedCount on; m_units is its
 * inverse and gives each unit's slot. Every change must keep the two tables inverse to each other.
 */
#include "vantle/core/unit_heap/UnitHeap.h"

#include "vantle/core/log.h"

#include "Memory/CustomAlloc.h"

namespace vantle {

UnitHeap::UnitHeap(std::int32_t unitSize, std::int32_t unitCount)
    : m_unitSize(unitSize)
    , m_blockSize(std::uint32_t(unitSize) * std::uint32_t(unitCount))
    , m_unitCount(unitCount)
{
    // The tables hold 16-bit unit numbers.
    if (unitSize <= 0 || unitCount <= 0 || unitCount > 65536) {
        // With a count of 0, allocate answers null and unitOf finds nothing.
        m_unitCount = 0;
        m_blockSize = 0;
        return;
    }
    m_block = static_cast<unsigned char*>(CustomAlloc(m_blockSize));
    m_slots = static_cast<std::uint16_t*>(CustomAlloc(sizeof(std::uint16_t) * std::size_t(unitCount)));
    m_units = static_cast<std::uint16_t*>(CustomAlloc(sizeof(std::uint16_t) * std::size_t(unitCount)));
    if (!m_block || !m_slots || !m_units) {
        release();
        return;
    }
    for (std::int32_t i = 0; i < unitCount; ++i) {
        m_slots[i] = std::uint16_t(i);
        m_units[i] = std::uint16_t(i);
    }
}

UnitHeap::~UnitHeap()
{
    release();
}

void* UnitHeap::allocate(std::int32_t size)
{
    if (size > m_unitSize || m_usedCount >= m_unitCount)
        return nullptr;
    // The slot at the used count holds the next free unit; raising the count is all it takes to
    // mark it used.
    std::int32_t unit = m_slots[m_usedCount];
    ++m_usedCount;
    if (m_usedCount > m_peakCount)
        m_peakCount = m_usedCount;
    return m_block + std::size_t(unit) * std::size_t(m_unitSize);
}

std::int32_t UnitHeap::unitOf(const void* p) const
{
    if (!p || m_unitSize == 0 || !m_block)
        return -1;
    const unsigned char* c = static_cast<const unsigned char*>(p);
    if (c < m_block || c >= m_block + m_blockSize)
        return -1;
    // The division rounds down, so a pointer into the middle of a unit also finds that unit.
    std::int32_t unit = std::int32_t((c - m_block) / m_unitSize);
    return unit < m_unitCount ? unit : -1;
}

bool UnitHeap::free(void* p)
{
    std::int32_t unit = unitOf(p);
    if (unit < 0)
        return false;
    std::int32_t slot = m_units[unit];
    // Units in use sit below the used count; releasing one that is not would
    // hand it out twice later.
    if (slot >= m_usedCount) {
        logError("error: heap size=%d: block released twice\n", m_unitSize);
        // True means the pointer lies in this heap, even though nothing was released.
        return true;
    }
    --m_usedCount;
    // Swaps the released unit with the last used one. With units 0, 1 and 2 in use, freeing 0
    // moves 2 into slot 0 and 0 into slot 2, so the next allocate returns unit 0 again.
    std::int32_t last = m_slots[m_usedCount];
    if (last == unit)
        return true;
    m_slots[m_usedCount] = std::uint16_t(unit);
    m_units[unit] = std::uint16_t(m_usedCount);
    m_slots[slot] = std::uint16_t(last);
    m_units[last] = std::uint16_t(slot);
    return true;
}

bool UnitHeap::owns(const void* p) const
{
    return unitOf(p) >= 0;
}

void UnitHeap::release()
{
    CustomFree(m_block);
    CustomFree(m_slots);
    CustomFree(m_units);
    // Cleared pointers and counts leave an empty heap, so the destructor can run release again
    // after a failed construction.
    m_block = nullptr;
    m_slots = nullptr;
    m_units = nullptr;
    m_usedCount = 0;
    m_unitCount = 0;
    m_blockSize = 0;
}

} // namespace vantle
