// Filter lists read from movie bytes, and the software blur the glyph cache
// runs on one-byte images.
#include "support/BytesStream.h"
#include "support/CapturingHost.h"
#include "support/FilterListBuilder.h"

#include "vantle/display/Effect.h"
#include "vantle/render/applyFilter.h"
#include "vantle/render/readFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace vantle_test {
namespace {

using vantle::FilterRecord;

// Four different bytes, handed to the builder in RGBA order, so a swapped or repeated channel
// shows up in the packed value 0x44112233.
const std::uint8_t kColor[4] = {0x11, 0x22, 0x33, 0x44};

// Reads bytes into a fresh effect; the stream's position after the list is
// kept for the test.
struct Read
{
    // Reads in the body, once both the stream and the effect exist. The position is sampled
    // straight after the call, so a test can compare it with the length of the list it built.
    explicit Read(Bytes bytes)
        : in(std::move(bytes))
    {
        vantle::readFilters(&in.stream, &effect);
        position = in.stream.getPosition();
    }
    BytesStream in;
    vantle::Effect effect;
    int position = 0;
};

// Takes an index in floats, while getFloat takes a byte offset, hence the factor of 4: index 6 is
// read 24 bytes past COLOR_MATRIX_VALUES.
float matrixValue(const FilterRecord& record, int index)
{
    return record.getFloat(FilterRecord::COLOR_MATRIX_VALUES + 4 * index);
}

// Each list ends with a kept kind. If a skipped body were measured wrongly, the next kind would be
// read from the wrong byte, and the types, the count or the final position would differ.
TEST(ReadFiltersTest, KeepsTheFourKeptKindsDecodedAndSkipsTheOthersByLength)
{
    PlayerSession session;
    const struct
    {
        const char* what;
        Bytes bytes;
        std::vector<std::uint32_t> kinds;
    } cases[] = {
        {"bevel then blur", FilterListBuilder().bevel().blur(2, 3, 1).bytes(), {1}},
        {"gradient glow of 3 colours", FilterListBuilder().gradient(4, 3).blur(1, 1, 1).bytes(), {1}},
        {"gradient bevel of 3 colours", FilterListBuilder().gradient(7, 3).blur(1, 1, 1).bytes(), {1}},
        {"gradient of no colours", FilterListBuilder().gradient(4, 0).glow(kColor, 1, 1, 1, 0).bytes(), {2}},
        {"convolution 3 x 2", FilterListBuilder().convolution(3, 2).dropShadow(kColor, 1, 1, 0, 0, 1, 0).bytes(), {0}},
        {"unknown kinds have no body", FilterListBuilder().kind(9).kind(200).blur(1, 1, 1).bytes(), {1}},
        {"every kept kind in order",
            FilterListBuilder().dropShadow(kColor, 1, 1, 0, 0, 1, 0).blur(1, 1, 1).glow(kColor, 1, 1, 1, 0).bytes(),
            {0, 1, 2}},
    };
    for (const auto& c : cases) {
        Read read(c.bytes);
        // Must hold before the records are indexed below. Being an ASSERT, a failure also leaves
        // the whole test, so later cases do not run.
        ASSERT_EQ(read.effect.filters.size(), std::int32_t(c.kinds.size())) << c.what;
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(read.effect.filters[std::int32_t(i)].type, c.kinds[i]) << c.what;
        // The stream stands right after the list: every byte consumed.
        EXPECT_EQ(read.position, int(c.bytes.size())) << c.what;
        EXPECT_FALSE(read.in.stream.isOverrun()) << c.what;
    }
    // One session serves all the cases, so this single check shows that neither a skipped kind nor
    // an unknown one is reported as an error.
    EXPECT_TRUE(session.host.errors().empty());
}

TEST(ReadFiltersTest, DecodesFieldsWithTheirFixedPointAndByteOrder)
{
    PlayerSession session;
    // Inner shadow, composite source, 3 passes.
    const std::uint8_t shadowFlags = 0x80 | 0x20 | 3;
    // The flags byte is 0xA3: 0x80 sets inner, 0x40 is clear so knockout stays 0, 0x20 sets
    // composite and the low bits give 3 passes. The numbers are exact in fixed point and in float,
    // so they are compared without a tolerance.
    Read shadow(FilterListBuilder().dropShadow(kColor, 2.5, -1.25, 0.5, 4, 1.5, shadowFlags).bytes());
    ASSERT_EQ(shadow.effect.filters.size(), 1);
    const FilterRecord& s = shadow.effect.filters[0];
    // RGBA 11 22 33 44 is kept as the bytes of 0x44112233: 33 22 11 44.
    EXPECT_EQ(s.bytes[0], 0x33);
    EXPECT_EQ(s.bytes[1], 0x22);
    EXPECT_EQ(s.bytes[2], 0x11);
    EXPECT_EQ(s.bytes[3], 0x44);
    EXPECT_EQ(s.getFloat(FilterRecord::BLUR_X), 2.5f);
    EXPECT_EQ(s.getFloat(FilterRecord::BLUR_Y), -1.25f);
    EXPECT_EQ(s.getFloat(FilterRecord::SHADOW_ANGLE), 0.5f);
    EXPECT_EQ(s.getFloat(FilterRecord::SHADOW_DISTANCE), 4.0f);
    EXPECT_EQ(s.getFloat(FilterRecord::SHADOW_STRENGTH), 1.5f);
    EXPECT_EQ(s.bytes[FilterRecord::SHADOW_INNER], 1);
    EXPECT_EQ(s.bytes[FilterRecord::SHADOW_KNOCKOUT], 0);
    EXPECT_EQ(s.bytes[FilterRecord::SHADOW_COMPOSITE], 1);
    EXPECT_EQ(s.get<std::int32_t>(FilterRecord::SHADOW_PASSES), 3);

    // FIXED 16.16 keeps its fraction bits; FIXED8 8.8 is signed.
    Read blur(FilterListBuilder().blur(1.0 / 65536.0, 100.75, 31).bytes());
    ASSERT_EQ(blur.effect.filters.size(), 1);
    // The smallest 16.16 step, a raw value of 1. Any rounding or early cast to an integer would
    // turn it into 0.
    EXPECT_EQ(blur.effect.filters[0].getFloat(FilterRecord::BLUR_X), 1.0f / 65536.0f);
    EXPECT_EQ(blur.effect.filters[0].getFloat(FilterRecord::BLUR_Y), 100.75f);
    EXPECT_EQ(blur.effect.filters[0].get<std::int32_t>(FilterRecord::BLUR_QUALITY), 31);

    // A glow keeps its own passes; the shared passes field says 1.
    Read glow(FilterListBuilder().glow(kColor, 6, 7, -0.5, 0x40 | 5).bytes());
    ASSERT_EQ(glow.effect.filters.size(), 1);
    const FilterRecord& g = glow.effect.filters[0];
    // The same four colour bytes read as one little-endian word, where 33 22 11 44 gives
    // 0x44112233.
    EXPECT_EQ(g.get<std::uint32_t>(FilterRecord::COLOR), 0x44112233u);
    EXPECT_EQ(g.getFloat(FilterRecord::BLUR_X), 6.0f);
    EXPECT_EQ(g.getFloat(FilterRecord::BLUR_Y), 7.0f);
    // In signed 8.8 the raw value is 0xFF80, or -128 / 256. Read as unsigned it would come out as
    // 255.5.
    EXPECT_EQ(g.getFloat(FilterRecord::GLOW_STRENGTH), -0.5f);
    EXPECT_EQ(g.bytes[FilterRecord::GLOW_INNER], 0);
    EXPECT_EQ(g.bytes[FilterRecord::GLOW_KNOCKOUT], 1);
    EXPECT_EQ(g.get<std::int32_t>(FilterRecord::GLOW_PASSES), 5);
    EXPECT_EQ(g.get<std::int32_t>(FilterRecord::BLUR_QUALITY), 1);
}

// The movie holds four rows of five floats, the fifth being the row's offset. The record holds the
// sixteen multipliers by column and the four offsets in a block of their own, so the reader has to
// transpose and split.
TEST(ReadFiltersTest, ColourMatrixIsStoredColumnByColumnWithOffsetsOver256)
{
    PlayerSession session;
    // Row r, column c holds 10 r + c; the offsets (column 4) are 255, 1, -256, 0.
    float values[20];
    const float offsets[4] = {255.0f, 1.0f, -256.0f, 0.0f};
    // Encoding row and column in the value makes a missed transpose visible: row 2, column 1 is
    // values[11] = 21 and must come back at index 4 * 1 + 2 = 6.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            values[5 * r + c] = float(10 * r + c);
        values[5 * r + 4] = offsets[r];
    }
    Read read(FilterListBuilder().colorMatrix(values).bytes());
    ASSERT_EQ(read.effect.filters.size(), 1);
    const FilterRecord& m = read.effect.filters[0];
    EXPECT_EQ(m.type, 6u);
    // The first four multiply the source red for output red, green, blue, alpha.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(matrixValue(m, 4 * column + row), float(10 * row + column)) << row << " " << column;
    // 255 / 256, not 1: the divisor is 256. The quotient is exact in a float, so plain equality
    // works.
    EXPECT_EQ(m.getFloat(FilterRecord::COLOR_MATRIX_OFFSETS), 0.99609375f);
    EXPECT_EQ(m.getFloat(FilterRecord::COLOR_MATRIX_OFFSETS + 4), 1.0f / 256.0f);
    EXPECT_EQ(m.getFloat(FilterRecord::COLOR_MATRIX_OFFSETS + 8), -1.0f);
}

