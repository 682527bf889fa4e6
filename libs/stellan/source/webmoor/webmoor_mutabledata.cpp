#include "webmoor/MutableData.h"

#include "webmoor/ExternalAlloc.h"

#include <cstring>

namespace webmoor {

namespace {

// Above this capacity appends grow by half the capacity at least, so that a large
// body received in small pieces is not copied once per piece.
constexpr std::uint64_t kGeometricFrom = 64 * 1024;

std::uint64_t RoundUp(std::uint64_t value, std::uint32_t granularity)
{
    return (value + granularity - 1) / granularity * granularity;
}

} // namespace

std::uint32_t MutableData::GranularityFor(std::uint32_t hint)
{
    if (hint == 0)
        return 4;
    int highest = 31;
    while (!(hint & (1u << highest)))
        --highest;
    std::uint64_t power = std::uint64_t(1) << highest;
    if (power != hint)
        power <<= 1;
    if (power > UINT32_MAX)
        power = 0;
    return power < 4 ? 4 : static_cast<std::uint32_t>(power);
}

MutableData::MutableData(std::uint32_t granularityHint) : m_granularity(GranularityFor(granularityHint)) {}

MutableData::~MutableData()
{
    ExternalAlloc::Free(m_data);
    m_data = nullptr;
    m_size = m_capacity = 0;
}

bool MutableData::GetData(const std::uint8_t*& data, std::uint32_t& size) const
{
    data = m_data;
    size = m_size;
    return true;
}

bool MutableData::Grow(std::uint64_t capacity)
{
    if (capacity > UINT32_MAX)
        return false;
    void* grown = ExternalAlloc::Realloc(m_data, static_cast<std::size_t>(capacity));
    if (!grown)
        return false;
    m_data = static_cast<std::uint8_t*>(grown);
    m_capacity = static_cast<std::uint32_t>(capacity);
    return true;
}

bool MutableData::Reserve(std::uint32_t bytes)
{
    if (bytes <= m_capacity)
        return true;
    return Grow(RoundUp(bytes, m_granularity));
}

bool MutableData::Append(const void* bytes, std::uint32_t count)
{
    if (!bytes || count == 0)
        return false;
    const std::uint64_t needed = std::uint64_t(m_size) + count;
    if (needed > UINT32_MAX)
        return false;
    if (needed > m_capacity) {
        std::uint64_t capacity = RoundUp(needed, m_granularity);
        if (m_capacity > kGeometricFrom) {
            std::uint64_t geometric = RoundUp(std::uint64_t(m_capacity) + m_capacity / 2, m_granularity);
            if (geometric > UINT32_MAX)
                geometric = UINT32_MAX / m_granularity * m_granularity;
            if (geometric > capacity)
                capacity = geometric;
        }
        if (!Grow(capacity))
            return false;
    }
    std::memcpy(m_data + m_size, bytes, count);
    m_size = static_cast<std::uint32_t>(needed);
    return true;
}

bool MutableData::Resize(std::uint32_t bytes)
{
    if (!Reserve(bytes))
        return false;
    m_size = bytes;
    return true;
}

bool MutableData::ShrinkToFit()
{
    if (m_size == 0) {
        ExternalAlloc::Free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        return true;
    }
    if (m_size == m_capacity)
        return true;
    void* shrunk = ExternalAlloc::Realloc(m_data, m_size);
    if (!shrunk)
        return false;
    m_data = static_cast<std::uint8_t*>(shrunk);
    m_capacity = m_size;
    return true;
}

} // namespace webmoor
