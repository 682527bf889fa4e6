#pragma once

#include <cstdint>

#include "webmoor/NonCopyable.h"

namespace webmoor {

// A growable byte buffer that receives response bodies. Its capacity is always a
// multiple of its granularity (a power of two, at least 4) or 0. Sizes are 32-bit:
// growth that would pass 2^32 - 1 bytes is refused.
class MutableData : public NonCopyable
{
public:
    explicit MutableData(std::uint32_t granularityHint = 16);
    ~MutableData() override;

    // The buffer (null until the first growth) and the bytes in use; always true.
    bool GetData(const std::uint8_t*& data, std::uint32_t& size) const;
    // Grows the capacity to at least bytes, rounded up to the granularity. False,
    // with everything unchanged, when the allocation fails.
    bool Reserve(std::uint32_t bytes);
    // False for null bytes, count 0 or a failed growth (content kept).
    bool Append(const void* bytes, std::uint32_t count);
    // Sets the size, growing first; new bytes are not initialised.
    bool Resize(std::uint32_t bytes);
    bool ShrinkToFit();

    std::uint32_t GetSize() const { return m_size; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetGranularity() const { return m_granularity; }

    // The granularity a hint gives.
    static std::uint32_t GranularityFor(std::uint32_t hint);

private:
    bool Grow(std::uint64_t capacity);

    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_granularity;
    std::uint8_t* m_data = nullptr;
};

} // namespace webmoor
