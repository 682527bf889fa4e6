/*
 * Checks CImage and the blit functions on images of a few pixels, comparing raw bytes or colours
 * with values worked out by hand. The tests create images through makeImage() or a CImage
 * constructor, usually write known bytes through getData(), run one operation and read the result
 * back. The CImage tests cover mipmap levels, pixel access, data ownership, cutting, conversion,
 * copying and scaling; the ImageBlit tests cover blending, clipping and rectangles. A CImage
 * constructor reports failure by leaving an image of format EPF_UNKNOWN, whereas the blit
 * functions return false.
 */
#include "zanith/video/image/CImage.h"
#include "zanith/video/image/imageBlit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

using Size = CImage::Size;

CImagePtr makeImage(E_PIXEL_FORMAT format, std::uint32_t w, std::uint32_t h) { return new CImage(format, Size(w, h)); }

// Points into the image's own buffer, so it may be used only while the image lives. Multi-byte
// pixels appear in memory order, low byte first for the 16-bit formats.
std::uint8_t* bytes(const CImagePtr& image) { return static_cast<std::uint8_t*>(image->getData()); }

TEST(Image, MipmapLevelsAreAllocatedAndFilledByLevel)
{
    // Levels are numbered from 1 and the top image is not counted. An 8 × 4 image therefore has
    // three, halving down to 1 × 1 with the height held at 1.
    CImagePtr image(new CImage(EPF_A8, Size(8, 4), true));
    ASSERT_EQ(image->getLevelCount(), 3u);
    const std::uint32_t sizes[3][2] = {{4, 2}, {2, 1}, {1, 1}};
    for (std::uint32_t l = 1; l <= 3; ++l)
    {
        EXPECT_EQ(image->getLevelDimension(l), Size(sizes[l - 1][0], sizes[l - 1][1]));
        const auto* level = static_cast<const std::uint8_t*>(image->getLevelData(l));
        ASSERT_NE(level, nullptr);
        // The fill value rises by 15 per level: 0, 15 and 30.
        for (std::uint32_t i = 0; i < sizes[l - 1][0] * sizes[l - 1][1]; ++i)
            EXPECT_EQ(level[i], 15 * (l - 1)) << "level " << l;
    }
    // The level array ends with a null pointer, here at index 3 after three levels.
    EXPECT_EQ(image->getLevels()[3], nullptr);
    EXPECT_EQ(image->getLevelData(4), nullptr);
    EXPECT_EQ(image->getPitch(), 8u);
    // 8 × 4 × 1 byte: the size covers the top image only, not its levels.
    EXPECT_EQ(image->getDataSize(), 32u);
}

TEST(Image, GetPixelExpandsEachSupportedFormat)
{
    // The 16-bit pixels are written low byte first. {0xE0, 0x07} is 0x07E0, with the six green
    // bits set, and {0x00, 0x04} is 0x0400, green 32 of 63, which expands to 130. In EPF_A1R5G5B5
    // bit 15 alone decides between alpha 0 and 255. EPF_L8 has no expansion and reads as zero.
    struct Case
    {
        E_PIXEL_FORMAT format;
        std::vector<std::uint8_t> pixel;
        SColor expected;
    } cases[] = {
        {EPF_A8, {0x80}, SColor(0, 0, 0, 0x80)},
        {EPF_R5G6B5, {0xE0, 0x07}, SColor(0, 255, 0, 255)},
        {EPF_R5G6B5, {0x00, 0x04}, SColor(0, 130, 0, 255)},
        {EPF_A1R5G5B5, {0xFF, 0x7F}, SColor(255, 255, 255, 0)},
        {EPF_A1R5G5B5, {0x00, 0x80}, SColor(0, 0, 0, 255)},
        {EPF_R8G8B8, {1, 2, 3}, SColor(1, 2, 3, 255)},
        {EPF_A8R8G8B8, {4, 1, 2, 3}, SColor(1, 2, 3, 4)},
        {EPF_B8G8R8A8, {3, 2, 1, 4}, SColor(1, 2, 3, 4)},
        {EPF_R8G8B8A8, {1, 2, 3, 4}, SColor(1, 2, 3, 4)},
        {EPF_L8, {200}, SColor(0)},
    };
    for (const Case& c : cases)
    {
        CImagePtr image = makeImage(c.format, 2, 2);
        // The pixel under test at (1, 1); the others hold a different value.
        std::memset(image->getData(), 0x5A, image->getDataSize());
        // One row down plus one pixel across; the length of the byte list doubles as the pixel
        // size.
        std::memcpy(bytes(image) + image->getPitch() + c.pixel.size(), c.pixel.data(), c.pixel.size());
        EXPECT_EQ(image->getPixel(1, 1), c.expected) << pixel_format::getName(c.format);
        // Coordinates equal to the width or height are already outside and read as zero.
        EXPECT_EQ(image->getPixel(2, 0), SColor(0));
        EXPECT_EQ(image->getPixel(0, 2), SColor(0));
    }
}

