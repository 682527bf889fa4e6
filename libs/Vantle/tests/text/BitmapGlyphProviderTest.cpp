// Bitmap fonts: the provider's font lookup, the ".fnt" reader and its
// run-length pictures, glyph records and placement in the RGBA cache.
#include "support/BitmapFontBuilder.h"
#include "support/MemoryFileHost.h"
#include "support/RecordingRenderHandler.h"

#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/TextureCache.h"
#include "vantle/text/default_bitmap_font_entity.h"
#include "vantle/text/default_bitmap_glyph_provider.h"
#include "vantle/vantle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using vantle_test::Bytes;
using vantle_test::FntFont;
using vantle_test::FntGlyph;
using vantle_test::Pixel;

// The player started with a memory host and the recording renderer.
struct BitmapFontTest : ::testing::Test
{
    vantle_test::MemoryFileHost host;
    // Declared before handler, which is constructed with a reference to it.
    vantle_test::CallLog calls;
    vantle_test::RecordingRenderHandler handler{calls};

    void SetUp() override
    {
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
    }
    // Runs before the members are destroyed, so the host outlives the player that uses it.
    void TearDown() override { vantle::shutdown(); }
};

// The three colour channels differ, so a swapped channel order shows up: px(10) is {10, 11, 12,
// 255}. Values wrap at 256.
Pixel px(std::uint8_t n)
{
    return {n, std::uint8_t(n + 1), std::uint8_t(n + 2), 255};
}

// Three glyphs of 3 x 2 from code 32: a picture with a repeat and a literal
// run, none, and a flat one.
FntFont threeGlyphs()
{
    FntFont font;
    font.width = 3;
    font.height = 2;
    font.baseline = 1;
    font.size = 12;
    font.extra = 1;
    FntGlyph first;
    first.origin = 1;
    first.right = 3;
    // Row by row from the top: three equal pixels, then 20, 30 and 40.
    first.pixels = {px(10), px(10), px(10), px(20), px(30), px(40)};
    FntGlyph none;
    none.empty = true;
    FntGlyph flat;
    flat.right = 2;
    flat.pixels = std::vector<Pixel>(6, px(90));
    // The position in this list sets the code: first is 32, none is 33 and flat is 34.
    font.glyphs = {first, none, flat};
    return font;
}

std::vector<Pixel> pixelsOf(const vantle::GlyphImage& image)
{
    std::vector<Pixel> out;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            Pixel p;
            // Steps rows by the pitch rather than the width, so padding at a row's end would be
            // skipped.
            std::memcpy(p.data(), image.pixels + y * image.pitch + 4 * x, 4);
            out.push_back(p);
        }
    return out;
}

TEST_F(BitmapFontTest, FontKeysIgnoreCaseAndEveryAnswerIsKept)
{
    // One file stands behind two host keys, to tell entities shared by file from answers kept by
    // key.
    host.files["fonts/arial.fnt"] = vantle_test::buildFnt(threeGlyphs());
    host.fonts["ArialB"] = {"fonts/arial.fnt"};
    host.fonts["ArialBI"] = {"fonts/arial.fnt"};
    vantle::default_bitmap_glyph_provider provider(64, 64);

    vantle::bitmap_font_entity* bold = provider.getFontEntity("Arial", true, false);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(provider.getFontEntity("arial", true, false), bold);
    // Another key naming the same file shares its entity.
    EXPECT_EQ(provider.getFontEntity("Arial", true, true), bold);
    // A failed lookup is asked once.
    EXPECT_EQ(provider.getFontEntity("Nope", false, false), nullptr);
    // The failure is stored under a key that ignores case, so this spelling finds it without
    // asking the host.
    EXPECT_EQ(provider.getFontEntity("nope", false, false), nullptr);
    // The host sees the spelling of the first request, with B or BI added for the style. "arial"
    // and "nope" are absent because they were answered from the stored keys.
    EXPECT_EQ(host.fontRequests, (std::vector<std::string>{"ArialB", "ArialBI", "Nope"}));
    // The file was opened once.
    EXPECT_EQ(host.requested, std::vector<std::string>{"fonts/arial.fnt"});

    // Drops the stored answers, so the next lookup asks the host again, making 3 + 1 = 4 requests.
    provider.clearFonts();
    EXPECT_NE(provider.getFontEntity("Arial", true, false), nullptr);
    EXPECT_EQ(host.fontRequests.size(), 4u);
}

