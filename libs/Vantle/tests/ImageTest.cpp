/*
 * Checks the three pixel formats from creation to output: row layout, size limits, halving in
 * place, equality, hashing and the TGA writer. Images come from factory functions that return null
 * for a refused size, and the tests hold them in unique_ptr. RGB rows are padded to a multiple of
 * four bytes, so the tests keep apart a row's pixel bytes, which count for equality and hash, and
 * its padding, which does not. Halving and hashing are compared with sums worked out by hand from
 * known pixel values.
 */
#include "support/CapturingHost.h"

#include "vantle/core/ImageAlpha.h"
#include "vantle/core/ImageRGB.h"
#include "vantle/core/ImageRGBA.h"
#include "vantle/core/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace vantle;
using vantle_test::PlayerSession;

namespace {

// Receives the writer's output and appends it to the string that handle points to. The explicit
// count keeps zero bytes, and returning it reports the whole piece as taken.
int appendTo(const void* bytes, int count, void* handle)
{
    static_cast<std::string*>(handle)->append(static_cast<const char*>(bytes), std::size_t(count));
    return count;
}

} // namespace

TEST(VantleImage, EachFormatHasItsPitch)
{
    PlayerSession session;
    std::unique_ptr<ImageRGB> rgb(createImageRGB(5, 2));
    std::unique_ptr<ImageRGBA> rgba(createImageRGBA(5, 2));
    std::unique_ptr<ImageAlpha> alpha(createImageAlpha(5, 2));
    EXPECT_EQ(rgb->format(), ImageBase::RGB);
    // Five pixels of three bytes make 15, rounded up to 16. The other two formats need no rounding
    // here: 5 x 4 = 20 and 5 x 1 = 5.
    EXPECT_EQ(rgb->pitch(), 16);
    EXPECT_EQ(rgba->format(), ImageBase::RGBA);
    EXPECT_EQ(rgba->pitch(), 20);
    EXPECT_EQ(alpha->format(), ImageBase::ALPHA);
    EXPECT_EQ(alpha->pitch(), 5);
    EXPECT_EQ(rgb->scanline(1), rgb->data() + 16);
    // Every byte of every row is the image's to write.
    std::memset(rgb->data(), 1, 32);
    std::memset(rgba->data(), 1, 40);
    // The last pixel of the last row, byte 9 of 10.
    alpha->setPixel(4, 1, 9);
    EXPECT_EQ(alpha->scanline(1)[4], 9);
}

