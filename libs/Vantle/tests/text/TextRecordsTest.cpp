// Static text and the record drawer: DefineText bodies read into pixel
// records, the CSMTextSettings body, and what the drawer hands the render
// handler for each way a glyph is drawn; "Hello" drawn from the FreeType
// cache composited on the processor and compared with FreeType's own
// rendering.
#include "support/CompositingRenderHandler.h"
#include "support/FontTextTags.h"
#include "support/CountingTessellator.h"
#include "text/TextFixture.h"

#include "vantle/display/Character.h"
#include "vantle/display/Effect.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/player/TagLoaders.h"
#include "vantle/render/GlyphBatch.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/TextureCache.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/text/Font.h"
#include "vantle/text/FreeTypeGlyphProvider.h"
#include "vantle/text/TextCharacterDef.h"
#include "vantle/text/drawTextRecords.h"
#include "vantle/text/glyphCache.h"
#include "vantle/vantle.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using vantle::Font;
using vantle::Matrix;
using vantle::Rect;
using vantle::RGBA;
using vantle::SmartPtr;
using vantle::TextGlyph;
using vantle::TextRecord;
using vantle_test::Bytes;
using vantle_test::TextRecordTag;

// One glyph quad handed to the render handler.
struct Quad
{
    Matrix matrix;
    vantle::BitmapInfo* bitmap;
    Rect coords;
    Rect uv;
    RGBA color;
};

// The compositing handler (160 x 64 pixels) that keeps every glyph quad as
// well.
class QuadRecordingHandler : public vantle_test::CompositingRenderHandler
{
public:
    explicit QuadRecordingHandler(vantle_test::CallLog& log)
        : vantle_test::CompositingRenderHandler(log, 160, 64)
    {
    }
    void drawBitmap(const Matrix& m, vantle::BitmapInfo* bitmap, const Rect& coords, const Rect& uv,
        const RGBA& c) override
    {
        vantle_test::CompositingRenderHandler::drawBitmap(m, bitmap, coords, uv, c);
        quads.push_back({m, bitmap, coords, uv, c});
    }
    std::vector<Quad> quads;
};

// An object that answers standard members from a table, as the per-glyph
// transform objects of AS3 text do.
class TransformObject : public vantle::ASObject
{
public:
    using vantle::ASObject::ASObject;
    bool getStandardMember(int member, vantle::ASValue* out) override
    {
        auto it = members.find(member);
        if (it == members.end())
            return false;
        *out = vantle::ASValue(it->second);
        return true;
    }
    std::map<int, double> members;
};

// The fixture's player with the quad-recording, compositing renderer
// (pixel snapping off), the counting tessellator and a character to draw
// for.
struct TextTest : vantle_test::TextFixture<QuadRecordingHandler>
{
    vantle_test::CountingTessellator tessellator;
    SmartPtr<vantle::Character> character;

    void SetUp() override
    {
        vantle_test::TextFixture<QuadRecordingHandler>::SetUp();
        character = new vantle::Character(player.get());
        handler.pixelSnap = 0;
    }
    void TearDown() override
    {
        character = nullptr;
        vantle_test::TextFixture<QuadRecordingHandler>::TearDown();
    }

    vantle::TextCharacterDef* loadText(int tagType, const std::vector<TextRecordTag>& records, int glyphBits = 8,
        int advanceBits = 12)
    {
        load(tagType, vantle_test::defineTextBody(5, tagType, {0, 2000, -400, 200}, vantle_test::MatrixRecord(),
            glyphBits, advanceBits, records));
        vantle::CharacterDef* text = movie->getCharacterDef(5);
        return static_cast<vantle::TextCharacterDef*>(text);
    }
    // Font 1 of the movie: a square, a triangle, with codes 'A' and 'B'.
    Font* loadOutlineFont()
    {
        vantle_test::FontTag tag;
        tag.glyphs = {vantle_test::squareGlyph(), vantle_test::triangleGlyph()};
        tag.codes = {'A', 'B'};
        load(48, vantle_test::defineFont2Body(tag));
        return movie->getFont(1);
    }
    void draw(vantle::array<TextRecord>& records, const RGBA* colorOverride = nullptr,
        vantle::GlyphBatch* mesh = nullptr, vantle::ASObject* transforms = nullptr, float ox = 0, float oy = 0)
    {
        vantle::drawTextRecords(character.get(), records, movie.get(), ox, oy, colorOverride, 0, 0, 0, mesh,
            transforms);
    }
    // A record of the device font "Sans" whose glyphs come from the
    // FreeType cache at size, with pixel advances, as layout makes them.
    TextRecord sansRecord(const char* text, int size, float x, float y)
    {
        TextRecord record;
        record.m_font = new Font(player.get());
        record.m_font->setName("Sans");
        record.m_fontId = -1;
        record.m_textHeight = float(size);
        record.m_hasXOffset = 1;
        record.m_xOffset = x;
        record.m_hasYOffset = 1;
        record.m_yOffset = y;
        for (const char* c = text; *c; ++c) {
            TextGlyph glyph;
            record.m_font->getGlyphTexture(glyph, std::uint8_t(*c), size);
            glyph.m_code = std::uint8_t(*c);
            glyph.m_fontSize = std::uint16_t(size);
            glyph.m_advance = glyph.m_advance * float(size) / 1024.0f;
            record.m_glyphs.push_back(glyph);
        }
        return record;
    }
    std::vector<std::string> errors() const { return host.errors(); }
};

