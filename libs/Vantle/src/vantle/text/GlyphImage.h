#pragma once

#include <cstdint>

namespace vantle {

// A decoded bitmap-font picture: RGBA rows of width x 4 bytes, owned by the
// entity that decoded it and valid until its next decode.
struct GlyphImage
{
    std::int32_t pitch = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    const std::uint8_t* pixels = nullptr;
};

// A bitmap-font glyph's placement in its cell, in pixels; the advance is in
// font units of a 1024-unit EM at the requested size.
struct GlyphMetrics
{
    std::int32_t originColumn = 0;
    std::int32_t baselineRow = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t advance = 0;
};

} // namespace vantle
