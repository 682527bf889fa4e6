#pragma once

#include "vantle/core/array.h"
#include "vantle/core/unit_heap/heap.h"

#include <cstddef>
#include <cstdint>

namespace vantle {

// A copy of a list that a walk runs over while the list itself may change.
// Up to N elements live in the snapshot itself, so short lists cost no
// allocation; a longer one gets a buffer of heapCapacity elements (at least
// the count) from the player's allocator. N of 0 always allocates.
template <class T, std::int32_t N> class Snapshot
{
public:
    Snapshot(const T* items, std::int32_t count, std::int32_t heapCapacity)
        : m_heap(count > N ? static_cast<T*>(heapAlloc(bytesFor(capacityFor(count, heapCapacity)))) : nullptr)
        , m_items(m_heap ? m_heap : reinterpret_cast<T*>(m_inline), m_heap ? capacityFor(count, heapCapacity) : N)
    {
        for (std::int32_t i = 0; i < count; ++i)
            m_items.push_back(items[i]);
    }
    ~Snapshot()
    {
        std::int32_t capacity = m_items.capacity();
        m_items.clear();
        if (m_heap)
            heapFree(m_heap, bytesFor(capacity));
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    std::int32_t size() const { return m_items.size(); }
    T& operator[](std::int32_t i) { return m_items[i]; }
    T* begin() { return m_items.begin(); }
    T* end() { return m_items.end(); }

private:
    static std::int32_t capacityFor(std::int32_t count, std::int32_t heapCapacity)
    {
        return heapCapacity > count ? heapCapacity : count;
    }
    static std::size_t bytesFor(std::int32_t capacity) { return std::size_t(capacity) * sizeof(T); }

    alignas(T) unsigned char m_inline[(N > 0 ? N : 1) * sizeof(T)];
    T* m_heap;
    array<T> m_items;
};

} // namespace vantle
