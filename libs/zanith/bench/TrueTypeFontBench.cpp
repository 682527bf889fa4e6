// The TrueType font on the recording driver: a 2,000-character paragraph of
// DejaVu Sans 16 drawn with every glyph cached, beside the same glyph quads
// issued straight through the driver's image drawing; and the first use of
// 500 glyphs (rasterising and making their textures), beside a bare FreeType
// loop that loads and renders the same glyphs.
#include "DejaVuFonts.h"
#include "GuiRig.h"
#include "zanith/gui/CGUITTFace.h"
#include "zanith/gui/CGUITTFont.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace zanith;

namespace {

constexpr int Characters = 2000;
constexpr std::uint32_t FirstUseGlyphs = 500;
const video::SColor Ink(255, 20, 30, 40);

std::wstring paragraph()
{
    const std::wstring words = L"The outpost holds while the relay burns; quick brown foxes jump over lazy dogs. ";
    std::wstring text;
    while (text.size() < static_cast<std::size_t>(Characters))
        text += words;
    text.resize(Characters);
    return text;
}

struct SParagraph
{
    SParagraph() : text(paragraph())
    {
        face = new gui::CGUITTFace();
        face->load(test::DejaVuSansPath);
        font = new gui::CGUITTFont(rig.driver);
        font->attach(face, 16, 0, video::SColor(0));
        // Warm the cache, then note the quads the font issues.
        font->draw(text, core::recti(0, 0, 256, 256), Ink, false, false, nullptr);
        rig.driver->quads.clear();
        std::int32_t x = 0;
        for (wchar_t c : text) {
            const std::uint32_t g = FT_Get_Char_Index(face->Face, static_cast<FT_ULong>(c));
            const gui::SGUITTGlyph* glyph = font->getGlyph(g);
            if (glyph && glyph->Texture) {
                textures.push_back(glyph->Texture.get());
                positions.emplace_back(x + glyph->Left, 16 - glyph->Top);
                sources.emplace_back(0, 0, static_cast<std::int32_t>(glyph->TextureWidth) - 1,
                                     static_cast<std::int32_t>(glyph->TextureHeight) - 1);
            }
            x += static_cast<std::int32_t>(font->getDimension(std::wstring(1, c).c_str()).Width);
        }
    }
    test::GuiRig rig{256, 256};
    std::wstring text;
    boost::intrusive_ptr<gui::CGUITTFace> face;
    boost::intrusive_ptr<gui::CGUITTFont> font;
    std::vector<video::ITexture*> textures;
    std::vector<core::vector2di> positions;
    std::vector<core::recti> sources;
};

void BM_TrueTypeParagraphWarm(benchmark::State& state)
{
    // The precomputed quads leave out the font's glyph look-ups and layout: less work, a self-check.
    state.SetLabel("check=BM_RawTrueTypeQuads");
    SParagraph p;
    for (auto _ : state) {
        p.font->draw(p.text, core::recti(0, 0, 256, 256), Ink, false, false, nullptr);
        p.rig.driver->quads.clear();
    }
    state.SetItemsProcessed(state.iterations() * Characters);
}
BENCHMARK(BM_TrueTypeParagraphWarm);

void BM_RawTrueTypeQuads(benchmark::State& state)
{
    SParagraph p;
    for (auto _ : state) {
        for (std::size_t i = 0; i < p.textures.size(); ++i)
            p.rig.driver->draw2DImage(p.textures[i], p.positions[i], p.sources[i], nullptr, Ink, true);
        p.rig.driver->quads.clear();
    }
    state.SetItemsProcessed(state.iterations() * Characters);
}
BENCHMARK(BM_RawTrueTypeQuads);

// Glyph indices 1 to 500: the first use measures and so rasterises each.
void BM_TrueTypeFirstUse(benchmark::State& state)
{
    state.SetLabel("peer=BM_BareFreeTypeRender");
    SParagraph p;
    std::vector<FT_ULong> codes;
    for (FT_ULong c = 0x21; codes.size() < FirstUseGlyphs && c < 0x3000; ++c)
        if (FT_Get_Char_Index(p.face->Face, c) != 0)
            codes.push_back(c);
    std::wstring text(codes.begin(), codes.end());
    for (auto _ : state) {
        state.PauseTiming();
        boost::intrusive_ptr<gui::CGUITTFont> font(new gui::CGUITTFont(p.rig.driver));
        font->attach(p.face, 16, 0, video::SColor(0));
        state.ResumeTiming();
        benchmark::DoNotOptimize(font->getDimension(text.c_str()));
        state.PauseTiming();
        font.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(codes.size()));
}
BENCHMARK(BM_TrueTypeFirstUse);

void BM_BareFreeTypeRender(benchmark::State& state)
{
    SParagraph p;
    FT_Face face = p.face->Face;
    std::vector<FT_UInt> glyphs;
    for (FT_ULong c = 0x21; glyphs.size() < FirstUseGlyphs && c < 0x3000; ++c)
        if (const FT_UInt g = FT_Get_Char_Index(face, c))
            glyphs.push_back(g);
    for (auto _ : state) {
        FT_Set_Pixel_Sizes(face, 0, 16);
        for (FT_UInt g : glyphs)
            if (FT_Load_Glyph(face, g, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0)
                benchmark::DoNotOptimize(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(glyphs.size()));
}
BENCHMARK(BM_BareFreeTypeRender);

} // namespace
