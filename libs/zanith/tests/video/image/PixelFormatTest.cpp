/*
 * Checks a table of pixel format descriptions and the functions that derive names, sizes,
 * conversion classes, channel orders, byte swaps and twiddled positions from a format. Each test
 * stands alone: it passes formats and dimensions to free functions and compares the answers with
 * numbers worked out by hand, so there is no fixture and no call order between tests. The first
 * tests hold the table's rows to rules that must be true across the enum. The later ones pin
 * single answers, above all at the edges, where rounding, minimum sizes and 32-bit overflow
 * matter.
 */
#include "zanith/video/image/pixelFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace zanith::video;
using namespace zanith::video::pixel_format;
using zanith::video::pixel_format::detail::PFDTable;

namespace {

TEST(PixelFormat, NamesEndWithNullAndKeepTheirOddities)
{
    const char* const* names = getNames();
    for (std::uint32_t f = 0; f < EPF_UNKNOWN; ++f)
        ASSERT_NE(names[f], nullptr) << f;
    // The array has one entry more than there are real formats, and that null entry marks its end
    // for code that walks it without a count.
    EXPECT_EQ(names[EPF_UNKNOWN], nullptr);
    EXPECT_STREQ(names[EPF_L8], "L8");
    EXPECT_STREQ(names[EPF_A2B10G10R10], "A2B10G10R10");
    EXPECT_STREQ(names[EPF_COMPRESSED_RGB8_ETC_ALT], "COMPRESSED_RGB8_ETC");
    EXPECT_STREQ(names[EPF_COMPRESSED_ATC_RGBA_INTERPOLATED_ALPHA], "OMPRESSED_ATC_RGBA_INTERPOLATED_ALPHA");
    EXPECT_STREQ(names[EPF_LF], "EPF_LF");
    EXPECT_STREQ(names[EPF_STENCIL8], "STENCIL8");
    // Unlike the raw array, getName() gives text for EPF_UNKNOWN, so it can go straight into a
    // message, as the Sizes test does for its unknown case.
    EXPECT_STREQ(getName(EPF_UNKNOWN), "unknown");
    EXPECT_STREQ(getName(EPF_R8G8B8A8), "R8G8B8A8");
}

// Every mask of an integer format is its bit size at its shift, and whole-byte
// formats take BitsPerPixel / 8 bytes: a typo in a row breaks one of these.
TEST(PixelFormat, RowsAreConsistent)
{
    for (std::uint32_t f = 0; f < EPF_UNKNOWN; ++f)
    {
        const SPixelFormatDesc& d = PFDTable[f];
        SCOPED_TRACE(getNames()[f]);
        if (d.Flags & EPFF_COMPRESSED)
        {
            EXPECT_GT(d.BlockWidth, 1);
            EXPECT_EQ(d.RedMask | d.GreenMask | d.BlueMask | d.AlphaMask, 0u);
            // The AND keeps all eight low bits only when each index has them all set, so one
            // channel with a real index fails the row.
            EXPECT_EQ(d.RedIndex & d.GreenIndex & d.BlueIndex & d.AlphaIndex, 255);
            continue;
        }
        // For whole numbers the product is 1 only when all three sides are 1, so an uncompressed
        // format counts as a block of one pixel.
        EXPECT_EQ(d.BlockWidth * d.BlockHeight * d.BlockDepth, 1);
        // Formats under a byte are left out because no whole number of bytes times 8 gives 1 or 4
        // bits.
        if (d.BitsPerPixel >= 8)
        {
            EXPECT_EQ(d.BytesPerPixel * 8, d.BitsPerPixel);
        }
        EXPECT_EQ(bool(d.Flags & EPFF_ALPHA), d.AlphaBits != 0);
        if (d.Flags & EPFF_FLOAT)
            continue;
        const std::uint32_t masks[4] = {d.RedMask, d.GreenMask, d.BlueMask, d.AlphaMask};
        const std::uint32_t sizes[4] = {d.RedBits, d.GreenBits, d.BlueBits, d.AlphaBits};
        const std::uint32_t shifts[4] = {d.RedShift, d.GreenShift, d.BlueShift, d.AlphaShift};
        // A zero mask means the row gives none for that channel, so its bit count and shift go
        // unchecked here.
        for (int c = 0; c < 4; ++c)
            if (masks[c])
            {
                // The shift is done in 64 bits because a 32-bit channel would shift a 32-bit 1 by
                // its full width, which C++ leaves undefined. For green in R5G6B5, 6 bits at shift
                // 5 give 63 << 5 = 0x7E0.
                EXPECT_EQ(masks[c], std::uint32_t(((std::uint64_t(1) << sizes[c]) - 1) << shifts[c])) << c;
            }
    }
    const SPixelFormatDesc& unknown = PFDTable[EPF_UNKNOWN];
    // The OR is zero only when each field is zero, so sizes computed from the unknown row come out
    // as 0 without a special case in this test's expectations.
    EXPECT_EQ(unknown.Flags | unknown.BytesPerPixel | unknown.BitsPerPixel | unknown.BlockWidth, 0u);
    EXPECT_EQ(unknown.RedIndex & unknown.GreenIndex & unknown.BlueIndex & unknown.AlphaIndex, 255);
}

TEST(PixelFormat, SpotRowsMatchTheTable)
{
    const SPixelFormatDesc& rgb565 = PFDTable[EPF_R5G6B5];
    EXPECT_EQ(rgb565.Flags, 0x40u);
    EXPECT_EQ(rgb565.GreenMask, 0x07E0u);
    EXPECT_EQ(rgb565.RedShift, 11);
    const SPixelFormatDesc& a2 = PFDTable[EPF_A2B10G10R10];
    EXPECT_EQ(a2.AlphaMask, 0xC0000000u);
    EXPECT_EQ(a2.ComponentType, EPCT_U32);
    const SPixelFormatDesc& ds = PFDTable[EPF_DEPTH24_STENCIL8];
    EXPECT_EQ(ds.Flags, 0x70u);
    EXPECT_EQ(ds.GreenMask, 0xFFu);
    const SPixelFormatDesc& pvrtc = PFDTable[EPF_COMPRESSED_RGBA_PVRTC_2BPP];
    EXPECT_EQ(pvrtc.Flags, 0x09u);
    EXPECT_EQ(pvrtc.BlockWidth, 8);
    EXPECT_EQ(pvrtc.MinDataSize, 32);
    EXPECT_EQ(PFDTable[EPF_COMPRESSED_RGB8_A4_ETC].BytesPerPixel, 16);
    EXPECT_EQ(PFDTable[EPF_COMPRESSED_3DC_X].ComponentCount, 1);
    EXPECT_EQ(PFDTable[EPF_STENCIL4].ComponentType, EPCT_NONE);
    // The index is a byte position within the pixel: blue is byte 0, green 1 and red 2. Channel
    // swizzles depend on it.
    EXPECT_EQ(PFDTable[EPF_B8G8R8A8].RedIndex, 2);
}

TEST(PixelFormat, Sizes)
{
    struct Case
    {
        E_PIXEL_FORMAT format;
        std::uint32_t width, height, pitch, size;
    };
    // Compressed sizes count whole blocks, rounded up. PVRTC 2BPP at 9 × 4 needs two 8-wide blocks
    // of 8 bytes, a pitch of 16; its single block row would take 16 bytes, but the format's
    // minimum of 32 wins. DXT5 at 6 × 6 takes 2 × 2 blocks of 16 bytes: pitch 32, size 64.
    const Case cases[] = {
        {EPF_R8G8B8, 5, 1, 15, 15},
        {EPF_STENCIL1, 7, 3, 0, 0},
        {EPF_STENCIL4, 3, 1, 1, 1},
        {EPF_COMPRESSED_RGBA_S3TC_DXT1, 1, 1, 8, 8},
        {EPF_COMPRESSED_RGBA_PVRTC_2BPP, 9, 4, 16, 32},
        {EPF_COMPRESSED_RGB_PVRTC_4BPP, 4, 4, 8, 32},
        {EPF_COMPRESSED_RGB_PVRTC_4BPP, 16, 16, 32, 128},
        {EPF_COMPRESSED_RGB8_ETC, 1, 1, 8, 8},
        {EPF_COMPRESSED_RGBA_S3TC_DXT5, 6, 6, 32, 64},
        {EPF_RGBA32F, 3, 2, 48, 96},
        {EPF_UNKNOWN, 100, 100, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(getName(c.format));
        EXPECT_EQ(computePitch(c.format, c.width), c.pitch);
        EXPECT_EQ(computeSizeInBytes(c.format, c.width, c.height), c.size);
        // The minimum size holds for each slice, not for the whole volume: three slices of the 9 ×
        // 4 PVRTC case are 3 × 32 = 96 bytes, where the bare blocks would be 48.
        EXPECT_EQ(computeSizeInBytes(c.format, c.width, c.height, 3), c.size * 3);
        EXPECT_EQ(checkedSizeInBytes(c.format, c.width, c.height), c.size);
    }
}

TEST(PixelFormat, MipmapSizes)
{
    // Level 7 of 256 × 64 is 2 × 1, because 64 >> 7 is 0 and a side is held at 1; at 4 bytes a
    // pixel that is 8.
    EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 256, 64, 7, false), 8u);
    // With the flag set the row keeps the length it has at level 0, 256 × 4 = 1024 bytes, while
    // the height still shrinks to one row.
    EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 256, 64, 7, true), 1024u);
    // Level 40 is past the width of a 32-bit shift, so the level can't simply be used as a shift
    // count; the answer stays that of a 1 × 1 level.
    EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 256, 64, 40, false), 4u);
    EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 256, 64, 8, 40, false), 4u);
    // In the overload with a depth, that side halves too: level 1 of 8 × 8 × 8 is 4 × 4 × 4 pixels
    // of 4 bytes.
    EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 8, 8, 8, 1, false), 4u * 4 * 4 * 4);
    // The chain adds up the levels: 64 + 16 + 4 = 84 bytes for 4 × 4, 2 × 2 and 1 × 1.
    EXPECT_EQ(computeMipmapChainSizeInBytes(EPF_R8G8B8A8, 4, 4, 3, false), 84u);
    EXPECT_EQ(computeMipmapChainSizeInBytes(EPF_R8G8B8A8, 4, 4, 0, false), 0u);
    EXPECT_EQ(computeMipmapChainSizeInBytes(EPF_R8G8B8A8, 4, 4, 2, 2, false), 128u + 16u);
    EXPECT_EQ(computeMipmapChainSizeInBytes(EPF_UNKNOWN, 64, 64, 7, false), 0u);
    // Compressed levels keep at least one block (and PVRTC its minimum).
    EXPECT_EQ(computeMipmapSizeInBytes(EPF_COMPRESSED_RGB8_ETC, 16, 16, 4, false), 8u);
    // Level 3 is 2 × 2 pixels, which still takes one 4 × 4 block of 8 bytes, and the format's
    // minimum raises that to 32.
    EXPECT_EQ(computeMipmapSizeInBytes(EPF_COMPRESSED_RGB_PVRTC_4BPP, 16, 16, 3, false), 32u);
}

