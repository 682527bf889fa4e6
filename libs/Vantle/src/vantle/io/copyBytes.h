#pragma once

#include <cstdint>
#include <cstring>

namespace vantle {

// The copy of every read the Files serve from memory. The bit stream reads
// one to eight bytes at a time, where a call to memcpy costs more than the
// copy itself: such counts are copied as a head and a tail of fixed size,
// which overlap when the count is not twice that size.
inline void copyBytes(void* dst, const void* src, int count)
{
    auto* to = static_cast<std::uint8_t*>(dst);
    const auto* from = static_cast<const std::uint8_t*>(src);
    if (count > 8) {
        std::memcpy(to, from, std::size_t(count));
    } else if (count >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + count - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + count - 4, &tail, 4);
    } else if (count >= 2) {
        std::uint16_t head;
        std::uint16_t tail;
        std::memcpy(&head, from, 2);
        std::memcpy(&tail, from + count - 2, 2);
        std::memcpy(to, &head, 2);
        std::memcpy(to + count - 2, &tail, 2);
    } else if (count == 1) {
        to[0] = from[0];
    }
}

} // namespace vantle