TEST(Image, SetPixelRoundTripsAndIgnoresOutOfRange)
{
    // Channel values that survive the 5- and 6-bit round trip.
    const SColor colour(0x84, 0xFF, 0x00, 0xFF);
    for (E_PIXEL_FORMAT f : {EPF_R5G6B5, EPF_A1R5G5B5, EPF_R8G8B8, EPF_A8R8G8B8, EPF_B8G8R8A8, EPF_R8G8B8A8})
    {
        CImagePtr image = makeImage(f, 3, 2);
        std::memset(image->getData(), 0, image->getDataSize());
        image->setPixel(2, 1, colour);
        image->setPixel(3, 0, SColor(0xFFFFFFFF));
        image->setPixel(0, 2, SColor(0xFFFFFFFF));
        EXPECT_EQ(image->getPixel(2, 1), colour) << pixel_format::getName(f);
        // Formats without alpha bits read as opaque, so a cleared pixel gives alpha 255 there and
        // 0 in the others.
        const bool alphaInData = f != EPF_R5G6B5 && f != EPF_R8G8B8;
        EXPECT_EQ(image->getPixel(0, 0), alphaInData ? SColor(0) : SColor(0, 0, 0, 255)) << pixel_format::getName(f);
    }
    CImagePtr a8 = makeImage(EPF_A8, 1, 1);
    // EPF_A8 stores the alpha alone and drops the three colour channels.
    a8->setPixel(0, 0, SColor(1, 2, 3, 77));
    EXPECT_EQ(bytes(a8)[0], 77);
}

TEST(Image, FillRepeatsThePixelInWholeWords)
{
    // 3 × 1 R5G6B5 is 6 bytes: one 32-bit word is written, the last pixel is left.
    CImagePtr image = makeImage(EPF_R5G6B5, 3, 1);
    std::memset(image->getData(), 0, 6);
    image->fill(SColor(0, 255, 0, 255));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes(image), bytes(image) + 6),
              (std::vector<std::uint8_t>{0xE0, 0x07, 0xE0, 0x07, 0, 0}));
    CImagePtr argb = makeImage(EPF_A8R8G8B8, 2, 1);
    argb->fill(SColor(1, 2, 3, 4));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes(argb), bytes(argb) + 8), (std::vector<std::uint8_t>{4, 1, 2, 3, 4, 1, 2, 3}));
    CImagePtr rgb = makeImage(EPF_R8G8B8, 1, 1);
    // The buffer is 3 bytes, less than one 32-bit word, and keeps its old value.
    std::memset(rgb->getData(), 9, 3);
    rgb->fill(SColor(1, 2, 3, 4));
    EXPECT_EQ(bytes(rgb)[0], 9);
}

