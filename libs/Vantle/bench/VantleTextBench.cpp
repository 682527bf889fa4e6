// Rasterising the 95 printable ASCII characters of DejaVu Sans at 12, 24
// and 48 pixels into a fresh 1024 x 512 alpha glyph cache per iteration,
// through the FreeType provider's metrics and placement (plain, and with a
// glow of 2), beside FreeType rendering the same characters at the same
// sizes with FT_Load_Char(FT_LOAD_RENDER) and reading every coverage byte.
#include "support/BdfFont.h"
#include "support/MemoryFileHost.h"
#include "support/RecordingRenderHandler.h"

#include "vantle/render/TextureCache.h"
#include "vantle/text/FreeTypeGlyphProvider.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <fstream>
#include <string>

namespace {

vantle_test::Bytes dejaVuSans()
{
    std::ifstream in(vantle_test::kDejaVuSans, std::ios::binary | std::ios::ate);
    vantle_test::Bytes bytes(in ? std::size_t(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

// The player with a host serving DejaVu Sans and a renderer whose bitmaps
// hold their pixels in memory.
struct Started
{
    vantle_test::MemoryFileHost host;
    vantle_test::RecordingRenderHandler handler;

    Started()
    {
        host.files["Sans.ttf"] = dejaVuSans();
        host.fonts["Sans"] = {"Sans.ttf"};
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
    }
};

Started& started()
{
    static Started* s = new Started();
    return *s;
}

void providerGlyphs(benchmark::State& state, const vantle::GlyphEffect& effect, const char* label)
{
    started();
    const std::int32_t size = std::int32_t(state.range(0));
    vantle::FreeTypeGlyphProvider provider(0, 0, 1.0f);
    vantle::face_entity* face = provider.getFaceEntity("Sans", false, false);
    // Metrics without a cache are the same FreeType work as with one.
    vantle::FreeTypeGlyphProvider measuring(1024, 512, 1.0f);
    for (auto _ : state) {
        vantle::TextureCache cache(1024, 512, 1, false);
        float placed = 0;
        for (std::uint32_t code = 32; code < 127; ++code) {
            float bounds[4];
            float advance;
            measuring.getGlyph(code, "Sans", false, false, size, bounds, &advance);
            float rect[4] = {};
            provider.getGlyphRegion(&cache, code, face, size, effect, rect);
            placed += rect[1] + advance;
        }
        benchmark::DoNotOptimize(placed);
        benchmark::DoNotOptimize(cache.mappedPixels);
    }
    state.SetLabel(std::string(label) + std::to_string(size));
}

void BM_ProviderGlyphs(benchmark::State& state)
{
    providerGlyphs(state, {0, 0, 0}, "peer=BM_FreeTypeRender/");
}
BENCHMARK(BM_ProviderGlyphs)->Arg(12)->Arg(24)->Arg(48);

void BM_ProviderGlowGlyphs(benchmark::State& state)
{
    providerGlyphs(state, {2, 0, 0}, "peer=BM_FreeTypeRender/");
}
BENCHMARK(BM_ProviderGlowGlyphs)->Arg(12)->Arg(24)->Arg(48);

void BM_FreeTypeRender(benchmark::State& state)
{
    const vantle_test::Bytes bytes = dejaVuSans();
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(state.range(0)));
    for (auto _ : state) {
        std::uint32_t coverage = 0;
        for (std::uint32_t code = 32; code < 127; ++code) {
            FT_Load_Char(face, code, FT_LOAD_RENDER);
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned x = 0; x < bitmap.width; ++x)
                    coverage += bitmap.buffer[row * unsigned(bitmap.pitch) + x];
        }
        benchmark::DoNotOptimize(coverage);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeRender)->Arg(12)->Arg(24)->Arg(48);

} // namespace

BENCHMARK_MAIN();
