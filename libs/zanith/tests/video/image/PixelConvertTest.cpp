/*
 * Checks pixel format conversion, palette unpacking, clipped region copies and box scaling by
 * comparing output bytes with values worked out by hand, or with the same conversion done between
 * separate buffers. Destinations that must not be overrun are Guarded buffers, whose trailing
 * bytes are checked after the call, and dump turns byte vectors into hex for readable failures. A
 * RecordingLogger collects messages, so a refusal is held to its exact text as well as to its
 * false result. A pitch of 0 stands for tightly packed rows throughout.
 */
#include "RecordingLogger.h"

#include "zanith/core/ProcessBuffer.h"
#include "zanith/video/image/pixelFormatConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using namespace zanith::video::pixel_format;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A destination with canary bytes behind it: every check also proves that
// nothing was written past the end.
struct Guarded
{
    // The whole vector, canary included, is first set to 0xCD, then the first size bytes get fill.
    // With the default fill both parts look alike, so an untouched destination is simply all 0xCD;
    // tests that draw onto a background pass 0 instead. In the initialiser and the body, size
    // names the parameter, so nothing depends on bytes being declared before the member of that
    // name.
    explicit Guarded(std::size_t size, std::uint8_t fill = 0xCD) : bytes(size + Canary, 0xCD), size(size)
    {
        std::fill(bytes.begin(), bytes.begin() + size, fill);
    }
    std::uint8_t* data() { return bytes.data(); }
    // Leaves the canary out, so the copy compares directly with an expected vector of the
    // requested size.
    Bytes content() const { return Bytes(bytes.begin(), bytes.begin() + size); }
    bool canaryIntact() const
    {
        for (std::size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != 0xCD)
                return false;
        return true;
    }
    // A 6-byte destination therefore allocates 22 bytes, and indices 6 to 21 are the canary.
    static constexpr std::size_t Canary = 16;
    Bytes bytes;
    std::size_t size;
};

// Applied to both sides of a comparison, so a mismatch prints as hex text: the bytes 255, 130
// become "FF 82 ", with a trailing space that is harmless because both sides have it.
std::string dump(const Bytes& b)
{
    std::string text;
    // Two digits, a space and the terminating zero fill these four bytes exactly.
    char hex[4];
    // The comma operator joins the formatting and the append into one loop body. Split into two
    // statements without braces, the append would fall outside the loop.
    for (std::uint8_t v : b)
        std::snprintf(hex, sizeof hex, "%02X ", v), text += hex;
    return text;
}

// One row of pixels. The width is not stored but follows from the length of in, so in must hold
// whole pixels of src, and expected must have exactly the bytes that this width takes in dst.
struct ConvertCase
{
    E_PIXEL_FORMAT src;
    Bytes in;
    E_PIXEL_FORMAT dst;
    Bytes expected;
};

