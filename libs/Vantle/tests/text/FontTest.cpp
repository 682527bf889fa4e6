// Movie fonts: the font tag bodies read through the player's tag table
// (and the hostile ones refused), and the glyph textures and metrics a font
// asks its player context's glyph providers for.
#include "support/BitmapFontBuilder.h"
#include "support/FontTextTags.h"
#include "text/TextFixture.h"

#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/player/TagLoaders.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/text/Font.h"
#include "vantle/text/FreeTypeGlyphProvider.h"
#include "vantle/text/TextGlyph.h"
#include "vantle/vantle.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace {

using vantle::Font;
using vantle::SmartPtr;
using vantle_test::Bytes;
using vantle_test::FontTag;

// Font tags loaded into the fixture's movie, with the recording renderer.
struct FontTest : vantle_test::TextFixture<vantle_test::RecordingRenderHandler>
{
    // The font tag's font, loaded under id 1.
    Font* loadFont(int tagType, const Bytes& body)
    {
        // The lookup uses the fixed id 1, so the body must carry that id. A font with another id
        // is loaded with load and fetched from the movie directly, as the test of the align zones
        // does for id 2.
        load(tagType, body);
        return movie->getFont(1);
    }
};

// Two glyphs of the tests' outlines with codes 'A' and 'B'.
FontTag twoGlyphs()
{
    // Everything but glyphs and codes keeps FontTag's defaults. The tests count on those: the name
    // "Arial", no layout and no flag set.
    FontTag tag;
    tag.glyphs = {vantle_test::squareGlyph(), vantle_test::triangleGlyph()};
    tag.codes = {'A', 'B'};
    return tag;
}

// Sums the edges over all paths of an outline. The square has 4 and the triangle 3, so the count
// tells which outline ended up in which glyph slot.
int edgeCount(const vantle::ShapeCharacterDef* shape)
{
    int edges = 0;
    for (const vantle::Path& path : shape->getPaths())
        edges += path.edges.size();
    return edges;
}

} // namespace

TEST_F(FontTest, ANewFontIsTimesNewRomanWithTheAnsiFlag)
{
    SmartPtr<Font> font(new Font(player.get()));
    EXPECT_STREQ(font->getName().c_str(), "Times New Roman");
    EXPECT_EQ(font->m_ansi, 1);
    // The flags are unsigned, so their sum is 0 only if each one is 0.
    EXPECT_EQ(font->m_bold + font->m_italic + font->m_smallText + font->m_shiftJis + font->m_wideCodes, 0);
    // Walks the kinds 0 to 69, so that a kind answered by mistake fails as well as a missing one;
    // the kind is printed on failure.
    for (int kind = 0; kind < 70; ++kind)
        EXPECT_EQ(font->is(kind), kind == 23 || kind == 14) << kind;
    EXPECT_EQ(font->getGlyphCount(), 0);
}

