/*
 * Checks conversion from compressed formats through convert. ETC1 blocks are assembled bit by bit
 * so that each decoded pixel can be predicted, while PVRTC input is pseudo-random and its result
 * is compared with a direct call of core::decompressPVRTC. Formats or pitches that can't be
 * decoded must return false, log a fixed message and leave the destination as it was. Buffers are
 * filled with 0xCD or given extra bytes where a test has to notice writes outside the image.
 */
#include "RecordingLogger.h"

#include "zanith/core/decompressPVRTC.h"
#include "zanith/video/image/pixelFormatConvert.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using namespace zanith::video::pixel_format;
using Bytes = std::vector<std::uint8_t>;

namespace {

using Block = std::array<std::uint8_t, 8>;

// Individual mode: both sub-blocks share the 4-bit colour c, table t; pixel
// (x, y) takes index indexOf(x, y).
template <class IndexOf>
Block individualBlock(std::uint8_t c, std::uint8_t t, IndexOf indexOf)
{
    // Each pixel has a 2-bit index, split over this word: low bits in the lower 16 bits, high bits
    // in the upper 16.
    std::uint32_t indices = 0;
    for (std::uint32_t x = 0; x < 4; ++x)
        for (std::uint32_t y = 0; y < 4; ++y)
        {
            // Pixels are numbered down the columns. Pixel (1, 2) is bit 6, so an index of 2 there
            // sets only bit 16 + 6 = 22, and an index of 1 sets only bit 6.
            const std::uint32_t index = indexOf(x, y), bit = x * 4 + y;
            indices |= ((index >> 1) & 1) << (16 + bit) | (index & 1) << bit;
        }
    // One byte carries the 4-bit colour of both sub-blocks. It also happens to equal the widened
    // 8-bit colour: 0x8 gives 0x88.
    const std::uint8_t colour = std::uint8_t(c << 4 | c);
    // The fourth byte holds the table number twice, in bits 5 to 7 and 2 to 4. Its two lowest bits
    // stay 0, which selects individual mode and side-by-side sub-blocks. The index word follows
    // with its highest byte first.
    return {colour, colour, colour, std::uint8_t(t << 5 | t << 2), std::uint8_t(indices >> 24),
            std::uint8_t(indices >> 16), std::uint8_t(indices >> 8), std::uint8_t(indices)};
}

// Index 0 of table 0 adds 2, so the decoded colour is never the plain one: solidBlock(0x1) decodes
// to 0x11 + 2 = 0x13 in all three channels.
Block solidBlock(std::uint8_t c) { return individualBlock(c, 0, [](std::uint32_t, std::uint32_t) { return 0u; }); }

// Expects 3 bytes per pixel and a pitch in bytes, and does no range check, so the pixel must lie
// inside the buffer.
Bytes rgbAt(const Bytes& image, std::uint32_t pitch, std::uint32_t x, std::uint32_t y)
{
    return Bytes(image.begin() + y * pitch + x * 3, image.begin() + y * pitch + x * 3 + 3);
}

TEST(PixelDecompress, ETC1IndividualModeAppliesEachModifier)
{
    // Colour 0x88 with table 0; column x uses pixel index x.
    const Block block = individualBlock(0x8, 0, [](std::uint32_t x, std::uint32_t) { return x; });
    // 48 bytes of pixels and 8 more that must keep their 0xCD.
    Bytes out(4 * 4 * 3 + 8, 0xCD);
    test::RecordingLogger logger;
    ASSERT_TRUE(convert(EPF_COMPRESSED_RGB8_ETC, block.data(), 0, EPF_R8G8B8, out.data(), 0, 4, 4));
    // The indices are not in order of size: 0 and 1 add the small and the large modifier, 2 and 3
    // subtract them.
    const std::uint8_t expected[4] = {0x88 + 2, 0x88 + 8, 0x88 - 2, 0x88 - 8};
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(rgbAt(out, 12, x, y), Bytes(3, expected[x])) << x << "," << y;
    EXPECT_EQ(Bytes(out.end() - 8, out.end()), Bytes(8, 0xCD));
    EXPECT_TRUE(logger.lines.empty());
}

TEST(PixelDecompress, ETC1DifferentialModeWidensAndClamps)
{
    // Red 16 + 3, green 31 - 4, blue 1 - 1; table 1 above, table 0 below (flip bit).
    const Block block = {(16 << 3) | 3, (31 << 3) | 4, (1 << 3) | 7, 0x20 | 0x02 | 0x01, 0, 0, 0, 0};
    Bytes out(48, 0);
    // Each colour byte is a 5-bit base and a signed 3-bit difference, so 4 means -4 and 7 means
    // -1. The second sub-block gets 19, 27 and 0. Widening repeats the top bits: 16 becomes 16 * 8
    // + 4 = 132, and 27 becomes 27 * 8 + 6 = 222. All indices are 0, which adds 5 from table 1 and
    // 2 from table 0.
    ASSERT_TRUE(convert(EPF_COMPRESSED_RGB8_ETC, block.data(), 0, EPF_R8G8B8, out.data(), 0, 4, 4));
    for (std::uint32_t x = 0; x < 4; ++x)
    {
        // 132 + 5, 255 + 5 clamped, 8 + 5; then 156 + 2, 222 + 2, 0 + 2.
        EXPECT_EQ(rgbAt(out, 12, x, 0), (Bytes{137, 255, 13}));
        EXPECT_EQ(rgbAt(out, 12, x, 1), (Bytes{137, 255, 13}));
        EXPECT_EQ(rgbAt(out, 12, x, 2), (Bytes{158, 224, 2}));
        EXPECT_EQ(rgbAt(out, 12, x, 3), (Bytes{158, 224, 2}));
    }
    // Without the flip bit the second sub-block is the right half.
    const Block sideBySide = {(16 << 3) | 3, (31 << 3) | 4, (1 << 3) | 7, 0x20 | 0x02, 0, 0, 0, 0};
    ASSERT_TRUE(convert(EPF_COMPRESSED_RGB8_ETC, sideBySide.data(), 0, EPF_R8G8B8, out.data(), 0, 4, 4));
    // Pixel (1, 3) was in the lower half before and pixel (2, 0) in the upper one, so both show
    // that the split has changed direction.
    EXPECT_EQ(rgbAt(out, 12, 1, 3), (Bytes{137, 255, 13}));
    EXPECT_EQ(rgbAt(out, 12, 2, 0), (Bytes{158, 224, 2}));
}

// A 6 × 6 image is 2 × 2 blocks, a 2 × 2 image one block: only the pixels inside
// the image are written, also at a pitch wider than the rows.
TEST(PixelDecompress, ETC1EdgeBlocksWriteOnlyInteriorPixels)
{
    // Four solid blocks in row order: 0x1 and 0x3 above, 0x5 and 0x7 below.
    Bytes blocks;
    for (std::uint8_t c : {0x1, 0x3, 0x5, 0x7})
    {
        const Block b = solidBlock(c);
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    // Room for 8 pixels where the image has 6. A decoder that wrote whole blocks would colour
    // columns 6 and 7, and rows 6 and 7 would run into the 16 bytes at the end.
    const std::uint32_t pitch = 8 * 3;
    Bytes out(pitch * 6 + 16, 0xCD);
    ASSERT_TRUE(convert(EPF_COMPRESSED_RGB8_ETC, blocks.data(), 16, EPF_R8G8B8, out.data(), pitch, 6, 6));
    for (std::uint32_t y = 0; y < 6; ++y)
        for (std::uint32_t x = 0; x < 8; ++x)
        {
            // Multiplying by 17 doubles the hex digit, and 2 is the modifier. The lower right
            // block gives (3 + 4) * 17 + 2 = 121, or 0x79.
            const std::uint8_t colour = std::uint8_t(((x < 4 ? 0x1 : 0x3) + (y < 4 ? 0 : 4)) * 17 + 2);
            EXPECT_EQ(rgbAt(out, pitch, x, y), Bytes(3, x < 6 ? colour : 0xCD)) << x << "," << y;
        }
    EXPECT_EQ(Bytes(out.begin() + pitch * 6, out.end()), Bytes(16, 0xCD));

    // With tight rows of 6 bytes, writing four pixels per row would spill into the next row and,
    // in the last one, into the 8 extra bytes.
    Bytes small(2 * 2 * 3 + 8, 0xCD);
    ASSERT_TRUE(convert(EPF_COMPRESSED_RGB8_ETC, blocks.data(), 0, EPF_R8G8B8, small.data(), 0, 2, 2));
    EXPECT_EQ(Bytes(small.begin(), small.begin() + 12), Bytes(12, 0x11 + 2));
    EXPECT_EQ(Bytes(small.begin() + 12, small.end()), Bytes(8, 0xCD));
}

TEST(PixelDecompress, ETC1FlipAndOtherDestinations)
{
    // Two block rows: the first goes to the bottom four rows when flipped.
    const Block top = solidBlock(0x2), bottom = solidBlock(0x9);
    Bytes blocks(top.begin(), top.end());
    blocks.insert(blocks.end(), bottom.begin(), bottom.end());
    Bytes out(4 * 8 * 3, 0);
    ASSERT_TRUE(convert(EPF_COMPRESSED_RGB8_ETC, blocks.data(), 0, EPF_R8G8B8, out.data(), 0, 4, 8, true));
    // The first output row comes from the lower block and the last one from the upper block. Solid
    // colours can't show the row order within a block, only which block landed where.
    EXPECT_EQ(rgbAt(out, 12, 0, 0), Bytes(3, 0x99 + 2));
    EXPECT_EQ(rgbAt(out, 12, 3, 7), Bytes(3, 0x22 + 2));

    // Into R8G8B8A8 through a temporary: alpha 255, flip still applied.
    Bytes rgba(4 * 8 * 4 + 8, 0xCD);
    ASSERT_TRUE(convert(EPF_COMPRESSED_RGB8_ETC, blocks.data(), 0, EPF_R8G8B8A8, rgba.data(), 0, 4, 8, true));
    EXPECT_EQ(Bytes(rgba.begin(), rgba.begin() + 4), (Bytes{0x9B, 0x9B, 0x9B, 255}));
    EXPECT_EQ(Bytes(rgba.begin() + 31 * 4, rgba.begin() + 32 * 4), (Bytes{0x24, 0x24, 0x24, 255}));
    EXPECT_EQ(Bytes(rgba.end() - 8, rgba.end()), Bytes(8, 0xCD));

    // Into a luminance format: the same temporary, then the luminance path.
    Bytes grey(32, 0);
    ASSERT_TRUE(convert(EPF_COMPRESSED_RGB8_ETC, blocks.data(), 0, EPF_L8, grey.data(), 0, 4, 8));
    // A tolerance of 1, because the weighted sum of three equal channels is truncated and may fall
    // just below the value: the luminance cases in the other test file turn 128 into 127.
    EXPECT_NEAR(grey[0], 0x24, 1);
    EXPECT_NEAR(grey[31], 0x9B, 1);
}

// The C++ standard fixes the sequence of mt19937, so a seed gives the same bytes on every platform
// and a failure can be repeated.
Bytes randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes b(size);
    for (auto& v : b)
        v = std::uint8_t(random());
    return b;
}

// twoBpp must agree with format: the reference decoder is told the mode by this flag, while
// convert has to derive it from the format.
struct PVRTCCase
{
    E_PIXEL_FORMAT format;
    bool twoBpp;
    std::uint32_t width, height;
};

// The decoder of the engine core, with its 2-bit mode chosen by the format,
// writes straight into an R8G8B8A8 destination of natural pitch; anything else
// goes through a temporary, with the warning.
TEST(PixelDecompress, PVRTCGoesThroughTheDecoder)
{
    const PVRTCCase cases[] = {
        {EPF_COMPRESSED_RGB_PVRTC_4BPP, false, 16, 16},
        {EPF_COMPRESSED_RGBA_PVRTC_4BPP, false, 8, 8},
        {EPF_COMPRESSED_RGB_PVRTC_2BPP, true, 16, 16},
        {EPF_COMPRESSED_RGBA_PVRTC_2BPP, true, 32, 8},
    };
    for (const PVRTCCase& c : cases)
    {
        SCOPED_TRACE(getName(c.format));
        const Bytes data = randomBytes(computeSizeInBytes(c.format, c.width, c.height), c.width + c.height);
        const std::size_t size = std::size_t(c.width) * c.height * 4, pitch = c.width * 4;
        Bytes reference(size);
        // The reference comes from the decoder itself, so this test covers how convert passes on
        // data, size and mode, and not whether the decoding is right.
        ASSERT_TRUE(core::decompressPVRTC(data.data(), data.size(), c.twoBpp, std::int32_t(c.width),
                                          std::int32_t(c.height), reference.data()));

        test::RecordingLogger logger;
        Bytes direct(size + 8, 0xCD);
        ASSERT_TRUE(convert(c.format, data.data(), 0, EPF_R8G8B8A8, direct.data(), 0, c.width, c.height));
        EXPECT_EQ(Bytes(direct.begin(), direct.begin() + size), reference);
        EXPECT_EQ(Bytes(direct.end() - 8, direct.end()), Bytes(8, 0xCD));
        EXPECT_TRUE(logger.lines.empty());

        Bytes flipped(size);
        ASSERT_TRUE(convert(c.format, data.data(), 0, EPF_R8G8B8A8, flipped.data(), 0, c.width, c.height, true));
        // Row y of the reference must be row height - 1 - y of the flipped image; at height 8, row
        // 0 is compared with row 7.
        for (std::uint32_t y = 0; y < c.height; ++y)
            EXPECT_TRUE(std::equal(reference.begin() + y * pitch, reference.begin() + (y + 1) * pitch,
                                   flipped.begin() + (c.height - 1 - y) * pitch))
                << "row " << y;
        EXPECT_TRUE(logger.lines.empty());

        // R5G6B5: the warning, then the converter on the decoded image.
        Bytes expected(std::size_t(c.width) * c.height * 2);
        // Decoding first and packing afterwards, done here in two explicit steps, must give the
        // same bytes as the single call below.
        ASSERT_TRUE(convert(EPF_R8G8B8A8, reference.data(), 0, EPF_R5G6B5, expected.data(), 0, c.width, c.height));
        Bytes packed(expected.size() + 8, 0xCD);
        ASSERT_TRUE(convert(c.format, data.data(), 0, EPF_R5G6B5, packed.data(), 0, c.width, c.height));
        EXPECT_EQ(Bytes(packed.begin(), packed.end() - 8), expected);
        EXPECT_EQ(Bytes(packed.end() - 8, packed.end()), Bytes(8, 0xCD));
        // The log was still empty before this part, so the one line belongs to the conversion into
        // R5G6B5.
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].first, "slow path decompression: destination is not R8G8B8A8 or does not have the "
                                         "\"natural\" pitch of that format");
        // The slow path still succeeds and is recorded with 2, whereas the refusals in the last
        // test are recorded with 3.
        EXPECT_EQ(logger.lines[0].second, 2);
    }
}

