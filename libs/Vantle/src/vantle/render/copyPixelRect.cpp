/*
 * Cuts a rectangle out of a four-byte-per-pixel image and packs its rows without gaps.
 */
#include "vantle/render/copyPixelRect.h"

#include <cstddef>
#include <cstring>

namespace vantle {

void copyPixelRect(const std::uint8_t* source, std::int32_t x, std::int32_t y, std::int32_t sourcePitch,
    std::uint8_t* destination, std::int32_t bytesPerRow, std::int32_t rowCount)
{
    if (rowCount <= 0 || bytesPerRow <= 0)
        return;
    // Widened before multiplying so large offsets do not overflow 32 bits; x = 3, y = 2 and pitch
    // 64 give 140.
    const std::uint8_t* row = source + std::ptrdiff_t(y) * sourcePitch + std::ptrdiff_t(x) * 4;
    for (std::int32_t i = 0; i < rowCount; ++i) {
        std::memcpy(destination, row, std::size_t(bytesPerRow));
        row += sourcePitch;
        destination += bytesPerRow;
    }
}

} // namespace vantle