TEST_F(BitmapFontTest, OnlyFntFilesInsideTheDataFolderAreBitmapFonts)
{
    // The extension counts in all lower or all upper case and need not end the name; mixed case is
    // refused. Paths that are absolute or climb out of the folder are refused whatever their
    // extension.
    const struct
    {
        const char* fileName;
        bool accepted;
    } cases[] = {{"a.fnt", true}, {"A.FNT", true}, {"my.fnt.bin", true}, {"a.Fnt", false}, {"a.ttf", false},
        {"../up.fnt", false}, {"/abs/a.fnt", false}};
    for (const auto& c : cases) {
        // Each name has a valid font behind it, the refused ones included, so a refusal can come
        // from the name alone.
        host.files[c.fileName] = vantle_test::buildFnt(threeGlyphs());
        host.fonts[c.fileName] = {c.fileName};
        vantle::default_bitmap_glyph_provider provider(64, 64);
        EXPECT_EQ(provider.getFontEntity(c.fileName, false, false) != nullptr, c.accepted) << c.fileName;
    }
}

TEST_F(BitmapFontTest, GlyphsDecodeTheirRunsInTheFilesCodeRange)
{
    host.files["f.fnt"] = vantle_test::buildFnt(threeGlyphs());
    // The entity can work from memory or from the file, and both ways must give the same results.
    for (bool inMemory : {true, false}) {
        vantle::default_bitmap_glyph_provider provider(64, 64);
        vantle::default_bitmap_font_entity entity(&provider, "f.fnt", inMemory);
        ASSERT_TRUE(entity.hasHeader()) << inMemory;
        EXPECT_EQ(entity.getHeight(), 1024.0f / 12.0f * 12.0f) << inMemory;
        vantle::GlyphImage image;
        vantle::GlyphMetrics metrics;
        // Code 31 and 32 + N have none; glyph 1 has equal offsets.
        for (std::uint32_t code : {31u, 33u, 35u})
            EXPECT_FALSE(entity.getGlyphImage(&image, code, 12, &metrics)) << code << " " << inMemory;

        ASSERT_TRUE(entity.getGlyphImage(&image, 32, 12, &metrics)) << inMemory;
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        // Three pixels of four bytes, with no padding.
        EXPECT_EQ(image.pitch, 12);
        EXPECT_EQ(pixelsOf(image), (std::vector<Pixel>{px(10), px(10), px(10), px(20), px(30), px(40)}));
        EXPECT_EQ(metrics.originColumn, 1);
        EXPECT_EQ(metrics.baselineRow, 1);
        // (extra 1 + 1 + right 3 - origin 1) x 1024 / size, truncated.
        EXPECT_EQ(metrics.advance, 4 * 1024 / 12);
        // 4 x 1024 / 7 is 585.14, cut to 585. A null image asks for the metrics without a picture.
        ASSERT_TRUE(entity.getGlyphImage(nullptr, 32, 7, &metrics));
        EXPECT_EQ(metrics.advance, 585);
        // A size of 0 has no advance.
        EXPECT_FALSE(entity.getGlyphImage(nullptr, 32, 0, &metrics));

        // The metrics are optional in the same way.
        ASSERT_TRUE(entity.getGlyphImage(&image, 34, 12, nullptr)) << inMemory;
        EXPECT_EQ(pixelsOf(image), std::vector<Pixel>(6, px(90)));
    }
}

// A font of one glyph of 2 x 2 whose file the change breaks.
Bytes brokenFont(void (*change)(Bytes&))
{
    // With one glyph the header takes 4 x (1 + 11) = 48 bytes: 40 fixed ones, then two offsets, at
    // 40 and 44, that bound the glyph's runs. The changes used below overwrite 32-bit words at
    // such positions: 12 is the glyph count, 16 the cell width and 28 the nominal size.
    FntFont font;
    font.width = font.height = 2;
    FntGlyph glyph;
    glyph.pixels = std::vector<Pixel>(4, px(5));
    font.glyphs = {glyph};
    Bytes bytes = vantle_test::buildFnt(font);
    change(bytes);
    return bytes;
}

Bytes withRuns(const Bytes& runs)
{
    FntFont font;
    font.width = font.height = 2;
    FntGlyph glyph;
    // The given bytes go into the file in place of encoded pixels, so a test can write runs that
    // do not match the 2 x 2 cell.
    glyph.hasRaw = true;
    glyph.raw = runs;
    font.glyphs = {glyph};
    return vantle_test::buildFnt(font);
}

