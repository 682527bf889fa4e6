// A page of 2,000 glyphs of the built-in font drawn through the bitmap font,
// beside the same 2,000 glyph quads issued straight through the driver's
// image drawing, first on the recording driver (the font's own cost: lookups,
// pen, sprite choice) and then on the OpenGL ES pbuffer (a whole frame each).

#include "GuiPixelSurface.h"
#include "GuiRig.h"

#include "zanith/gui/CGUIFont.h"
#include "zanith/video/texture/ITexture.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

using namespace zanith;

namespace {

constexpr int Lines = 40;
constexpr int Columns = 50;
constexpr int Glyphs = Lines * Columns;
const video::SColor Ink(20, 30, 40, 255);

// Lines of printable characters, each ended by a line feed but the last.
std::wstring page()
{
    std::wstring text;
    for (int line = 0; line < Lines; ++line) {
        for (int column = 0; column < Columns; ++column)
            text += static_cast<wchar_t>(33 + (line * Columns + column) % 94);
        if (line + 1 < Lines)
            text += L'\n';
    }
    return text;
}

// The glyph quads of the page, as the font hands them to the driver.
struct SQuads
{
    video::ITexture* texture = nullptr;
    std::vector<core::vector2di> positions;
    std::vector<core::recti> sources;
};

SQuads glyphQuads(gui::IGUIFont& font, test::GuiRecordingDriver& recorder, const std::wstring& text)
{
    recorder.quads.clear();
    font.draw(text, core::recti(0, 0, 256, 256), Ink, false, false, nullptr);
    SQuads quads;
    quads.texture = static_cast<gui::IGUIFontBitmap&>(font).getSpriteBank()->getTexture(0).get();
    for (const test::GuiRecordingDriver::SQuad& quad : recorder.quads) {
        quads.positions.push_back(quad.destination.UpperLeftCorner);
        quads.sources.push_back(quad.source);
    }
    recorder.quads.clear();
    return quads;
}

void issueRaw(video::IVideoDriver& driver, const SQuads& quads)
{
    for (std::size_t i = 0; i < quads.positions.size(); ++i)
        driver.draw2DImage(quads.texture, quads.positions[i], quads.sources[i], nullptr, Ink, true);
}

struct SRecording
{
    SRecording() : text(page()), quads(glyphQuads(*rig.environment->getBuiltInFont(), *rig.driver, text)) {}
    test::GuiRig rig{256, 256};
    std::wstring text;
    SQuads quads;
};

void BM_FontPageRecording(benchmark::State& state)
{
    // The precomputed quads leave out the font's lookups, pen and sprite choice: less work, a self-check.
    state.SetLabel("check=BM_RawGlyphQuadsRecording");
    SRecording r;
    const boost::intrusive_ptr<gui::IGUIFont> font = r.rig.environment->getBuiltInFont();
    for (auto _ : state) {
        font->draw(r.text, core::recti(0, 0, 256, 256), Ink, false, false, nullptr);
        r.rig.driver->quads.clear();
    }
    state.SetItemsProcessed(state.iterations() * Glyphs);
}
BENCHMARK(BM_FontPageRecording);

void BM_RawGlyphQuadsRecording(benchmark::State& state)
{
    SRecording r;
    if (r.quads.positions.size() != static_cast<std::size_t>(Glyphs)) {
        state.SkipWithError("the font drew another number of glyphs");
        return;
    }
    for (auto _ : state) {
        issueRaw(*r.rig.driver, r.quads);
        r.rig.driver->quads.clear();
    }
    state.SetItemsProcessed(state.iterations() * Glyphs);
}
BENCHMARK(BM_RawGlyphQuadsRecording);

// Made by each case that draws on it, as every draw case makes its own
// context: its context is then the current one while the case runs.
struct SPbuffer
{
    SPbuffer()
    {
        started = surface.start(ARKWARDEN_DATA_DIR, why);
        if (started) {
            // The quads are the font's own, recorded once on a recording driver.
            test::GuiRig rig(256, 256);
            const SQuads recorded = glyphQuads(*rig.environment->getBuiltInFont(), *rig.driver, text);
            quads.positions = recorded.positions;
            quads.sources = recorded.sources;
            quads.texture = static_cast<gui::IGUIFontBitmap&>(*surface.environment->getBuiltInFont())
                                .getSpriteBank()
                                ->getTexture(0)
                                .get();
        }
    }
    ~SPbuffer()
    {
        if (started)
            surface.stop();
    }
    test::GuiPixelSurface surface;
    std::string why;
    bool started = false;
    std::wstring text = page();
    SQuads quads;
};

void BM_FontPagePbuffer(benchmark::State& state)
{
    // The precomputed quads leave out the font's lookups, pen and sprite choice: less work, a self-check.
    state.SetLabel("check=BM_RawGlyphQuadsPbuffer");
    SPbuffer p;
    if (!p.started) {
        state.SkipWithError(p.why.c_str());
        return;
    }
    const boost::intrusive_ptr<gui::IGUIFont> font = p.surface.environment->getBuiltInFont();
    for (auto _ : state)
        p.surface.frame(0xFF000000u, [&] { font->draw(p.text, core::recti(0, 0, 256, 256), Ink, false, false, nullptr); });
    state.SetItemsProcessed(state.iterations() * Glyphs);
}
BENCHMARK(BM_FontPagePbuffer);

void BM_RawGlyphQuadsPbuffer(benchmark::State& state)
{
    SPbuffer p;
    if (!p.started || p.quads.positions.size() != static_cast<std::size_t>(Glyphs)) {
        state.SkipWithError(p.started ? "the font drew another number of glyphs" : p.why.c_str());
        return;
    }
    for (auto _ : state)
        p.surface.frame(0xFF000000u, [&] { issueRaw(*p.surface.driver, p.quads); });
    state.SetItemsProcessed(state.iterations() * Glyphs);
}
BENCHMARK(BM_RawGlyphQuadsPbuffer);

} // namespace
