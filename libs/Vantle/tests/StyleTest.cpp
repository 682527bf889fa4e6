// Fill and line styles: reading each record kind by tag version, gradient
// sampling and bitmaps, what apply puts into the render handler, and
// interpolation.
#include "support/BytesStream.h"
#include "support/MovieSession.h"
#include "support/RecordingDraws.h"

#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/geometry/FillStyle.h"
#include "vantle/geometry/LineStyle.h"
#include "vantle/geometry/Point.h"

#include <gtest/gtest.h>

namespace {

using vantle::FillStyle;
using vantle::LineStyle;
using vantle::RGBA;
using vantle_test::BitWriter;
using vantle_test::FillStyleRecord;
using vantle_test::GradientStop;
using vantle_test::LineStyleRecord;

// Fills the channels by name, so a swapped channel in a test can only come from the code under
// test and not from the order of RGBA's members.
RGBA rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    RGBA c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

::testing::AssertionResult sameColor(const RGBA& actual, const RGBA& expected)
{
    if (actual.r == expected.r && actual.g == expected.g && actual.b == expected.b && actual.a == expected.a)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
                                         << int(actual.a) << " instead of " << int(expected.r) << ","
                                         << int(expected.g) << "," << int(expected.b) << "," << int(expected.a);
}

// Matrix::transform changes its point in place, so this works on a local copy. Comparing mapped
// points checks scale and translation together, where a single matrix entry would show only one of
// them.
vantle::Point map(const vantle::Matrix& m, float x, float y)
{
    vantle::Point p;
    p.x = x;
    p.y = y;
    m.transform(&p);
    return p;
}

// The members are built in declaration order and destroyed in reverse: `movie` needs
// session.player, and `handler` keeps its records in `log`, so neither pair may be swapped. apply
// is passed no handler; what it writes reaches `handler` through the global
// vantle::s_render_handler.
class StyleTest : public ::testing::Test
{
protected:
    StyleTest()
        : movie(new vantle::MovieDefImpl(session.player.get()))
    {
    }

    // Writes the record in the layout of tagType and reads it back with the same tagType. A field
    // that is skipped or read once too often shifts the stream, and the check of the marker byte
    // fails even when the returned style looks right. `into` names the movie that receives a
    // gradient's bitmap; null means the fixture's own.
    FillStyle readFill(const FillStyleRecord& record, int tagType, vantle::MovieDefinitionSub* into = nullptr)
    {
        BitWriter out;
        vantle_test::writeFillStyle(out, record, tagType);
        out.writeU8(0xA5); // a byte after the record shows where reading stopped
        vantle_test::BytesStream in(out.bytes());
        FillStyle style;
        style.read(&in.stream, tagType, into ? into : movie.get());
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_EQ(in.stream.readU8(), 0xA5);
        return style;
    }
    // Same round trip as readFill, with the marker byte guarding the line record's optional
    // fields: caps, miter limit and nested fill.
    LineStyle readLine(const LineStyleRecord& record, int tagType)
    {
        BitWriter out;
        vantle_test::writeLineStyle(out, record, tagType);
        out.writeU8(0xA5);
        vantle_test::BytesStream in(out.bytes());
        LineStyle style;
        style.read(&in.stream, tagType, movie.get());
        EXPECT_EQ(in.stream.readU8(), 0xA5);
        return style;
    }

