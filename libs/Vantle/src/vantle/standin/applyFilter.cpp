/*
 * Blurs in two passes: rows go from source into a temporary buffer, then columns go from that
 * buffer into destination. The source is read completely before the first write, so both may be
 * the same pixels. The blur radii must not be negative.
 */
#include "vantle/standin/applyFilter.h"

#include <vector>

namespace vantle {

void applyFilter(const std::uint8_t* source, std::int32_t sourcePitch, std::uint8_t* destination,
                 std::int32_t destinationPitch, std::int32_t width, std::int32_t height, std::int32_t blurX,
                 std::int32_t blurY)
{
    if (width <= 0 || height <= 0)
        return;
    std::vector<std::uint32_t> across(std::size_t(width) * std::size_t(height));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t sum = 0;
            for (std::int32_t t = x - blurX; t <= x + blurX; ++t)
                if (t >= 0 && t < width)
                    sum += source[std::size_t(y) * std::size_t(sourcePitch) + std::size_t(t)];
            // The divisor stays the full window even at the edges, so borders darken: a row of 90,
            // 90, 90 with blurX 1 gives 60, 90, 60.
            across[std::size_t(y) * std::size_t(width) + std::size_t(x)] = sum / std::uint32_t(2 * blurX + 1);
        }
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t sum = 0;
            for (std::int32_t t = y - blurY; t <= y + blurY; ++t)
                if (t >= 0 && t < height)
                    sum += across[std::size_t(t) * std::size_t(width) + std::size_t(x)];
            destination[std::size_t(y) * std::size_t(destinationPitch) + std::size_t(x)] =
                std::uint8_t(sum / std::uint32_t(2 * blurY + 1));
        }
}

} // namespace vantle
