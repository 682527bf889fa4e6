// Font and static-text tags are outside data: the first byte of the input
// picks DefineFont, DefineFont2, DefineFont3, DefineFontInfo, DefineFontInfo2,
// DefineFontAlignZones, DefineText, DefineText2 or CSMTextSettings; the rest
// is the tag's body (its id first), read through the tag's loader with that
// tag end into a fresh definition that already holds font 1 (two outlines)
// and text 2 (a run of font 1). Every glyph index of each font then goes
// through getGlyphShape, and each text's records, and a run of every glyph
// of each font, through the record drawer into the recording handler.
#include "TagBodyLoad.h"
#include "support/FontTextTags.h"
#include "support/MemoryFileHost.h"
#include "support/RecordingDraws.h"
#include "support/CountingTessellator.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/player/TagLoaders.h"
#include "vantle/text/Font.h"
#include "vantle/text/TextCharacterDef.h"
#include "vantle/text/drawTextRecords.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kTags[] = {10, 48, 75, 13, 62, 73, 11, 33, 74};
// Runs of at most this many glyphs are drawn per font.
constexpr int kMaxDrawnGlyphs = 256;

void drawFont(vantle::Character* character, vantle::MovieDefImpl* movie, vantle::Font* font)
{
    if (!font)
        return;
    for (int i = -1; i <= font->getGlyphCount(); ++i)
        font->getGlyphShape(i);
    vantle::array<vantle::TextRecord> records;
    records.push_back(vantle::TextRecord());
    vantle::TextRecord& run = records.back();
    run.m_font = font;
    run.m_textHeight = 20.0f;
    run.m_underline = 1;
    for (int i = 0; i < font->getGlyphCount() && i < kMaxDrawnGlyphs; ++i) {
        vantle::TextGlyph glyph;
        glyph.m_glyphIndex = std::uint16_t(i);
        glyph.m_advance = font->getAdvance(i) * 20.0f / 1024.0f;
        run.m_glyphs.push_back(glyph);
    }
    vantle::drawTextRecords(character, records, movie, 0.0f, 0.0f, nullptr, 0, 0, 0, nullptr, nullptr);
}

void drawText(vantle::Character* character, vantle::MovieDefImpl* movie, int id)
{
    auto* text = dynamic_cast<vantle::TextCharacterDef*>(movie->getCharacterDef(id));
    if (!text)
        return;
    vantle::drawTextRecords(character, text->m_textRecords, movie, 0.0f, 0.0f, nullptr, 0, 0, 0, nullptr, nullptr,
        &text->m_matrix);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    vantle_test::MemoryFileHost& host = vantle_test::installedFuzzHost();
    vantle::tag_loaders::registerAll();
    {
        vantle_test::CallLog log;
        vantle_test::DrawRecordingHandler handler(log);
        vantle_test::CountingTessellator tessellator;
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        vantle::SmartPtr<vantle::MovieDefImpl> movie(new vantle::MovieDefImpl(player.get()));

        vantle_test::FontTag font;
        font.glyphs = {vantle_test::squareGlyph(), vantle_test::triangleGlyph()};
        font.codes = {'A', 'B'};
        vantle_test::loadTagBody(movie.get(), 48, vantle_test::defineFont2Body(font));
        vantle_test::TextRecordTag run;
        run.fontId = 1;
        run.height = 400;
        run.glyphs = {{0, 300}, {1, 300}, {7, 300}};
        vantle_test::loadTagBody(
            movie.get(), 11, vantle_test::defineTextBody(2, 11, {0, 2000, 0, 400}, {}, 4, 12, {run}));

        const int tagType = kTags[data[0] % (sizeof kTags / sizeof kTags[0])];
        vantle_test::loadTagBody(movie.get(), tagType, data + 1, size - 1);

        vantle::SmartPtr<vantle::Character> character(new vantle::Character(player.get()));
        const int id = size >= 3 ? data[1] | data[2] << 8 : -1;
        drawFont(character.get(), movie.get(), movie->getFont(1));
        if (id != 1)
            drawFont(character.get(), movie.get(), movie->getFont(id));
        drawText(character.get(), movie.get(), 2);
        if (id != 2)
            drawText(character.get(), movie.get(), id);
    }
    host.lines.clear();
    return 0;
}