TEST(Image, ConstructorsOwnOrBorrowTheirData)
{
    std::uint8_t pixels[4] = {1, 2, 3, 4};
    // With the first flag true the image uses the caller's array in place, so the array must
    // outlive it. With false, as in the next image, it makes its own copy.
    CImagePtr borrowed(new CImage(EPF_A8, Size(2, 2), pixels, true, false));
    EXPECT_EQ(borrowed->getData(), pixels);
    EXPECT_FALSE(borrowed->ownsData());
    CImagePtr copied(new CImage(EPF_A8, Size(2, 2), pixels, false, false));
    EXPECT_NE(copied->getData(), pixels);
    EXPECT_EQ(std::memcmp(copied->getData(), pixels, 4), 0);

    // A packed chain of 4 × 4 A8: 16 + 4 + 1 bytes.
    auto* chain = new std::uint8_t[21];
    for (int i = 0; i < 21; ++i)
        chain[i] = std::uint8_t(i);
    // Both flags are true: the levels point into the block itself, and the image takes over the
    // array, which is why nothing here deletes it.
    CImagePtr packed(new CImage(EPF_A8, Size(4, 4), chain, 21, 2, true, true));
    ASSERT_EQ(packed->getLevelCount(), 2u);
    EXPECT_EQ(packed->getLevelData(1), chain + 16);
    EXPECT_EQ(packed->getLevelData(2), chain + 20);
    // A block too short for its levels keeps those that fit.
    std::uint8_t shortChain[17] = {};
    // Level 1 would end at byte 16 + 4 = 20, past the 17 given, so no level is kept. hasMipmaps()
    // still answers true and must not be read as a promise of levels.
    CImagePtr truncated(new CImage(EPF_A8, Size(4, 4), shortChain, 17, 2, false, false));
    EXPECT_EQ(truncated->getLevelCount(), 0u);
    EXPECT_TRUE(truncated->hasMipmaps());
    // Ten bytes cannot hold even the 16-byte top image, so the whole image ends up empty.
    CImagePtr tooShort(new CImage(EPF_A8, Size(4, 4), shortChain, 10, 0, true, false));
    EXPECT_EQ(tooShort->getPixelFormat(), EPF_UNKNOWN);

    // A level array is copied level by level.
    std::uint8_t l1[4] = {7, 7, 7, 7}, l2[1] = {9};
    // The null entry ends the array; the constructor takes no count and finds two levels by it.
    void* levels[] = {l1, l2, nullptr};
    std::uint8_t top[16] = {};
    CImagePtr array(new CImage(EPF_A8, Size(4, 4), top, levels, false, false));
    ASSERT_EQ(array->getLevelCount(), 2u);
    EXPECT_NE(array->getLevelData(1), l1);
    EXPECT_EQ(static_cast<std::uint8_t*>(array->getLevelData(2))[0], 9);
    CImagePtr foreign(new CImage(EPF_A8, Size(4, 4), top, levels, true, false));
    EXPECT_EQ(foreign->getLevelData(1), l1);
}

TEST(Image, CutIsClippedToTheSourceAndZeroElsewhere)
{
    CImagePtr source = makeImage(EPF_A8, 4, 4);
    for (int i = 0; i < 16; ++i)
        bytes(source)[i] = std::uint8_t(i + 1);
    // A 3 × 3 box at (2, 2) holds 2 × 2 source pixels; the rest is zero.
    CImagePtr cut(new CImage(source, core::vector2d<std::int32_t>(2, 2), Size(3, 3)));
    ASSERT_EQ(cut->getPixelFormat(), EPF_A8);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes(cut), bytes(cut) + 9),
              (std::vector<std::uint8_t>{11, 12, 0, 15, 16, 0, 0, 0, 0}));
    // Only the last pixel of this box overlaps the source, and it takes source pixel (0, 0), value
    // 1.
    CImagePtr before(new CImage(source, core::vector2d<std::int32_t>(-1, -1), Size(2, 2)));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes(before), bytes(before) + 4), (std::vector<std::uint8_t>{0, 0, 0, 1}));
    CImagePtr none(new CImage(CImagePtr(), core::vector2d<std::int32_t>(0, 0), Size(2, 2)));
    EXPECT_EQ(none->getPixelFormat(), EPF_UNKNOWN);
    EXPECT_EQ(none->getData(), nullptr);
}

