/*
 * Tests the JPEG encoder and decoder and the run-length decoders for TGA and BMP data. The JPEG
 * tests make their own input: encoded() feeds a gradient row by row to the encoder and returns the
 * bytes written, which the decoder then reads back, so an encoder failure shows in the decoder
 * tests too. The run-length tests are tables of input codes and the exact buffer expected from
 * them.
 */
#include "zanith/io/IWriteFile.h"
#include "zanith/video/image/SJPEGDecoder.h"
#include "zanith/video/image/imageRunLength.h"

#include "ImageTestFiles.h"
#include "RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zanith;

namespace {

// Source of the rows for encodeJPEG(). row() is static because it is passed as a plain function
// pointer; the encoder hands the Gradient back through context. Red is 8 * x and green 8 * y, cut
// to a byte, so at width 64 the ramp starts again at x = 32.
struct Gradient
{
    std::uint32_t width;
    static bool row(void* context, std::uint32_t y, std::uint8_t* out)
    {
        const auto* g = static_cast<const Gradient*>(context);
        for (std::uint32_t x = 0; x < g->width; ++x) {
            out[3 * x] = static_cast<std::uint8_t>(x * 8);
            out[3 * x + 1] = static_cast<std::uint8_t>(y * 8);
            out[3 * x + 2] = 128;
        }
        return true;
    }
};

// Uses EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
// functions. The vector is returned by value, as the file goes away here.
std::vector<std::uint8_t> encoded(std::uint32_t width, std::uint32_t height, int quality)
{
    boost::intrusive_ptr<imagetest::VectorWriteFile> file(new imagetest::VectorWriteFile());
    Gradient g{width};
    EXPECT_TRUE(video::encodeJPEG(file.get(), width, height, quality, Gradient::row, &g));
    return file->bytes;
}

} // namespace

TEST(JPEGCodec, EncodesAndDecodesRows)
{
    const std::vector<std::uint8_t> bytes = encoded(32, 16, 95);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    // Two bytes of start marker, two of segment marker and two of segment length come before the
    // JFIF identifier, hence offset 6.
    EXPECT_EQ(std::memcmp(bytes.data() + 6, "JFIF", 4), 0);

    video::SJPEGDecoder decoder(bytes.data(), bytes.size());
    ASSERT_TRUE(decoder.isValid());
    EXPECT_EQ(decoder.getInfo().image_width, 32u);
    EXPECT_EQ(decoder.getInfo().image_height, 16u);
    EXPECT_EQ(decoder.getInfo().num_components, 3);
    std::vector<std::uint8_t> pixels(32 * 3 * 16);
    // The decoder takes a table of row pointers; a row is 32 * 3 = 96 bytes.
    std::vector<std::uint8_t*> rows;
    for (int y = 0; y < 16; ++y)
        rows.push_back(pixels.data() + y * 96);
    ASSERT_TRUE(decoder.decode(rows.data(), 16, 96));
    // Close to the gradient written.
    EXPECT_NEAR(pixels[3 * 20], 160, 8);
    // Row 10 has green 10 * 8 = 80. JPEG is lossy, so the values are compared with a tolerance of
    // 8.
    EXPECT_NEAR(pixels[10 * 96 + 1], 80, 8);
    EXPECT_NEAR(pixels[5 * 96 + 2], 128, 8);
}

TEST(JPEGCodec, FailuresEndTheOperationNotTheProgram)
{
    const std::vector<std::uint8_t> bytes = encoded(64, 64, 0);

    // A write that fails part way through is an error of the write.
    for (std::size_t limit : {std::size_t(0), std::size_t(100), bytes.size() - 1}) {
        // The limits make the write fail at the very start, after 100 bytes, and at the last byte.
        test::RecordingLogger logger;
        boost::intrusive_ptr<imagetest::VectorWriteFile> file(new imagetest::VectorWriteFile());
        file->capacity = limit;
        Gradient g{64};
        EXPECT_FALSE(video::encodeJPEG(file.get(), 64, 64, 0, Gradient::row, &g)) << limit;
        ASSERT_FALSE(logger.lines.empty());
        // rfind() with position 0 can match only at the start, so a result of 0 means that the
        // line begins with this text.
        EXPECT_EQ(logger.lines.back().first.rfind("JPEG FATAL ERROR", 0), 0u);
    }

    // Not a JPEG: logged, invalid.
    {
        test::RecordingLogger logger;
        const std::uint8_t junk[16] = {0x12, 0x34};
        video::SJPEGDecoder decoder(junk, sizeof junk);
        EXPECT_FALSE(decoder.isValid());
        ASSERT_FALSE(logger.lines.empty());
        EXPECT_EQ(logger.lines[0].second, 3);
    }

    // Truncated: decodes up to where its data ends.
    {
        test::RecordingLogger logger;
        // Looks for 0xFF 0xDA, the start of scan marker, beginning after the two-byte start
        // marker. Cutting half way between it and the end keeps the headers whole and loses only
        // pixel data.
        std::size_t scan = 2;
        while (scan + 1 < bytes.size() && !(bytes[scan] == 0xFF && bytes[scan + 1] == 0xDA))
            ++scan;
        video::SJPEGDecoder decoder(bytes.data(), scan + (bytes.size() - scan) / 2);
        ASSERT_TRUE(decoder.isValid());
        std::vector<std::uint8_t> pixels(64 * 3 * 64);
        std::vector<std::uint8_t*> rows;
        for (int y = 0; y < 64; ++y)
            rows.push_back(pixels.data() + y * 192);
        EXPECT_TRUE(decoder.decode(rows.data(), 64, 192));
        // Pixel 8 of the first row, red 8 * 8 = 64, lies well before the cut.
        EXPECT_NEAR(pixels[3 * 8], 64, 8);
    }

    // Rows too few or too short for the output: refused before any row is written.
    {
        test::RecordingLogger logger;
        video::SJPEGDecoder decoder(bytes.data(), bytes.size());
        std::vector<std::uint8_t> pixels(64 * 3 * 64);
        // All 64 pointers may name the same row, since neither call is expected to write.
        std::vector<std::uint8_t*> rows(64, pixels.data());
        EXPECT_FALSE(decoder.decode(rows.data(), 63, 192));
        video::SJPEGDecoder again(bytes.data(), bytes.size());
        EXPECT_FALSE(again.decode(rows.data(), 64, 191));
    }
}