// The 32-bit sizes wrap for images whose bytes do not fit; the checked size
// says so instead of answering a small number.
TEST(PixelFormat, CheckedSizeDoesNotWrap)
{
    // 65536 × 65536 × 4 is 2^34, whose low 32 bits are all zero.
    EXPECT_EQ(computeSizeInBytes(EPF_R8G8B8A8, 65536, 65536), 0u);
    EXPECT_EQ(checkedSizeInBytes(EPF_R8G8B8A8, 65536, 65536), std::uint64_t(1) << 34);
    EXPECT_FALSE(fitsIn32(checkedSizeInBytes(EPF_R8G8B8A8, 65536, 65536)));
    // This is just under the limit: 32768 × 32767 × 4 = 2^32 - 2^17.
    EXPECT_TRUE(fitsIn32(checkedSizeInBytes(EPF_R8G8B8A8, 32768, 32767)));
    // One row alone passes 32 bits here, so the width times the pixel size must already be
    // computed in 64 bits.
    EXPECT_EQ(checkedSizeInBytes(EPF_RGBA32F, 0x40000000, 1), std::uint64_t(1) << 34);
    // A product too large even for 64 bits stops at the highest value, which fitsIn32() then
    // refuses.
    EXPECT_EQ(checkedSizeInBytes(EPF_RGBA32F, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), ~std::uint64_t(0));
    // Rounding up to blocks adds 7 to the width, which would wrap in 32 bits. Done in 64 it gives
    // 2^29 blocks of 8 bytes, 2^32 in all.
    EXPECT_EQ(checkedSizeInBytes(EPF_COMPRESSED_RGB_PVRTC_2BPP, 0xFFFFFFFF, 4), (std::uint64_t(0xFFFFFFFF) + 7) / 8 * 8);
}