TEST(Image, ConvertingConstructorConvertsOrEndsEmpty)
{
    CImagePtr source = makeImage(EPF_R8G8B8A8, 2, 1);
    const std::uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(source->getData(), px, 8);
    // Red and blue trade places in each pixel, so {1, 2, 3, 4} becomes {3, 2, 1, 4}.
    CImagePtr bgra(new CImage(EPF_B8G8R8A8, source));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes(bgra), bytes(bgra) + 8), (std::vector<std::uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
    // A conversion that cannot be done clears format, data, size and ownership together, so
    // callers can test the format to notice it.
    CImagePtr refused(new CImage(EPF_COMPRESSED_RGBA_S3TC_DXT5, source));
    EXPECT_EQ(refused->getPixelFormat(), EPF_UNKNOWN);
    EXPECT_EQ(refused->getData(), nullptr);
    EXPECT_EQ(refused->getWidth(), 0u);
    EXPECT_EQ(refused->getDataSize(), 0u);
    EXPECT_FALSE(refused->ownsData());
}

TEST(Image, HugeSizesGiveAnEmptyImage)
{
    // 70000 × 70000 is 4,900,000,000 pixels, more than 32 bits can count; a wrapped product would
    // be 605,032,704 and look like a plausible size.
    CImagePtr image = makeImage(EPF_R8G8B8A8, 70000, 70000);
    EXPECT_EQ(image->getPixelFormat(), EPF_UNKNOWN);
    EXPECT_EQ(image->getData(), nullptr);
}

TEST(Image, CopyToClipsAndReachesLowerLevels)
{
    CImagePtr source = makeImage(EPF_A8, 2, 2);
    const std::uint8_t px[4] = {1, 2, 3, 4};
    std::memcpy(source->getData(), px, 4);
    CImagePtr target(new CImage(EPF_A8, Size(4, 4), true));
    std::memset(target->getData(), 0, 16);
    // Left of and above the target: the first column and row are cut away.
    source->copyTo(target.get(), core::vector2d<std::int32_t>(-1, -1));
    EXPECT_EQ(bytes(target)[0], 4);
    EXPECT_EQ(bytes(target)[1], 0);
    // Past the right and bottom edges.
    source->copyTo(target.get(), core::vector2d<std::int32_t>(3, 3));
    EXPECT_EQ(bytes(target)[15], 1);
    // Into level 1 (2 × 2), and a level the target lacks.
    source->copyTo(target.get(), core::vector2d<std::int32_t>(0, 0), 1);
    EXPECT_EQ(std::memcmp(target->getLevelData(1), px, 4), 0);
    // A 4 × 4 target has levels 2 × 2 and 1 × 1 only, so for level 3 the call just has to return.
    source->copyTo(target.get(), core::vector2d<std::int32_t>(0, 0), 3);
    // A clip rectangle limits the box.
    std::memset(target->getData(), 0, 16);
    // The right and lower edges are exclusive, so this clip leaves one pixel. Bytes 1 and 4 are
    // its neighbours to the right and below.
    const core::recti clip(0, 0, 1, 1);
    source->copyTo(target.get(), core::vector2d<std::int32_t>(0, 0), core::recti(0, 0, 2, 2), &clip, 0);
    EXPECT_EQ(bytes(target)[0], 1);
    EXPECT_EQ(bytes(target)[1], 0);
    EXPECT_EQ(bytes(target)[4], 0);
}

TEST(Image, CopyToOfPVRTCNeedsTheSameFormat)
{
    CImagePtr source = makeImage(EPF_COMPRESSED_RGBA_PVRTC_4BPP, 8, 8);
    CImagePtr same = makeImage(EPF_COMPRESSED_RGBA_PVRTC_4BPP, 8, 8);
    CImagePtr other = makeImage(EPF_R8G8B8A8, 8, 8);
    std::memset(source->getData(), 0xAB, source->getDataSize());
    std::memset(same->getData(), 0, same->getDataSize());
    std::memset(other->getData(), 0, other->getDataSize());
    // copyTo() returns nothing, so a refused copy shows only as a target that keeps its zeros.
    source->copyTo(same.get(), core::vector2d<std::int32_t>(0, 0));
    source->copyTo(other.get(), core::vector2d<std::int32_t>(0, 0));
    EXPECT_EQ(std::memcmp(source->getData(), same->getData(), same->getDataSize()), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes(other), bytes(other) + 4), std::vector<std::uint8_t>(4, 0));
}