// The same effect is read into twice, because the second read has to release what the first one
// allocated.
TEST(ReadFiltersTest, OwnedStorageIsSizedToTheCountAndFreedByAnEmptyList)
{
    PlayerSession session;
    BytesStream three(FilterListBuilder().blur(1, 1, 1).bevel().blur(2, 2, 1).bytes());
    vantle::Effect effect;
    vantle::readFilters(&three.stream, &effect);
    // Three entries are announced and the bevel is dropped, so two records stand in room for
    // three: capacity follows the count byte, size follows what was kept.
    EXPECT_EQ(effect.filters.size(), 2);
    EXPECT_EQ(effect.filters.capacity(), 3);

    // The byte after the zero count does not belong to the list. The position of 1 checked below
    // proves it was not consumed.
    BytesStream none(Bytes{0, 0xEE});
    vantle::readFilters(&none.stream, &effect);
    EXPECT_EQ(effect.filters.size(), 0);
    EXPECT_EQ(effect.filters.capacity(), 0);
    EXPECT_EQ(effect.filters.data(), nullptr);
    EXPECT_EQ(none.stream.getPosition(), 1);
}

// A list placed over a buffer it does not own keeps that buffer and its capacity whatever is read,
// in contrast to owned storage, which an empty list releases.
TEST(ReadFiltersTest, ForeignStorageIsNeverGrownNorFreed)
{
    PlayerSession session;
    alignas(FilterRecord) unsigned char storage[2 * sizeof(FilterRecord)];
    auto* records = reinterpret_cast<FilterRecord*>(storage);
    {
        // The inner scope ends the effect while the buffer and the session are still alive, so its
        // destructor runs against valid storage.
        vantle::Effect effect;
        // The list lives over the owner's buffer for two records.
        new (&effect.filters) vantle::array<FilterRecord>(records, 2);
        BytesStream empty(Bytes{0});
        vantle::readFilters(&empty.stream, &effect);
        // An empty list resets only the size here; the pointer and the capacity of two stay for
        // the next read.
        EXPECT_EQ(effect.filters.data(), records);
        EXPECT_EQ(effect.filters.capacity(), 2);

        BytesStream three(FilterListBuilder().blur(1, 1, 1).blur(2, 2, 1).blur(3, 3, 1).bytes());
        vantle::readFilters(&three.stream, &effect);
        ASSERT_EQ(effect.filters.size(), 2);
        EXPECT_EQ(effect.filters.data(), records);
        EXPECT_EQ(effect.filters.capacity(), 2);
        EXPECT_EQ(records[1].getFloat(FilterRecord::BLUR_X), 2.0f);
        // The third is refused, and the list still ends where it should.
        EXPECT_EQ(session.host.errors().size(), 1u);
        // The refused record's body is still read past, so whatever follows the list in the stream
        // would be found at the right place.
        EXPECT_EQ(three.stream.getPosition(), int(three.bytes.size()));
    }
    // The effect's end did not free the buffer (the sanitizer would say so).
}

