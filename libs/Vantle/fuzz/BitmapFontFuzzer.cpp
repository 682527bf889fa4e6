// Bitmap-font files are outside data: the input is a ".fnt" file served by
// the host, read into memory or kept open (by the input's length), and every
// code from one below its first to one past its last (at most 256 glyphs) is
// asked for at sizes 1, 12 and 300 and placed in the provider's 256 x 256
// RGBA cache.
#include "FontFuzzHost.h"

#include "vantle/text/default_bitmap_glyph_provider.h"

#include <cstdint>
#include <cstdlib>

namespace {

std::uint32_t word(const std::uint8_t* data, std::size_t size, std::size_t offset)
{
    if (offset + 4 > size)
        return 0;
    return std::uint32_t(data[offset]) << 24 | std::uint32_t(data[offset + 1]) << 16
        | std::uint32_t(data[offset + 2]) << 8 | std::uint32_t(data[offset + 3]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vantle_test::fontFuzzHost("font.fnt", data, size, size % 2 == 0);

    vantle::default_bitmap_glyph_provider provider(256, 256);
    vantle::TextureCache* cache = provider.getGlyphCache();
    vantle::bitmap_font_entity* entity = provider.getFontEntity("Font", false, false);
    if (!entity)
        return 0;
    const std::uint32_t count = word(data, size, 12);
    const std::uint32_t first = word(data, size, 36);
    const std::int64_t last = std::int64_t(first) + (count < 256 ? count : 256) + 1;
    for (std::int64_t code = std::int64_t(first) - 1; code <= last; ++code) {
        for (std::int32_t glyphSize : {1, 12, 300}) {
            float bounds[4] = {};
            float advance = 0;
            if (!entity->getGlyph(std::uint32_t(code), glyphSize, bounds, &advance))
                continue;
            float rect[4] = {};
            if (provider.getGlyphRegion(cache, std::uint32_t(code), entity, glyphSize, rect)
                && !vantle_test::insideCache(*cache, rect))
                std::abort();
        }
    }
    return 0;
}
