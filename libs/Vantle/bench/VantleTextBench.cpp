// Rasterising the 95 printable ASCII characters of DejaVu Sans at 12, 24
// and 48 pixels into a fresh 1024 x 512 alpha glyph cache per iteration,
// through the FreeType provider's metrics and placement (plain, and with a
// glow of 2), beside FreeType rendering the same characters at the same
// sizes with FT_Load_Char(FT_LOAD_RENDER) and reading every coverage byte.
// Drawing 2,000 texture glyphs of DejaVu Sans at 24 pixels through the
// record drawer with a warm glyph cache, beside a loop handing the same
// precomputed quads to the render handler: the drawer's cost per glyph.
// The relayout of a 2,000-character paragraph in DejaVu Sans at 16 pixels in
// a 400-pixel-wide text field with its glyphs cached, beside the same text
// laid out with FreeType alone: FT_Load_Char metrics, advances summed and a
// greedy wrap at spaces.
// The same paragraph written as markup, ten words to a sentence, each
// sentence a paragraph with a class span styled by a 20-rule style sheet,
// one bold word and one coloured word, relaid out beside the plain
// paragraph: what the markup parse, the class styling and the derived
// fonts add.
// The display of a read-only 40-line field in Sans at 16 pixels replaying
// its cached glyph quads (the renderer copying the batch's vertices), beside the same field drawn with the player's
// text-mesh caching off: what the quad cache saves per frame.
#include "support/BdfFont.h"
#include "support/MemoryFileHost.h"
#include "support/CountingBitmapInfo.h"
#include "SilentRenderer.h"

#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/render/GlyphBatch.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/render/TextureCache.h"
#include "vantle/script/ASStyleSheet.h"
#include "vantle/text/Font.h"
#include "vantle/text/FreeTypeGlyphProvider.h"
#include "vantle/text/TextRecord.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/EditTextCharacterDef.h"
#include "vantle/text/drawTextRecords.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