// A list that ends early keeps the records completed before the break, drops the one that was cut
// and reports once.
TEST(ReadFiltersTest, TruncatedListsKeepWhatWasReadAndSayWhy)
{
    const Bytes whole = FilterListBuilder().blur(1, 1, 1).glow(kColor, 2, 2, 1, 0).bytes();
    const struct
    {
        const char* what;
        Bytes bytes;
        int kept;
    } cases[] = {
        {"no count", Bytes{}, 0},
        {"count without entries", Bytes{3}, 0},
        {"second body cut", Bytes(whole.begin(), whole.end() - 1), 1},
        {"convolution claiming 255 x 255 values", FilterListBuilder().blur(1, 1, 1).kind(5).bytes(), 1},
    };
    for (const auto& c : cases) {
        // A new session for each case starts the error count at zero, so exactly one message can
        // be expected every time.
        PlayerSession session;
        Bytes bytes = c.bytes;
        // The case is picked by the start of its label, so renaming the label would lose these
        // bytes. The two size bytes claim 255 * 255 = 65025 values and only 40 bytes follow; the
        // blur read before it must survive.
        if (std::string(c.what).rfind("convolution", 0) == 0) {
            bytes.push_back(255);
            bytes.push_back(255);
            bytes.resize(bytes.size() + 40, 0);
        }
        Read read(bytes);
        EXPECT_EQ(read.effect.filters.size(), c.kept) << c.what;
        EXPECT_EQ(session.host.errors().size(), 1u) << c.what;
    }
}

