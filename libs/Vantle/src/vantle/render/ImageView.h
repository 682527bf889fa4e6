#pragma once

#include <cstdint>

namespace vantle {

// A window on an 8-bit image: the window starts x bytes into row y of data,
// and is width pixels by height rows, rows pitch bytes apart.
struct ImageView
{
    std::uint8_t* data = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;
    std::int32_t bytesPerPixel = 1;

    // The first byte of row `row` of the window.
    std::uint8_t* row(std::int32_t row) const
    {
        return data + std::intptr_t(y + row) * pitch + x;
    }
};

} // namespace vantle