TEST_F(FontTest, DefineFont2ReadsFlagsNameOutlinesCodesAndLayout)
{
    // Each flag alone, in its bit's place.
    struct FlagCase
    {
        // Pairs the flag the tag builder writes with the field the loader fills, so one loop can
        // set any flag and check all the fields.
        bool FontTag::*flag;
        std::uint8_t Font::*field;
    } flags[] = {{&FontTag::shiftJis, &Font::m_shiftJis}, {&FontTag::smallText, &Font::m_smallText},
        {&FontTag::ansi, &Font::m_ansi}, {&FontTag::wideCodes, &Font::m_wideCodes},
        {&FontTag::italic, &Font::m_italic}, {&FontTag::bold, &Font::m_bold}};
    // One flag is set per round and the others must read 0, which catches swapped or overlapping
    // bits. A new Font starts with m_ansi 1, so the rounds without the ansi flag also show that
    // the tag clears that default.
    for (const FlagCase& c : flags) {
        FontTag tag = twoGlyphs();
        tag.*c.flag = true;
        // A non-zero language byte would show up if it were taken for part of the flags or of the
        // name.
        tag.language = 7;
        // A new movie for each round lets id 1 be defined again without a font left over from the
        // round before.
        movie = new vantle::MovieDefImpl(player.get());
        Font* font = loadFont(48, vantle_test::defineFont2Body(tag));
        ASSERT_NE(font, nullptr);
        // Both loops refer to elements of the same array, so comparing addresses tells whether
        // this is the flag that was set.
        for (const FlagCase& other : flags)
            EXPECT_EQ(font->*other.field, &other == &c ? 1 : 0);
        EXPECT_STREQ(font->getName().c_str(), "Arial");
        EXPECT_EQ(font->getGlyphIndex('A'), 0);
        EXPECT_EQ(font->getGlyphIndex('B'), 1);
    }

    // Both tag types must read the same layout, each with narrow and with wide offsets and codes,
    // which makes four rounds.
    for (int tagType : {48, 75})
        for (bool wide : {false, true}) {
            FontTag tag = twoGlyphs();
            tag.wideOffsets = wide;
            tag.wideCodes = wide;
            tag.hasLayout = true;
            tag.ascent = 900;
            // The negative descent and the negative advance below check that these 16-bit values
            // are read as signed: read as unsigned, -200 would come out as 65336 and -10 as 65526.
            tag.descent = -200;
            tag.leading = 40;
            // 0x4E2D does not fit in one byte, so the wide round only finds glyph 0 if both bytes
            // of the code are read. The narrow round uses 'A' instead.
            tag.codes = {wide ? std::uint16_t(0x4E2D) : std::uint16_t('A'), 'B'};
            tag.advances = {600, -10};
            const std::uint16_t a = tag.codes[0];
            tag.kerning = {{a, 'B', -20}, {a, 'B', -40}, {'B', 'B', 7}};
            movie = new vantle::MovieDefImpl(player.get());
            Font* font = loadFont(tagType, vantle_test::defineFont2Body(tag));
            ASSERT_NE(font, nullptr);
            ASSERT_EQ(font->getGlyphCount(), 2);
            EXPECT_EQ(edgeCount(font->getGlyphShape(0)), 4);
            EXPECT_EQ(edgeCount(font->getGlyphShape(1)), 3);
            // An index just past the last glyph gives null instead of reading beyond the table.
            EXPECT_EQ(font->getGlyphShape(2), nullptr);
            EXPECT_EQ(font->getGlyphIndex(a), 0);
            EXPECT_EQ(font->m_ascent, 900.0f);
            EXPECT_EQ(font->m_descent, -200.0f);
            EXPECT_EQ(font->m_leading, 40.0f);
            EXPECT_EQ(font->getAdvance(0), 600.0f);
            EXPECT_EQ(font->getAdvance(1), -10.0f);
            // A repeated pair keeps the later value; pairs are ordered.
            EXPECT_EQ(font->getKerning(a, 'B'), -40.0f);
            EXPECT_EQ(font->getKerning('B', a), 0.0f);
            EXPECT_EQ(font->getKerning('B', 'B'), 7.0f);
            EXPECT_EQ(font->getGlyphShape(0)->getFillStyles().size(), 0);
            // The message after << is evaluated only when the expectation fails, so errors()[0] is
            // not reached while the list is empty.
            EXPECT_TRUE(host.errors().empty()) << host.errors()[0];
        }
}