// One-byte images made in code, with a margin around the window so that a
// pass that writes outside it is seen.
struct Image
{
    // A 5 x 9 image with margin 2 gets a pitch of 9 and 13 rows, 117 bytes in all. The window
    // starts as 0xEE too, so a test that needs known pixels has to set them first.
    Image(int width, int height, int margin = 2)
        : width(width)
        , height(height)
        , margin(margin)
        , pitch(width + 2 * margin)
        , bytes(std::size_t(pitch) * std::size_t(height + 2 * margin), 0xEE)
    {
    }
    // The view borrows the buffer, so the image must outlive any job that uses it. Its data
    // pointer is the start of the whole buffer, not of the window, which lets tests tell by
    // bytes.data() which image a view points into.
    vantle::ImageView view()
    {
        return vantle::ImageView{bytes.data(), margin, margin, width, height, pitch, 1};
    }
    // Coordinates are relative to the window and are not checked. In a 5 x 9 image with margin 2,
    // at(2, 4) is byte 6 * 9 + 4 = 58.
    std::uint8_t& at(int x, int y) { return bytes[std::size_t((y + margin) * pitch + x + margin)]; }
    // Writes the window alone; the margin has to keep its 0xEE for marginUntouched to mean
    // anything.
    void fill(std::uint8_t value)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                at(x, y) = value;
    }
    bool marginUntouched() const
    {
        for (int y = 0; y < height + 2 * margin; ++y)
            for (int x = 0; x < pitch; ++x) {
                const bool inside = x >= margin && x < margin + width && y >= margin && y < margin + height;
                if (!inside && bytes[std::size_t(y * pitch + x)] != 0xEE)
                    return false;
            }
        return true;
    }
    // The order matters: bytes is sized from the member pitch, so pitch has to be declared, and
    // thus initialised, before it.
    int width, height, margin, pitch;
    std::vector<std::uint8_t> bytes;
};

