/*
 * Serves one size class from a list of pools that grows on demand and shrinks only in clear.
 * Allocation asks each pool in turn and adds another when none has room; release and ownership
 * tests walk the same list until one pool claims the pointer. setup has to come first, since no
 * pool is made while the unit size is 0.
 */
#include "vantle/core/unit_heap/UnitHeapGroup.h"

#include "vantle/core/unit_heap/UnitHeap.h"

#include "Memory/CustomAlloc.h"

#include <new>

namespace vantle {

void UnitHeapGroup::setup(std::int32_t unitSize, std::int32_t unitsPerPool)
{
    m_unitSize = unitSize;
    m_unitsPerPool = unitsPerPool;
}

void* UnitHeapGroup::allocate(std::int32_t size)
{
    for (std::int32_t i = 0; i < m_poolCount; ++i) {
        if (void* p = m_pools[i]->allocate(size))
            return p;
    }
    if (m_poolCount >= kMaxPools || m_unitSize <= 0)
        return nullptr;

    void* place = CustomAlloc(sizeof(UnitHeap));
    if (!place)
        return nullptr;
    UnitHeap* pool = new (place) UnitHeap(m_unitSize, m_unitsPerPool);
    void* p = pool->allocate(size);
    // A fresh pool fails when it could not get its memory or when size exceeds the unit. It is
    // taken down before it enters the list, so it uses up none of the kMaxPools places.
    if (!p) {
        pool->~UnitHeap();
        CustomFree(place);
        return nullptr;
    }
    // The newest pool is asked first from now on.
    for (std::int32_t i = m_poolCount; i > 0; --i)
        m_pools[i] = m_pools[i - 1];
    m_pools[0] = pool;
    ++m_poolCount;
    return p;
}

bool UnitHeapGroup::free(void* p)
{
    for (std::int32_t i = 0; i < m_poolCount; ++i) {
        if (m_pools[i]->free(p))
            return true;
    }
    return false;
}

bool UnitHeapGroup::owns(const void* p) const
{
    for (std::int32_t i = 0; i < m_poolCount; ++i) {
        if (m_pools[i]->owns(p))
            return true;
    }
    return false;
}

template <class Measure> std::int64_t UnitHeapGroup::sum(Measure measure) const
{
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < m_poolCount; ++i)
        total += (m_pools[i]->*measure)();
    return total;
}

std::int64_t UnitHeapGroup::usedBytes() const
{
    return sum(&UnitHeap::usedBytes);
}

std::int64_t UnitHeapGroup::peakBytes() const
{
    return sum(&UnitHeap::peakBytes);
}

std::int64_t UnitHeapGroup::blockBytes() const
{
    return sum(&UnitHeap::blockSize);
}

void UnitHeapGroup::clear()
{
    for (std::int32_t i = 0; i < m_poolCount; ++i) {
        // Placement new made the pool, so its destructor is called by hand before the raw memory
        // goes back.
        m_pools[i]->~UnitHeap();
        CustomFree(m_pools[i]);
        m_pools[i] = nullptr;
    }
    m_poolCount = 0;
    m_unitSize = 0;
    m_unitsPerPool = 0;
}

} // namespace vantle