// Single rows of pixels through every kind of path: element swizzles,
// luminance, and the converters' shift, replicate and lookup modes.
TEST(PixelConvert, PairsGiveTheExpectedBytes)
{
    // Bytes stand in memory order, so a packed 16-bit pixel has its low byte first. In the first
    // case 0x01, 0xFC is the word 0xFC01: red 31, green 32, blue 1. Repeating the top bits below
    // the value gives 255, 32 * 4 + 2 = 130 and 1 * 8 + 0 = 8. The other way, 255, 128, 7 shifts
    // down to 31, 32, 0, which is 0xFC00 and is stored as 0x00, 0xFC.
    const ConvertCase cases[] = {
        // converters: widening by replication and lookup
        {EPF_R5G6B5, {0x01, 0xFC}, EPF_R8G8B8A8, {255, 130, 8, 255}},
        {EPF_R4G4B4A4, {0x34, 0x12}, EPF_R8G8B8A8, {17, 34, 51, 68}},
        {EPF_A1R5G5B5, {0x00, 0xFC, 0x1F, 0x00}, EPF_R8G8B8A8, {255, 0, 0, 255, 0, 0, 255, 0}},
        {EPF_A1R5G5B5, {0x00, 0xFC, 0xFF, 0x7F}, EPF_R4G4B4A4, {0x0F, 0xF0, 0xF0, 0xFF}},
        // narrowing keeps the top bits, no rounding
        {EPF_R8G8B8A8, {255, 128, 7, 9}, EPF_R5G6B5, {0x00, 0xFC}},
        {EPF_R8G8B8, {0xF0, 0x80, 0x1F}, EPF_R4G4B4A4, {0x1F, 0xF8}},
        {EPF_B8G8R8, {0x1F, 0x80, 0xF0}, EPF_R4G4B4A4, {0x1F, 0xF8}},
        {EPF_R5G6B5, {0x01, 0xFC, 0xFF, 0xFF}, EPF_R8G8B8, {255, 130, 8, 255, 255, 255}},
        // alpha only, and the fill word
        {EPF_R4G4B4A4, {0x0F, 0x00, 0x03, 0x00}, EPF_A8, {255, 51}},
        {EPF_A1R5G5B5, {0x00, 0x80, 0xFF, 0x7F}, EPF_A8, {255, 0}},
        {EPF_L8, {0x12}, EPF_A8, {255}},
        {EPF_A8, {0x5A}, EPF_R8G8B8A8, {0x5A, 0x5A, 0x5A, 0x5A}},
        {EPF_A8, {0xB7}, EPF_R5G6B5, {0xF7, 0xBE}},
        {EPF_A8, {0xB7}, EPF_R4G4B4A4, {0x7B, 0x77}},
        // luminance formats through the converters
        {EPF_L8, {0x12}, EPF_L16, {0x12, 0x12}},
        {EPF_A8L8, {0x99, 0x12}, EPF_L16, {0x12, 0x12}},
        {EPF_L8A8, {0x12, 0x99}, EPF_L16, {0x12, 0x12}},
        {EPF_L16, {0xCD, 0xAB}, EPF_L8, {0xAB}},
        {EPF_L16, {0xCD, 0xAB}, EPF_A8L8, {0xFF, 0xAB}},
        {EPF_L8, {0x12}, EPF_R8G8B8A8, {0x12, 0x12, 0x12, 0xFF}},
        // element swizzles
        {EPF_A8R8G8B8, {1, 2, 3, 4}, EPF_R8G8B8A8, {2, 3, 4, 1}},
        {EPF_R8G8B8A8, {1, 2, 3, 4, 5, 6, 7, 8}, EPF_B8G8R8, {3, 2, 1, 7, 6, 5}},
        {EPF_L8, {0x42, 0x43}, EPF_R8G8B8, {0x42, 0x42, 0x42, 0x43, 0x43, 0x43}},
        {EPF_A8L8, {1, 2}, EPF_L8A8, {2, 1}},
        {EPF_RGBA16F, {1, 2, 3, 4, 5, 6, 7, 8}, EPF_RGB16F, {1, 2, 3, 4, 5, 6}},
        {EPF_RGBA32F, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, EPF_RGB32F,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        // a channel without a source element becomes 0, never a far read
        {EPF_STENCIL8, {0x42}, EPF_R8G8B8, {0x42, 0, 0}},
        // luminance: single-precision weights, truncated
        {EPF_R5G6B5, {0xFF, 0xFF, 0x00, 0x00}, EPF_L8, {255, 0}},
        {EPF_R8G8B8A8, {128, 128, 128, 77}, EPF_L8, {127}},
        {EPF_R8G8B8A8, {0, 0, 0, 0x33}, EPF_L8A8, {0, 0x33}},
        {EPF_R5G6B5, {0xFF, 0xFF, 0x00, 0x00}, EPF_A8L8, {255, 255, 255, 0}},
        {EPF_R5G6B5, {0xFF, 0xFF}, EPF_L16, {0xFF, 0xFF}},
        // identical formats copy
        {EPF_R5G6B5, {1, 2, 3, 4}, EPF_R5G6B5, {1, 2, 3, 4}},
    };
    // Lives across the whole loop, so the single check after it covers every pair: a successful
    // conversion must not log anything.
    test::RecordingLogger logger;
    for (const ConvertCase& c : cases)
    {
        SCOPED_TRACE(std::string(getName(c.src)) + " -> " + getName(c.dst));
        // Four bytes of A1R5G5B5 at two bytes per pixel give a width of 2. The division is exact
        // only while each case holds whole pixels.
        const std::uint32_t width = std::uint32_t(c.in.size() / zanith::video::pixel_format::detail::PFDTable[c.src].BytesPerPixel);
        Guarded out(c.expected.size());
        // An assertion rather than an expectation: after a refused conversion the output would
        // still be fill bytes, and the comparisons below would only add noise.
        ASSERT_TRUE(convert(c.src, c.in.data(), 0, c.dst, out.data(), 0, width, 1));
        EXPECT_EQ(dump(out.content()), dump(c.expected));
        EXPECT_TRUE(out.canaryIntact());
    }
    EXPECT_TRUE(logger.lines.empty());
}

// A pair that convert must turn down, with the text it must log. Only flip makes some refusals
// happen, so it is part of the case.
struct RefusedCase
{
    E_PIXEL_FORMAT src;
    E_PIXEL_FORMAT dst;
    std::string message; // empty: refused without a message
    bool flip;
};

TEST(PixelConvert, RefusedPairsLeaveTheDestinationAlone)
{
    // The ETC to ETC case is the one that flips. Identical compressed formats can be copied as
    // rows of blocks, as the DXT1 test further down shows, but turning the image over would also
    // mean reordering pixels inside the blocks.
    const RefusedCase cases[] = {
        {EPF_A8, EPF_L8, "conversion to luminance from float format not implemented yet", false},
        {EPF_RGBA16F, EPF_L8, "conversion to luminance from float format not implemented yet", false},
        {EPF_R8G8B8A8, EPF_LF, "conversion to luminance from float format not implemented yet", false},
        {EPF_A8L8, EPF_L8, "", false},
        {EPF_RGB16F, EPF_RGBA16F,
         "handling floating point conversion (except swizzle from RGBA to RGB with same component type) not "
         "implemented yet",
         false},
        {EPF_A2B10G10R10, EPF_R8G8B8A8,
         "handling integer (32 bits per component) conversion (except swizzle from RGBA to RGB with same component "
         "type) not implemented yet",
         false},
        {EPF_R8G8B8A8, EPF_COMPRESSED_RGB_S3TC_DXT1,
         "Compressed destination format not supported: COMPRESSED_RGB_S3TC_DXT1", false},
        {EPF_COMPRESSED_RGB8_ETC, EPF_COMPRESSED_RGBA_S3TC_DXT5,
         "Compressed destination format not supported: COMPRESSED_RGBA_S3TC_DXT5", false},
        {EPF_COMPRESSED_RGB8_ETC, EPF_COMPRESSED_RGB8_ETC, "flipping compressed pixel format not supported", true},
        {EPF_R8G8B8, EPF_STENCIL1, "", false},
        {EPF_B8G8R8, EPF_STENCIL4, "", false},
        {EPF_R8G8B8A8, EPF_UNKNOWN, "", false},
    };
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(std::string(getName(c.src)) + " -> " + getName(c.dst));
        // Made anew for each case, so the count of recorded lines starts at zero and a message
        // can't be credited to the wrong pair.
        test::RecordingLogger logger;
        // 64 bytes hold 4 × 4 pixels of 4 bytes. RGBA16F takes 8 bytes per pixel and would need
        // 128, so that case relies on the refusal coming before any pixel is read.
        const Bytes in(64, 0x5A);
        Guarded out(64);
        EXPECT_FALSE(convert(c.src, in.data(), 0, c.dst, out.data(), 0, 4, 4, c.flip));
        // The default fill of Guarded is 0xCD, so equality here means that not one byte was
        // written before the refusal.
        EXPECT_EQ(out.content(), Bytes(64, 0xCD));
        // The googletest macros are built to sit in an if without braces: the else below still
        // belongs to this if and not to one inside the macro.
        if (c.message.empty())
            EXPECT_TRUE(logger.lines.empty());
        else
        {
            // Stops the test when the count is wrong, because indexing lines[0] of an empty list
            // would be undefined.
            ASSERT_EQ(logger.lines.size(), 1u);
            EXPECT_EQ(logger.lines[0].first, c.message);
            EXPECT_EQ(logger.lines[0].second, 3);
        }
    }
}