TEST(SoftwareBlurTest, KernelIsAGaussianOfHalfTheRadiusSummingToOne)
{
    for (int radius : {1, 2, 3, 8, 127}) {
        // The caller provides the room: one weight for the centre and radius weights on each side,
        // 255 for radius 127.
        std::vector<float> weights(std::size_t(2 * radius + 1));
        vantle::makeGaussianKernel(weights.data(), radius);
        double sum = 0.0;
        for (float w : weights)
            sum += w;
        EXPECT_NEAR(sum, 1.0, 1e-5) << radius;
        // Symmetric, highest at the centre, and in the ratio of exp(-i² / (2 (r / 2)²)).
        EXPECT_EQ(weights.front(), weights.back()) << radius;
        const float sigma = float(radius) * 0.5f;
        // Compares the centre with its neighbour, so the normalising factor cancels out. For
        // radius 2 sigma is 1 and the ratio is exp(-0.5), about 0.607.
        EXPECT_NEAR(weights[std::size_t(radius + 1)] / weights[std::size_t(radius)],
            std::exp(-1.0f / (2.0f * sigma * sigma)), 1e-5f)
            << radius;
    }
}

TEST(SoftwareBlurTest, VerticalOnlyBlurLeavesItsResultInTheDestinationView)
{
    Image source(5, 9), destination(5, 9);
    source.fill(0);
    // Row 4 of 9 with radius 3 spreads over rows 1 to 7, so no tap is lost at an edge and the
    // whole kernel can be compared.
    source.at(2, 4) = 200;
    const FilterRecord blur = FilterRecord::blur(0.0f, 3.0f);
    vantle::FilterJob job{&blur, source.view(), destination.view()};
    vantle::applyFilter(job);
    EXPECT_EQ(job.destination.data, destination.bytes.data());
    float weights[7];
    vantle::makeGaussianKernel(weights, 3);
    // Only the column of the lit pixel changed, spread along y by the kernel.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 5; ++x) {
            const int dy = y - 4;
            // The cast to int truncates just as the blur does; rounding here would give values one
            // too high for some rows.
            const int expected = x == 2 && dy >= -3 && dy <= 3 ? int(200.0f * weights[dy + 3]) : 0;
            EXPECT_EQ(destination.at(x, y), expected) << x << " " << y;
        }
    EXPECT_TRUE(destination.marginUntouched());
}

// One pass goes from source to destination. A second pass writes back into the source's memory,
// and the job's destination view is turned to it. With no pass to run, the view also ends on the
// source, unchanged. Callers therefore have to read the result through job.destination. Zero,
// negative and NaN sizes all mean no pass.
TEST(SoftwareBlurTest, PassesRunByTheSizesAndTheResultEndsInTheDestinationView)
{
    const struct
    {
        float x, y;
        bool inSource; // where the destination view points afterwards
        bool changed;
    } cases[] = {
        {2.0f, 0.0f, false, true},
        {0.0f, 2.0f, false, true},
        {2.0f, 2.0f, true, true},
        {0.0f, 0.0f, true, false},
        {-4.0f, std::nanf(""), true, false},
    };
    for (const auto& c : cases) {
        // New images for every case, since a two-pass blur overwrites its source.
        Image source(8, 8), destination(8, 8);
        source.fill(0);
        source.at(4, 4) = 255;
        const FilterRecord blur = FilterRecord::blur(c.x, c.y);
        vantle::FilterJob job{&blur, source.view(), destination.view()};
        vantle::applyFilter(job);
        Image& result = c.inSource ? source : destination;
        EXPECT_EQ(job.destination.data, result.bytes.data()) << c.x << " " << c.y;
        // Any blur spreads the single lit pixel and lowers its centre below 255, so a value still
        // at 255 means that no pass ran.
        EXPECT_EQ(result.at(4, 4) != 255, c.changed) << c.x << " " << c.y;
        EXPECT_TRUE(source.marginUntouched() && destination.marginUntouched());
    }
}

