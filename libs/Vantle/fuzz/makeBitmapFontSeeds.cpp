// Writes the seed corpus of fuzz_bitmap_font: ".fnt" files from the tests'
// builder, with repeat and literal runs, empty glyphs and a nominal size of 0.
#include "support/BitmapFontBuilder.h"
#include "support/SeedFiles.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    using namespace vantle_test;
    std::vector<Bytes> seeds;
    for (std::uint32_t side : {1u, 3u, 10u, 17u}) {
        FntFont font;
        font.width = side;
        font.height = side + 1;
        font.baseline = side;
        font.size = side == 17 ? 0 : 12;
        font.extra = 1;
        for (int g = 0; g < 4; ++g) {
            FntGlyph glyph;
            glyph.origin = std::uint16_t(g);
            glyph.right = std::uint16_t(side);
            glyph.empty = g == 2;
            for (std::uint32_t i = 0; i < side * (side + 1); ++i)
                glyph.pixels.push_back({std::uint8_t(i / 3 * g), std::uint8_t(i), 7, 255});
            font.glyphs.push_back(glyph);
        }
        seeds.push_back(buildFnt(font));
    }
    // The same file seen both ways: kept open (even length), read into memory.
    const std::size_t count = seeds.size();
    for (std::size_t i = 0; i < count; ++i) {
        Bytes odd = seeds[i];
        odd.push_back(0);
        seeds.push_back(odd);
    }
    return writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