TEST(Image, CopyToScaledAveragesBoxes)
{
    CImagePtr source = makeImage(EPF_R8G8B8A8, 4, 4);
    // Red = 10 × column, green = 10 × row.
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            source->setPixel(x, y, SColor(10 * x, 10 * y, 0, 255));
    CImagePtr half = makeImage(EPF_R8G8B8A8, 2, 2);
    source->copyToScaled(half.get());
    // The first 2 × 2 box averages columns 0 and 10 to 5; the last averages 20 and 30 to 25.
    EXPECT_EQ(half->getPixel(0, 0), SColor(5, 5, 0, 255));
    EXPECT_EQ(half->getPixel(1, 1), SColor(25, 25, 0, 255));
    // Into 3 × 3 the middle column covers columns 1 and 2 with weight 2/3 each.
    CImagePtr third = makeImage(EPF_R8G8B8A8, 3, 3);
    source->copyToScaled(third.get());
    // The two equal weights give (10 + 20) / 2 = 15; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(double(third->getPixel(1, 1).getRed()), 15.0, 1.0);
    // Into another format through the raw-buffer form.
    std::uint8_t a8[4] = {};
    source->copyToScaled(a8, 2, 2, EPF_A8);
    // The source is opaque throughout, so the A8 result holds its alpha of 255.
    EXPECT_EQ(a8[3], 255);
    // An empty source writes nothing.
    CImagePtr empty = makeImage(EPF_R8G8B8A8, 0, 4);
    std::uint8_t untouched[16];
    std::memset(untouched, 0x11, sizeof untouched);
    empty->copyToScaled(untouched, 2, 2, EPF_R8G8B8A8);
    EXPECT_EQ(untouched[0], 0x11);
}

TEST(ImageBlit, BlendsCopiesAndRefusesOtherPairs)
{
    // In the half-alpha row 200 × 129 >> 8 = 100, 100 × 129 >> 8 = 50, and the target's 200 keeps
    // 200 × 127 >> 8 = 99. White must skip modulation: 10 × 255 >> 8 would be 9, yet the first row
    // expects 10. In the last row 0x0001 is ORed into 0xC010 without its top bit, giving 0x4011.
    struct Case
    {
        E_PIXEL_FORMAT format;
        std::vector<std::uint8_t> src, dst;
        SColor color;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        // Opaque source replaces; transparent source leaves the colour, alpha 255.
        {EPF_R8G8B8A8, {10, 20, 30, 255}, {1, 2, 3, 4}, SColor(0xFFFFFFFF), {10, 20, 30, 255}},
        {EPF_R8G8B8A8, {10, 20, 30, 0}, {1, 2, 3, 4}, SColor(0xFFFFFFFF), {1, 2, 3, 255}},
        // Half alpha: weight 128 + 1 = 129.
        {EPF_B8G8R8A8, {200, 100, 0, 128}, {0, 0, 200, 0}, SColor(0xFFFFFFFF), {100, 50, 99, 255}},
        // Alpha first: the same blend, with alpha in the first byte.
        {EPF_A8R8G8B8, {128, 200, 100, 0}, {0, 0, 0, 200}, SColor(0xFFFFFFFF), {255, 100, 50, 99}},
        // A colour modulates (channel × colour >> 8: 127, 63, alpha 254), then blends.
        {EPF_R8G8B8A8, {255, 255, 255, 255}, {0, 0, 0, 0}, SColor(128, 64, 0, 255), {126, 62, 0, 255}},
        // Alpha-bit copy: bit 15 replaces; otherwise OR into the low 15 bits.
        {EPF_A1R5G5B5, {0x01, 0x80}, {0xF0, 0xFF}, SColor(0xFFFFFFFF), {0x01, 0x80}},
        {EPF_A1R5G5B5, {0x01, 0x00}, {0x10, 0xC0}, SColor(0xFFFFFFFF), {0x11, 0x40}},
    };
    for (const Case& c : cases)
    {
        CImagePtr src = makeImage(c.format, 1, 1), dst = makeImage(c.format, 1, 1);
        std::memcpy(src->getData(), c.src.data(), c.src.size());
        std::memcpy(dst->getData(), c.dst.data(), c.dst.size());
        EXPECT_TRUE(blit(dst.get(), core::vector2d<std::int32_t>(0, 0), src.get(), nullptr, nullptr, c.color));
        EXPECT_EQ(std::vector<std::uint8_t>(bytes(dst), bytes(dst) + c.expected.size()), c.expected)
            << pixel_format::getName(c.format);
    }
    // Source and target must share a format, and sharing one is not enough: EPF_R5G6B5 onto itself
    // is refused as well.
    CImagePtr a = makeImage(EPF_R8G8B8A8, 1, 1), b = makeImage(EPF_B8G8R8A8, 1, 1), c = makeImage(EPF_R5G6B5, 1, 1);
    EXPECT_FALSE(blit(a.get(), core::vector2d<std::int32_t>(0, 0), b.get(), nullptr, nullptr, SColor(0xFFFFFFFF)));
    EXPECT_FALSE(blit(c.get(), core::vector2d<std::int32_t>(0, 0), c.get(), nullptr, nullptr, SColor(0xFFFFFFFF)));
}