vantle::ASValue objectValue(vantle::ASObject* object)
{
    vantle::ASValue value;
    value.setObject(object);
    return value;
}

} // namespace

TEST_F(TextTest, RecordsAndGlyphsStartAtTheirDefaults)
{
    const TextRecord record;
    EXPECT_EQ(record.m_fontId, -1);
    EXPECT_EQ(record.m_font.get(), nullptr);
    EXPECT_EQ(record.m_color.r + record.m_color.g + record.m_color.b + record.m_color.a, 4 * 255);
    EXPECT_EQ(record.m_textHeight, 1.0f);
    EXPECT_EQ(record.m_lineHeight, 1.0f);
    EXPECT_EQ(record.m_xOffset + record.m_yOffset, 0.0f);
    EXPECT_EQ(record.m_underline + record.m_hasXOffset + record.m_hasYOffset, 0);
    EXPECT_EQ(record.m_usesFont, 1);
    EXPECT_EQ(record.m_verticalAlign, 0);
    EXPECT_EQ(record.m_glyphs.size(), 0);
    const TextGlyph glyph;
    EXPECT_EQ(glyph.m_advance, 512.0f);
    EXPECT_EQ(glyph.m_glyphIndex, 0xFFFF);
    EXPECT_EQ(glyph.m_bitmapInfo.get(), nullptr);
    EXPECT_EQ(glyph.m_fontEntity, nullptr);
    EXPECT_EQ(glyph.m_fontSize + glyph.m_code + glyph.m_kind, 0);
    EXPECT_EQ(glyph.m_bounds[0] + glyph.m_bounds[1] + glyph.m_bounds[2] + glyph.m_bounds[3], 0.0f);
}

