// The FreeType glyph provider: faces from the host's font lookup, glyph
// metrics and bitmaps, and glyphs rendered into the alpha cache with their
// effects, checked against FreeType's own rendering.
#include "support/BdfFont.h"
#include "support/CountingAllocator.h"
#include "support/MemoryFileHost.h"
#include "support/RecordingRenderHandler.h"

#include "TempFolder.h"

#include "vantle/core/ImageAlpha.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/TextureCache.h"
#include "vantle/text/FreeTypeGlyphProvider.h"
#include "vantle/vantle.h"

#include "brum/Fs.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using vantle::GlyphEffect;
using vantle::TextureCache;
using vantle_test::Bytes;

// Opens at the end so that tellg gives the size, then rewinds and reads it in one go. A file that
// can't be opened gives an empty result, since the size is taken as 0; SetUp relies on that to
// notice a font that isn't there.
Bytes readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes(in ? std::size_t(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

// FreeType on its own, as the reference the provider is checked against.
struct Reference
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The reference's own copy of the font. FT_New_Memory_Face doesn't copy what it is given, so
    // these bytes must stay unchanged in place for as long as the face is open.
    Bytes bytes;

    explicit Reference(const Bytes& file)
        : bytes(file)
    {
        FT_Init_FreeType(&library);
        FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face);
    }
    // The face goes before the library that owns it: FT_Done_FreeType also closes the faces still
    // open, and closing one after that would touch freed memory.
    ~Reference()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    // Renders or measures one character at a pixel height; a width of 0 means the same as the
    // height. The slot returned belongs to the face and is overwritten by the next load, so
    // callers finish with it or copy what they need first.
    FT_GlyphSlot load(std::uint32_t code, int pixels, FT_Int32 flags)
    {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
        EXPECT_EQ(FT_Load_Char(face, code, flags), 0);
        return face->glyph;
    }
};

// The player started with a memory host serving DejaVu Sans and Bold, and
// the recording renderer.
struct FreeTypeTest : ::testing::Test
{
    vantle_test::MemoryFileHost host;
    vantle_test::CallLog calls;
    // Holds on to the log above, so calls has to be declared first: members are built in order of
    // declaration.
    vantle_test::RecordingRenderHandler handler{calls};
    Bytes sans = readFile(vantle_test::kDejaVuSans);

    // The host's files and fonts are filled in before init gets the host. The bold face is
    // registered as "SansB" because that is the name the provider asks for when "Sans" is wanted
    // bold.
    void SetUp() override
    {
        ASSERT_FALSE(sans.empty()) << vantle_test::kDejaVuSans;
        host.files["fonts/DejaVuSans.ttf"] = sans;
        host.files["fonts/DejaVuSans-Bold.ttf"] = readFile(vantle_test::kDejaVuSansBold);
        host.fonts["Sans"] = {"fonts/DejaVuSans.ttf"};
        host.fonts["SansB"] = {"fonts/DejaVuSans-Bold.ttf"};
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
    }
    void TearDown() override { vantle::shutdown(); }
    // The tests' BDF font as "Bits".
    void serveBitsFont()
    {
        const std::string bdf = vantle_test::bdfFont();
        host.files["fonts/bits.bdf"] = Bytes(bdf.begin(), bdf.end());
        host.fonts["Bits"] = {"fonts/bits.bdf"};
    }
    // How often the host was asked to open exactly this name. It tells a face served from memory
    // from one that was read again.
    int opened(const std::string& name) const
    {
        return int(std::count(host.requested.begin(), host.requested.end(), name));
    }
};

// The cache's bytes of a rectangle (x, y, width, height), row by row.
std::vector<std::uint8_t> cachePixels(const TextureCache& cache, int x, int y, int width, int height)
{
    std::vector<std::uint8_t> out;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            out.push_back(cache.mappedPixels[row * cache.getWidth() + column]);
    return out;
}

// FreeType's rendering of a glyph as rows of bitmap-width bytes.
std::vector<std::uint8_t> renderedPixels(const FT_Bitmap& bitmap)
{
    std::vector<std::uint8_t> out;
    for (unsigned row = 0; row < bitmap.rows; ++row)
        out.insert(out.end(), bitmap.buffer + row * unsigned(bitmap.pitch),
                   bitmap.buffer + row * unsigned(bitmap.pitch) + bitmap.width);
    return out;
}