TEST(ImageBlit, ClipsToBothImagesAndFillsRectangles)
{
    CImagePtr src = makeImage(EPF_R8G8B8A8, 2, 2), dst = makeImage(EPF_R8G8B8A8, 3, 3);
    src->fill(SColor(9, 9, 9, 255));
    dst->fill(SColor(0, 0, 0, 255));
    // At (2, -1) only source pixel (0, 1) falls inside the 3 × 3 target, at (2, 0). The two checks
    // after it cover the neighbours below and to the left.
    EXPECT_TRUE(blit(dst.get(), core::vector2d<std::int32_t>(2, -1), src.get(), nullptr, nullptr, SColor(0xFFFFFFFF)));
    EXPECT_EQ(dst->getPixel(2, 0), SColor(9, 9, 9, 255));
    EXPECT_EQ(dst->getPixel(2, 1), SColor(0, 0, 0, 255));
    EXPECT_EQ(dst->getPixel(1, 0), SColor(0, 0, 0, 255));

    // Clipped to the image, this leaves columns 0 and 1 of rows 1 and 2. Row 0 stays black, which
    // the blend at (0, 0) below relies on.
    EXPECT_TRUE(fillRectangle(dst.get(), core::recti(-5, 1, 2, 9), SColor(1, 2, 3, 4)));
    EXPECT_EQ(dst->getPixel(0, 2), SColor(1, 2, 3, 4));
    EXPECT_EQ(dst->getPixel(2, 2), SColor(0, 0, 0, 255));

    // Halfway toward white: 0 + (255 × 128 >> 8) = 127.
    EXPECT_TRUE(blendRectangle(dst.get(), core::recti(0, 0, 1, 1), SColor(255, 255, 255, 255), 128));
    EXPECT_EQ(dst->getPixel(0, 0), SColor(127, 127, 127, 255));
    CImagePtr r16 = makeImage(EPF_A1R5G5B5, 1, 1);
    // Opaque black sets bit 15 first, so the check below can see the blend clear it.
    EXPECT_TRUE(fillRectangle(r16.get(), core::recti(0, 0, 1, 1), SColor(0, 0, 0, 255)));
    // The weight is counted in 32nds for this 16-bit format, not in 256ths as above, so 16 is
    // halfway.
    EXPECT_TRUE(blendRectangle(r16.get(), core::recti(0, 0, 1, 1), SColor(255, 0, 0, 255), 16));
    // Red 0 + 16 × 31 >> 5 = 15, bit 15 cleared.
    EXPECT_EQ(bytes(r16)[0] | bytes(r16)[1] << 8, 15 << 10);
    CImagePtr l8 = makeImage(EPF_L8, 1, 1);
    EXPECT_FALSE(fillRectangle(l8.get(), core::recti(0, 0, 1, 1), SColor(0)));
}

} // namespace