TEST_F(FontTest, CodeTablePositionLayoutAndSkippedOutlines)
{
    // A code repeated for two glyphs maps to the later one.
    FontTag repeated = twoGlyphs();
    repeated.codes = {'A', 'A'};
    EXPECT_EQ(loadFont(48, vantle_test::defineFont2Body(repeated))->getGlyphIndex('A'), 1);

    // Without layout: no metrics and no advances.
    FontTag plain = twoGlyphs();
    movie = new vantle::MovieDefImpl(player.get());
    Font* font = loadFont(48, vantle_test::defineFont2Body(plain));
    EXPECT_EQ(font->m_ascent + font->m_descent + font->m_leading, 0.0f);
    EXPECT_EQ(font->getAdvance(0), 0.0f);

    // Outlines that do not end at the code table: outlines kept, no code
    // table, no layout; nothing is said.
    FontTag off = twoGlyphs();
    off.hasLayout = true;
    off.ascent = 5;
    off.advances = {1, 2};
    // A difference of a single byte is enough: the position the tag gives for its code table has
    // to match the end of the outlines exactly. The outlines are read before that is known, which
    // is why they stay.
    off.codeTableOffsetDelta = 1;
    movie = new vantle::MovieDefImpl(player.get());
    font = loadFont(75, vantle_test::defineFont2Body(off));
    EXPECT_EQ(font->getGlyphCount(), 2);
    EXPECT_NE(font->getGlyphShape(1), nullptr);
    // -1 is the answer for a code without a glyph, and so for every code when there is no code
    // table.
    EXPECT_EQ(font->getGlyphIndex('A'), -1);
    EXPECT_EQ(font->m_ascent, 0.0f);
    EXPECT_TRUE(host.errors().empty());

    // A definition that skips outlines (a script-made one) jumps to the code
    // table: empty glyph slots, codes and layout read.
    SmartPtr<vantle::MovieDefImpl> scripted(new vantle::MovieDefImpl(player.get(), 1, 1, vantle::String()));
    FontTag laid = twoGlyphs();
    laid.hasLayout = true;
    laid.ascent = 800;
    laid.advances = {3, 4};
    // Loads into the scripted definition, not the fixture's movie, so the font has to be fetched
    // from scripted as well.
    load(48, vantle_test::defineFont2Body(laid), scripted.get());
    font = scripted->getFont(1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getGlyphCount(), 2);
    // The slot exists but holds no outline. A null shape therefore does not mean that the index is
    // out of range; compare with getGlyphCount for that.
    EXPECT_EQ(font->getGlyphShape(0), nullptr);
    EXPECT_EQ(font->getGlyphIndex('B'), 1);
    EXPECT_EQ(font->m_ascent, 800.0f);
    EXPECT_EQ(font->getAdvance(1), 4.0f);
}