TEST_F(BitmapFontTest, HostileFilesGiveNoGlyphAndNoOverrun)
{
    const Bytes white = {255, 255, 255, 255};
    // A control byte from 128 up repeats one pixel: 131 - 128 + 1 = 4 times, exactly the 2 x 2
    // cell.
    Bytes repeat4 = {131};
    repeat4.insert(repeat4.end(), white.begin(), white.end());
    // 132 repeats five times, one pixel more than the cell holds.
    Bytes repeat5 = {132};
    repeat5.insert(repeat5.end(), white.begin(), white.end());
    // A control byte below 128 announces literal pixels, one more than its value: 3 promises four,
    // and one follows.
    Bytes literalShort = {3};
    literalShort.insert(literalShort.end(), white.begin(), white.end());

    // In the overflow case 4 x (0x3FFFFFF8 + 11) is 0x10000000C, which 32 bits cut down to 12, a
    // length that would seem to fit the file. A count of 20 needs a header of 4 x 31 = 124 bytes.
    // The end offset 47 lies one byte before the glyph's start at 48.
    const struct
    {
        const char* what;
        Bytes file;
        // Whether the header is accepted. Damage to a glyph's own offsets or runs leaves it
        // accepted and costs just that glyph.
        bool header;
    } cases[] = {
        {"the runs fill the cell", withRuns(repeat4), true},
        {"a run past W x H", withRuns(repeat5), true},
        {"literal pixels past the glyph's bytes", withRuns(literalShort), true},
        {"no pixels at all", withRuns({}), true},
        {"a control byte without its pixel", withRuns({131, 1, 2}), true},
        {"shorter than the fixed header", Bytes(39, 0), false},
        {"4 x (N + 11) past 32 bits",
            brokenFont([](Bytes& b) { vantle_test::putWord(b, 12, 0x3FFFFFF8u); }), false},
        {"more glyphs than the cap", brokenFont([](Bytes& b) { vantle_test::putWord(b, 12, 65537); }),
            false},
        {"a header past the file", brokenFont([](Bytes& b) { vantle_test::putWord(b, 12, 20); }), false},
        {"cells wider than the cap", brokenFont([](Bytes& b) { vantle_test::putWord(b, 16, 4097); }),
            false},
        {"an offset inside the header", brokenFont([](Bytes& b) { vantle_test::putWord(b, 40, 8); }),
            true},
        {"an offset past the file",
            brokenFont([](Bytes& b) { vantle_test::putWord(b, 44, std::uint32_t(b.size() + 1)); }), true},
        {"offsets running backwards",
            brokenFont([](Bytes& b) { vantle_test::putWord(b, 44, 47); }), true},
    };
    for (const auto& c : cases) {
        // Replaces the previous case's file under the same name; the provider and entity made
        // below are new, so they read this one.
        host.files["x.fnt"] = c.file;
        for (bool inMemory : {true, false}) {
            vantle::default_bitmap_glyph_provider provider(64, 64);
            vantle::default_bitmap_font_entity entity(&provider, "x.fnt", inMemory);
            EXPECT_EQ(entity.hasHeader(), c.header) << c.what;
            vantle::GlyphImage image;
            vantle::GlyphMetrics metrics;
            // Asked for even when the header was refused: the entity must answer false, not read
            // on.
            const bool decoded = entity.getGlyphImage(&image, 32, 12, &metrics);
            // The first case is the control: it shows that the same construction decodes when its
            // runs are right.
            EXPECT_EQ(decoded, std::string(c.what) == "the runs fill the cell") << c.what << " " << inMemory;
        }
    }
    // A file that does not open has no header and no glyphs.
    vantle::default_bitmap_glyph_provider provider(64, 64);
    vantle::default_bitmap_font_entity missing(&provider, "missing.fnt", false);
    EXPECT_FALSE(missing.getGlyphImage(nullptr, 32, 12, nullptr));

    // Cells without pixels decode to an empty picture and place as such.
    FntFont flat;
    flat.height = 3;
    // One default glyph, which carries no pixels.
    flat.glyphs.resize(1);
    host.files["flat.fnt"] = vantle_test::buildFnt(flat);
    host.fonts["Flat"] = {"flat.fnt"};
    vantle::bitmap_font_entity* empty = provider.getFontEntity("Flat", false, false);
    ASSERT_NE(empty, nullptr);
    // Filled as xMin, xMax, yMin, yMax in texture pixels.
    float rect[4] = {};
    EXPECT_TRUE(provider.getGlyphRegion(provider.getGlyphCache(), 32, empty, 12, rect));
    // Even an empty picture takes a region of the smallest size, 16 x 16.
    EXPECT_EQ(std::vector<float>(rect, rect + 4), (std::vector<float>{0, 16, 0, 16}));

    // A nominal size of 0 keeps the whole EM as the height.
    host.files["zero.fnt"] = brokenFont([](Bytes& b) { vantle_test::putWord(b, 28, 0); });
    vantle::default_bitmap_font_entity zero(&provider, "zero.fnt", true);
    // The size is a divisor in the height, so 0 needs this case of its own.
    EXPECT_EQ(zero.getHeight(), 1024.0f);
}

