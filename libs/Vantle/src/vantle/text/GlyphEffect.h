#pragma once

#include <cstdint>

namespace vantle {

// How a FreeType glyph is drawn into the cache, in pixels at glyph scale 1:
// a glow radius, or a horizontal and vertical blur; all zero for the plain
// glyph.
struct GlyphEffect
{
    std::uint8_t glow = 0;
    std::uint8_t blurX = 0;
    std::uint8_t blurY = 0;
};

} // namespace vantle