TEST(PixelFormat, FindByMasks)
{
    // Byte formats are named in memory order, so red has the low mask 0xFF. Packed ones are named
    // from the top bits down, so B4G4R4A4 has blue at 0xF000 and alpha at 0xF.
    EXPECT_EQ(findByMasks(0xFF, 0xFF00, 0xFF0000, 0xFF000000), EPF_R8G8B8A8);
    EXPECT_EQ(findByMasks(0xF0, 0xF00, 0xF000, 0xF), EPF_B4G4R4A4);
    EXPECT_EQ(findByMasks(0xF800, 0x7E0, 0x1F, 0), EPF_R5G6B5);
    // Compressed rows have no masks, so four zeros match one of them instead of giving
    // EPF_UNKNOWN. A caller without masks has to find that out before asking.
    EXPECT_EQ(findByMasks(0, 0, 0, 0), EPF_COMPRESSED_RGB_S3TC_DXT1);
    EXPECT_EQ(findByMasks(0xF, 0xF0, 0xF00, 0xF001), EPF_UNKNOWN);
}

TEST(PixelFormat, ConversionClasses)
{
    struct Case
    {
        E_PIXEL_FORMAT format;
        int expected;
    };
    // In these cases the class follows the pixel size: 0 for one byte, 1 for two, 2 for three or
    // four. Compressed formats go by their channels, so 3DC_X with one is 0 and ETC with three is
    // 2. The wide integer and float formats and the stencils under a byte give 255.
    const Case cases[] = {
        {EPF_L8, 0},          {EPF_A8, 0},           {EPF_STENCIL8, 0},          {EPF_COMPRESSED_3DC_X, 0},
        {EPF_A8L8, 1},        {EPF_L16, 1},          {EPF_R5G6B5, 1},            {EPF_DEPTH16, 1},
        {EPF_COMPRESSED_3DC_XY, 1}, {EPF_R8G8B8, 2}, {EPF_A8B8G8R8, 2},          {EPF_A2B10G10R10, 2},
        {EPF_DEPTH24_STENCIL8, 2}, {EPF_DEPTH32, 2}, {EPF_COMPRESSED_RGB8_ETC, 2}, {EPF_LF, 4},
        {EPF_RGBA32I, 255},   {EPF_RGB16F, 255},     {EPF_RGBA32F, 255},         {EPF_STENCIL1, 255},
        {EPF_STENCIL4, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getConversionClass(c.format), c.expected) << getName(c.format);
}

TEST(PixelFormat, ChannelSwizzle)
{
    // The 9s are not valid positions, so an entry that still holds 9 was not written.
    std::uint8_t map[4] = {9, 9, 9, 9};
    // Entry i is the source byte that feeds destination byte i: red comes from byte 1 of A8R8G8B8
    // and alpha from byte 0, giving 1, 2, 3, 0.
    computeChannelSwizzle(EPF_A8R8G8B8, EPF_R8G8B8A8, map);
    EXPECT_EQ(std::vector<int>(map, map + 4), (std::vector<int>{1, 2, 3, 0}));

    std::uint8_t lum[4] = {9, 9, 9, 9};
    computeChannelSwizzle(EPF_A8L8, EPF_L8A8, lum);
    EXPECT_EQ(std::vector<int>(lum, lum + 4), (std::vector<int>{1, 0, 9, 9}));

    std::uint8_t grey[4] = {9, 9, 9, 9};
    // Grey has one source byte, so red, green and blue all read byte 0; the destination has no
    // fourth byte and that entry stays.
    computeChannelSwizzle(EPF_L8, EPF_R8G8B8, grey);
    EXPECT_EQ(std::vector<int>(grey, grey + 4), (std::vector<int>{0, 0, 0, 9}));

    // Destination channels without an element of their own are not written.
    std::uint8_t packed[4] = {9, 9, 9, 9};
    computeChannelSwizzle(EPF_R8G8B8A8, EPF_R5G6B5, packed);
    EXPECT_EQ(std::vector<int>(packed, packed + 4), (std::vector<int>{9, 9, 9, 9}));
}

TEST(PixelFormat, SwapByteOrder)
{
    const std::uint8_t data[7] = {1, 2, 3, 4, 5, 6, 7};
    std::uint8_t out[7] = {};
    EXPECT_TRUE(swapByteOrder(EPF_R5G6B5, data, 6, false, out));
    // Only the six bytes asked for are swapped, in pairs; the seventh output byte keeps its zero.
    EXPECT_EQ(std::vector<int>(out, out + 7), (std::vector<int>{2, 1, 4, 3, 6, 5, 0}));

    std::uint8_t words[7] = {};
    // The swap unit is the 4-byte channel, not the 16-byte pixel. Seven bytes hold one whole unit,
    // and the three left over are not written.
    EXPECT_TRUE(swapByteOrder(EPF_RGBA32F, data, 7, false, words));
    EXPECT_EQ(std::vector<int>(words, words + 7), (std::vector<int>{4, 3, 2, 1, 0, 0, 0}));

    // A 16-bit tail of a single byte is not read past.
    std::uint8_t odd[5] = {1, 2, 3, 4, 5};
    // Source and destination are the same buffer here, so the swap must work in place.
    EXPECT_TRUE(swapByteOrder(EPF_L16, odd, 5, false, odd));
    EXPECT_EQ(std::vector<int>(odd, odd + 5), (std::vector<int>{2, 1, 4, 3, 5}));

    std::uint8_t same[4] = {1, 2, 3, 4};
    EXPECT_FALSE(swapByteOrder(EPF_R8G8B8A8, same, 4, false, same));
    EXPECT_FALSE(swapByteOrder(EPF_COMPRESSED_RGB8_ETC, same, 4, false, same));
    // The flag alone turns the swap down, even for a 16-bit format. A false result leaves the
    // buffer as it was, so the caller can keep using its bytes.
    EXPECT_FALSE(swapByteOrder(EPF_L16, same, 4, true, same));
    EXPECT_EQ(std::vector<int>(same, same + 4), (std::vector<int>{1, 2, 3, 4}));
}

TEST(PixelFormat, TwiddledIndex)
{
    // The bits of x and y are interleaved with y in the lower place, so a step in x adds 2 and a
    // step in y adds 1.
    EXPECT_EQ(computeTwiddledIndex(4, 4, 1, 0), 2u);
    EXPECT_EQ(computeTwiddledIndex(4, 4, 0, 1), 1u);
    EXPECT_EQ(computeTwiddledIndex(4, 4, 3, 3), 15u);
    // When the shorter side runs out of bits, the rest of the longer one goes on top. For (5, 1)
    // in 8 × 2 the lowest bits give 3, and the remaining 5 >> 1 = 2 adds 2 × 4, so 11.
    EXPECT_EQ(computeTwiddledIndex(8, 2, 5, 1), 11u);
    EXPECT_EQ(computeTwiddledIndex(2, 8, 1, 5), 2u * 4 + 3);
    EXPECT_EQ(computeTwiddledIndex(1, 8, 0, 6), 6u);
    // Every block of a rectangular grid gets its own place.
    std::vector<bool> seen(32 * 8);
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 32; ++x)
        {
            const std::uint32_t index = computeTwiddledIndex(32, 8, x, y);
            // This has to stop the test, as the next lines index the vector. With 256 blocks, all
            // below 256 and none seen twice, every place is filled exactly once.
            ASSERT_LT(index, seen.size());
            EXPECT_FALSE(seen[index]);
            seen[index] = true;
        }
}

} // namespace