TEST_F(FreeTypeTest, FacesAreKeyedExactlyAndShareTheirFile)
{
    // A second font name that differs only in case and leads to the same file, so name lookups and
    // file openings can be counted apart.
    host.fonts["sans"] = {"fonts/DejaVuSans.ttf"};
    vantle::FreeTypeGlyphProvider provider(0, 0, 1.0f);
    vantle::face_entity* upper = provider.getFaceEntity("Sans", false, false);
    ASSERT_NE(upper, nullptr);
    // Letter case counts in the key, but the file is the same.
    EXPECT_EQ(provider.getFaceEntity("sans", false, false), upper);
    EXPECT_EQ(provider.getFaceEntity("Sans", false, false), upper);
    vantle::face_entity* bold = provider.getFaceEntity("Sans", true, false);
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(bold, upper);
    // Five lookups but three requests: the repeated "Sans" is answered from what the provider
    // remembers, "sans" is a new key and asks again, and bold asks for its own name.
    EXPECT_EQ(host.fontRequests, (std::vector<std::string>{"Sans", "sans", "SansB"}));
    // Two names lead to this file, yet it was read once; that is why both gave the same face
    // pointer.
    EXPECT_EQ(opened("fonts/DejaVuSans.ttf"), 1);

    // Unknown: said once, then remembered.
    EXPECT_EQ(provider.getFaceEntity("Nope", false, false), nullptr);
    // The second request still gives null but adds no line, so the list of errors below has one
    // entry for two calls.
    EXPECT_EQ(provider.getFaceEntity("Nope", false, false), nullptr);
    EXPECT_EQ(host.errors(), std::vector<std::string>{"can't find font file 'Nope'\n"});
}

TEST_F(FreeTypeTest, FilesThatFailAreSaidAndTriedAgain)
{
    host.files["fonts/broken.ttf"] = Bytes(100, 7);
    // 6 + 250 + 4 = 260 characters, too long to be opened as a path though the host serves valid
    // font data under that name.
    const std::string longName = "fonts/" + std::string(250, 'x') + ".ttf";
    host.files[longName] = sans;
    // Each case pairs a file name with whether the host reads it into memory or FreeType opens it
    // by path. The DejaVu path is a real file that SetUp has already read, and opening it by that
    // path is still refused.
    const struct
    {
        std::string fileName;
        bool inMemory;
    } cases[] = {{"fonts/broken.ttf", true}, {"fonts/broken.ttf", false}, {"fonts/missing.ttf", true},
        {"fonts/missing.ttf", false}, {"../fonts/DejaVuSans.ttf", true}, {vantle_test::kDejaVuSans, false},
        {longName, false}};
    for (const auto& c : cases) {
        // The lines are cleared and a new provider is made for each case, so neither messages nor
        // remembered faces carry over from the one before.
        host.lines.clear();
        host.fonts["Bad"] = {c.fileName, c.inMemory};
        vantle::FreeTypeGlyphProvider provider(0, 0, 1.0f);
        EXPECT_EQ(provider.getFaceEntity("Bad", false, false), nullptr) << c.fileName;
        EXPECT_EQ(provider.getFaceEntity("Bad", false, false), nullptr) << c.fileName;
        // Two calls, two messages: a font whose file fails is tried afresh each time, unlike a
        // name the host doesn't know, which is reported once.
        EXPECT_EQ(host.errors(), std::vector<std::string>(2, "some error opening font '" + c.fileName + "'\n"))
            << c.fileName << " " << c.inMemory;
    }
    // The long name read into memory is fine: only paths have a limit.
    host.fonts["Long"] = {longName, true};
    vantle::FreeTypeGlyphProvider provider(0, 0, 1.0f);
    EXPECT_NE(provider.getFaceEntity("Long", false, false), nullptr);
}