    vantle_test::MovieSession session;
    vantle_test::CallLog log;
    vantle_test::DrawRecordingHandler handler{log};
    vantle::SmartPtr<vantle::MovieDefImpl> movie;
};

TEST_F(StyleTest, DefaultsAreWhiteSolidWithIdentityMatrices)
{
    // Other tests lean on these defaults: a white colour after a read means that the reader left
    // the colour untouched.
    FillStyle fill;
    EXPECT_EQ(fill.type, FillStyle::SOLID);
    EXPECT_TRUE(sameColor(fill.color, rgba(255, 255, 255, 255)));
    EXPECT_EQ(fill.gradients.size(), 0);
    EXPECT_EQ(fill.gradientMatrix.m[0][0], 1.0f);
    EXPECT_EQ(fill.bitmapMatrix.m[1][1], 1.0f);
    LineStyle line;
    EXPECT_EQ(line.width, 0.0f);
    EXPECT_TRUE(sameColor(line.color, rgba(255, 255, 255, 255)));
    EXPECT_EQ(line.miterLimit, 0);
    EXPECT_FALSE(line.hasFill || line.noClose || line.pixelHinting);
}

TEST_F(StyleTest, SolidFillsTakeAlphaFromTag32On)
{
    // The record holds alpha 40 for every tag, so 255 under tags 2 and 22 must be the reader's
    // default and cannot have come from the record.
    FillStyleRecord record;
    record.r = 10;
    record.g = 20;
    record.b = 30;
    record.a = 40;
    const struct
    {
        int tag;
        std::uint8_t alpha;
    } cases[] = {{2, 255}, {22, 255}, {32, 40}, {83, 40}};
    for (const auto& c : cases)
        EXPECT_TRUE(sameColor(readFill(record, c.tag).color, rgba(10, 20, 30, c.alpha))) << "tag " << c.tag;
}

TEST_F(StyleTest, LinearGradientReadsScaledMatrixLowCountBitsAndBuildsItsBitmap)
{
    FillStyleRecord record;
    record.type = 0x10;
    record.matrix.hasScale = true; // 1.0 in the file: 0.05 after reading, 20 inverted
    record.matrix.translateX = 200; // 10 pixels
    // The high bit is combined with the 15 stops into one count byte, 0x8F. Only the low four bits
    // are the count, 0x8F & 0x0F = 15; taking the whole byte would ask for 143 records and run
    // past the end of the data.
    record.countHighBits = 0x80;
    for (int i = 0; i < 15; ++i)
        record.stops.push_back(GradientStop{std::uint8_t(i * 17), std::uint8_t(i), 0, 0, 255});
    const FillStyle style = readFill(record, 32);
    ASSERT_EQ(style.gradients.size(), 15); // count byte 0x8F
    EXPECT_EQ(style.gradients[14].ratio, 238);
    // The first stop's colour becomes the style's own colour, here black in place of the default
    // white.
    EXPECT_TRUE(sameColor(style.color, rgba(0, 0, 0, 255)));
    // Shape pixels to texels: x = 10 is the gradient square's centre, texel
    // 128; 6.4 pixels further (128 twips through the scale) is one texel on.
    EXPECT_FLOAT_EQ(map(style.gradientMatrix, 10.0f, 0.0f).x, 128.0f);
    EXPECT_FLOAT_EQ(map(style.gradientMatrix, 16.4f, 0.0f).x, 129.0f);
    // Along y the scale is the same but no centre is added: 6.4 pixels * 20 = 128 twips, which is
    // one texel, counted from 0 and not from 128.
    EXPECT_FLOAT_EQ(map(style.gradientMatrix, 10.0f, 6.4f).y, 1.0f);
    ASSERT_TRUE(style.gradientBitmap);
    EXPECT_EQ(style.gradientBitmap->width, 256);
    EXPECT_EQ(style.gradientBitmap->height, 8);
    EXPECT_EQ(handler.bitmaps, std::vector<std::string>{"GradientLinear"});
    // The movie lists the same bitmap object that the style holds, so the gradient has one bitmap
    // and not a copy for each of them.
    ASSERT_EQ(movie->getBitmapInfoCount(), 1);
    EXPECT_EQ(movie->getBitmapInfo(0), style.gradientBitmap.get());
}

TEST_F(StyleTest, RadialGradientMapsToItsSquareAndSamplesByDistance)
{
    FillStyleRecord record;
    record.type = 0x12;
    record.matrix.hasScale = true;
    record.stops = {{0, 0, 0, 0, 255}, {255, 255, 255, 255, 255}};
    const FillStyle style = readFill(record, 22);
    // The radial square is 64 texels wide, so its centre is texel 32 and a texel covers more
    // ground than in the linear case: 25.6 pixels * 20 = 512 twips, one texel on.
    EXPECT_FLOAT_EQ(map(style.gradientMatrix, 0.0f, 0.0f).x, 32.0f);
    EXPECT_FLOAT_EQ(map(style.gradientMatrix, 25.6f, 0.0f).x, 33.0f);
    ASSERT_TRUE(style.gradientBitmap);
    // The downcast is valid because the fixture's recording handler made this bitmap; it gives
    // access to the stored pixels.
    auto* bitmap = static_cast<vantle_test::RecordedBitmap*>(style.gradientBitmap.get());
    EXPECT_EQ(bitmap->name, "GradientRadial");
    ASSERT_EQ(bitmap->width, 64);
    ASSERT_EQ(bitmap->height, 64);
    // Ratio min(255, floor(r * 255.5)) with r the distance from (31.5, 31.5)
    // over 31.5.
    const struct
    {
        // (31,31) lies 0.707 from the centre: 0.707 / 31.5 * 255.5 = 5.7, so 5. (47,31) lies 15.51
        // away: 125.8, so 125. The corner (0,0) lies 44.5 away, which gives about 361 and is
        // clamped to 255. With black at ratio 0 and white at 255, the grey equals the ratio.
        int x, y;
        std::uint8_t grey;
    } cases[] = {{31, 31, 5}, {47, 31, 125}, {63, 31, 255}, {0, 0, 255}};
    // Multiplying by 0x010101 repeats the grey in the three colour bytes, 5 giving 0x050505, and
    // the top byte is the opaque alpha.
    for (const auto& c : cases)
        EXPECT_EQ(bitmap->pixel(c.x, c.y), 0xFF000000u | c.grey * 0x010101u) << c.x << "," << c.y;
}

TEST_F(StyleTest, GradientBitmapIsAnEmptyPixelWhenTheMovieDoesNotCreateBitmaps)
{
    // The two extra arguments make a movie that does not create bitmaps, unlike the fixture's
    // movie, so it has to be handed to readFill explicitly.
    vantle::SmartPtr<vantle::MovieDefImpl> scripted(new vantle::MovieDefImpl(session.player.get(), 1, 1));
    FillStyleRecord record;
    record.type = 0x10;
    record.stops = {{0, 1, 2, 3, 255}};
    const FillStyle style = readFill(record, 32, scripted.get());
    ASSERT_TRUE(style.gradientBitmap);
    EXPECT_EQ(style.gradientBitmap->width, 1);
    EXPECT_EQ(style.gradientBitmap->height, 1);
    // The 1 x 1 placeholder is registered like a real gradient bitmap, so the movie's list has one
    // entry for this gradient either way.
    EXPECT_EQ(scripted->getBitmapInfoCount(), 1);
}

TEST_F(StyleTest, GradientWithoutRecordsDrawsAsWhiteSolidFill)
{
    FillStyleRecord record;
    record.type = 0x10;
    FillStyle style = readFill(record, 32);
    EXPECT_FALSE(style.gradientBitmap);
    EXPECT_EQ(movie->getBitmapInfoCount(), 0);
    // With no records there is nothing to interpolate, and sampling falls back to opaque white.
    EXPECT_TRUE(sameColor(style.sampleGradient(100), rgba(255, 255, 255, 255)));
    // A stale, non-null bitmap pointer, so that the null below proves that apply cleared it. It
    // does not point at a BitmapInfo and may only be compared or overwritten.
    handler.currentBitmap = reinterpret_cast<vantle::BitmapInfo*>(&handler);
    style.apply(0, 1.0f);
    EXPECT_EQ(handler.currentBitmap, nullptr);
    EXPECT_EQ(handler.bitmapWrap, 0);
    EXPECT_TRUE(sameColor(handler.currentColor, rgba(255, 255, 255, 255)));
}

TEST_F(StyleTest, FocalGradientIsReadPastAndKeepsDefaults)
{
    FillStyleRecord record;
    record.type = 0x13;
    record.stops = {{0, 1, 2, 3, 4}, {255, 5, 6, 7, 8}};
    // The marker check in readFill matters most here: the type is kept, but the matrix, the stops
    // and the focal point must be consumed at their full length or the next record would be read
    // from the wrong place.
    const FillStyle style = readFill(record, 83);
    EXPECT_EQ(style.type, 0x13);
    EXPECT_EQ(style.gradients.size(), 0);
    EXPECT_TRUE(sameColor(style.color, rgba(255, 255, 255, 255)));
    EXPECT_FALSE(style.gradientBitmap);
}

TEST_F(StyleTest, BitmapFillsLookUpTheirBitmapAndSetTheWrapFlag)
{
    // The raw pointer is kept only to compare it with what apply puts into the handler.
    vantle::BitmapInfo* pixels = new vantle::BitmapInfo(4, 4);
    movie->addBitmapCharacter(7, new vantle::BitmapCharacterDef(session.player.get(), pixels));
    const struct
    {
        std::uint8_t type;
        int wrap;
    } cases[] = {{0x40, 1}, {0x41, 1}, {0x42, 0}, {0x43, 1}};
    for (const auto& c : cases) {
        FillStyleRecord record;
        record.type = c.type;
        record.bitmapId = 7;
        record.matrix.hasScale = true;
        record.matrix.scaleX = 0x20000; // 2.0: 0.1 after reading, 10 inverted
        record.matrix.translateX = 20;
        FillStyle style = readFill(record, 32);
        ASSERT_TRUE(style.bitmapCharacter);
        // The translation of 20 twips is 1 pixel, so x = 2 maps to (2 - 1) * 10 = 10.
        EXPECT_FLOAT_EQ(map(style.bitmapMatrix, 2.0f, 0.0f).x, 10.0f);
        // -1 is neither wrap value, so a result left over from the previous case cannot pass for
        // this one.
        handler.bitmapWrap = -1;
        style.apply(0, 1.0f);
        EXPECT_EQ(handler.currentBitmap, pixels);
        EXPECT_EQ(handler.bitmapWrap, c.wrap) << int(c.type);
        // The handler receives the inverted matrix, from shape pixels to bitmap texels, with 10
        // and not 0.1 on the diagonal.
        EXPECT_FLOAT_EQ(handler.currentBitmapMatrix.m[0][0], 10.0f);
    }
    // An id that names no bitmap keeps none, and applying changes nothing.
    FillStyleRecord missing;
    missing.type = 0x41;
    missing.bitmapId = 8;
    FillStyle style = readFill(missing, 32);
    EXPECT_FALSE(style.bitmapCharacter);
    handler.bitmapWrap = -1;
    style.apply(0, 1.0f);
    EXPECT_EQ(handler.bitmapWrap, -1);
}

TEST_F(StyleTest, ApplyWritesTheDrawingStateOfEachKind)
{
    FillStyle solid;
    // The type stays at its default, SOLID, so only the colour has to be set.
    solid.color = rgba(1, 2, 3, 4);
    FillStyleRecord record;
    record.type = 0x10;
    record.stops = {{0, 9, 9, 9, 255}, {255, 0, 0, 0, 255}};
    FillStyle gradient = readFill(record, 32);

    gradient.apply(0, 1.0f);
    EXPECT_EQ(handler.currentBitmap, gradient.gradientBitmap.get());
    EXPECT_EQ(handler.bitmapWrap, 1);
    // A gradient leaves the colour alone; a solid fill drops the bitmap, so
    // the next solid mesh is not drawn with it.
    handler.currentColor = rgba(7, 7, 7, 7);
    gradient.apply(0, 1.0f);
    EXPECT_TRUE(sameColor(handler.currentColor, rgba(7, 7, 7, 7)));
    solid.apply(0, 1.0f);
    EXPECT_EQ(handler.currentBitmap, nullptr);
    EXPECT_EQ(handler.bitmapWrap, 0);
    EXPECT_TRUE(sameColor(handler.currentColor, rgba(1, 2, 3, 4)));

    // A gradient without its bitmap builds it on first use.
    gradient.gradientBitmap = nullptr;
    gradient.apply(0, 1.0f);
    ASSERT_TRUE(gradient.gradientBitmap);
    // The rebuilt bitmap must also be the one in the handler, so building happens before the
    // drawing state is written.
    EXPECT_EQ(handler.currentBitmap, gradient.gradientBitmap.get());

    LineStyle line;
    line.width = 2.5f;
    line.color = rgba(5, 6, 7, 8);
    line.apply(1.0f);
    EXPECT_FLOAT_EQ(handler.currentLineWidth, 2.5f);
    // Lines and solid fills share the handler's one current colour: the line's colour has replaced
    // the (1, 2, 3, 4) of the solid fill, so whichever is applied last wins.
    EXPECT_TRUE(sameColor(handler.currentColor, rgba(5, 6, 7, 8)));
}

// Uses TEST and not the fixture, whose recording handler would be in the way. The ASSERT also
// catches a handler left behind by an earlier test.
TEST(StyleApply, DoesNothingWithoutARenderHandler)
{
    vantle_test::MovieSession session;
    ASSERT_EQ(vantle::s_render_handler, nullptr);
    FillStyle style;
    style.type = 0x10;
    // One record is enough for apply to want a bitmap, so a bitmap that is still missing
    // afterwards shows that apply stopped before building it.
    style.gradients.resize(1);
    style.apply(0, 1.0f);
    EXPECT_FALSE(style.gradientBitmap);
}

TEST(StyleSample, GradientSamplingFollowsTheRecords)
{
    vantle_test::MovieSession session;
    FillStyle style;
    style.type = 0x10;
    style.gradients.resize(4);
    // Two records share the ratio 100, which makes a hard step. An interpolation between that pair
    // would divide by 100 - 100 = 0.
    const std::uint8_t ratios[] = {50, 100, 100, 200};
    const RGBA colours[] = {rgba(0, 0, 0, 0), rgba(100, 200, 50, 255), rgba(9, 9, 9, 9), rgba(255, 0, 0, 255)};
    for (int i = 0; i < 4; ++i) {
        style.gradients[i].ratio = ratios[i];
        style.gradients[i].color = colours[i];
    }
    // Alpha at 75 lies halfway from 0 to 255: 0 + 0.5 + 127.5 = 128. At 150 the pair is (9, 9, 9,
    // 9) and (255, 0, 0, 255): red is 9 + 0.5 + 123 = 132.5, cut to 132, and green is 9 + 0.5 -
    // 4.5 = 5.
    const struct
    {
        int ratio;
        RGBA expected;
    } cases[] = {
        {0, colours[0]},    // below the first ratio
        {50, colours[0]},
        {75, rgba(50, 100, 25, 128)}, // t = 0.5: a + 0.5 + t (b - a), truncated
        {100, colours[1]},  // equal neighbours: the lower record
        {150, rgba(132, 5, 5, 132)}, // from the upper of the two records at 100
        {201, colours[3]},  // above the last
        {255, colours[3]},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sameColor(style.sampleGradient(c.ratio), c.expected)) << "ratio " << c.ratio;
    // A single record has no neighbour to interpolate with, so its colour is returned even for
    // 255, far above its ratio of 50.
    style.gradients.resize(1);
    EXPECT_TRUE(sameColor(style.sampleGradient(255), colours[0]));
}

TEST_F(StyleTest, LineStylesByTagVersion)
{
    LineStyleRecord record;
    record.width = 30;
    record.r = 1;
    record.g = 2;
    record.b = 3;
    record.a = 4;
    LineStyle old = readLine(record, 22);
    // Widths are stored in twips, 20 to the pixel: 30 / 20 = 1.5.
    EXPECT_FLOAT_EQ(old.width, 1.5f);
    EXPECT_TRUE(sameColor(old.color, rgba(1, 2, 3, 255)));
    EXPECT_TRUE(sameColor(readLine(record, 32).color, rgba(1, 2, 3, 4)));

    record.startCap = 1;
    record.endCap = 2;
    record.join = 2;
    // The limit is expected back as the raw 16-bit number, without conversion to a fraction.
    record.miterLimit = 0x0380;
    record.noHScale = true;
    record.pixelHinting = true;
    record.noClose = true;
    LineStyle mitered = readLine(record, 83);
    EXPECT_EQ(mitered.startCap, 1);
    EXPECT_EQ(mitered.endCap, 2);
    EXPECT_EQ(mitered.join, 2);
    EXPECT_EQ(mitered.miterLimit, 0x0380);
    EXPECT_TRUE(mitered.noHScale && mitered.pixelHinting && mitered.noClose);
    // Only one of the two scale flags was set, so flags read from swapped bits would show here.
    EXPECT_FALSE(mitered.noVScale || mitered.hasFill);
    EXPECT_TRUE(sameColor(mitered.color, rgba(1, 2, 3, 4)));

    // A round join has no miter field; a fill replaces the colour, which
    // stays white.
    record.join = 1;
    record.hasFill = true;
    record.fill.r = 50;
    record.fill.a = 60;
    LineStyle filled = readLine(record, 83);
    // The record still holds 0x0380 from the mitered case; 0 shows that the reader did not look
    // for the field under a round join.
    EXPECT_EQ(filled.miterLimit, 0);
    EXPECT_TRUE(filled.hasFill);
    EXPECT_TRUE(sameColor(filled.fill.color, rgba(50, 0, 0, 60)));
    EXPECT_TRUE(sameColor(filled.color, rgba(255, 255, 255, 255)));
}

TEST_F(StyleTest, SetLerpInterpolatesAndDropsTheGradientBitmap)
{
    FillStyle a;
    FillStyle b;
    a.type = b.type = 0x10;
    a.gradients.resize(2);
    b.gradients.resize(2);
    a.gradients[1].ratio = 100;
    b.gradients[1].ratio = 201;
    a.gradients[1].color = rgba(0, 0, 0, 0);
    b.gradients[1].color = rgba(255, 100, 10, 255);
    a.color = rgba(0, 0, 0, 255);
    b.color = rgba(200, 0, 0, 255);
    a.gradientMatrix.m[0][2] = 0.0f;
    b.gradientMatrix.m[0][2] = 10.0f;
    // Only `a` gets a bitmap character. It cannot be interpolated, so the result has to take it
    // over from the first style.
    vantle::BitmapInfo* pixels = new vantle::BitmapInfo(1, 1);
    a.bitmapCharacter = new vantle::BitmapCharacterDef(session.player.get(), pixels);

    FillStyle mid;
    // The target has as many records as `a` and `b` before the call; the test covers equal counts
    // only.
    mid.gradients.resize(2);
    // Both the target and `a` hold a bitmap, so the null after setLerp shows that the old one was
    // dropped and that the one of `a` was not copied.
    mid.gradientBitmap = a.gradientBitmap = new vantle::BitmapInfo(1, 1);
    mid.setLerp(a, b, 0.5f);
    EXPECT_EQ(mid.type, 0x10);
    EXPECT_TRUE(sameColor(mid.color, rgba(100, 0, 0, 255)));
    EXPECT_EQ(mid.gradients[1].ratio, 151); // 100 + 0.5 + 50.5
    // Red is 0 + 0.5 + 127.5 = 128; green is 50.5 and blue 5.5, both cut to whole numbers.
    EXPECT_TRUE(sameColor(mid.gradients[1].color, rgba(128, 50, 5, 128)));
    EXPECT_FLOAT_EQ(mid.gradientMatrix.m[0][2], 5.0f);
    // The old bitmap would show the old records; with none set, the next apply builds one from the
    // interpolated records.
    EXPECT_FALSE(mid.gradientBitmap);
    EXPECT_EQ(mid.bitmapCharacter.get(), a.bitmapCharacter.get());
}

} // namespace