// A font with glyphs of the given cell size at codes 65 and 66.
Bytes cellFont(std::uint32_t width, std::uint32_t height)
{
    // The advance in pixels comes to 1 + (width - 1) - 2 = width - 2, the figure the record test
    // uses.
    FntFont font;
    font.width = width;
    font.height = height;
    font.baseline = height - 2;
    font.firstCode = 65;
    FntGlyph glyph;
    glyph.origin = 2;
    glyph.right = std::uint16_t(width - 1);
    // Numbers the pixels row by row, so a copied pixel tells where it came from; past 255 the
    // numbers start again.
    for (std::uint32_t i = 0; i < width * height; ++i)
        glyph.pixels.push_back(px(std::uint8_t(i)));
    font.glyphs = {glyph, glyph};
    return vantle_test::buildFnt(font);
}

TEST_F(BitmapFontTest, GlyphRecordsMeasureTheirCellArea)
{
    // A side of 15 still fits a 16-pixel cell, while a side of 16 already needs 32.
    const struct
    {
        std::uint32_t width, height;
        float cellWidth, cellHeight;
    } cases[] = {{10, 12, 16, 16}, {15, 15, 16, 16}, {16, 16, 32, 32}};
    for (const auto& c : cases) {
        host.files["c.fnt"] = cellFont(c.width, c.height);
        host.fonts["C"] = {"c.fnt"};
        vantle::default_bitmap_glyph_provider provider(64, 64);
        vantle::bitmap_font_entity* entity = provider.getFontEntity("C", false, false);
        ASSERT_NE(entity, nullptr);
        // Bounds are fractions of the cell area, not pixels. For the 10 x 12 font they are 2 / 16
        // = 0.125, 10 / 16 = 0.625, 10 / 12 x 12 / 16 = 0.625 and 12 / 16 = 0.75.
        float bounds[4] = {};
        float advance = 0;
        EXPECT_EQ(entity->getGlyph(65, 12, bounds, &advance), provider.getGlyphCache()->getBitmap());
        EXPECT_FLOAT_EQ(bounds[0], 2.0f / c.cellWidth) << c.width;
        EXPECT_FLOAT_EQ(bounds[1], float(c.width) / c.cellWidth) << c.width;
        EXPECT_FLOAT_EQ(bounds[2], float(c.height - 2) / float(c.height) * (float(c.height) / c.cellHeight));
        EXPECT_FLOAT_EQ(bounds[3], float(c.height) / c.cellHeight) << c.width;
        // For width 10 this is 8 x 1024 / 12 = 682.67, cut to 682.
        EXPECT_EQ(advance, float(std::int32_t(float(c.width - 2) * 1024.0f / 12.0f))) << c.width;
        // 64 is one below the font's first code.
        EXPECT_EQ(entity->getGlyph(64, 12, bounds, &advance), nullptr);
    }

    // Without a cache every request says so.
    vantle::default_bitmap_glyph_provider bare(0, 16);
    // The font lookup does not depend on the glyph cache and still succeeds.
    vantle::bitmap_font_entity* entity = bare.getFontEntity("C", false, false);
    ASSERT_NE(entity, nullptr);
    float bounds[4];
    float advance;
    EXPECT_EQ(entity->getGlyph(65, 12, bounds, &advance), nullptr);
    EXPECT_EQ(entity->getGlyph(65, 12, bounds, &advance), nullptr);
    // The error is reported on both requests, not just the first.
    EXPECT_EQ(host.errors(), std::vector<std::string>(2, "bitmap texture cache not initialized\n"));
}