TEST_F(FreeTypeTest, FacesOpenByTheirResolvedPath)
{
    zanith::test::TempFolder folder;
    brum::Fs frameworkFs;
    frameworkFs.SetDataPath(folder.path("").c_str());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the provider looks for the file.
    std::ofstream(folder.path("Sans.ttf"), std::ios::binary).write(reinterpret_cast<const char*>(sans.data()),
                                                                   std::streamsize(sans.size()));
    // The false asks for opening by path. The relative name is found in the temporary folder,
    // which was set as the data path above.
    host.fonts["Disk"] = {"Sans.ttf", false};
    vantle::FreeTypeGlyphProvider provider(64, 64, 1.0f);
    ASSERT_NE(provider.getFaceEntity("Disk", false, false), nullptr);
    // FreeType reads the file itself: the host never opens it.
    EXPECT_EQ(opened("Sans.ttf"), 0);
    float bounds[4];
    float advance = 0;
    // Having a face isn't proof enough: loading a glyph makes FreeType go on reading from the file
    // it opened.
    EXPECT_NE(provider.getGlyph('A', "Disk", false, false, 12, bounds, &advance), nullptr);
    EXPECT_GT(advance, 0.0f);
}

TEST_F(FreeTypeTest, GlyphMetricsFollowFreeTypeAtTheScaledSize)
{
    Reference reference(sans);
    for (float scale : {1.0f, 2.0f}) {
        vantle::FreeTypeGlyphProvider provider(256, 256, scale);
        float bounds[4] = {};
        float advance = 0;
        // With a cache, the bitmap returned is the cache's shared one, and bounds say where in it
        // the glyph lies and how it is placed.
        EXPECT_EQ(provider.getGlyph('g', "Sans", false, false, 12, bounds, &advance),
                  provider.getGlyphCache()->getBitmap());
        // Copied rather than referenced, since the metrics live in the face's slot. They are in
        // 26.6 fixed point, 64 units to a pixel.
        const FT_Glyph_Metrics m = reference.load('g', int(12 * scale), 0)->metrics;
        // The glyph's whole pixels plus a clear border pixel on each side, then rounded to the
        // cell size by alignSize. In 26.6 units the same border is 2 x 64 = 128, which is the 128
        // in the extents below.
        std::int32_t cw = std::int32_t(m.width / 64 + 2), ch = std::int32_t(m.height / 64 + 2);
        TextureCache::alignSize(cw, ch);
        const float extentU = float((m.width + 128) / 64) / float(cw);
        const float extentV = float((m.height + 128) / 64) / float(ch);
        // The left edge in texture units: the bearing less the one border pixel (64), as a share
        // of the bordered width, scaled by the extent and negated.
        EXPECT_EQ(bounds[0], -(extentU * float(m.horiBearingX - 64) / float(m.width + 128))) << scale;
        EXPECT_EQ(bounds[1], extentU) << scale;
        EXPECT_EQ(bounds[2], float(m.horiBearingY + 64) / float(m.height + 128) * extentV) << scale;
        EXPECT_EQ(bounds[3], extentV) << scale;
        // The 26.6 pixel advance at the scaled size x 1024 / 12.
        EXPECT_EQ(advance, 16.0f / 12.0f * float(m.horiAdvance)) << scale;
    }
    // Scale 2 at 12 renders at 24: twice the advance of scale 1 at 24.
    vantle::FreeTypeGlyphProvider one(256, 256, 1.0f), two(256, 256, 2.0f);
    float bounds[4];
    float at24 = 0, at12 = 0;
    one.getGlyph('W', "Sans", false, false, 24, bounds, &at24);
    two.getGlyph('W', "Sans", false, false, 12, bounds, &at12);
    // Both render at 24 pixels and so have the same FreeType advance; one divides it by 24 and the
    // other by 12, which makes the ratio exactly two.
    EXPECT_EQ(at12, 2.0f * at24);
}

