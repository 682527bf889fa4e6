/*
 * Decides whether a uniform upload can be skipped by comparing kind, size and bytes with what was
 * last recorded for the location.
 */
#include "zanith/video/shader/CUniformValueCache.h"

#include <cstring>

namespace zanith {
namespace video {

bool CUniformValueCache::change(std::int32_t location, EKind kind, const void* data, std::uint32_t bytes,
                                std::uint32_t epoch)
{
    // Checked first, so a new epoch empties the table even when this call's value cannot be kept.
    if (epoch != m_epoch) {
        m_values.clear();
        m_epoch = epoch;
    }
    if (location < 0 || location >= MaxLocations || !data)
        return true;
    const std::size_t at = static_cast<std::size_t>(location);
    if (bytes == 0 || bytes > MaxBytes) {
        // Not kept: whatever was kept for the location is stale now.
        if (at < m_values.size())
            m_values[at].Kind = EK_NONE;
        return true;
    }
    if (at >= m_values.size())
        m_values.resize(at + 1);
    SValue& value = m_values[at];
    if (value.Kind == kind && value.Size == bytes && std::memcmp(value.Bytes, data, bytes) == 0)
        return false;
    value.Kind = kind;
    value.Size = static_cast<std::uint8_t>(bytes);
    std::memcpy(value.Bytes, data, bytes);
    return true;
}

void CUniformValueCache::clear() { m_values.clear(); }

} // namespace video
} // namespace zanith