TEST(SoftwareBlurTest, EdgeTapsAreSkippedWithoutRenormalisingAndSumsTruncate)
{
    // One pixel wide: a horizontal radius-2 blur keeps only the centre tap.
    Image narrow(1, 3), out(1, 3);
    narrow.at(0, 0) = 255;
    narrow.at(0, 1) = 100;
    narrow.at(0, 2) = 7;
    const FilterRecord blur = FilterRecord::blur(2.0f, 0.0f);
    vantle::FilterJob job{&blur, narrow.view(), out.view()};
    vantle::blurHorizontal(job);
    float weights[5];
    vantle::makeGaussianKernel(weights, 2);
    // The centre weight for radius 2 is about 0.4026, so 255, 100 and 7 become 102, 40 and 2. The
    // last would be 3 if sums were rounded.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(out.at(0, y), std::uint8_t(float(narrow.at(0, y)) * weights[2])) << y;

    // A flat row fades at its ends: the first pixel misses two taps.
    Image flat(6, 1), faded(6, 1);
    flat.fill(200);
    vantle::FilterJob row{&blur, flat.view(), faded.view()};
    vantle::blurHorizontal(row);
    // Only the centre and the two taps to the right lie in the row. Their weights add up to about
    // 0.701, which gives 140 instead of 200.
    EXPECT_EQ(faded.at(0, 0), std::uint8_t(200.0f * weights[2] + 200.0f * weights[3] + 200.0f * weights[4]));
    EXPECT_LT(faded.at(0, 0), faded.at(2, 0));
    // Pixel 2 has all five taps inside the row. The float sum may fall just short of 200 and be
    // truncated, so 199 is accepted.
    EXPECT_GE(faded.at(2, 0), 199);
}

TEST(SoftwareBlurTest, HugeRadiiAreClampedAndMismatchedViewsAreRefused)
{
    PlayerSession session;
    Image source(300, 1), destination(300, 1);
    source.fill(100);
    const FilterRecord huge = FilterRecord::blur(1e9f, 0.0f);
    vantle::FilterJob job{&huge, source.view(), destination.view()};
    vantle::blurHorizontal(job);
    // Radius 127: the middle pixel sees every tap of the kernel.
    EXPECT_GE(destination.at(150, 0), 99);
    EXPECT_TRUE(destination.marginUntouched());
    // Clamping a radius is silent, unlike the size mismatch below, which is reported once.
    EXPECT_TRUE(session.host.errors().empty());

    Image small(4, 4), other(5, 4);
    small.fill(9);
    const FilterRecord blur = FilterRecord::blur(1.0f, 1.0f);
    vantle::FilterJob mismatched{&blur, small.view(), other.view()};
    vantle::applyFilter(mismatched);
    // After a refusal the destination view is turned to the source, so a caller reading through
    // the job still finds an image of the source's size.
    EXPECT_EQ(mismatched.destination.data, small.bytes.data());
    EXPECT_TRUE(other.marginUntouched());
    // The window was never filled, so its 0xEE shows that no pixel was written; marginUntouched
    // looks only outside the window.
    EXPECT_EQ(other.at(0, 0), 0xEE);
    EXPECT_EQ(session.host.errors().size(), 1u);
}

TEST(SoftwareBlurTest, CopyViewCopiesTheWindowRowsWithEachPitch)
{
    // Different margins give pitches of 5 and 11, so a copy that used one pitch for both sides
    // would misplace the second row.
    Image source(3, 2, 1), destination(3, 2, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.at(x, y) = std::uint8_t(10 * y + x);
    vantle::copyView(source.view(), destination.view());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(destination.at(x, y), 10 * y + x);
    EXPECT_TRUE(destination.marginUntouched());

    // Two-byte pixels copy width x 2 bytes a row.
    std::vector<std::uint8_t> a = {1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0};
    std::vector<std::uint8_t> b(12, 0);
    // The window's x origin counts bytes, not pixels: with an origin of 2 and two-byte pixels, the
    // first row lands at byte 2 of the target, and the second at 6 + 2 = 8.
    vantle::copyView(vantle::ImageView{a.data(), 0, 0, 2, 2, 6, 2}, vantle::ImageView{b.data(), 2, 0, 2, 2, 6, 2});
    EXPECT_EQ(b, (std::vector<std::uint8_t>{0, 0, 1, 2, 3, 4, 0, 0, 5, 6, 7, 8}));
}

} // namespace
} // namespace vantle_test