// In place, source and destination rows must have the same pitch, or writing one row would run
// over source rows not read yet. The three calls break this in different ways, and the image must
// come through unchanged.
TEST(PixelConvert, InPlaceRefusals)
{
    test::RecordingLogger logger;
    Bytes image(48, 7);
    // Same format but pitches 16 and 12. The larger one needs 16 * 3 = 48 bytes, which is the size
    // of the image.
    EXPECT_FALSE(convert(EPF_R8G8B8A8, image.data(), 16, EPF_R8G8B8A8, image.data(), 12, 3, 3, true));
    // Both pitches are 0, so the natural ones count: 3 pixels take 12 bytes in R8G8B8A8 and 6 in
    // R5G6B5.
    EXPECT_FALSE(convert(EPF_R8G8B8A8, image.data(), 0, EPF_R5G6B5, image.data(), 0, 3, 3));
    // Both formats have 2 bytes per pixel and a natural pitch of 6, so here it is the explicit
    // pitch of 8 that makes the rows differ.
    EXPECT_FALSE(convert(EPF_R5G6B5, image.data(), 8, EPF_A8L8, image.data(), 6, 3, 3));
    // The lines are checked in the order of the calls, and the count comes first so that the three
    // indices are valid.
    ASSERT_EQ(logger.lines.size(), 3u);
    EXPECT_EQ(logger.lines[0].first, "Bad conversion parameters: in-place conversion with different pitch");
    EXPECT_EQ(logger.lines[1].first, "in place conversion with different format pitches not supported");
    EXPECT_EQ(logger.lines[2].first, "in place conversion with different format pitches not supported");
    EXPECT_EQ(image, Bytes(48, 7));
}