// A packet's low seven bits plus one give its pixel count, and the top bit marks a run of one
// repeated pixel. Pixels here have 2 bytes.
TEST(ImageRunLength, TGAPacketsStopAtTheEndOfEitherSide)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> in;
        std::size_t outSize;
        std::vector<std::uint8_t> expected;
    };
    // In the fourth case 0x03 announces four pixels, 8 bytes, but three follow: one whole pixel is
    // copied and the odd byte is dropped.
    const Case cases[] = {
        {"raw then run", {0x01, 1, 2, 3, 4, 0x81, 9, 8}, 8, {1, 2, 3, 4, 9, 8, 9, 8}},
        {"0x80 repeats once", {0x80, 7, 7}, 4, {7, 7, 0, 0}},
        {"0xFF repeats 128 times, cut at the end", {0xFF, 5, 6}, 6, {5, 6, 5, 6, 5, 6}},
        {"raw packet past the input", {0x03, 1, 2, 3}, 8, {1, 2, 0, 0, 0, 0, 0, 0}},
        {"run without its pixel", {0x85, 1}, 4, {0, 0, 0, 0}},
        {"raw packet past the output", {0x03, 1, 2, 3, 4, 5, 6, 7, 8}, 4, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(c.outSize, 0);
        const std::size_t written = video::decodeTGARunLength(c.in.data(), c.in.size(), out.data(), out.size(), 2);
        EXPECT_EQ(out, c.expected) << c.name;
        EXPECT_LE(written, c.outSize) << c.name;
    }
    std::vector<std::uint8_t> out(4);
    const std::vector<std::uint8_t> run = {0x83, 1, 2};
    // The run asks for 4 * 2 = 8 bytes; the result counts the 4 that fitted.
    EXPECT_EQ(video::decodeTGARunLength(run.data(), run.size(), out.data(), out.size(), 2), 4u);
}

TEST(ImageRunLength, BMPCodesOfEveryKind)
{
    struct Case
    {
        const char* name;
        std::uint32_t bits;
        // Bytes for each output row; an end of line code moves on to the next multiple of it.
        std::uint32_t stride;
        std::vector<std::uint8_t> in;
        std::vector<std::uint8_t> expected; // also the buffer size
    };
    // The delta case writes one pixel, then moves 2 right and 1 down: from byte 1 to byte 4 + 3 =
    // 7. In the cut run the delta leads to byte 5, so only three of its nine pixels fit.
    const Case cases[] = {
        {"rle8 run, end of line, absolute with pad, end", 8, 4,
         {3, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1, 9, 9},
         {7, 7, 7, 0, 1, 2, 3, 0}},
        {"rle8 delta skips", 8, 4, {1, 5, 0, 2, 2, 1, 1, 6}, {5, 0, 0, 0, 0, 0, 0, 6}},
        {"rle8 run past the buffer is cut", 8, 4, {0, 2, 1, 1, 9, 4}, {0, 0, 0, 0, 0, 4, 4, 4}},
        {"rle8 delta past the buffer", 8, 4, {0, 2, 0, 9, 1, 1}, {0, 0, 0, 0}},
        {"rle8 absolute longer than the input", 8, 4, {0, 4, 1, 2}, {0, 0, 0, 0}},
        {"rle4 run alternates nibbles", 4, 4, {5, 0xAB, 0, 1}, {0xAB, 0xAB, 0xA0, 0}},
        {"rle4 absolute with pad", 4, 4, {0, 3, 0x12, 0x30, 0, 0, 1, 0xC0}, {0x12, 0x30, 0, 0, 0xC0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Starts as zeros, so bytes that the codes skip show up as 0 in the expected buffer.
        std::vector<std::uint8_t> out(c.expected.size(), 0);
        video::decodeBMPRunLength(c.in.data(), c.in.size(), out.data(), out.size(), c.stride, c.bits);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}
