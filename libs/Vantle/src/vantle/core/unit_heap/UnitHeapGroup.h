#pragma once

#include <cstdint>

namespace vantle {

class UnitHeap;

// The pools of one size class, newest first. Pools are made on demand, at most
// kMaxPools of them; when all are full the class has no room and the caller
// goes to the program-wide allocator. Not locked: called under the allocator's
// mutex.
class UnitHeapGroup
{
public:
    static constexpr std::int32_t kMaxPools = 31;

    constexpr UnitHeapGroup() = default;
    UnitHeapGroup(const UnitHeapGroup&) = delete;
    UnitHeapGroup& operator=(const UnitHeapGroup&) = delete;

    void setup(std::int32_t unitSize, std::int32_t unitsPerPool);
    void* allocate(std::int32_t size);
    // True when one of the pools took p back.
    bool free(void* p);
    bool owns(const void* p) const;

    std::int64_t usedBytes() const;
    std::int64_t peakBytes() const;
    std::int64_t blockBytes() const;
    std::int32_t poolCount() const { return m_poolCount; }
    std::int32_t unitSize() const { return m_unitSize; }

    // Releases and deletes every pool; the group is as before setup.
    void clear();

private:
    // The sum of one measure over the pools.
    template <class Measure> std::int64_t sum(Measure measure) const;

    UnitHeap* m_pools[kMaxPools + 1] = {};
    std::int32_t m_poolCount = 0;
    std::int32_t m_unitSize = 0;
    std::int32_t m_unitsPerPool = 0;
};

} // namespace vantle
