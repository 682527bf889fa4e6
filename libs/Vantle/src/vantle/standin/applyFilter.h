#pragma once

#include <cstdint>

namespace vantle {

// Stands in for the player's software blur (the filter step of the render
// layer, not built yet): a box blur of width x height one-byte pixels from
// source to destination, blurX columns and blurY rows either side of each
// pixel; taps outside the area count as 0.
void applyFilter(const std::uint8_t* source, std::int32_t sourcePitch, std::uint8_t* destination,
                 std::int32_t destinationPitch, std::int32_t width, std::int32_t height, std::int32_t blurX,
                 std::int32_t blurY);

} // namespace vantle