// Repeatable bytes without a random generator. The index enters by a product, a shift and a
// square, so neighbouring rows differ and a row left in the wrong place shows up. With seed 1 the
// first two bytes are 101 and (37 + 101) ^ 1 = 139.
Bytes pattern(std::size_t size, std::uint32_t seed)
{
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = std::uint8_t((i * 37 + seed * 101 + (i >> 3)) ^ (i * i));
    return b;
}

// In place, with and without flip, odd and even heights: the result is the
// one of a conversion between separate buffers, for every in-place path.
TEST(PixelConvert, InPlaceMatchesSeparateBuffers)
{
    // Each pair has the same number of bytes per pixel on both sides. A pair of different sizes
    // would be refused in place, as the test above expects, and could not be compared here.
    const std::pair<E_PIXEL_FORMAT, E_PIXEL_FORMAT> pairs[] = {
        {EPF_R8G8B8A8, EPF_R8G8B8A8}, // identical: row exchange through the process buffer
        {EPF_A8R8G8B8, EPF_R8G8B8A8}, // element swizzle
        {EPF_R5G6B5, EPF_A8L8},       // luminance
        {EPF_R5G6B5, EPF_L16},        // luminance, 16-bit words
        {EPF_R5G6B5, EPF_A4R4G4B4},   // 16 to 16 converter
        {EPF_L8, EPF_A8},             // 8 to 8 converter
    };
    for (const auto& [src, dst] : pairs)
        for (std::uint32_t height : {1u, 3u, 4u})
            for (bool flip : {false, true})
            {
                SCOPED_TRACE(std::string(getName(src)) + " -> " + getName(dst) + " h" + std::to_string(height)
                             + (flip ? " flipped" : ""));
                // Four bytes of padding follow each row: 5 pixels of R8G8B8A8 take 20 bytes, so
                // the pitch is 24. The padding catches code that steps by the row size instead of
                // the pitch. The declaration order matters, since pitch is computed from width.
                const std::uint32_t width = 5, pitch = computePitch(src, width) + 4;
                const Bytes original = pattern(std::size_t(pitch) * height, height);
                Bytes expected(original);
                ASSERT_TRUE(convert(src, original.data(), pitch, dst, expected.data(), pitch, width, height, flip));
                // A fresh copy, because the conversion overwrites its own source; original must
                // stay intact for the other buffer's result to be comparable.
                Bytes image(original);
                ASSERT_TRUE(convert(src, image.data(), pitch, dst, image.data(), pitch, width, height, flip));
                // Only the pixel bytes of each row are compared, computePitch(dst, width) of them.
                // What happens to the padding is not part of the contract tested here.
                for (std::uint32_t y = 0; y < height; ++y)
                    EXPECT_EQ(dump(Bytes(image.begin() + y * pitch, image.begin() + y * pitch + computePitch(dst, width))),
                              dump(Bytes(expected.begin() + y * pitch,
                                         expected.begin() + y * pitch + computePitch(dst, width))))
                        << "row " << y;
            }
}

