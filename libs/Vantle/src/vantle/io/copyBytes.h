#pragma once

#include <cstdint>
#include <cstring>

namespace vantle {

// count bytes, from sizeof(Word) to twice that, as a head and a tail of one
// Word each, which overlap when count is less than twice the size.
template <class Word>
void copyHeadAndTail(std::uint8_t* to, const std::uint8_t* from, int count)
{
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + count - int(sizeof tail), sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + count - int(sizeof tail), &tail, sizeof tail);
}

// The copy of every read the Files serve from memory. The bit stream reads
// one to eight bytes at a time, where a call to memcpy costs more than the
// copy itself.
inline void copyBytes(void* dst, const void* src, int count)
{
    auto* to = static_cast<std::uint8_t*>(dst);
    const auto* from = static_cast<const std::uint8_t*>(src);
    if (count > 8)
        std::memcpy(to, from, std::size_t(count));
    else if (count >= 4)
        copyHeadAndTail<std::uint32_t>(to, from, count);
    else if (count >= 2)
        copyHeadAndTail<std::uint16_t>(to, from, count);
    else if (count == 1)
        to[0] = from[0];
}

} // namespace vantle