// DefineFont stores no glyph count. Its table of 16-bit offsets comes before the outlines, so the
// first offset is also the table's size: with two glyphs it is 4, and 4 / 2 gives 2.
TEST_F(FontTest, DefineFontCountsGlyphsByItsFirstOffset)
{
    struct Case
    {
        std::vector<Bytes> glyphs;
        int count;
    } cases[] = {{{}, 0}, {{vantle_test::squareGlyph()}, 1},
        {{vantle_test::squareGlyph(), vantle_test::triangleGlyph()}, 2}};
    for (const Case& c : cases) {
        movie = new vantle::MovieDefImpl(player.get());
        Bytes body = vantle_test::defineFontBody(1, c.glyphs);
        // Without glyphs there is no offset table to take a count from, so a first offset of 0 is
        // added by hand: 0 / 2 gives 0 glyphs.
        if (c.glyphs.empty())
            body.insert(body.end(), {0, 0}); // first offset 0
        Font* font = loadFont(10, body);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->getGlyphCount(), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(edgeCount(font->getGlyphShape(i)), i == 0 ? 4 : 3);
        // No code table until a DefineFontInfo gives one.
        EXPECT_EQ(font->getGlyphIndex(0), -1);
    }
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(FontTest, FontInfoAndAlignZonesDescribeTheFont)
{
    // Both glyphs may be the same square, as the cases below only look at which index a code leads
    // to.
    Font* font = loadFont(10, vantle_test::defineFontBody(1, {vantle_test::squareGlyph(), vantle_test::squareGlyph()}));
    // Tag 13: name, flags bits 0 to 5 (6 and 7 ignored), codes; tag 62 a
    // language byte first.
    struct Case
    {
        int tagType;
        std::uint8_t flags;
        Bytes rest;
        int codeA;
    } cases[] = {{13, 0xC0 | 0x3E, {'x', 'A'}, 1}, {62, 0x01, {9, 'A', 0, 'x', 0}, 0}};
    // The cases run in order on the same font, so the second must replace what the first left.
    // 0xFE sets all the flags but the wide one, with 'A' as the second one-byte code; 0x01 then
    // sets only the wide one, with 'A' first among two-byte codes, low byte first.
    for (const Case& c : cases) {
        vantle_test::BitWriter body;
        // The body is the font id, the length of the name, its letters without a terminator, the
        // flags, and then the rest of the case.
        body.writeU16(1);
        body.writeU8(4);
        body.writeBytes({'V', 'e', 'r', 'a'});
        body.writeU8(c.flags);
        body.writeBytes(c.rest);
        load(c.tagType, body.bytes());
        EXPECT_STREQ(font->getName().c_str(), "Vera");
        const std::uint8_t f = c.flags;
        EXPECT_EQ(font->m_wideCodes, f & 1);
        EXPECT_EQ(font->m_bold, (f >> 1) & 1);
        EXPECT_EQ(font->m_italic, (f >> 2) & 1);
        EXPECT_EQ(font->m_ansi, (f >> 3) & 1);
        EXPECT_EQ(font->m_shiftJis, (f >> 4) & 1);
        EXPECT_EQ(font->m_smallText, (f >> 5) & 1);
        EXPECT_EQ(font->getGlyphIndex('A'), c.codeA) << c.tagType;
    }

    // Align zones: the hint and per glyph its zones and mask byte.
    EXPECT_FALSE(font->hasAlignZones());
    // One entry for each of the font's two glyphs; the second has no zones, which is allowed.
    load(73, vantle_test::alignZonesTag(1, 3, {{0x3C00, 0x4000}, {}}));
    EXPECT_EQ(font->m_csmTableHint, 3);
    EXPECT_TRUE(font->hasAlignZones());
    EXPECT_TRUE(host.errors().empty());

    // A font without glyphs gets no zones, only the hint.
    load(48, vantle_test::defineFont2Body([] {
        // The id 2 keeps this font beside the one under id 1 in the same movie.
        FontTag t;
        t.id = 2;
        return t;
    }()));
    Font* empty = movie->getFont(2);
    load(73, vantle_test::alignZonesTag(2, 1, {}));
    EXPECT_EQ(empty->m_csmTableHint, 1);
    EXPECT_FALSE(empty->hasAlignZones());
    // Its advances stay those of a 1024-unit font.
    SmartPtr<Font> sans(new Font(player.get()));
    // Both fonts take the same name, so they draw from the same face and a difference in the
    // advances could only come from the align zones tag. A font that has zones gets advances 20
    // times larger; the hint alone must not cause that.
    sans->setName("Sans");
    empty->setName("Sans");
    vantle::TextGlyph plain, zoned;
    ASSERT_TRUE(sans->getGlyphTexture(plain, 'W', 16));
    ASSERT_TRUE(empty->getGlyphTexture(zoned, 'W', 16));
    EXPECT_EQ(zoned.m_advance, plain.m_advance);
}

// Each case damages a well-formed body in one place. The loader must still leave a font under the
// id, holding what came before the damage, and report exactly one line.
TEST_F(FontTest, HostileFontTagsStopWithOneLineAndKeepWhatWasRead)
{
    const FontTag base = twoGlyphs();
    struct Case
    {
        const char* what;
        Bytes body;
        int glyphs;    // outlines read
        int codeB;     // glyph of 'B' after reading
        const char* message;
    };
    std::vector<Case> cases;
    FontTag outside = base;
    // -1 leaves the real offset of glyph 0 in place, so that outline is still read. Reading stops
    // at glyph 1, before the code table, and so 'B' has no glyph.
    outside.offsetOverrides = {-1, 60000};
    cases.push_back({"offset past the tag", vantle_test::defineFont2Body(outside), 1, -1,
        "font glyph 1 offset 60000 lies outside its tag\n"});
    FontTag wideOutside = base;
    wideOutside.wideOffsets = true;
    // An offset this close to the top of 32 bits wraps if it is added to a position in 32-bit
    // arithmetic: 0xFFFFFFF0 + 0x20 gives 0x10, which would look like a place inside the tag.
    wideOutside.offsetOverrides = {0xFFFFFFF0};
    cases.push_back({"wide offset past the tag", vantle_test::defineFont2Body(wideOutside), 0, -1,
        "font glyph 0 offset 4294967280 lies outside its tag\n"});
    Bytes manyGlyphs = vantle_test::defineFont2Body(FontTag());
    // The count comes after the id (2 bytes), the flags, language and name length (3 bytes) and
    // the five letters of "Arial", so it sits in bytes 10 and 11. With both set to 0xFF it reads
    // 65535, the number in the message.
    manyGlyphs[2 + 3 + 5] = 0xFF; // glyph count 0xFF00 + 0
    manyGlyphs[2 + 3 + 5 + 1] = 0xFF;
    cases.push_back({"glyph count", manyGlyphs, 0, -1, "font tag too short for its 65535 glyph offsets\n"});
    FontTag kerning = base;
    kerning.hasLayout = true;
    kerning.advances = {1, 2};
    kerning.kerning = {{'A', 'B', 1}};
    Bytes manyPairs = vantle_test::defineFont2Body(kerning);
    // Cuts the 2-byte kerning count and its single record of 4 bytes (two one-byte codes and a
    // 16-bit value). The count put in their place is 0x7FFF, or 32767, with no records after it.
    // Outlines and codes come earlier and are kept.
    manyPairs.resize(manyPairs.size() - 6);
    manyPairs.insert(manyPairs.end(), {0xFF, 0x7F});
    cases.push_back({"kerning count", manyPairs, 2, 1,
        "font tag too short for its glyph bounds and 32767 kerning records\n"});
    Bytes cutCodes = vantle_test::defineFont2Body(base);
    // Without layout the code table is the end of the body, so this removes the code of 'B'.
    cutCodes.resize(cutCodes.size() - 1);
    cases.push_back({"code table cut", cutCodes, 2, -1, "font tag too short for its code table of 2 codes\n"});
    Bytes cutHeader = vantle_test::defineFont2Body(base);
    // Eight bytes hold the id, the three bytes before the name and only three of the name's five
    // letters.
    cutHeader.resize(8);
    cases.push_back({"header cut", cutHeader, 0, -1, "font tag ends inside its header\n"});
    for (const Case& c : cases) {
        // Clears the host's lines so that the comparison below sees only what this case reported.
        host.lines.clear();
        movie = new vantle::MovieDefImpl(player.get());
        Font* font = loadFont(48, c.body);
        ASSERT_NE(font, nullptr) << c.what;
        int read = 0;
        // Counts the slots that hold an outline, since the glyph count alone does not tell how
        // many were read before the stop.
        for (int i = 0; i < font->getGlyphCount(); ++i)
            read += font->getGlyphShape(i) != nullptr;
        EXPECT_EQ(read, c.glyphs) << c.what;
        EXPECT_EQ(font->getGlyphIndex('B'), c.codeB) << c.what;
        // Compares the whole list, so a second line fails the test just as a missing one does.
        EXPECT_EQ(host.errors(), std::vector<std::string>{c.message}) << c.what;
    }

    // DefineFont and the align zones likewise.
    host.lines.clear();
    movie = new vantle::MovieDefImpl(player.get());
    // After the id come a first offset of 4, hence two glyphs, and a second offset of 0xFFF0. The
    // data after the id is only 4 bytes long, so offset 4 of glyph 0 is already just past its end.
    Font* font = loadFont(10, {1, 0, 4, 0, 0xF0, 0xFF});
    EXPECT_EQ(font->getGlyphCount(), 2);
    EXPECT_EQ(font->getGlyphShape(0), nullptr);
    EXPECT_EQ(host.errors(), std::vector<std::string>{"font glyph 0 offset 4 lies outside its tag\n"});
    host.lines.clear();
    font = loadFont(10, vantle_test::defineFontBody(1, {vantle_test::squareGlyph()}));
    // The hint is in the top two bits of the third byte: 0x40 >> 6 gives 1. It is stored before
    // the zones are read, so it survives although the 200 zones announced for glyph 0 are not
    // there.
    load(73, {1, 0, 0x40, 200, 0, 0});
    EXPECT_EQ(font->m_csmTableHint, 1);
    EXPECT_EQ(host.errors(), std::vector<std::string>{"align zones tag too short for glyph 0\n"});
}

TEST_F(FontTest, GlyphTexturesComeFromTheBitmapFontThenFreeType)
{
    // "Bits" is a bitmap font holding only code 32 and 33.
    vantle_test::FntFont fnt;
    fnt.width = 2;
    fnt.height = 2;
    fnt.size = 12;
    fnt.glyphs.resize(2);
    for (vantle_test::FntGlyph& g : fnt.glyphs) {
        g.right = 2;
        g.pixels = std::vector<vantle_test::Pixel>(4, vantle_test::Pixel{9, 9, 9, 255});
    }
    // The host resolves a font in two steps: the name gives a path in fonts, and the path gives
    // the bytes in files.
    host.files["fonts/bits.fnt"] = vantle_test::buildFnt(fnt);
    host.fonts["Bits"] = {"fonts/bits.fnt"};
    host.fonts["Sans"] = {"fonts/DejaVuSans.ttf"};

    SmartPtr<Font> font(new Font(player.get()));
    font->setName("Bits");
    vantle::TextGlyph glyph;
    ASSERT_TRUE(font->getGlyphTexture(glyph, 33, 12));
    EXPECT_EQ(glyph.m_bitmapInfo.get(), context->getBitmapGlyphCache()->getBitmap());
    EXPECT_EQ(glyph.m_fontEntity, context->getBitmapProvider()->getFontEntity("Bits", false, false));
    EXPECT_EQ(glyph.m_glyphIndex, 0xFFFF);
    const float bitmapAdvance = glyph.m_advance;
    // 512 is the advance left by a request that finds nothing, so another value shows that this
    // one came from the bitmap font.
    EXPECT_NE(bitmapAdvance, 512.0f);

    // The bitmap font lacks 'A': FreeType under the same name and style,
    // which the host does not know as an outline font: nothing, 512.
    EXPECT_FALSE(font->getGlyphTexture(glyph, 'A', 12));
    EXPECT_EQ(glyph.m_advance, 512.0f);
    // The same glyph object still held the image of code 33, so a failed request has to clear it
    // and not leave the old picture in place.
    EXPECT_EQ(glyph.m_bitmapInfo.get(), nullptr);
    host.fonts["Bits"] = {"fonts/DejaVuSans.ttf"};
    // The host's answer for "Bits" has just changed, so the faces are dropped to have the name
    // looked up afresh.
    context->getFreeTypeProvider()->clearFaces();
    ASSERT_TRUE(font->getGlyphTexture(glyph, 'A', 12));
    // The glyph's image and entity now both belong to the FreeType side, though the font's name is
    // the same as for code 33.
    EXPECT_EQ(glyph.m_bitmapInfo.get(), context->getAlphaGlyphCache()->getBitmap());
    EXPECT_EQ(glyph.m_fontEntity, context->getFreeTypeProvider()->getFaceEntity("Bits", false, false));

    // Align zones make every advance 20 times larger.
    SmartPtr<Font> sans(new Font(player.get()));
    sans->setName("Sans");
    ASSERT_TRUE(sans->getGlyphTexture(glyph, 'A', 12));
    const float plain = glyph.m_advance;
    movie = new vantle::MovieDefImpl(player.get());
    // First measured without zones: a font loaded from a tag has the same advance as a plain one,
    // so the change below is due to the zones tag alone.
    Font* zoned = loadFont(10, vantle_test::defineFontBody(1, {vantle_test::squareGlyph()}));
    zoned->setName("Sans");
    ASSERT_TRUE(zoned->getGlyphTexture(glyph, 'A', 12));
    EXPECT_EQ(glyph.m_advance, plain);
    // The glyph's entry has no zones in it and the hint is 0; having an entry at all is enough to
    // enlarge the advances.
    load(73, vantle_test::alignZonesTag(1, 0, {{}}));
    ASSERT_TRUE(zoned->getGlyphTexture(glyph, 'A', 12));
    EXPECT_EQ(glyph.m_advance, plain * 20.0f);
}

TEST_F(FontTest, MetricsComeFromTheBitmapEntityTheFaceOrNothing)
{
    vantle_test::FntFont fnt;
    fnt.width = 1;
    fnt.height = 1;
    fnt.size = 16;
    fnt.glyphs.resize(1);
    fnt.glyphs[0].right = 1;
    fnt.glyphs[0].pixels = {vantle_test::Pixel{1, 1, 1, 1}};
    host.files["fonts/b.fnt"] = vantle_test::buildFnt(fnt);
    host.fonts["Bits"] = {"fonts/b.fnt"};

    // The expected values are read from the face with FreeType itself, so they follow the font
    // file used and are not fixed numbers here.
    FT_Library library;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const Bytes& sansBytes = host.files["fonts/DejaVuSans.ttf"];
    // FreeType reads from this buffer without copying it, so the bytes must stay in place until
    // FT_Done_Face.
    ASSERT_EQ(FT_New_Memory_Face(library, sansBytes.data(), FT_Long(sansBytes.size()), 0, &face), 0);
    // FreeType's descender is negative below the baseline: an ascender of 800 and a descender of
    // -200 give a height of 1000 and a descent of 200.
    const float height = float(face->ascender - face->descender);
    const float descent = float(-face->descender);
    const float em = float(face->units_per_EM);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    struct Case
    {
        const char* name;
        // "Bits" takes its height from its bitmap entity, with descent 0 and an em of 1024.
        // "Nothing" is known to neither provider and gets an em of 1, not 0, so dividing by it
        // stays defined.
        float height, descent, em;
    } cases[] = {{"Bits", context->getBitmapProvider()->getFontEntity("Bits", false, false)->getHeight(), 0, 1024},
        {"Sans", height, descent, em}, {"Nothing", 0, 0, 1}};
    for (const Case& c : cases) {
        SmartPtr<Font> font(new Font(player.get()));
        font->setName(c.name);
        EXPECT_EQ(font->getFontHeight(), c.height) << c.name;
        EXPECT_EQ(font->getFontDescent(), c.descent) << c.name;
        EXPECT_EQ(font->getUnitsPerEm(), c.em) << c.name;
    }
    // Without a context: 0, 0, 1.
    SmartPtr<vantle::Player> alone(new vantle::Player());
    SmartPtr<Font> font(new Font(alone.get()));
    font->setName("Sans");
    EXPECT_EQ(font->getFontHeight(), 0.0f);
    EXPECT_EQ(font->getUnitsPerEm(), 1.0f);
    vantle::TextGlyph glyph;
    // Without a context the request ends like one for an unknown font: false, with the advance set
    // to 512.
    EXPECT_FALSE(font->getGlyphTexture(glyph, 'A', 12));
    EXPECT_EQ(glyph.m_advance, 512.0f);
}

// copyAttributes takes over the name, flags, metrics and hint. Glyphs, codes, kerning and align
// zones stay with the source, so a copy cannot stand in for it where those are needed.
TEST_F(FontTest, CopiedAttributesAndOrderedKerning)
{
    FontTag tag = twoGlyphs();
    tag.hasLayout = true;
    tag.bold = true;
    tag.smallText = true;
    tag.ascent = 900;
    tag.descent = 200;
    tag.leading = 40;
    tag.advances = {1, 2};
    tag.kerning = {{'A', 'B', -40}};
    Font* source = loadFont(48, vantle_test::defineFont2Body(tag));
    load(73, vantle_test::alignZonesTag(1, 2, {{}, {}}));
    // Checked on the source first, so that the 0 found in the copy further down means the pair was
    // not copied, not that it was never read.
    EXPECT_EQ(source->getKerning('A', 'B'), -40.0f);
    EXPECT_EQ(source->getKerning('B', 'A'), 0.0f);
    EXPECT_EQ(source->getGlyphShape(2), nullptr);

    SmartPtr<Font> copy(new Font(player.get()));
    copy->copyAttributes(*source);
    EXPECT_STREQ(copy->getName().c_str(), "Arial");
    EXPECT_EQ(copy->getName().getHashI(), source->getName().getHashI());
    EXPECT_EQ(copy->m_bold, 1);
    EXPECT_EQ(copy->m_smallText, 1);
    // A new Font starts with m_ansi 1, so 0 here shows that cleared flags are copied too, not only
    // set ones.
    EXPECT_EQ(copy->m_ansi, 0);
    EXPECT_EQ(copy->m_ascent, 900.0f);
    EXPECT_EQ(copy->m_descent, 200.0f);
    EXPECT_EQ(copy->m_leading, 40.0f);
    EXPECT_EQ(copy->m_csmTableHint, 2);
    EXPECT_EQ(copy->getGlyphCount(), 0);
    EXPECT_EQ(copy->getGlyphIndex('A'), -1);
    EXPECT_EQ(copy->getKerning('A', 'B'), 0.0f);
    EXPECT_FALSE(copy->hasAlignZones());
}