TEST_F(BitmapFontTest, PlacementCopiesThePictureAndFallsBackToAReset)
{
    host.files["c.fnt"] = cellFont(10, 12);
    host.fonts["C"] = {"c.fnt"};
    // 2 x 2 cells: four 16 x 16 glyph regions.
    vantle::default_bitmap_glyph_provider provider(32, 32);
    vantle::TextureCache* cache = provider.getGlyphCache();
    auto* bitmap = dynamic_cast<vantle_test::CountingBitmapInfo*>(cache->getBitmap());
    ASSERT_NE(bitmap, nullptr);
    // A filler other than 0, so the zeros expected below prove that the texture was cleared.
    bitmap->pixels.assign(32 * 32 * 4, 0xAB);
    vantle::bitmap_font_entity* entity = provider.getFontEntity("C", false, false);
    calls.clear();

    float rect[4] = {};
    ASSERT_TRUE(provider.getGlyphRegion(cache, 65, entity, 12, rect));
    EXPECT_EQ(std::vector<float>(rect, rect + 4), (std::vector<float>{0, 16, 0, 16}));
    // Clearing the texture and copying the picture share a single lock.
    EXPECT_EQ(bitmap->locks, 1);
    EXPECT_EQ(cache->clock, 2u);
    // The picture at the region's corner, the rest of the texture cleared.
    const std::uint8_t* pixels = cache->mappedPixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t* p = pixels + (y * 32 + x) * 4;
            // The picture is ten pixels wide, so column 2 of row 1 must hold px(12).
            const Pixel expected = x < 10 && y < 12 ? px(std::uint8_t(y * 10 + x)) : Pixel{0, 0, 0, 0};
            ASSERT_EQ((Pixel{p[0], p[1], p[2], p[3]}), expected) << x << ", " << y;
        }

    // Found again without placing; another code, and the full size, each
    // take a region of their own.
    ASSERT_TRUE(provider.getGlyphRegion(cache, 65, entity, 12, rect));
    // The clock moves when a glyph is placed, so an unchanged value means the stored region was
    // found.
    EXPECT_EQ(cache->clock, 2u);
    ASSERT_TRUE(provider.getGlyphRegion(cache, 66, entity, 12, rect));
    EXPECT_EQ(std::vector<float>(rect, rect + 4), (std::vector<float>{16, 32, 0, 16}));
    // 268 is 256 + 12: a key that kept just the low eight bits of the size would wrongly find the
    // glyph of size 12.
    ASSERT_TRUE(provider.getGlyphRegion(cache, 65, entity, 268, rect));
    EXPECT_EQ(std::vector<float>(rect, rect + 4), (std::vector<float>{0, 16, 16, 32}));
    ASSERT_TRUE(provider.getGlyphRegion(cache, 66, entity, 268, rect));
    // This was the fourth region. As long as there was room, the renderer was not asked to flush.
    EXPECT_TRUE(calls.empty());

    // A font asked for anew is another entity, wherever it lives: it finds
    // none of the old one's glyphs.
    provider.clearFonts();
    vantle::bitmap_font_entity* again = provider.getFontEntity("C", false, false);
    ASSERT_NE(again, nullptr);
    calls.clear();
    // The fresh entity's glyph could be given any free region, so the clock rather than the
    // rectangle shows that it was placed.
    const std::uint64_t clock = cache->clock;
    float fresh[4] = {};
    ASSERT_TRUE(provider.getGlyphRegion(cache, 65, again, 12, fresh));
    EXPECT_GT(cache->clock, clock);
    // Starts from an empty cache, so the four glyphs below fill its four regions exactly.
    cache->reset();
    // The old pointer belongs to a font that clearFonts has dropped.
    entity = again;
    for (std::uint32_t code : {65u, 66u})
        for (std::int32_t size : {12, 268})
            ASSERT_TRUE(provider.getGlyphRegion(cache, code, entity, size, rect));
    calls.clear();

    // Full: the renderer flushes, the cache empties and the glyph goes first.
    const std::uint64_t stamp = cache->invalidationStamp;
    // Size 13 is a fifth key, with no region left for it.
    ASSERT_TRUE(provider.getGlyphRegion(cache, 65, entity, 13, rect));
    EXPECT_EQ(std::vector<float>(rect, rect + 4), (std::vector<float>{0, 16, 0, 16}));
    // The flush lets queued draws use the old texture contents before they are overwritten.
    EXPECT_EQ(calls, std::vector<std::string>{"flush"});
    // A risen stamp tells holders of old texture coordinates that these no longer apply.
    EXPECT_GT(cache->invalidationStamp, stamp);
    // The reset removed all four earlier glyphs, not just one to make room.
    EXPECT_EQ(cache->getUsedRegions()->size(), 1);

    // A glyph larger than the texture has no place even then; rect stays.
    host.files["big.fnt"] = cellFont(40, 8);
    host.fonts["Big"] = {"big.fnt"};
    vantle::bitmap_font_entity* big = provider.getFontEntity("Big", false, false);
    // Recognisable values, so a write on the failing path would show.
    float kept[4] = {1, 2, 3, 4};
    EXPECT_FALSE(provider.getGlyphRegion(cache, 65, big, 12, kept));
    EXPECT_EQ(std::vector<float>(kept, kept + 4), (std::vector<float>{1, 2, 3, 4}));
}

} // namespace
