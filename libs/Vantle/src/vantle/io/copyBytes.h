#pragma once

#include <cstdint>
#include <cstring>

namespace vantle {

// The copy of every read the Files serve from memory. The bit stream reads
// one or two bytes at a time, where a call to memcpy costs more than the
// copy itself.
inline void copyBytes(void* dst, const void* src, int count)
{
    auto* to = static_cast<std::uint8_t*>(dst);
    const auto* from = static_cast<const std::uint8_t*>(src);
    if (count == 1) {
        to[0] = from[0];
    } else if (count == 2) {
        to[0] = from[0];
        to[1] = from[1];
    } else if (count > 0) {
        std::memcpy(to, from, std::size_t(count));
    }
}

} // namespace vantle