TEST(PixelDecompress, PVRTCInPlaceDecodesBeforeWriting)
{
    // A 2 × 2 PVRTC image and its R8G8B8A8 form have the same natural pitch.
    const E_PIXEL_FORMAT format = EPF_COMPRESSED_RGBA_PVRTC_4BPP;
    // Four blocks of 8 bytes, although the 2 × 2 output takes only 16 bytes.
    const Bytes data = randomBytes(32, 7);
    Bytes reference(16);
    ASSERT_TRUE(core::decompressPVRTC(data.data(), data.size(), false, 2, 2, reference.data()));
    Bytes image(data);
    // The 16 output bytes cover the first two blocks. Writing pixels while decoding would destroy
    // input that is still needed, so the decoded image has to be complete before it is stored.
    ASSERT_TRUE(convert(format, image.data(), 0, EPF_R8G8B8A8, image.data(), 0, 2, 2));
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 16), reference);
}

TEST(PixelDecompress, RefusalsLeaveTheDestinationAlone)
{
    struct Case
    {
        E_PIXEL_FORMAT format;
        std::uint32_t srcPitch, width, height;
        std::string message;
    };
    const Case cases[] = {
        {EPF_COMPRESSED_RGB_S3TC_DXT1, 0, 8, 8, "decompression of DXT formats not implemented"},
        {EPF_COMPRESSED_RGBA_S3TC_DXT5, 0, 8, 8, "decompression of DXT formats not implemented"},
        {EPF_COMPRESSED_RGB_PVRTC_4BPP, 64, 16, 16,
         "decompressing PVRTC formats with non \"natural\" pitch size not supported"},
        {EPF_COMPRESSED_RGB_PVRTCII_2BPP, 0, 8, 8, "decompression of COMPRESSED_RGB_PVRTCII_2BPP not implemented"},
        {EPF_COMPRESSED_RGBA_PVRTCII_4BPP, 0, 8, 8, "decompression of COMPRESSED_RGBA_PVRTCII_4BPP not implemented"},
        {EPF_COMPRESSED_ATC_RGB, 0, 8, 8, "decompression of COMPRESSED_ATC_RGB not implemented"},
        {EPF_COMPRESSED_ATC_RGBA_INTERPOLATED_ALPHA, 0, 8, 8,
         "decompression of OMPRESSED_ATC_RGBA_INTERPOLATED_ALPHA not implemented"},
        {EPF_COMPRESSED_3DC_XY, 0, 8, 8, "decompression of COMPRESSED_3DC_XY not implemented"},
        {EPF_COMPRESSED_RGB8_A4_ETC, 0, 8, 8, "decompression of COMPRESSED_RGB8_A4_ETC not implemented"},
        {EPF_COMPRESSED_RGB8_ETC_ALT, 0, 8, 8, "decompression of COMPRESSED_RGB8_ETC not implemented"},
    };
    const Bytes data = randomBytes(4096, 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(getName(c.format));
        // Shared by both destinations of a case, which is why two lines are expected below.
        test::RecordingLogger logger;
        // The first destination can be decoded into directly, the second needs a temporary. The
        // refusal must be reported in both, and a slow path warning on top of it would make the
        // count wrong.
        for (E_PIXEL_FORMAT dst : {EPF_R8G8B8A8, EPF_R5G6B5})
        {
            // Four bytes per pixel, enough for the larger of the two destinations.
            Bytes out(std::size_t(c.width) * c.height * 4, 0xCD);
            EXPECT_FALSE(convert(c.format, data.data(), c.srcPitch, dst, out.data(), 0, c.width, c.height));
            EXPECT_EQ(out, Bytes(out.size(), 0xCD));
        }
        ASSERT_EQ(logger.lines.size(), 2u);
        EXPECT_EQ(logger.lines[0].first, c.message);
        EXPECT_EQ(logger.lines[0].second, 3);
    }

    // A narrow PVRTC image needs more data than its size in bytes promises: the
    // decoder refuses rather than read past it.
    Bytes out(4 * 32 * 4, 0xCD);
    const Bytes narrow = randomBytes(computeSizeInBytes(EPF_COMPRESSED_RGB_PVRTC_4BPP, 4, 32), 5);
    // Only the result and the untouched destination are checked here; no message is required.
    EXPECT_FALSE(convert(EPF_COMPRESSED_RGB_PVRTC_4BPP, narrow.data(), 0, EPF_R8G8B8A8, out.data(), 0, 4, 32));
    EXPECT_EQ(out, Bytes(out.size(), 0xCD));
}

} // namespace