vantle_test::Bytes dejaVuSans()
{
    std::ifstream in(vantle_test::kDejaVuSans, std::ios::binary | std::ios::ate);
    vantle_test::Bytes bytes(in ? std::size_t(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

// The player with a host serving DejaVu Sans. It installs no renderer: each
// case installs its own for its lifetime. One kept here for the whole run
// would not stay installed, since a case's renderer restores, when it goes,
// the one it found, and a case whose renderer came before this one's would
// leave none (and later glyph caches bitmaps that map no pixels).
struct Started
{
    vantle_test::MemoryFileHost host;

    Started()
    {
        host.files["Sans.ttf"] = dejaVuSans();
        host.fonts["Sans"] = {"Sans.ttf"};
        host.fonts["SansB"] = {"Sans.ttf"};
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
    // Bitmaps that hold their pixels, which the glyph cache writes into.
    vantle_bench::SilentRenderer handler;
    const std::int32_t size = std::int32_t(state.range(0));
    vantle::FreeTypeGlyphProvider provider(0, 0, 1.0f);
    vantle::face_entity* face = provider.getFaceEntity("Sans", false, false);
    // Metrics without a cache are the same FreeType work as with one.
    vantle::FreeTypeGlyphProvider measuring(1024, 512, 1.0f);
    // A glyph the cache did not take was not rasterised: a row that placed
    // fewer than all 95 timed less work than FreeType's and is skipped.
    bool placedAll = true;
    for (auto _ : state) {
        vantle::TextureCache cache(1024, 512, 1, false);
        float placed = 0;
        for (std::uint32_t code = 32; code < 127; ++code) {
            float bounds[4];
            float advance;
            measuring.getGlyph(code, "Sans", false, false, size, bounds, &advance);
            float rect[4] = {};
            placedAll &= provider.getGlyphRegion(&cache, code, face, size, effect, rect);
            placed += rect[1] + advance;
        }
        benchmark::DoNotOptimize(placed);
        benchmark::DoNotOptimize(cache.mappedPixels);
    }
    if (!placedAll) {
        state.SkipWithError("the glyph cache did not take every glyph");
        return;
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
    // The glow of 2 is drawn around each glyph, which FreeType's plain render
    // beside it does not do: more work on our side, a self-check.
    providerGlyphs(state, {2, 0, 0}, "check=BM_FreeTypeRender/");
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

// A player on a fresh context with a 1024 x 512 alpha glyph cache.
void startPlayer(vantle::SmartPtr<vantle::PlayerContext>& context, vantle::SmartPtr<vantle::Player>& player)
{
    started();
    vantle::PlayerInitParams params;
    params.alphaCacheWidth = 1024;
    params.alphaCacheHeight = 512;
    context = new vantle::PlayerContext(&params);
    player = new vantle::Player(context.get());
}

// A renderer that keeps the glyph quads it is handed, and nothing else.
class QuadKeepingHandler : public vantle::RenderHandler
{
public:
    struct Quad
    {
        vantle::Matrix matrix;
        vantle::BitmapInfo* bitmap;
        vantle::Rect coords;
        vantle::Rect uv;
        vantle::RGBA color;
    };
    QuadKeepingHandler()
        : m_previous(vantle::s_render_handler)
    {
        vantle::s_render_handler = this;
        pixelSnap = 0;
    }
    ~QuadKeepingHandler() override { vantle::s_render_handler = m_previous; }
    void drawBitmap(const vantle::Matrix& m, vantle::BitmapInfo* bitmap, const vantle::Rect& coords,
        const vantle::Rect& uv, const vantle::RGBA& c) override
    {
        quads.push_back({m, bitmap, coords, uv, c});
    }
    // A batch's vertices are copied as a renderer writes its own.
    void drawGlyphBatch(vantle::GlyphBatch* batch, vantle::Character*) override
    {
        const vantle::array<float>& positions = batch->getPositions();
        batchVertices.assign(positions.data(), positions.data() + positions.size());
    }
    void flush() override {}
    void beginSubmitMask() override {}
    void endSubmitMask() override {}
    void disableMask() override {}
    vantle::BitmapInfo* createBitmapInfo(const vantle::BitmapInfo::Params& params) override
    {
        return new vantle_test::CountingBitmapInfo(params);
    }
    std::vector<Quad> quads;
    std::vector<float> batchVertices;

private:
    vantle::RenderHandler* m_previous;
};

// 2,000 glyphs of printable ASCII in 40 records of 50, laid out in pixels
// from DejaVu Sans at 24 pixels, drawn once so the cache is warm.
struct TextScene
{
    QuadKeepingHandler handler;
    vantle::SmartPtr<vantle::PlayerContext> context;
    vantle::SmartPtr<vantle::Player> player;
    vantle::SmartPtr<vantle::Character> character;
    vantle::array<vantle::TextRecord> records;

    TextScene()
    {
        startPlayer(context, player);
        character = new vantle::Character(player.get());
        vantle::SmartPtr<vantle::Font> font(new vantle::Font(player.get()));
        font->setName("Sans");
        for (int line = 0; line < 40; ++line) {
            vantle::TextRecord record;
            record.m_font = font;
            record.m_textHeight = 24.0f;
            record.m_hasXOffset = record.m_hasYOffset = 1;
            record.m_yOffset = 24.0f * float(line + 1);
            for (int i = 0; i < 50; ++i) {
                const std::uint16_t code = std::uint16_t(33 + (line * 50 + i) % 94);
                vantle::TextGlyph glyph;
                font->getGlyphTexture(glyph, code, 24);
                glyph.m_code = code;
                glyph.m_fontSize = 24;
                glyph.m_advance *= 24.0f / 1024.0f;
                record.m_glyphs.push_back(glyph);
            }
            records.push_back(record);
        }
        draw();
    }
    void draw()
    {
        handler.quads.clear();
        vantle::drawTextRecords(character.get(), records, nullptr, 0.0f, 0.0f, nullptr, 0, 0, 0, nullptr, nullptr);
    }
};

void BM_DrawTextRecords(benchmark::State& state)
{
    TextScene scene;
    for (auto _ : state) {
        scene.draw();
        benchmark::DoNotOptimize(scene.handler.quads.data());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
    // The hand-off of precomputed quads leaves out the drawer's work per glyph: less work, a self-check.
    state.SetLabel("check=BM_HandQuads");
}
BENCHMARK(BM_DrawTextRecords);

void BM_HandQuads(benchmark::State& state)
{
    TextScene scene;
    const std::vector<QuadKeepingHandler::Quad> quads = scene.handler.quads;
    vantle::RenderHandler* handler = &scene.handler;
    for (auto _ : state) {
        scene.handler.quads.clear();
        for (const QuadKeepingHandler::Quad& q : quads)
            handler->drawBitmap(q.matrix, q.bitmap, q.coords, q.uv, q.color);
        benchmark::DoNotOptimize(scene.handler.quads.data());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_HandQuads);

// Words of 1 to 9 letters, one space apart, 2,000 characters in all.
std::string paragraph()
{
    std::string text;
    for (int word = 0; text.size() < 2000; ++word) {
        const int letters = 1 + (word * 7) % 9;
        for (int i = 0; i < letters && text.size() < 2000; ++i)
            text += char('a' + (word * 3 + i * 5) % 26);
        if (text.size() < 2000)
            text += ' ';
    }
    return text;
}

constexpr int kFieldWidth = 400;
constexpr int kTextSize = 16;

// The paragraph in sentences of ten words, each a paragraph whose span has
// one of 20 classes, with its second word bold and its third coloured.
std::string paragraphMarkup()
{
    const std::string text = paragraph();
    std::string markup;
    std::size_t start = 0;
    for (int sentence = 0; start < text.size(); ++sentence) {
        char open[64];
        std::snprintf(open, sizeof open, "<p><span class='c%d'>", sentence % 20);
        markup += open;
        for (int word = 0; word < 10 && start < text.size(); ++word) {
            std::size_t end = text.find(' ', start);
            end = end == std::string::npos ? text.size() : end + 1;
            const std::string piece = text.substr(start, end - start);
            if (word == 1)
                markup += "<b>" + piece + "</b>";
            else if (word == 2)
                markup += "<font color='#3366CC'>" + piece + "</font>";
            else
                markup += piece;
            start = end;
        }
        markup += "</span></p>";
    }
    return markup;
}

// The 20 class rules of the markup's spans.
std::string sentenceSheet()
{
    std::string css;
    for (int rule = 0; rule < 20; ++rule) {
        char text[96];
        std::snprintf(text, sizeof text, ".c%d { color: #%02X4080; font-size: %dpx; }\n", rule, rule * 12, kTextSize);
        css += text;
    }
    return css;
}

// A started player and a run-time field of that width, 1000 pixels high,
// in Sans at the paragraph's size.
struct FieldScene
{
    vantle::SmartPtr<vantle::PlayerContext> context;
    vantle::SmartPtr<vantle::Player> player;
    vantle::SmartPtr<vantle::Character> made;
    vantle::EditTextCharacter* field = nullptr;

    FieldScene(int width, bool multiline, bool caching)
    {
        startPlayer(context, player);
        player->setTextMeshCaching(caching);
        vantle::SmartPtr<vantle::EditTextCharacterDef> definition(
            new vantle::EditTextCharacterDef(player.get(), width, 1000));
        definition->getFont()->setName("Sans");
        definition->m_textHeight = float(kTextSize);
        definition->m_multiline = multiline ? 1 : 0;
        made = definition->createCharacterInstance(nullptr, 0);
        field = static_cast<vantle::EditTextCharacter*>(made.get());
    }
};

// A field of the paragraph's width in Sans at its size, relaid out from text
// (markup when html is set) for every iteration.
void relayoutField(benchmark::State& state, const std::string& text, bool html,
    vantle::ASObject* (*sheet)(vantle::Player*), const char* label)
{
    QuadKeepingHandler handler;
    FieldScene scene(kFieldWidth, false, true);
    vantle::EditTextCharacter* field = scene.field;
    if (sheet)
        field->m_styleSheet = sheet(scene.player.get());
    field->setText(vantle::String(text.c_str()), html);
    for (auto _ : state) {
        field->relayout();
        benchmark::DoNotOptimize(field->m_lines.size());
    }
    state.counters["lines"] = double(field->m_lines.size());
    state.SetItemsProcessed(state.iterations() * 2000);
    state.SetLabel(label);
}

void BM_RelayoutParagraph(benchmark::State& state)
{
    relayoutField(state, paragraph(), false, nullptr, "peer=BM_FreeTypeWrap");
}
BENCHMARK(BM_RelayoutParagraph);

void BM_RelayoutMarkup(benchmark::State& state)
{
    const auto sheet = [](vantle::Player* player) -> vantle::ASObject* {
        auto* made = new vantle::ASStyleSheet(player);
        vantle::ASStyleSheet::parse(made, sentenceSheet().c_str());
        return made;
    };
    // The plain paragraph's relayout is our own path without the markup and its styles: a self-check.
    relayoutField(state, paragraphMarkup(), true, sheet, "check=BM_RelayoutParagraph");
}
BENCHMARK(BM_RelayoutMarkup);

void BM_FreeTypeWrap(benchmark::State& state)
{
    const vantle_test::Bytes bytes = dejaVuSans();
    const std::string text = paragraph();
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(kTextSize));
    const float limit = float(kFieldWidth - 4);
    int lines = 0;
    for (auto _ : state) {
        lines = 1;
        float line = 0.0f;
        float word = 0.0f;
        for (const char c : text) {
            FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(c)), FT_LOAD_DEFAULT);
            word += float(face->glyph->advance.x) / 64.0f;
            if (c != ' ')
                continue;
            if (line + word >= limit) {
                ++lines;
                line = 0.0f;
            }
            line += word;
            word = 0.0f;
        }
        if (line + word >= limit)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
    state.SetItemsProcessed(state.iterations() * 2000);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeWrap);

} // namespace

// A read-only, multiline field of 40 lines of 50 characters, displayed
// inside the render handler's replay (as the handler draws queued
// characters) every iteration, with the player's text-mesh caching on or off.
void displayField(benchmark::State& state, bool caching, const char* label)
{
    QuadKeepingHandler handler;
    handler.replaying = 1;
    FieldScene scene(600, true, caching);
    vantle::EditTextCharacter* field = scene.field;
    const std::string text = paragraph();
    std::string lines;
    for (int line = 0; line < 40; ++line)
        lines += text.substr(std::size_t(line) * 50 % 1900, 50) + (line < 39 ? "\n" : "");
    field->setText(vantle::String(lines.c_str()), false);
    // Built, then checked once against the glyph caches.
    field->display();
    field->display();
    for (auto _ : state) {
        handler.quads.clear();
        field->display();
        benchmark::DoNotOptimize(handler.quads.data());
    }
    state.counters["lines"] = double(field->m_lines.size());
    state.SetItemsProcessed(state.iterations() * 2000);
    state.SetLabel(label);
}

void BM_DisplayCachedField(benchmark::State& state)
{
    // Cached beside uncached is our own display path against itself: what the quad cache saves, a self-check.
    displayField(state, true, "check=BM_DisplayUncachedField");
}
BENCHMARK(BM_DisplayCachedField);

void BM_DisplayUncachedField(benchmark::State& state)
{
    displayField(state, false, "");
}
BENCHMARK(BM_DisplayUncachedField);