TEST(PixelConvert, FlipReversesRowsAndRestoresTheFallbackFlag)
{
    const Bytes in = {1, 2, 3, 4, 5, 6};
    // Two pixels by three rows: {1, 2}, {3, 4}, {5, 6} come out with the last row first.
    Guarded out(6);
    ASSERT_TRUE(convert(EPF_L8, in.data(), 2, EPF_L8, out.data(), 2, 2, 3, true));
    EXPECT_EQ(out.content(), (Bytes{5, 6, 3, 4, 1, 2}));

    // Three rows at a pitch of 4 with one 2-byte pixel each. The luminance bytes 1, 3 and 5 are
    // doubled into 16-bit values in reverse row order, and the two bytes after each pixel must
    // keep their 0xCD.
    Guarded converted(12);
    ASSERT_TRUE(convert(EPF_L8A8, in.data(), 2, EPF_L16, converted.data(), 4, 1, 3, true));
    EXPECT_EQ(dump(converted.content()), dump(Bytes{5, 5, 0xCD, 0xCD, 3, 3, 0xCD, 0xCD, 1, 1, 0xCD, 0xCD}));
    EXPECT_TRUE(converted.canaryIntact());

    // Three rows in place: rows 0 and 2 change places, row 1 stays.
    core::setProcessBufferFallback(false);
    // The fallback flag was switched off just before, so a conversion that turned it on for its
    // own row buffer and did not restore it would be noticed below.
    Bytes image = {1, 1, 2, 2, 3, 3};
    ASSERT_TRUE(convert(EPF_L8A8, image.data(), 0, EPF_L8A8, image.data(), 0, 1, 3, true));
    EXPECT_EQ(image, (Bytes{3, 3, 2, 2, 1, 1}));
    EXPECT_FALSE(core::getProcessBufferFallback());
    // Leaves the flag on for the tests that run later in the same process.
    core::setProcessBufferFallback(true);
}

// A width or height of zero is a success with nothing to do, not a refusal. The pairs cover
// copying, swizzling, luminance, widening, narrowing and two compressed sources, each with and
// without flip.
TEST(PixelConvert, EmptyRectanglesWriteNothing)
{
    const Bytes in(16, 1);
    const std::pair<E_PIXEL_FORMAT, E_PIXEL_FORMAT> pairs[] = {
        {EPF_R8G8B8A8, EPF_R8G8B8A8}, {EPF_A8R8G8B8, EPF_R8G8B8A8}, {EPF_R5G6B5, EPF_L8},
        {EPF_R5G6B5, EPF_R8G8B8A8},   {EPF_R8G8B8, EPF_R5G6B5},     {EPF_COMPRESSED_RGB8_ETC, EPF_R8G8B8},
        {EPF_COMPRESSED_RGB_PVRTC_4BPP, EPF_R8G8B8A8},
    };
    for (const auto& [src, dst] : pairs)
        for (bool flip : {false, true})
        {
            SCOPED_TRACE(std::string(getName(src)) + " -> " + getName(dst));
            // With size 0 the buffer is canary alone and data() points at its first byte, so even
            // a single written byte is detected.
            Guarded out(0);
            EXPECT_TRUE(convert(src, in.data(), 0, dst, out.data(), 0, 0, 3, flip));
            EXPECT_TRUE(convert(src, in.data(), 0, dst, out.data(), 0, 3, 0, flip));
            EXPECT_TRUE(out.canaryIntact());
            // In-place calls need equal pitches on both sides. Of the pairs above this leaves the
            // identical one and A8R8G8B8 to R8G8B8A8; R5G6B5 to L8, for instance, has 6 bytes
            // against 3.
            if (computePitch(src, 3) == computePitch(dst, 3) && !(zanith::video::pixel_format::detail::PFDTable[src].Flags & EPFF_COMPRESSED))
            {
                Bytes image(in);
                EXPECT_TRUE(convert(src, image.data(), 0, dst, image.data(), 0, 3, 0, flip));
                EXPECT_TRUE(convert(src, image.data(), 0, dst, image.data(), 0, 0, 3, flip));
                EXPECT_EQ(image, in);
            }
        }
}

TEST(PixelConvert, IdenticalCompressedImagesCopyRowsOfBlocks)
{
    // DXT1 stores each 4 × 4 block in 8 bytes. An 8 × 2 image is two blocks wide, and its two rows
    // still need a full row of blocks, so 16 bytes are copied. The source has 32, so copying too
    // much would hit the canary.
    const Bytes in = pattern(32, 1);
    Guarded out(16);
    ASSERT_TRUE(convert(EPF_COMPRESSED_RGBA_S3TC_DXT1, in.data(), 0, EPF_COMPRESSED_RGBA_S3TC_DXT1, out.data(), 0, 8, 2));
    EXPECT_EQ(out.content(), Bytes(in.begin(), in.begin() + 16));
    EXPECT_TRUE(out.canaryIntact());
}

