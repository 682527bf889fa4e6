#pragma once

#include "moviebuilder/MovieBuilder.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vantle_test {

using Pixel = std::array<std::uint8_t, 4>;

// One glyph of a ".fnt" file: its columns and W x H pixels, run-length
// encoded by the builder, or its data bytes as given (raw), or no data.
struct FntGlyph
{
    std::uint16_t origin = 0;
    std::uint16_t right = 0;
    std::vector<Pixel> pixels;
    bool hasRaw = false;
    Bytes raw;
    bool empty = false;
};

// A ".fnt" file: the big-endian header and the glyphs that follow it.
struct FntFont
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t baseline = 0;
    std::uint32_t size = 12;
    std::uint32_t extra = 0;
    std::uint32_t firstCode = 32;
    std::vector<FntGlyph> glyphs;
};

// Repeated pixels as repeat runs, the others as literal runs, 128 at most each.
Bytes encodeRuns(const std::vector<Pixel>& pixels);
Bytes buildFnt(const FntFont& font);
// Overwrites the big-endian word at offset.
void putWord(Bytes& bytes, std::size_t offset, std::uint32_t value);

} // namespace vantle_test
