#pragma once

#include <cstdint>

namespace vantle {

// Copies rowCount rows of bytesPerRow bytes from the four-byte pixel (x, y)
// of source, whose rows are sourcePitch bytes apart, to consecutive rows of
// destination; nothing for a row count of 0 or less.
void copyPixelRect(const std::uint8_t* source, std::int32_t x, std::int32_t y, std::int32_t sourcePitch,
    std::uint8_t* destination, std::int32_t bytesPerRow, std::int32_t rowCount);

} // namespace vantle