TEST_F(FreeTypeTest, MissingCharactersAndSizesOutOfRangeHaveNoGlyph)
{
    vantle::FreeTypeGlyphProvider provider(256, 256, 1.0f);
    vantle::FreeTypeGlyphProvider tiny(256, 256, 0.01f);
    // Values no glyph would leave behind by chance, so the checks at the end show that a refused
    // request writes neither bounds nor advance.
    float bounds[4] = {1, 2, 3, 4};
    float advance = 5;
    for (std::uint32_t code : {0xFFFFu, 0x10000u})
        EXPECT_EQ(provider.getGlyph(code, "Sans", false, false, 12, bounds, &advance), nullptr) << code;
    for (std::int32_t size : {0, -3, 1025})
        EXPECT_EQ(provider.getGlyph('A', "Sans", false, false, size, bounds, &advance), nullptr) << size;
    // 12 x 0.01 is 0.12 pixels, less than one whole pixel, so a size that is valid by itself is
    // refused once scaled.
    EXPECT_EQ(tiny.getGlyph('A', "Sans", false, false, 12, bounds, &advance), nullptr);
    EXPECT_EQ(provider.getGlyph('A', "Nope", false, false, 12, bounds, &advance), nullptr);
    EXPECT_EQ(std::vector<float>(bounds, bounds + 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(advance, 5.0f);
}

TEST_F(FreeTypeTest, WithoutACacheEachGlyphHasAPowerOfTwoBitmap)
{
    Reference reference(sans);
    vantle::FreeTypeGlyphProvider provider(0, 0, 1.0f);
    EXPECT_EQ(provider.getGlyphCache(), nullptr);
    float bounds[4];
    float advance;
    vantle::BitmapInfo* bitmap = provider.getGlyph('Q', "Sans", false, false, 20, bounds, &advance);
    ASSERT_NE(bitmap, nullptr);
    auto* counting = dynamic_cast<vantle_test::CountingBitmapInfo*>(bitmap);
    ASSERT_NE(counting, nullptr);
    EXPECT_EQ(counting->format, vantle::BitmapInfo::Params::ALPHA);
    const FT_Bitmap& rendered = reference.load('Q', 20, FT_LOAD_RENDER)->bitmap;
    // The powers of two at or above the pitch (and 4) and the rows.
    int width = 4, height = 1;
    while (width < rendered.pitch)
        width *= 2;
    while (height < int(rendered.rows))
        height *= 2;
    // With a single row the height would be 1 whatever the rounding did, and the check of it would
    // show little.
    ASSERT_GT(rendered.rows, 1u);
    EXPECT_EQ(bitmap->getWidth(), width);
    EXPECT_EQ(bitmap->getHeight(), height);
    // Without a cache there is no border, so the extents are the plain rendered size over the
    // bitmap's size.
    EXPECT_EQ(bounds[1], float(rendered.width) / float(width));
    EXPECT_EQ(bounds[3], float(rendered.rows) / float(height));
    // The same record answers again.
    EXPECT_EQ(provider.getGlyph('Q', "Sans", false, false, 20, bounds, &advance), bitmap);
}

TEST_F(FreeTypeTest, GlyphImagesArePowerOfTwoAndFollowThePitchEitherWay)
{
    vantle::FreeTypeGlyphProvider provider(0, 0, 1.0f);
    // Two rows of three bytes, stored bottom row first (a negative pitch).
    std::uint8_t bytes[] = {4, 5, 6, 9, 1, 2, 3, 9};
    FT_Bitmap up{};
    up.rows = 2;
    up.width = 3;
    up.pitch = -4;
    up.buffer = bytes;
    up.pixel_mode = FT_PIXEL_MODE_GRAY;
    // The caller owns the image it gets, hence the unique_ptr. Three columns become four, and the
    // added one is filled with 0.
    std::unique_ptr<vantle::ImageAlpha> image(provider.makeGlyphImage(up));
    EXPECT_EQ(image->width(), 4);
    EXPECT_EQ(image->height(), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(image->scanline(0), image->scanline(0) + 4),
              (std::vector<std::uint8_t>{1, 2, 3, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(image->scanline(1), image->scanline(1) + 4),
              (std::vector<std::uint8_t>{4, 5, 6, 0}));

    // Rows and pitch, then the width and height expected. An empty bitmap still gets 4 x 1, 16
    // stays 16, and 17 rows with a pitch of 33 go up to 32 and 64.
    const struct
    {
        unsigned rows;
        int pitch;
        int width, height;
    } sizes[] = {{1, 2, 4, 1}, {0, 0, 4, 1}, {3, 5, 8, 4}, {9, 16, 16, 16}, {17, 33, 64, 32}};
    // Larger than the biggest case reads, which is 17 x 33 = 561 bytes, so one buffer serves them
    // all.
    std::vector<std::uint8_t> zeros(64 * 32, 0);
    for (const auto& s : sizes) {
        FT_Bitmap bitmap{};
        bitmap.rows = s.rows;
        bitmap.width = unsigned(s.pitch);
        bitmap.pitch = s.pitch;
        bitmap.buffer = zeros.data();
        std::unique_ptr<vantle::ImageAlpha> made(provider.makeGlyphImage(bitmap));
        EXPECT_EQ(made->width(), s.width) << s.rows << " x " << s.pitch;
        EXPECT_EQ(made->height(), s.height) << s.rows << " x " << s.pitch;
    }
}

TEST_F(FreeTypeTest, PlainGlyphsAreFreeTypesRenderingInsideAClearedRegion)
{
    Reference reference(sans);
    vantle::FreeTypeGlyphProvider provider(256, 256, 1.0f);
    TextureCache* cache = provider.getGlyphCache();
    vantle::face_entity* face = provider.getFaceEntity("Sans", false, false);
    for (std::uint32_t code : {std::uint32_t('A'), std::uint32_t('g'), 0x00E9u}) {
        // Filled as left, right, top, bottom in cache pixels, so rect[0] and rect[2] are the
        // corner and rect[1] - rect[0] is the width.
        float rect[4] = {};
        ASSERT_TRUE(provider.getGlyphRegion(cache, code, face, 24, GlyphEffect(), rect)) << code;
        const FT_Bitmap& rendered = reference.load(code, 24, FT_LOAD_RENDER)->bitmap;
        const int x = int(rect[0]), y = int(rect[2]);
        // The glyph starts one pixel in from the region's corner on both axes, which leaves the
        // border that keeps neighbouring glyphs from bleeding in when the texture is filtered.
        EXPECT_EQ(cachePixels(*cache, x + 1, y + 1, int(rendered.width), int(rendered.rows)),
                  renderedPixels(rendered)) << code;
        // The border row and column stay clear.
        const int width = int(rect[1] - rect[0]);
        EXPECT_EQ(cachePixels(*cache, x, y, width, 1), std::vector<std::uint8_t>(std::size_t(width), 0)) << code;
        EXPECT_EQ(cachePixels(*cache, x, y, 1, int(rect[3] - rect[2])),
                  std::vector<std::uint8_t>(std::size_t(rect[3] - rect[2]), 0)) << code;
    }

    // An RGBA cache gets white with the coverage as alpha.
    TextureCache rgba(64, 64, 4, false);
    float rect[4] = {};
    ASSERT_TRUE(provider.getGlyphRegion(&rgba, 'A', face, 24, GlyphEffect(), rect));
    // Loaded again because the slot last held the final character of the loop above, not 'A'.
    const FT_Bitmap& rendered = reference.load('A', 24, FT_LOAD_RENDER)->bitmap;
    // Guards against a hollow pass: the comparison would also hold for a glyph with no coverage,
    // so at least one fully covered pixel must turn up.
    bool sawCoverage = false;
    for (unsigned row = 0; row < rendered.rows; ++row)
        for (unsigned column = 0; column < rendered.width; ++column) {
            const int x = int(rect[0]) + 1 + int(column), y = int(rect[2]) + 1 + int(row);
            // Four bytes to a pixel and 64 pixels to a row: pixel (3, 2) starts at (2 x 64 + 3) x
            // 4 = 524.
            const std::uint8_t* p = rgba.mappedPixels + (y * 64 + x) * 4;
            const std::uint8_t coverage = rendered.buffer[row * unsigned(rendered.pitch) + column];
            ASSERT_EQ((std::vector<std::uint8_t>(p, p + 4)), (std::vector<std::uint8_t>{255, 255, 255, coverage}));
            sawCoverage = sawCoverage || coverage == 255;
        }
    EXPECT_TRUE(sawCoverage);
}

TEST_F(FreeTypeTest, EffectsTakeRegionsOfTheirOwnGrownByTheScaledEffect)
{
    Reference reference(sans);
    // A size whose plain cell and glow cell differ in width.
    int size = 0;
    int pitch = 0;
    for (int s = 8; s <= 40 && size == 0; ++s) {
        pitch = reference.load('W', s, FT_LOAD_RENDER)->bitmap.pitch;
        std::int32_t plain = pitch + 2, h = 16, glow = pitch + 6, h2 = 16;
        TextureCache::alignSize(plain, h);
        TextureCache::alignSize(glow, h2);
        if (plain != glow)
            size = s;
    }
    ASSERT_NE(size, 0);

    vantle::FreeTypeGlyphProvider provider(512, 512, 1.0f);
    TextureCache* cache = provider.getGlyphCache();
    vantle::face_entity* face = provider.getFaceEntity("Sans", false, false);
    // With an effect the width grows by twice the horizontal radius plus two: a glow of 1 gives 4,
    // a glow or blurX of 3 gives 8, and an effect with no horizontal part still gives 2. The plain
    // glyph doesn't grow.
    const struct
    {
        GlyphEffect effect;
        int widthGrowth;
    } cases[] = {{{0, 0, 0}, 0}, {{1, 0, 0}, 4}, {{3, 0, 0}, 8}, {{0, 3, 1}, 8}, {{0, 0, 2}, 2}};
    std::vector<std::vector<float>> rects;
    for (const auto& c : cases) {
        float rect[4] = {};
        ASSERT_TRUE(provider.getGlyphRegion(cache, 'W', face, size, c.effect, rect)) << c.widthGrowth;
        std::int32_t width = pitch + 2 + c.widthGrowth, height = 16;
        TextureCache::alignSize(width, height);
        EXPECT_EQ(rect[1] - rect[0], float(width)) << int(c.effect.glow) << int(c.effect.blurX);
        // Same character, face and size each time, so a region equal to an earlier one would mean
        // that the effect was left out of the key.
        for (const auto& other : rects)
            EXPECT_NE(std::vector<float>(rect, rect + 4), other);
        rects.emplace_back(rect, rect + 4);
    }

    // At glyph scale 2 a glow of 1 is a glow of 2: the cell grows by 6.
    vantle::FreeTypeGlyphProvider scaled(512, 512, 2.0f);
    vantle::face_entity* scaledFace = scaled.getFaceEntity("Sans", false, false);
    // Measured at 2 x size because the provider renders at the scaled size. The glow is scaled as
    // well, and 2 x 2 + 2 gives the 6 added below.
    const int scaledPitch = reference.load('W', 2 * size, FT_LOAD_RENDER)->bitmap.pitch;
    float rect[4] = {};
    ASSERT_TRUE(scaled.getGlyphRegion(scaled.getGlyphCache(), 'W', scaledFace, size, {1, 0, 0}, rect));
    std::int32_t width = scaledPitch + 2 + 6, height = 16;
    TextureCache::alignSize(width, height);
    EXPECT_EQ(rect[1] - rect[0], float(width));
}

TEST_F(FreeTypeTest, AGlowSpreadsCoverageBeyondTheGlyph)
{
    EXPECT_EQ(std::vector<std::uint8_t>(vantle::sqrt_table.begin(), vantle::sqrt_table.begin() + 4),
              (std::vector<std::uint8_t>{0, 15, 22, 27}));
    EXPECT_EQ(vantle::sqrt_table[254], 254);
    EXPECT_EQ(vantle::sqrt_table[255], 255);

    vantle::FreeTypeGlyphProvider provider(256, 256, 1.0f);
    TextureCache* cache = provider.getGlyphCache();
    vantle::face_entity* face = provider.getFaceEntity("Sans", false, false);
    float plain[4] = {}, glow[4] = {};
    ASSERT_TRUE(provider.getGlyphRegion(cache, 'l', face, 16, GlyphEffect(), plain));
    ASSERT_TRUE(provider.getGlyphRegion(cache, 'l', face, 16, {2, 0, 0}, glow));
    const int w = int(glow[1] - glow[0]), h = int(glow[3] - glow[2]);
    int plainCovered = 0, glowCovered = 0;
    const int plainWidth = int(plain[1] - plain[0]), plainHeight = int(plain[3] - plain[2]);
    for (std::uint8_t v : cachePixels(*cache, int(plain[0]), int(plain[2]), plainWidth, plainHeight))
        plainCovered += v > 0;
    // Counts pixels with any coverage rather than adding up their values, so a glow that only
    // brightened the glyph's own pixels would not pass.
    for (std::uint8_t v : cachePixels(*cache, int(glow[0]), int(glow[2]), w, h))
        glowCovered += v > 0;
    EXPECT_GT(plainCovered, 0);
    EXPECT_GT(glowCovered, plainCovered);
}

TEST_F(FreeTypeTest, AFullCacheFlushesAndGivesUpItsOldestGlyph)
{
    // 2 x 2 cells of 16: four small glyphs fill it.
    vantle::FreeTypeGlyphProvider provider(32, 32, 1.0f);
    TextureCache* cache = provider.getGlyphCache();
    vantle::face_entity* face = provider.getFaceEntity("Sans", false, false);
    float rect[4];
    const std::uint32_t codes[] = {'a', 'b', 'c', 'd'};
    std::vector<std::vector<float>> rects;
    for (std::uint32_t code : codes) {
        ASSERT_TRUE(provider.getGlyphRegion(cache, code, face, 8, GlyphEffect(), rect)) << code;
        rects.emplace_back(rect, rect + 4);
    }
    // Forgets the calls made while filling the cache, so the single flush expected below can only
    // come from making room for 'e'.
    calls.clear();
    const std::uint64_t stamp = cache->invalidationStamp;
    ASSERT_TRUE(provider.getGlyphRegion(cache, 'e', face, 8, GlyphEffect(), rect));
    EXPECT_EQ(calls, std::vector<std::string>{"flush"});
    // 'a' went first: its region now holds 'e', the others stay.
    EXPECT_EQ(std::vector<float>(rect, rect + 4), rects[0]);
    // The stamp is the clock's value when the region was taken back, and the clock has moved on by
    // one since.
    EXPECT_EQ(cache->invalidationStamp, cache->clock - 1);
    EXPECT_NE(cache->invalidationStamp, stamp);
    EXPECT_EQ(cache->getUsedRegions()->size(), 4);
    // 'b' is looked up before the oversized glyph below, because that request empties the cache
    // and its region would be gone.
    float again[4];
    ASSERT_TRUE(provider.getGlyphRegion(cache, 'b', face, 8, GlyphEffect(), again));
    EXPECT_EQ(std::vector<float>(again, again + 4), rects[1]);

    // Larger than the whole cache: reset, and still no place; rect stays.
    float kept[4] = {1, 2, 3, 4};
    EXPECT_FALSE(provider.getGlyphRegion(cache, 'W', face, 60, GlyphEffect(), kept));
    EXPECT_EQ(std::vector<float>(kept, kept + 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(cache->getUsedRegions(), nullptr);
}

TEST_F(FreeTypeTest, OneBitGlyphsArriveAsNoneOrFullCoverage)
{
    serveBitsFont();
    vantle::FreeTypeGlyphProvider provider(64, 64, 1.0f);
    vantle::face_entity* face = provider.getFaceEntity("Bits", false, false);
    ASSERT_NE(face, nullptr);
    float rect[4] = {};
    ASSERT_TRUE(provider.getGlyphRegion(provider.getGlyphCache(), 'A', face, 8, GlyphEffect(), rect));
    // The letter's second row, 0x24: two pixels set.
    EXPECT_EQ(cachePixels(*provider.getGlyphCache(), int(rect[0]) + 1, int(rect[2]) + 2, 8, 1),
              (std::vector<std::uint8_t>{0, 0, 255, 0, 0, 255, 0, 0}));
    int full = 0;
    for (std::uint8_t v : cachePixels(*provider.getGlyphCache(), 0, 0, 64, 64)) {
        ASSERT_TRUE(v == 0 || v == 255) << int(v);
        full += v == 255;
    }
    // The set bits of the letter's rows 18, 24, 42, 7E, 42, 42 and 42, 18 in all. Scanning the
    // whole cache also shows that nothing was written outside the glyph.
    EXPECT_EQ(full, 2 + 2 + 2 + 6 + 2 + 2 + 2);
}

TEST_F(FreeTypeTest, AGlowOfOneRaisesThePixelsBesideEachCoveredOne)
{
    serveBitsFont();
    vantle::FreeTypeGlyphProvider provider(64, 64, 1.0f);
    vantle::face_entity* face = provider.getFaceEntity("Bits", false, false);
    ASSERT_NE(face, nullptr);
    float rect[4] = {};
    ASSERT_TRUE(provider.getGlyphRegion(provider.getGlyphCache(), '.', face, 8, {1, 0, 0}, rect));
    // The dot at (3, 3) of the glyph, one glow radius and the (1, 1) border
    // on: full coverage at (5, 5) of the region, a weaker cross around it.
    const std::vector<std::uint8_t> around =
        cachePixels(*provider.getGlyphCache(), int(rect[0]) + 4, int(rect[2]) + 4, 3, 3);
    // The 3 x 3 block is stored row by row, so index 1 is the pixel right above the dot and index
    // 4 the dot itself. The four sides must be equal and the corners stay 0.
    const std::uint8_t side = around[1];
    EXPECT_GT(side, 200);
    EXPECT_LT(side, 255);
    EXPECT_EQ(around, (std::vector<std::uint8_t>{0, side, 0, side, 255, side, 0, side, 0}));
    int covered = 0;
    for (std::uint8_t v : cachePixels(*provider.getGlyphCache(), 0, 0, 64, 64))
        covered += v > 0;
    // The dot and its four neighbours, counted over the whole cache, so the glow reaches no
    // further than one pixel.
    EXPECT_EQ(covered, 5);
}

TEST_F(FreeTypeTest, GlyphsWithoutPixelsLeaveTheCacheClearUnderEveryEffect)
{
    // A bitmap font whose 'A' is eight rows of no columns and whose 'B' is
    // eight by eight with no bitmap lines: FreeType gives neither a buffer.
    std::string bdf = vantle_test::bdfFont();
    const std::string a = "BBX 8 8 0 0\nBITMAP\n18\n24\n42\n7E\n42\n42\n42\n00\n";
    const std::string b = "BBX 8 8 0 0\nBITMAP\n7C\n42\n7C\n42\n42\n42\n7C\n00\n";
    // Checked first because replace throws when given npos, and the test would then end with an
    // exception instead of saying which glyph text has changed.
    ASSERT_NE(bdf.find(a), std::string::npos);
    bdf.replace(bdf.find(a), a.size(), "BBX 0 8 0 0\nBITMAP\n");
    ASSERT_NE(bdf.find(b), std::string::npos);
    bdf.replace(bdf.find(b), b.size(), "BBX 8 8 0 0\nBITMAP\n");
    host.files["fonts/empty.bdf"] = Bytes(bdf.begin(), bdf.end());
    host.fonts["Empty"] = {"fonts/empty.bdf"};
    vantle::FreeTypeGlyphProvider provider(64, 64, 1.0f);
    vantle::face_entity* face = provider.getFaceEntity("Empty", false, false);
    ASSERT_NE(face, nullptr);
    for (std::uint32_t code : {std::uint32_t('A'), std::uint32_t('B')})
        for (const GlyphEffect& effect : {GlyphEffect(), GlyphEffect{2, 0, 0}, GlyphEffect{0, 3, 1}}) {
            float rect[4] = {};
            // The result isn't checked, since a glyph with no pixels may or may not be given a
            // region; what counts is that the cache holds only zeros afterwards.
            provider.getGlyphRegion(provider.getGlyphCache(), code, face, 8, effect, rect);
        }
    for (std::uint8_t v : cachePixels(*provider.getGlyphCache(), 0, 0, 64, 64))
        ASSERT_EQ(v, 0);
}

// A plain TEST rather than the fixture, as the player is started inside the child process that is
// expected to end.
TEST(FreeTypeStartTest, AFreeTypeThatCannotStartEndsTheProgram)
{
    // This style runs the test binary again for the child instead of only forking, so the child
    // doesn't inherit the state of threads already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The allocator starts refusing only after init, so the player itself starts normally and the
    // provider's FreeType startup is what fails. 64 is FreeType's out of memory error, 0x40. The
    // text is matched against the child's stderr, and the exit code must be 1.
    EXPECT_EXIT(
        {
            vantle_test::MemoryFileHost host;
            vantle::PlayerInitParams params;
            params.hostInterface = &host;
            vantle::init(&params);
            vantle_test::CountingAllocator allocator;
            allocator.failRequests(true);
            vantle::FreeTypeGlyphProvider provider(0, 0, 1.0f);
        },
        ::testing::ExitedWithCode(1), "can't init FreeType!  error = 64\n");
}

} // namespace
