#pragma once

#include <cstdint>
#include <vector>

// The batch segments of one room that the last refill found visible, in the
// order they were found: the visibility pass walks the room's segment
// groups only on every N-th pass and submits these ids on the others.
class BatchSegmentCache
{
public:
    BatchSegmentCache() = default;
    virtual ~BatchSegmentCache() = default;

    // Empties the cache and releases its storage, before a refill.
    void Clear() { std::vector<std::uint32_t>().swap(m_segments); }
    void Append(std::uint32_t segment) { m_segments.push_back(segment); }
    std::vector<std::uint32_t>::const_iterator begin() const { return m_segments.begin(); }
    std::vector<std::uint32_t>::const_iterator end() const { return m_segments.end(); }
    std::size_t GetCount() const { return m_segments.size(); }
    std::size_t GetCapacity() const { return m_segments.capacity(); }

private:
    std::vector<std::uint32_t> m_segments;
};