TEST_F(TextTest, DefineTextRecordsCarryTheTemplateInPixels)
{
    for (int tagType : {11, 33}) {
        movie = new vantle::MovieDefImpl(player.get());
        TextRecordTag first;
        first.fontId = 1;
        first.height = 400;
        first.hasColor = true;
        first.r = 10;
        first.g = 20;
        first.b = 30;
        first.a = 40;
        first.hasX = true;
        first.x = 100;
        first.hasY = true;
        first.y = -60;
        first.glyphs = {{0, 300}, {255, -40}};
        // Only a y offset: font, colour and height stay, x is reset.
        TextRecordTag second;
        second.hasY = true;
        second.y = 500;
        second.glyphs = {{1, 2047}};
        vantle::TextCharacterDef* text = loadText(tagType, {first, second});
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(text->m_rect.xMax, 100.0f);
        EXPECT_EQ(text->m_rect.yMin, -20.0f);
        ASSERT_EQ(text->m_textRecords.size(), 2);
        const TextRecord& a = text->m_textRecords[0];
        const TextRecord& b = text->m_textRecords[1];
        EXPECT_EQ(a.m_fontId, 1);
        EXPECT_EQ(a.m_textHeight, 20.0f);
        EXPECT_EQ(a.m_color.r, 10);
        EXPECT_EQ(a.m_color.a, tagType == 33 ? 40 : 255);
        EXPECT_EQ(a.m_hasXOffset, 1);
        EXPECT_EQ(a.m_xOffset, 5.0f);
        EXPECT_EQ(a.m_yOffset, -3.0f);
        ASSERT_EQ(a.m_glyphs.size(), 2);
        EXPECT_EQ(a.m_glyphs[0].m_glyphIndex, 0);
        EXPECT_EQ(a.m_glyphs[0].m_advance, 15.0f);
        EXPECT_EQ(a.m_glyphs[1].m_glyphIndex, 255);
        EXPECT_EQ(a.m_glyphs[1].m_advance, -2.0f);
        EXPECT_EQ(b.m_fontId, 1);
        EXPECT_EQ(b.m_textHeight, 20.0f);
        EXPECT_EQ(b.m_color.g, 20);
        EXPECT_EQ(b.m_hasXOffset, 0);
        EXPECT_EQ(b.m_xOffset, 0.0f);
        EXPECT_EQ(b.m_yOffset, 25.0f);
        EXPECT_EQ(b.m_glyphs[0].m_advance, 2047 * 0.05f);
        EXPECT_EQ(b.m_font.get(), nullptr);
    }
    // A first style byte without a font leaves -1; an empty run ends the list.
    TextRecordTag plain;
    plain.glyphs = {{3, 1}};
    TextRecordTag empty;
    empty.fontId = 2;
    empty.height = 20;
    movie = new vantle::MovieDefImpl(player.get());
    vantle::TextCharacterDef* text = loadText(11, {plain, empty, plain});
    ASSERT_EQ(text->m_textRecords.size(), 1);
    EXPECT_EQ(text->m_textRecords[0].m_fontId, -1);
    // Fields of 0 and 32 bits.
    TextRecordTag wide;
    wide.glyphs = {{0xFFFFFFFFu, -5}};
    movie = new vantle::MovieDefImpl(player.get());
    text = loadText(11, {wide}, 32, 32);
    ASSERT_EQ(text->m_textRecords.size(), 1);
    EXPECT_EQ(text->m_textRecords[0].m_glyphs[0].m_glyphIndex, 0xFFFF);
    EXPECT_EQ(text->m_textRecords[0].m_glyphs[0].m_advance, -0.25f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TextTest, HostileTextTagsKeepTheRecordsBeforeTheFault)
{
    TextRecordTag run;
    run.fontId = 1;
    run.height = 240;
    run.glyphs = {{1, 1}, {2, 2}};
    struct Case
    {
        const char* what;
        Bytes body;
        int records;
        const char* message;
    };
    const Bytes good = vantle_test::defineTextBody(5, 11, {}, {}, 8, 8, {run, run});
    Bytes tooWide = vantle_test::defineTextBody(5, 11, {}, {}, 33, 8, {});
    Bytes manyGlyphs = good;
    manyGlyphs.resize(manyGlyphs.size() - 5); // the second run's glyphs and the end
    manyGlyphs.back() = 200;                  // its count
    Bytes unended = good;
    unended.pop_back();
    const Case cases[] = {
        {"field wider than 32 bits", tooWide, 0, "text tag glyph fields of 33 and 8 bits are too wide\n"},
        {"count beyond the tag", manyGlyphs, 1, "text tag too short for a run of 200 glyphs\n"},
        {"no end byte", unended, 2, "text tag ends inside its records\n"},
        {"header cut", Bytes(good.begin(), good.begin() + 3), 0, "text tag ends inside its header\n"},
    };
    for (const Case& c : cases) {
        host.lines.clear();
        movie = new vantle::MovieDefImpl(player.get());
        load(11, c.body);
        auto* text = static_cast<vantle::TextCharacterDef*>(movie->getCharacterDef(5));
        ASSERT_NE(text, nullptr) << c.what;
        EXPECT_EQ(text->m_textRecords.size(), c.records) << c.what;
        EXPECT_EQ(errors(), std::vector<std::string>{c.message}) << c.what;
    }
}

TEST_F(TextTest, TextSettingsAreKeptByTheirText)
{
    vantle::TextCharacterDef* text = loadText(11, {});
    vantle_test::BitWriter body;
    body.writeU16(5);
    body.writeUInt(1, 2);
    body.writeUInt(5, 3);
    body.writeUInt(7, 3);
    body.writeFloat(-0.5f);
    body.writeFloat(2.25f);
    body.writeU8(0xEE);
    load(74, body.bytes());
    EXPECT_EQ(text->m_useFlashType, 1);
    EXPECT_EQ(text->m_gridFit, 5);
    EXPECT_EQ(text->m_thickness, -0.5f);
    EXPECT_EQ(text->m_sharpness, 2.25f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TextTest, NothingIsDrawnWithoutAHandlerAndUnknownFontsSkipTheirRecord)
{
    Font* font = loadOutlineFont();
    vantle::array<TextRecord> records;
    TextRecord missing;
    missing.m_fontId = 9;
    missing.m_glyphs.resize(1);
    missing.m_glyphs[0].m_glyphIndex = 0;
    TextRecord known = missing;
    known.m_fontId = 1;
    records.push_back(missing);
    records.push_back(known);
    {
        vantle::RenderHandler* installed = vantle::s_render_handler;
        vantle::s_render_handler = nullptr;
        draw(records);
        vantle::s_render_handler = installed;
    }
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(records[1].m_font.get(), nullptr);
    draw(records);
    EXPECT_EQ(errors(), std::vector<std::string>{"error: text style with undefined font; font_id = 9\n"});
    EXPECT_EQ(records[1].m_font.get(), font);
    // The known record's outline was drawn, the unknown one's not.
    EXPECT_EQ(handler.draws.size(), 1u);
    draw(records);
    EXPECT_EQ(errors().size(), 2u);
}

TEST_F(TextTest, GlyphMatricesFollowPenOffsetScaleAndWorld)
{
    loadOutlineFont();
    Matrix world;
    world.m[0][0] = 2.0f;
    world.m[1][1] = 3.0f;
    world.m[0][2] = 10.0f;
    world.m[1][2] = 20.0f;
    character->setMatrix(world);
    vantle::CxForm half;
    half.m[0][0] = 0.5f;
    half.m[3][1] = -100.0f;
    character->setCxForm(half);
    vantle::array<TextRecord> records;
    TextRecord first;
    first.m_fontId = 1;
    first.m_textHeight = 32.0f;
    first.m_hasXOffset = first.m_hasYOffset = 1;
    first.m_xOffset = 4.0f;
    first.m_yOffset = 8.0f;
    first.m_color = RGBA{200, 100, 50, 255};
    first.m_glyphs.resize(4);
    const std::uint16_t codes[] = {0, 32, 10, 0};
    for (int i = 0; i < 4; ++i) {
        first.m_glyphs[i].m_glyphIndex = std::uint16_t(i == 3 ? 1 : 0);
        first.m_glyphs[i].m_code = codes[i];
        first.m_glyphs[i].m_advance = 10.0f;
    }
    // The next run continues the pen: x from where the first ended, y its own.
    TextRecord second = first;
    second.m_hasXOffset = 0;
    second.m_yOffset = 50.0f;
    second.m_glyphs.resize(1);
    records.push_back(first);
    records.push_back(second);
    draw(records, nullptr, nullptr, nullptr, 1.0f, 2.0f);
    // Spaces and line breaks never reach the handler: three outlines.
    ASSERT_EQ(handler.draws.size(), 3u);
    // The shape matrix: world moved by offset + pen, scaled by 32 / 1024
    // and by 20 (shape vertices are twips).
    const float s20 = 32.0f / 1024.0f * 20.0f;
    const float penX[] = {4.0f, 34.0f, 44.0f};
    const float penY[] = {8.0f, 8.0f, 50.0f};
    for (int i = 0; i < 3; ++i) {
        const Matrix& m = handler.draws[std::size_t(i)].matrix;
        EXPECT_FLOAT_EQ(m.m[0][0], 2.0f * s20) << i;
        EXPECT_FLOAT_EQ(m.m[1][1], 3.0f * s20) << i;
        EXPECT_FLOAT_EQ(m.m[0][2], 10.0f + 2.0f * (1.0f + penX[i])) << i;
        EXPECT_FLOAT_EQ(m.m[1][2], 20.0f + 3.0f * (2.0f + penY[i])) << i;
        // The colour through the world transform, as the outline's fill.
        EXPECT_EQ(handler.draws[std::size_t(i)].color.r, 100) << i;
        EXPECT_EQ(handler.draws[std::size_t(i)].color.a, 155) << i;
    }
    // The override replaces the run's colour.
    handler.draws.clear();
    const RGBA blue{0, 0, 255, 255};
    draw(records, &blue);
    EXPECT_EQ(handler.draws[0].color.b, 255);
    EXPECT_EQ(handler.draws[0].color.r, 0);
}

TEST_F(TextTest, BoxesUnderlinesAndTextureQuads)
{
    vantle::array<TextRecord> records;
    records.push_back(sansRecord("A B", 24, 0.0f, 30.0f));
    TextRecord& run = records[0];
    run.m_underline = 1;
    // A glyph the font lacks: an empty box and no underline.
    TextGlyph missing;
    missing.m_code = 0x2603;
    run.m_glyphs.push_back(missing);
    draw(records);

    // Lines: the underline of A, of B (none under the space), the box.
    ASSERT_EQ(handler.draws.size(), 3u);
    const float s = 24.0f / 1024.0f;
    for (int i = 0; i < 2; ++i) {
        const vantle_test::RecordedDraw& line = handler.draws[std::size_t(i)];
        EXPECT_EQ(line.kind, vantle::DrawRecord::LINE_STRIP);
        ASSERT_EQ(line.vertices.size(), 4u);
        EXPECT_EQ(line.vertices[1], 60.0f);
        EXPECT_FLOAT_EQ(line.vertices[2], run.m_glyphs[std::size_t(2 * i)].m_advance / s);
    }
    EXPECT_EQ(handler.draws[2].vertices,
        (std::vector<float>{32, 32, 480, 32, 480, -656, 32, -656, 32, 32}));
    EXPECT_FLOAT_EQ(handler.draws[2].matrix.m[0][0], s * 20.0f);

    // Texture quads of A and B from the FreeType cache's regions: u and v
    // are the region's texels x 1024 / size, so the quad is the cell in
    // pixels once the glyph matrix scales it.
    ASSERT_EQ(handler.quads.size(), 2u);
    vantle::TextureCache* cache = context->getAlphaGlyphCache();
    for (const Quad& q : handler.quads) {
        EXPECT_EQ(q.bitmap, cache->getBitmap());
        const float pixelsWide = (q.coords.xMax - q.coords.xMin) * q.matrix.m[0][0];
        const float texelsWide = (q.uv.xMax - q.uv.xMin) * float(cache->getWidth());
        EXPECT_NEAR(pixelsWide, texelsWide, 1e-3f);
        const float pixelsHigh = (q.coords.yMax - q.coords.yMin) * q.matrix.m[1][1];
        EXPECT_NEAR(pixelsHigh, (q.uv.yMax - q.uv.yMin) * float(cache->getHeight()), 1e-3f);
        EXPECT_FLOAT_EQ(q.matrix.m[0][0], s);
    }

    // Pixel snapping: the matrix keeps the scale of one, its translation a
    // whole pixel, and the quads carry s.
    const Rect unsnapped = handler.quads[0].coords;
    handler.quads.clear();
    handler.pixelSnap = 1;
    records[0].m_xOffset = 0.3f;
    draw(records);
    ASSERT_EQ(handler.quads.size(), 2u);
    EXPECT_EQ(handler.quads[0].matrix.m[0][0], 1.0f);
    EXPECT_EQ(handler.quads[0].matrix.m[0][2], 0.0f);
    EXPECT_EQ(handler.quads[0].matrix.m[1][2], 30.0f);
    EXPECT_FLOAT_EQ(handler.quads[0].coords.xMax, unsnapped.xMax * s);
    EXPECT_FLOAT_EQ(handler.quads[0].coords.yMin, unsnapped.yMin * s);
    const float penB = 0.3f + run.m_glyphs[0].m_advance + run.m_glyphs[1].m_advance;
    EXPECT_EQ(handler.quads[1].matrix.m[0][2], std::floor(penB + 0.5f));
}

TEST_F(TextTest, InlineImagesAndTheQuadCache)
{
    vantle::array<TextRecord> records;
    records.push_back(sansRecord("AB", 24, 5.0f, 30.0f));
    TextRecord image;
    image.m_usesFont = 0;
    image.m_textHeight = 1024.0f;
    TextGlyph picture;
    picture.m_kind = TextGlyph::INLINE_IMAGE;
    picture.m_code = 0xFFFF;
    picture.m_fontSize = 1024;
    picture.m_bitmapInfo = context->getAlphaGlyphCache()->getBitmap();
    picture.m_bounds[0] = 0.0f;
    picture.m_bounds[1] = 16.0f;
    picture.m_bounds[2] = -12.0f;
    picture.m_bounds[3] = 0.0f;
    picture.m_advance = 16.0f;
    image.m_glyphs.push_back(picture);
    records.push_back(image);
    vantle::GlyphBatch mesh;
    draw(records, nullptr, &mesh, nullptr, 2.0f, 3.0f);
    ASSERT_EQ(handler.quads.size(), 3u);
    EXPECT_EQ(handler.quads[2].coords.xMax, 16.0f);
    EXPECT_EQ(handler.quads[2].uv.xMin + handler.quads[2].uv.yMin, 0.0f);
    EXPECT_EQ(handler.quads[2].uv.xMax * handler.quads[2].uv.yMax, 1.0f);

    // Every quad in the cache: four corners at offset + pen + corner x s,
    // with its texture coordinates, and the indices 0, 1, 2, 1, 2, 3.
    ASSERT_EQ(mesh.getPositions().size(), 3 * 4 * 3);
    ASSERT_EQ(mesh.getIndices().size(), 3 * 6);
    const float s = 24.0f / 1024.0f;
    const Quad& a = handler.quads[0];
    const float* p = mesh.getPositions().data();
    EXPECT_FLOAT_EQ(p[0], 2.0f + 5.0f + a.coords.xMin * s);
    EXPECT_FLOAT_EQ(p[1], 3.0f + 30.0f + a.coords.yMin * s);
    EXPECT_FLOAT_EQ(p[3], 2.0f + 5.0f + a.coords.xMax * s);
    EXPECT_FLOAT_EQ(p[10], 3.0f + 30.0f + a.coords.yMax * s);
    EXPECT_EQ(mesh.getTexCoords()[6], a.uv.xMax);
    EXPECT_EQ(mesh.getTexCoords()[7], a.uv.yMax);
    std::vector<std::uint16_t> firstIndices(mesh.getIndices().data(), mesh.getIndices().data() + 6);
    EXPECT_EQ(firstIndices, (std::vector<std::uint16_t>{0, 1, 2, 1, 2, 3}));
    // The image: pen after A and B, its bounds at the scale of one.
    const float penAfterAB = 5.0f + records[0].m_glyphs[0].m_advance + records[0].m_glyphs[1].m_advance;
    EXPECT_FLOAT_EQ(p[24], 2.0f + penAfterAB);
    EXPECT_FLOAT_EQ(p[27], 2.0f + penAfterAB + 16.0f);
}

TEST_F(TextTest, PerGlyphTransformsInAs3Players)
{
    player->setAS3(true);
    vantle::array<TextRecord> records;
    records.push_back(sansRecord("AB", 24, 0.0f, 30.0f));
    draw(records, nullptr, nullptr, nullptr, 7.0f, 9.0f);
    const std::vector<std::string> plain = calls;

    // All-neutral members (and a non-object element) draw exactly like none.
    SmartPtr<vantle::ASArray> transforms(vantle::ASArray::create(player.get()));
    SmartPtr<TransformObject> neutral(new TransformObject(player.get()));
    neutral->members = {{vantle::M_X, 0}, {vantle::M_XSCALE, 1}, {vantle::M_ALPHA, 1}, {vantle::M_Z, 0}};
    transforms->setAt(0, objectValue(neutral.get()));
    transforms->setAt(1, vantle::ASValue(3.0));
    calls.clear();
    draw(records, nullptr, nullptr, transforms.get(), 7.0f, 9.0f);
    EXPECT_EQ(calls, plain);

    // Without AS3 the array is not looked at.
    SmartPtr<TransformObject> moved(new TransformObject(player.get()));
    moved->members = {{vantle::M_X, 4}, {vantle::M_Y, -2}, {vantle::M_XSCALE, 2}, {vantle::M_ALPHA, 0.5}};
    transforms->setAt(1, objectValue(moved.get()));
    player->setAS3(false);
    calls.clear();
    draw(records, nullptr, nullptr, transforms.get(), 7.0f, 9.0f);
    EXPECT_EQ(calls, plain);

    // A 2D transform: offset by (_x, _y) + offset, x scaled by 2, half alpha.
    player->setAS3(true);
    handler.quads.clear();
    draw(records, nullptr, nullptr, transforms.get(), 7.0f, 9.0f);
    ASSERT_EQ(handler.quads.size(), 2u);
    const float s = 24.0f / 1024.0f;
    const Matrix& b = handler.quads[1].matrix;
    EXPECT_FLOAT_EQ(b.m[0][0], 2.0f * s);
    EXPECT_FLOAT_EQ(b.m[1][1], s);
    EXPECT_FLOAT_EQ(b.m[0][2], records[0].m_glyphs[0].m_advance + 4.0f + 7.0f);
    EXPECT_FLOAT_EQ(b.m[1][2], 30.0f - 2.0f + 9.0f);
    EXPECT_EQ(handler.quads[1].color.a, 127);
    EXPECT_FLOAT_EQ(handler.quads[0].matrix.m[0][2], 7.0f);

    // Depth or 3D rotation: the glyph goes through its own 3D transform,
    // then the handler is flushed and the transform restored.
    moved->members = {{vantle::M_Z, 50}, {vantle::M_YROTATION, 30}};
    calls.clear();
    draw(records, nullptr, nullptr, transforms.get(), 7.0f, 9.0f);
    std::vector<std::string> around;
    for (const std::string& call : calls)
        if (call.rfind("bitmap", 0) != 0)
            around.push_back(call);
    EXPECT_EQ(around, (std::vector<std::string>{"push3D ", "flush", "pop3D"}));
    EXPECT_EQ(handler.get3DStack().size(), 0);
}

TEST_F(TextTest, PreloadPlacesEveryFilterVariantThenThePlainGlyph)
{
    vantle::array<TextRecord> records;
    records.push_back(sansRecord("A", 12, 0.0f, 0.0f));
    vantle::Effect effect;
    vantle::FilterRecord glow;
    glow.type = 2;
    glow.setFloat(vantle::FilterRecord::BLUR_X, 3.0f);
    glow.setFloat(vantle::FilterRecord::BLUR_Y, 5.0f);
    vantle::FilterRecord blur;
    blur.type = vantle::FilterRecord::BLUR;
    blur.setFloat(vantle::FilterRecord::BLUR_X, 2.0f);
    blur.setFloat(vantle::FilterRecord::BLUR_Y, 4.0f);
    effect.filters.push_back(glow);
    effect.filters.push_back(blur);
    character->setEffect(effect);
    vantle::TextureCache* cache = context->getAlphaGlyphCache();
    cache->reset();
    vantle::preloadGlyphs(character.get(), records);

    vantle::face_entity* face = context->getFreeTypeProvider()->getFaceEntity("Sans", false, false);
    // The FreeType provider files a variant under glow + blur x << 16 +
    // blur y << 8.
    auto placed = [&](std::uint32_t style) {
        return cache->findUsed(vantle::glyphRegionKey(face->getSerial(), vantle::glyphKey('A', 12), style));
    };
    const vantle::TextureCache::Region* glowed = placed(5);
    const vantle::TextureCache::Region* blurred = placed(2 * 65536 + 4 * 256);
    const vantle::TextureCache::Region* plain = placed(0);
    ASSERT_TRUE(glowed && blurred && plain);
    EXPECT_LT(glowed->stamp, blurred->stamp);
    EXPECT_LT(blurred->stamp, plain->stamp);

    // With effects on text off, only the plain glyph.
    cache->reset();
    vantle::g_disableEffectsOnText = true;
    vantle::preloadGlyphs(character.get(), records);
    vantle::g_disableEffectsOnText = false;
    EXPECT_EQ(placed(5), nullptr);
    EXPECT_NE(placed(0), nullptr);
}

TEST_F(TextTest, StaticTextLandsInsideItsRectangleAtItsSize)
{
    loadOutlineFont();
    // A 20-pixel square glyph (400 twips high) at (100, 300) twips, the text
    // matrix moving it by (40, 60) twips; the rectangle (0..100, -20..10)
    // pixels in text space.
    TextRecordTag run;
    run.fontId = 1;
    run.height = 400;
    run.hasX = run.hasY = true;
    run.x = 100;
    run.y = 300;
    run.glyphs = {{0, 400}};
    vantle_test::MatrixRecord matrix;
    matrix.translateX = 40;
    matrix.translateY = 60;
    load(11, vantle_test::defineTextBody(5, 11, {0, 2000, -400, 200}, matrix, 4, 12, {run}));
    vantle::CharacterDef* text = movie->getCharacterDef(5);
    ASSERT_NE(text, nullptr);
    SmartPtr<vantle::Character> instance(text->createCharacterInstance(nullptr, 1));
    Matrix world;
    world.m[0][2] = 30.0f;
    instance->setMatrix(world);
    instance->display();
    ASSERT_EQ(handler.draws.size(), 1u);
    const Matrix& m = handler.draws[0].matrix;
    // 20 pixels over 1024 units, times 20 for the twips of shape vertices.
    EXPECT_FLOAT_EQ(m.m[0][0], 20.0f / 1024.0f * 20.0f);
    EXPECT_FLOAT_EQ(m.m[0][2], 30.0f + 2.0f + 5.0f);
    EXPECT_FLOAT_EQ(m.m[1][2], 3.0f + 15.0f);
    // The square's 512 units square lands at 10 pixels inside the rectangle.
    vantle::Rect bounds;
    text->getBound(&bounds);
    const float right = m.m[0][2] - 30.0f + 512.0f * 0.05f * m.m[0][0];
    EXPECT_GT(right, bounds.xMin);
    EXPECT_LE(right, bounds.xMax);
    EXPECT_FLOAT_EQ(512.0f * 0.05f * m.m[1][1], 10.0f);

    // An invisible instance draws nothing.
    handler.draws.clear();
    instance->setVisible(false);
    instance->display();
    EXPECT_TRUE(handler.draws.empty());
}

namespace {

// The ink box (x0, y0, x1, y1, inclusive; x0 > x1 when empty) and the
// summed coverage of a coverage image.
struct Ink
{
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    double sum = 0.0;
    void add(int x, int y, double cover)
    {
        if (cover <= 0.0)
            return;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
        sum += cover;
    }
};

} // namespace

TEST_F(TextTest, HelloFromTheGlyphCacheLooksLikeFreeType)
{
    const char* text = "Hello";
    const int size = 24;
    const float baseline = 40.0f;
    vantle::array<TextRecord> records;
    records.push_back(sansRecord(text, size, 8.0f, baseline));
    ASSERT_EQ(records[0].m_glyphs.size(), 5);

    // FreeType's own rendering of each letter at the same pen positions.
    FT_Library library;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const Bytes& file = host.files["fonts/DejaVuSans.ttf"];
    ASSERT_EQ(FT_New_Memory_Face(library, file.data(), FT_Long(file.size()), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    std::vector<Ink> expected;
    Ink expectedAll;
    float pen = 8.0f;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(FT_Load_Char(face, FT_ULong(text[i]), FT_LOAD_RENDER), 0);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int left = int(std::lround(pen)) + face->glyph->bitmap_left;
        const int top = int(baseline) - face->glyph->bitmap_top;
        Ink ink;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const double cover = bitmap.buffer[row * unsigned(bitmap.pitch) + column] / 255.0;
                ink.add(left + int(column), top + int(row), cover);
                expectedAll.add(left + int(column), top + int(row), cover);
            }
        expected.push_back(ink);
        pen += records[0].m_glyphs[std::size_t(i)].m_advance;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Each glyph drawn on its own for its ink box, then the whole word.
    for (int i = 0; i < 5; ++i) {
        vantle::array<TextRecord> one;
        one.push_back(records[0]);
        for (int j = 0; j < 5; ++j)
            if (j != i)
                one[0].m_glyphs[j].m_code = 32; // only advances
        handler.clear();
        draw(one);
        Ink ink;
        for (int y = 0; y < handler.height; ++y)
            for (int x = 0; x < handler.width; ++x)
                ink.add(x, y, handler.coverage[std::size_t(y * handler.width + x)]);
        EXPECT_LE(std::abs(ink.x0 - expected[std::size_t(i)].x0), 1) << text[i];
        EXPECT_LE(std::abs(ink.x1 - expected[std::size_t(i)].x1), 1) << text[i];
        EXPECT_LE(std::abs(ink.y0 - expected[std::size_t(i)].y0), 1) << text[i];
        EXPECT_LE(std::abs(ink.y1 - expected[std::size_t(i)].y1), 1) << text[i];
    }
    handler.clear();
    draw(records);
    Ink all;
    for (int y = 0; y < handler.height; ++y)
        for (int x = 0; x < handler.width; ++x)
            all.add(x, y, handler.coverage[std::size_t(y * handler.width + x)]);
    ASSERT_GT(expectedAll.sum, 100.0);
    EXPECT_NEAR(all.sum, expectedAll.sum, 0.03 * expectedAll.sum);
}

TEST_F(TextTest, GlyphScaleFollowsTheFreeTypeScaleAndTheWorldScale)
{
    // s = height / (1024 p k), k = 1 when p >= 1, else the world matrix's
    // larger row length; a singular world with p < 1 draws nothing.
    const struct
    {
        float p;
        float worldScale;
        float s; // 0: nothing drawn
    } cases[] = {{1.0f, 2.0f, 32.0f / 1024.0f}, {2.0f, 3.0f, 32.0f / 2048.0f}, {0.5f, 4.0f, 32.0f / 2048.0f},
        {0.5f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        vantle::PlayerInitParams params;
        params.alphaCacheWidth = 64;
        params.alphaCacheHeight = 64;
        params.glyphScale = c.p;
        SmartPtr<vantle::PlayerContext> scaled(new vantle::PlayerContext(&params));
        SmartPtr<vantle::Player> scaledPlayer(new vantle::Player(scaled.get()));
        SmartPtr<vantle::Character> drawn(new vantle::Character(scaledPlayer.get()));
        Matrix world;
        world.m[0][0] = world.m[1][1] = c.worldScale;
        drawn->setMatrix(world);
        vantle::array<TextRecord> records;
        TextRecord run;
        run.m_font = loadOutlineFont();
        run.m_textHeight = 32.0f;
        run.m_glyphs.resize(1);
        run.m_glyphs[0].m_glyphIndex = 0;
        records.push_back(run);
        handler.draws.clear();
        vantle::drawTextRecords(drawn.get(), records, movie.get(), 0, 0, nullptr, 0, 0, 0, nullptr, nullptr);
        if (c.s == 0.0f) {
            EXPECT_TRUE(handler.draws.empty()) << c.p;
            continue;
        }
        ASSERT_EQ(handler.draws.size(), 1u) << c.p;
        EXPECT_FLOAT_EQ(handler.draws[0].matrix.m[0][0], c.worldScale * c.s * 20.0f) << c.p << " " << c.worldScale;
    }
}

TEST_F(TextTest, AGlowingOrBlurredGlyphIsDrawnWithItsWholeHalo)
{
    // An effect's cell holds the glyph shifted by the glow (or the blurs)
    // with its halo around it; the quad covers all of those texels, so the
    // drawn ink is the cell's ink, grown around the plain glyph's ink: by
    // the glow on every side, by at most the blurs for a blur.
    const int size = 24;
    const struct
    {
        std::uint8_t glow, blurX, blurY;
    } cases[] = {{3, 0, 0}, {0, 2, 4}};
    vantle::array<TextRecord> records;
    records.push_back(sansRecord("H", size, 20.0f, 40.0f));
    auto inkOf = [&](std::uint8_t glow, std::uint8_t blurX, std::uint8_t blurY) {
        handler.clear();
        vantle::drawTextRecords(character.get(), records, movie.get(), 0, 0, nullptr, glow, blurX, blurY, nullptr,
            nullptr);
        Ink ink;
        for (int y = 0; y < handler.height; ++y)
            for (int x = 0; x < handler.width; ++x)
                ink.add(x, y, handler.coverage[std::size_t(y * handler.width + x)]);
        return ink;
    };
    const Ink plain = inkOf(0, 0, 0);
    ASSERT_GT(plain.sum, 20.0);
    vantle::TextureCache* cache = context->getAlphaGlyphCache();
    vantle::face_entity* face = context->getFreeTypeProvider()->getFaceEntity("Sans", false, false);
    auto* texture = dynamic_cast<vantle_test::CountingBitmapInfo*>(cache->getBitmap());
    ASSERT_TRUE(texture && !texture->pixels.empty());

    for (const auto& c : cases) {
        const Ink drawn = inkOf(c.glow, c.blurX, c.blurY);
        const std::uint32_t style = c.glow + c.blurX * 65536u + c.blurY * 256u;
        const vantle::TextureCache::Region* cell =
            cache->findUsed(vantle::glyphRegionKey(face->getSerial(), vantle::glyphKey('H', size), style));
        ASSERT_NE(cell, nullptr) << style;
        std::int32_t x0, y0;
        cache->getRegionOrigin(cell, &x0, &y0);
        double cellInk = 0.0;
        for (std::int32_t y = y0; y < y0 + 16 * cell->height; ++y)
            for (std::int32_t x = x0; x < x0 + 16 * cell->width; ++x)
                cellInk += texture->pixels[std::size_t(y * texture->imageWidth + x)] / 255.0;
        ASSERT_GT(cellInk, c.glow ? plain.sum * 1.2 : 20.0) << style;
        EXPECT_NEAR(drawn.sum, cellInk, 0.03 * cellInk) << style;

        const int shiftX = c.glow ? c.glow : c.blurX, shiftY = c.glow ? c.glow : c.blurY;
        const int low = c.glow ? 1 : shiftX + shiftY;
        const struct
        {
            int grown, shift;
            const char* side;
        } sides[] = {{plain.x0 - drawn.x0, shiftX, "left"}, {drawn.x1 - plain.x1, shiftX, "right"},
            {plain.y0 - drawn.y0, shiftY, "top"}, {drawn.y1 - plain.y1, shiftY, "bottom"}};
        for (const auto& side : sides) {
            EXPECT_GE(side.grown, side.shift - low) << style << " " << side.side;
            EXPECT_LE(side.grown, side.shift + 1) << style << " " << side.side;
        }
    }
}