TEST(VantleImage, SizesFromMoviesAreCheckedBeforeAnythingIsAllocated)
{
    PlayerSession session;
    struct Case
    {
        std::int32_t width;
        std::int32_t height;
        bool made;
    };
    // A side may be 0 to 8192, both included. The last case would need 65535 x 65535 x 4 =
    // 17179344900 bytes, more than 32 bits can count, so it must be refused by its sides.
    const Case cases[] = {
        {8192, 1, true},
        {0, 0, true},
        {8193, 1, false},
        {1, 8193, false},
        {-1, 4, false},
        {65535, 65535, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Cleared for each case, so that a refusal shows as exactly one new message and an
        // accepted size as none.
        session.host.lines.clear();
        std::unique_ptr<ImageRGBA> image(createImageRGBA(c.width, c.height));
        EXPECT_EQ(image != nullptr, c.made);
        EXPECT_EQ(session.host.lines.size(), c.made ? 0u : 1u);
    }
    // The other two formats refuse by the same limits. The result is null, so there is nothing to
    // release.
    EXPECT_EQ(createImageRGB(8193, 2), nullptr);
    EXPECT_EQ(createImageAlpha(2, -2), nullptr);
}

TEST(VantleImage, HalvingAveragesEvenImagesAndOnlyResizesOthers)
{
    PlayerSession session;
    std::unique_ptr<ImageRGBA> single(createImageRGBA(1, 1));
    // A side of 1 cannot be halved to 0, so the image stays as it is.
    single->halve();
    EXPECT_EQ(single->width(), 1);
    EXPECT_EQ(single->height(), 1);
    EXPECT_EQ(single->pitch(), 4);

    std::unique_ptr<ImageRGBA> odd(createImageRGBA(3, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            odd->setPixel(x, y, std::uint8_t(x), std::uint8_t(y), 7, 255);
    std::string before(reinterpret_cast<const char*>(odd->data()), 48);
    // With an odd side nothing is averaged: the sides become 3 / 2 = 1 and 4 / 2 = 2, the pitch 4,
    // and the bytes stay put. The new row 1 therefore begins at what was pixel 1 of row 0.
    odd->halve();
    EXPECT_EQ(odd->width(), 1);
    EXPECT_EQ(odd->height(), 2);
    EXPECT_EQ(odd->pitch(), 4);
    // Reads all 48 bytes of the old 3 x 4 image, since halving keeps the buffer at its first size.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(odd->data()), 48), before);

    std::unique_ptr<ImageRGBA> square(createImageRGBA(4, 4));
    // Red is 10x + y, different in each pixel, so a sum over the wrong block gives a wrong value.
    // Blue is 1 in the first column alone.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            square->setPixel(x, y, std::uint8_t(10 * x + y), 3, std::uint8_t(x == 0 ? 1 : 0), 255);
    square->halve();
    EXPECT_EQ(square->width(), 2);
    EXPECT_EQ(square->pitch(), 8);
    // Top left block: red 0, 1, 10, 11 -> 22 >> 2; blue 1, 1, 0, 0 -> 2 >> 2.
    const std::uint8_t* top = square->scanline(0);
    // Sums are shifted, not rounded: 22 / 4 is 5.5 and gives 5, and blue's 2 / 4 gives 0.
    EXPECT_EQ(top[0], 5);
    EXPECT_EQ(top[1], 3);
    EXPECT_EQ(top[2], 0);
    EXPECT_EQ(top[3], 255);
    // Bottom right block: red 22, 23, 32, 33 -> 110 >> 2.
    EXPECT_EQ(square->scanline(1)[4], 27);

    std::unique_ptr<ImageRGB> rgb(createImageRGB(6, 2));
    // Numbers the bytes 0 to 39 across both rows, padding included: six pixels take 18 bytes and
    // the pitch is 20. After halving, three pixels take 9 bytes and the pitch is 12.
    for (int i = 0; i < 2 * rgb->pitch(); ++i)
        rgb->data()[i] = std::uint8_t(i);
    rgb->halve();
    EXPECT_EQ(rgb->width(), 3);
    EXPECT_EQ(rgb->height(), 1);
    EXPECT_EQ(rgb->pitch(), 12);
    // Red of the first pixel: bytes 0 and 3 of row 0 (pitch 20), 20 and 23 of row 1.
    EXPECT_EQ(rgb->data()[0], (0 + 3 + 20 + 23) >> 2);
}

TEST(VantleImage, EqualityAndHashReadEveryPixelByteOfEachRow)
{
    PlayerSession session;
    std::unique_ptr<ImageRGBA> a(createImageRGBA(2, 2));
    std::unique_ptr<ImageRGBA> b(createImageRGBA(2, 2));
    std::memset(a->data(), 7, 16);
    std::memset(b->data(), 7, 16);
    EXPECT_TRUE(a->equals(*b));
    EXPECT_EQ(a->computeHash(), b->computeHash());

    // h = h * 33 ^ byte over the width, the height and the pixel bytes of
    // each row, each from its last byte.
    std::uint32_t h = 5381;
    // The width and the height, both 2, as four bytes each with the highest first.
    std::vector<std::uint8_t> bytes = {0, 0, 0, 2, 0, 0, 0, 2};
    bytes.resize(bytes.size() + 16, 7);
    for (std::uint8_t byte : bytes)
        h = (h * 33) ^ byte;
    EXPECT_EQ(a->computeHash(), h);

    // Also 16 pixel bytes, so the sides themselves have to be compared.
    std::unique_ptr<ImageRGBA> other(createImageRGBA(4, 1));
    EXPECT_FALSE(a->equals(*other));

    // Per format: a change in the last pixel byte of a row tells the images
    // apart; a change in the padding that rounds an RGB row up does not.
    struct Case
    {
        const char* what;
        ImageBase* (*make)();
        std::int32_t changed;
        bool equal;
    };
    // The offsets are within row 1. An RGB row of five pixels has its last pixel byte at 14 and
    // its padding at 15; three RGBA pixels end at 11 and three alpha pixels at 2.
    const Case cases[] = {
        {"rgba pixel", [] { return static_cast<ImageBase*>(createImageRGBA(3, 2)); }, 11, false},
        {"rgb pixel", [] { return static_cast<ImageBase*>(createImageRGB(5, 2)); }, 14, false},
        {"rgb padding", [] { return static_cast<ImageBase*>(createImageRGB(5, 2)); }, 15, true},
        {"alpha pixel", [] { return static_cast<ImageBase*>(createImageAlpha(3, 2)); }, 2, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ImageBase> left(c.make());
        std::unique_ptr<ImageBase> right(c.make());
        const std::size_t size = std::size_t(left->pitch()) * std::size_t(left->height());
        // Sets the padding as well, so the byte changed below is the one difference between the
        // two images.
        std::memset(left->data(), 1, size);
        std::memset(right->data(), 1, size);
        right->scanline(1)[c.changed] = 2;
        EXPECT_EQ(left->equals(*right), c.equal) << c.what;
        EXPECT_EQ(left->computeHash() == right->computeHash(), c.equal) << c.what;
    }
    // Same size, another pixel format.
    std::unique_ptr<ImageRGB> rgb(createImageRGB(2, 2));
    std::memset(rgb->data(), 7, std::size_t(rgb->pitch()) * 2);
    EXPECT_FALSE(rgb->equals(*a));
}

TEST(VantleImage, TgaHasAType2HeaderAndThePixelsInTheirOwnOrder)
{
    PlayerSession session;
    std::unique_ptr<ImageRGBA> image(createImageRGBA(2, 2));
    image->setPixel(0, 0, 1, 2, 3, 4);
    image->setPixel(1, 0, 5, 6, 7, 8);
    image->setPixel(0, 1, 9, 10, 11, 12);
    image->setPixel(1, 1, 13, 14, 15, 16);
    std::string file;
    writeTga(appendTo, &file, *image);
    // The 18-byte header holds the type 2 at byte 2, the width and the height as two bytes each,
    // low byte first, from byte 12, and 32 bits per pixel (0x20) at byte 16. The pixels follow
    // from the first row on, red first. The length of 34 is given because the text contains zero
    // bytes.
    const std::string expected("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\2\0\x20\0"
                               "\1\2\3\4\5\6\7\x8\x9\xA\xB\xC\xD\xE\xF\x10",
        34);
    EXPECT_EQ(file, expected);
}

TEST(VantleImage, JpegIsNotReadByThisPlayer)
{
    // Needs no session: the answer is null and no image is made.
    EXPECT_EQ(readJpeg("any.jpg"), nullptr);
}
