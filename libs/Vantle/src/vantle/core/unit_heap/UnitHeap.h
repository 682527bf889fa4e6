#pragma once

#include <cstdint>

namespace vantle {

// One pool of equal units in one contiguous block. The slot table keeps the
// units in use in slots 0 to used count - 1 and the free ones above them, so
// both allocation and release are a table lookup and at most one swap.
// Not locked: the allocator calls it under its own mutex.
class UnitHeap
{
public:
    // The block and both tables come from the program-wide allocator; when one
    // of them cannot be had the pool stays empty and every allocation fails.
    UnitHeap(std::int32_t unitSize, std::int32_t unitCount);
    ~UnitHeap();

    UnitHeap(const UnitHeap&) = delete;
    UnitHeap& operator=(const UnitHeap&) = delete;

    // A unit for a request of size bytes, or null when the request is larger
    // than a unit or every unit is in use.
    void* allocate(std::int32_t size);
    // True when p lies in this pool; the unit is then free again. A unit that
    // is not in use (a second release) is logged and left alone.
    bool free(void* p);
    bool owns(const void* p) const;

    std::int32_t usedBytes() const { return m_usedCount * m_unitSize; }
    std::int32_t peakBytes() const { return m_peakCount * m_unitSize; }
    std::uint32_t blockSize() const { return m_blockSize; }
    // Frees the block and the tables; the pool owns nothing afterwards.
    void release();

private:
    // The unit index of p, or -1 when p is not inside the block.
    std::int32_t unitOf(const void* p) const;

    std::int32_t m_unitSize;
    std::uint32_t m_blockSize;
    std::int32_t m_usedCount = 0;
    std::int32_t m_unitCount;
    std::int32_t m_peakCount = 0;
    unsigned char* m_block = nullptr;
    std::uint16_t* m_slots = nullptr; // slot -> unit
    std::uint16_t* m_units = nullptr; // unit -> slot
};

} // namespace vantle