TEST(PixelConvert, UnpackPalettized)
{
    const Bytes palette = {0x10, 0x20, 0x30};
    // 1 bit per index, width 10: each row starts at the top bit of its own byte.
    const Bytes rows = {0b10110000, 0b01000000, 0b11000000, 0b00000000};
    // 10 × 2 pixels of one byte. The first row reads the bits 1011000001 and ignores the six left
    // in its second byte; a 1 selects 0x20 and a 0 selects 0x10. The count passed is 2, so the
    // third palette byte is never selected.
    Guarded out(20);
    ASSERT_TRUE(unpackPalettized(rows.data(), 2, 1, EPF_L8, palette.data(), 2, out.data(), 0, 10, 2));
    EXPECT_EQ(dump(out.content()), dump(Bytes{0x20, 0x10, 0x20, 0x20, 0x10, 0x10, 0x10, 0x10, 0x10, 0x20,
                                              0x20, 0x20, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10}));
    EXPECT_TRUE(out.canaryIntact());

    // 4 bits with 16-bit entries, flipped; indices beyond the palette take entry 0.
    const Bytes wide = {0x10, 0x00, 0x20, 0x00, 0x30, 0x00};
    // The high nibble comes first: the rows hold the indices 1, 2, 15 and 2, 1, 0, and the last
    // nibble of each is unused at width 3. With three entries, 15 is out of range and becomes
    // entry 0. Flipped, the second row is written first, giving 0x30, 0x20, 0x10.
    const Bytes nibbles = {0x12, 0xF0, 0x21, 0x00};
    Guarded flipped(12);
    ASSERT_TRUE(unpackPalettized(nibbles.data(), 2, 4, EPF_R5G6B5, wide.data(), 3, flipped.data(), 0, 3, 2, true));
    EXPECT_EQ(dump(flipped.content()),
              dump(Bytes{0x30, 0, 0x20, 0, 0x10, 0, 0x20, 0, 0x30, 0, 0x10, 0}));
    EXPECT_TRUE(flipped.canaryIntact());
}

TEST(PixelConvert, UnpackPalettizedRefusals)
{
    const Bytes palette(16, 1);
    Bytes data(16, 0);
    Guarded out(16);
    struct Case
    {
        std::uint32_t bits;
        E_PIXEL_FORMAT format;
        std::uint32_t count;
        bool inPlace;
        std::string message;
    };
    // Each case breaks one condition and leaves the others valid, so exactly one message is
    // expected whatever order the checks run in.
    const Case cases[] = {
        {3, EPF_L8, 8, false, "invalid bpp value: should be 1, 2, 4 or 8"},
        {0, EPF_L8, 8, false, "invalid bpp value: should be 1, 2, 4 or 8"},
        {8, EPF_R8G8B8, 8, false, "palette format not supported: R8G8B8"},
        {8, EPF_UNKNOWN, 8, false, "palette format not supported: unknown"},
        {8, EPF_STENCIL4, 8, false, "palette format not supported: STENCIL4"},
        {8, EPF_L8, 8, true, "in-place unpacking of palettized image not supported"},
        {8, EPF_L8, 0, false, "palette is empty"},
    };
    for (const Case& c : cases)
    {
        test::RecordingLogger logger;
        // Passing the source pointer as the destination is what makes the call in-place.
        void* dst = c.inPlace ? static_cast<void*>(data.data()) : out.data();
        EXPECT_FALSE(unpackPalettized(data.data(), 4, c.bits, c.format, palette.data(), c.count, dst, 4, 4, 2));
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].first, c.message);
    }
    // Checked once after the loop: every case shares these two buffers, so a write by any of them
    // would remain visible.
    EXPECT_EQ(out.content(), Bytes(16, 0xCD));
    EXPECT_EQ(data, Bytes(16, 0));
}

