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

std::int64_t UnitHeapGroup::usedBytes() const
{
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < m_poolCount; ++i)
        sum += m_pools[i]->usedBytes();
    return sum;
}

std::int64_t UnitHeapGroup::peakBytes() const
{
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < m_poolCount; ++i)
        sum += m_pools[i]->peakBytes();
    return sum;
}

std::int64_t UnitHeapGroup::blockBytes() const
{
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < m_poolCount; ++i)
        sum += m_pools[i]->blockSize();
    return sum;
}

void UnitHeapGroup::clear()
{
    for (std::int32_t i = 0; i < m_poolCount; ++i) {
        m_pools[i]->~UnitHeap();
        CustomFree(m_pools[i]);
        m_pools[i] = nullptr;
    }
    m_poolCount = 0;
    m_unitSize = 0;
    m_unitsPerPool = 0;
}

} // namespace vantle
