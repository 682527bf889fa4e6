// Outline font files are outside data: the input is a font file the host
// names for reading into memory; a few characters are asked for at three
// sizes and placed plain, glowing and blurred in a 256 x 256 alpha cache.
#include "FontFuzzHost.h"

#include "vantle/text/FreeTypeGlyphProvider.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vantle_test::fontFuzzHost("font.ttf", data, size, true);

    vantle::FreeTypeGlyphProvider provider(256, 256, 1.0f);
    vantle::TextureCache* cache = provider.getGlyphCache();
    vantle::face_entity* face = provider.getFaceEntity("Font", false, false);
    if (!face)
        return 0;
    const vantle::GlyphEffect effects[] = {{0, 0, 0}, {2, 0, 0}, {0, 3, 1}};
    for (std::uint32_t code : {std::uint32_t('A'), std::uint32_t('g'), 0xE9u, 0x4E00u}) {
        for (std::int32_t glyphSize : {8, 24, 64}) {
            float bounds[4] = {};
            float advance = 0;
            if (!provider.getGlyph(code, "Font", false, false, glyphSize, bounds, &advance))
                continue;
            for (const vantle::GlyphEffect& effect : effects) {
                float rect[4] = {};
                if (provider.getGlyphRegion(cache, code, face, glyphSize, effect, rect)
                    && !vantle_test::insideCache(*cache, rect))
                    std::abort();
            }
        }
    }
    return 0;
}