// A 4 × 3 L8 source with distinct values.
const Bytes Source4x3 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST(PixelConvert, CopyRegionClipsBothImages)
{
    // Rectangles are given as left, top, right, bottom with the last two exclusive. The
    // destinations below start at 0, a value that Source4x3 doesn't contain, so uncopied pixels
    // stand out.
    const core::dimension2d<std::uint32_t> srcSize(4, 3), dstSize(3, 2);
    {
        // Three pixels off the left edge: the source starts three columns later.
        Guarded out(6, 0);
        // Destination column 0 takes source column 3, which holds 4, 8 and 12. The 12 would be row
        // 2 of a destination that has only two rows, so it is dropped.
        copyRegion(Source4x3.data(), EPF_L8, 0, srcSize, out.data(), EPF_L8, 0, dstSize,
                   core::vector2d<std::int32_t>(-3, 0));
        EXPECT_EQ(out.content(), (Bytes{4, 0, 0, 8, 0, 0}));
        EXPECT_TRUE(out.canaryIntact());
    }
    {
        // A source rectangle beyond the source and a clip rectangle beyond the
        // destination are both cut back.
        Guarded out(6, 0);
        // The source rectangle is cut to columns 2 to 3 and rows 0 to 2. Losing its top row at -1
        // moves the copy down by one, so 3 and 4 land in destination row 1 and row 0 stays empty.
        const core::rect<std::int32_t> srcRect(2, -1, 9, 9), clip(-5, -5, 50, 50);
        copyRegion(Source4x3.data(), EPF_L8, 0, srcSize, out.data(), EPF_L8, 0, dstSize,
                   core::vector2d<std::int32_t>(0, 0), srcRect, &clip);
        EXPECT_EQ(out.content(), (Bytes{0, 0, 0, 3, 4, 0}));
        EXPECT_TRUE(out.canaryIntact());
    }
    {
        // Converted into a clip rectangle, at a pitch wider than the rows.
        Guarded out(16, 0);
        // The clip rectangle leaves the single pixel (1, 0). It takes the source value 2, written
        // as 2, 2, 2, 255 at byte offset 4.
        const core::rect<std::int32_t> clip(1, 0, 2, 1);
        copyRegion(Source4x3.data(), EPF_L8, 0, srcSize, out.data(), EPF_R8G8B8A8, 8, core::dimension2d<std::uint32_t>(2, 2),
                   core::vector2d<std::int32_t>(0, 0), core::rect<std::int32_t>(0, 0, 4, 3), &clip);
        EXPECT_EQ(out.content(), (Bytes{0, 0, 0, 0, 2, 2, 2, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
}

TEST(PixelConvert, CopyTwiddledBlocks)
{
    // 16 × 16 PVRTC at 4 bits: a 4 × 4 grid of 8-byte blocks; block (x, y) holds x + 4y.
    const E_PIXEL_FORMAT format = EPF_COMPRESSED_RGB_PVRTC_4BPP;
    // 16 blocks of 8 bytes. Only the first byte of each block is marked, which is enough to tell
    // which block was copied.
    Bytes src(128);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            src[computeTwiddledIndex(4, 4, x, y) * 8] = std::uint8_t(x + 4 * y);
    Guarded dst(128, 0xCD);
    // The rectangle is the second row of blocks, and x = 8 is destination block column 2. Source
    // columns 2 and 3 would land in columns 4 and 5, outside the grid, and are dropped.
    copyRegion(src.data(), format, 0, {16, 16}, dst.data(), format, 0, {16, 16}, {8, 0},
               core::rect<std::int32_t>(0, 4, 16, 8), nullptr);
    // Source block row 1, columns 0 and 1 land on destination blocks (2, 0) and (3, 0).
    EXPECT_EQ(dst.bytes[computeTwiddledIndex(4, 4, 2, 0) * 8], 4);
    EXPECT_EQ(dst.bytes[computeTwiddledIndex(4, 4, 3, 0) * 8], 5);
    // Blocks to the left of and below the copied ones must still hold the fill value.
    EXPECT_EQ(dst.bytes[computeTwiddledIndex(4, 4, 0, 0) * 8], 0xCD);
    EXPECT_EQ(dst.bytes[computeTwiddledIndex(4, 4, 2, 1) * 8], 0xCD);
    EXPECT_TRUE(dst.canaryIntact());

    // The rectangle is rounded out to blocks and handed back in blocks; blocks
    // beyond either grid are skipped.
    core::rect<std::int32_t> rect(1, 1, 30, 6);
    // Both arguments are changed by the call below, so they are variables. In blocks of 4 pixels
    // the rectangle 1, 1, 30, 6 grows to 0, 0, 8, 2, and the position 13, 3 goes down to 3, 0.
    core::vector2d<std::int32_t> position(13, 3);
    copyTwiddledBlocks(format, src.data(), 16, 16, rect, dst.data(), 16, 16, position);
    EXPECT_EQ(rect, core::rect<std::int32_t>(0, 0, 8, 2));
    EXPECT_EQ(position, core::vector2d<std::int32_t>(3, 0));
    // Only column 3 of the destination is left to the right of the position. It receives source
    // column 0, whose block in row 1 holds 0 + 4 * 1 = 4.
    EXPECT_EQ(dst.bytes[computeTwiddledIndex(4, 4, 3, 1) * 8], 4);
    EXPECT_TRUE(dst.canaryIntact());
}

TEST(PixelConvert, ConvertScaledBoxFilter)
{
    // 4 × 2 RGBA to 2 × 1: each destination pixel averages a 2 × 2 box.
    Bytes src(32);
    // Channel c of pixel i is i * 10 + c. The first box covers pixels 0, 1, 4 and 5, so its first
    // channel is (0 + 10 + 40 + 50) / 4 = 25; the second covers 2, 3, 6 and 7 and gives 45.
    for (std::size_t i = 0; i < 8; ++i)
        for (int c = 0; c < 4; ++c)
            src[i * 4 + c] = std::uint8_t(i * 10 + c);
    Guarded half(8);
    convertScaled(src.data(), 4, 2, EPF_R8G8B8A8, 0, half.data(), 2, 1, EPF_R8G8B8A8, 0, 0);
    EXPECT_EQ(dump(half.content()), dump(Bytes{25, 26, 27, 28, 45, 46, 47, 48}));
    EXPECT_TRUE(half.canaryIntact());

    // Upscaling repeats pixels; a packed destination goes through a temporary,
    // and the channel map follows the destination's layout.
    const Bytes grey = {0, 0, 0, 255, 255, 255, 255, 255};
    Guarded wide(8);
    convertScaled(grey.data(), 2, 1, EPF_R8G8B8A8, 0, wide.data(), 4, 1, EPF_R5G6B5, 0, 0);
    EXPECT_EQ(dump(wide.content()), dump(Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    Guarded swapped(4);
    // The source pixel is 0, 1, 2, 3 and the last argument, 2, is added to each channel. In the
    // order alpha, red, green, blue this gives 5, 2, 3, 4.
    convertScaled(src.data(), 1, 1, EPF_R8G8B8A8, 0, swapped.data(), 1, 1, EPF_A8R8G8B8, 0, 2);
    EXPECT_EQ(dump(swapped.content()), dump(Bytes{5, 2, 3, 4}));

    // An empty source gives nothing to weigh: nothing is written.
    Guarded none(8);
    // Width zero and height zero are tried separately, since either one alone leaves the box
    // without pixels to divide by.
    convertScaled(src.data(), 0, 2, EPF_R8G8B8A8, 0, none.data(), 2, 1, EPF_R8G8B8A8, 0, 0);
    convertScaled(src.data(), 4, 0, EPF_R8G8B8A8, 0, none.data(), 2, 1, EPF_R8G8B8A8, 0, 0);
    EXPECT_EQ(none.content(), Bytes(8, 0xCD));
}

TEST(PixelConvert, CopyRegionScaledStaysInsideBothImages)
{
    // The 4 × 3 source doubled to 8 × 6, drawn half off the left and top of a
    // 4 × 4 destination: the visible part shows the source's lower right.
    Bytes rgba;
    // Each luminance value becomes an opaque grey pixel, so one channel is enough to identify the
    // source pixel later.
    for (std::uint8_t v : Source4x3)
        rgba.insert(rgba.end(), {v, v, v, 255});
    Guarded out(64, 0);
    // Destination pixel (x, y) shows the source at ((x + 4) / 2, (y + 2) / 2). Pixel (0, 0)
    // therefore shows column 2 of row 1, which is 7, and pixel (3, 3) shows column 3 of row 2,
    // which is 12.
    copyRegionScaled(rgba.data(), EPF_R8G8B8A8, 0, {4, 3}, out.data(), EPF_R8G8B8A8, 0, {4, 4}, {-4, -2}, {8, 6},
                     core::rect<std::int32_t>(0, 0, 4, 3), nullptr);
    Bytes reds;
    for (std::size_t i = 0; i < 64; i += 4)
        reds.push_back(out.bytes[i]);
    EXPECT_EQ(dump(reds), dump(Bytes{7, 7, 8, 8, 7, 7, 8, 8, 11, 11, 12, 12, 11, 11, 12, 12}));
    EXPECT_TRUE(out.canaryIntact());

    // A source rectangle larger than the source is cut to it.
    Guarded whole(16, 0);
    // The requested size is 4 × 3, the same as the rectangle after cutting, so pixels map one to
    // one and the fourth destination row keeps its 0.
    copyRegionScaled(Source4x3.data(), EPF_L8, 0, {4, 3}, whole.data(), EPF_L8, 0, {4, 4}, {0, 0}, {4, 3},
                     core::rect<std::int32_t>(0, 0, 400, 300), nullptr);
    EXPECT_EQ(dump(whole.content()), dump(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0}));
    EXPECT_TRUE(whole.canaryIntact());
}

} // namespace
