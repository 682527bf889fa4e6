/*
 * Runs the BMP, TGA and JPEG loaders and the TGA and JPEG writers on files built in memory.
 * Loading into a texture takes three steps in a fixed order: loadHeader fills an STextureDesc,
 * textureFor makes a texture of that description, and loadData fills it, after which level0 copies
 * the bytes out for comparison. The image road needs no description and goes straight to a CImage
 * through loadImage. Each loader call gets a new file from fileOf, so no step depends on where an
 * earlier one stopped reading.
 */
#include "ImageTestFiles.h"
#include "RecordingLogger.h"
#include "TestTextureDriver.h"

#include "zanith/video/image/CImageLoaderBMP.h"
#include "zanith/video/image/CImageLoaderJPG.h"
#include "zanith/video/image/CImageLoaderTGA.h"
#include "zanith/video/image/CImageWriterJPG.h"
#include "zanith/video/image/CImageWriterTGA.h"
#include "zanith/video/image/SJPEGDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using imagetest::CountingReadFile;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A texture of the description with client data, as the texture road fills it.
boost::intrusive_ptr<ITexture> textureFor(IVideoDriver* driver, const STextureDesc& desc)
{
    boost::intrusive_ptr<ITexture> t(new ITexture("loaded", driver, desc));
    t->map(1, 0, 0);
    t->unmap();
    return t;
}

Bytes level0(ITexture* t)
{
    const auto* p = static_cast<const std::uint8_t*>(t->getFaceLevelData(0, 0));
    // A texture without data for face 0 gives an empty vector, so the caller's comparison fails
    // instead of reading through null.
    return p ? Bytes(p, p + t->getLevelSize(0)) : Bytes();
}

boost::intrusive_ptr<CountingReadFile> fileOf(const Bytes& bytes, const char* name)
{
    // Callers write fileOf(...).get() inside a call. The temporary owner, and any temporary Bytes
    // passed in, live until the end of that full expression, so the file outlasts the loader call
    // but its pointer must not be kept.
    return new CountingReadFile(bytes, name);
}

// A 3 × 2 24-bit bitmap: rows of 9 bytes padded to 12, bottom row first.
Bytes paddedBitmap()
{
    // A 14-byte file header and a 40-byte info header, zero but for the fields set here: pixel
    // offset at 10, info header size at 14, width at 18, height at 22, planes at 26 and bits per
    // pixel at 28. Every value is below 256, so setting the low byte of each little-endian field
    // is enough.
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    b[10] = 54;
    b[14] = 40;
    b[18] = 3;
    b[22] = 2;
    b[26] = 1;
    b[28] = 24;
    // Row 0 holds 0 to 8 and row 1 holds 100 to 108, so each byte tells its row and place. The
    // padding value matches no pixel byte and would show if it reached the texture.
    for (std::uint8_t row : {0, 1}) {
        for (std::uint8_t i = 0; i < 9; ++i)
            b.push_back(static_cast<std::uint8_t>(row * 100 + i));
        b.insert(b.end(), 3, 0xEE);
    }
    return b;
}

// Makes every pixel of row y grey y * 30, so rows 0 to 3 are 0, 30, 60 and 90. It fills 24 bytes,
// eight RGB pixels, whatever width is being encoded, so it goes with images 8 pixels wide.
bool greyRows(void*, std::uint32_t y, std::uint8_t* out)
{
    for (std::uint32_t x = 0; x < 8; ++x)
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = static_cast<std::uint8_t>(y * 30);
    return true;
}

Bytes jpegOf(std::uint32_t width, std::uint32_t height)
{
    boost::intrusive_ptr<imagetest::VectorWriteFile> file(new imagetest::VectorWriteFile());
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(encodeJPEG(file.get(), width, height, 95, greyRows, nullptr));
    return file->bytes;
}

} // namespace

TEST(ImageFileLoaders, BitmapRowsReachTheTextureTopDownWithoutTheirPadding)
{
    boost::intrusive_ptr<videotest::TestDriver> driver(new videotest::TestDriver);
    boost::intrusive_ptr<CImageLoaderBMP> loader(new CImageLoaderBMP);
    const Bytes bytes = paddedBitmap();
    STextureDesc desc;
    ASSERT_TRUE(loader->loadHeader(fileOf(bytes, "p.bmp").get(), desc));
    EXPECT_EQ(desc.PixelFormat, EPF_B8G8R8);
    EXPECT_EQ(desc.Width, 3u);
    boost::intrusive_ptr<ITexture> texture = textureFor(driver.get(), desc);
    ASSERT_TRUE(loader->loadData(fileOf(bytes, "p.bmp").get(), desc, texture));
    const Bytes expected = {100, 101, 102, 103, 104, 105, 106, 107, 108, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(level0(texture.get()), expected);

    boost::intrusive_ptr<CImage> image = loader->loadImage(fileOf(bytes, "p.bmp").get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getPixelFormat(), EPF_R8G8B8);
    // The top left pixel is stored as blue 100, green 101, red 102; the image road swaps to RGB,
    // so red comes first.
    EXPECT_EQ(static_cast<const std::uint8_t*>(image->getData())[0], 102);

    test::RecordingLogger logger;
    STextureDesc smaller = desc;
    smaller.Width = 1;
    EXPECT_FALSE(loader->loadData(fileOf(bytes, "p.bmp").get(), smaller, texture));
    EXPECT_EQ(logger.lines.back().first, "loading p.bmp: BMP Format does not support loading of low res mipmap");
}

TEST(ImageFileLoaders, TGATextureAndWriterRoads)
{
    boost::intrusive_ptr<videotest::TestDriver> driver(new videotest::TestDriver);
    boost::intrusive_ptr<CImageLoaderTGA> loader(new CImageLoaderTGA);
    boost::intrusive_ptr<CImageWriterTGA> writer(new CImageWriterTGA);

    // Written by the writer (top-down), read back into a texture.
    const Bytes bgra = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    STextureDesc source;
    source.PixelFormat = EPF_B8G8R8A8;
    source.Width = 2;
    source.Height = 2;
    // The flag promises a chain while only one level is passed to the writer, which must still
    // succeed and log exactly one warning.
    source.HasMipmaps = true;
    const void* levels[1] = {bgra.data()};
    boost::intrusive_ptr<imagetest::VectorWriteFile> out(new imagetest::VectorWriteFile());
    {
        test::RecordingLogger logger;
        ASSERT_TRUE(writer->writeImageData(out.get(), source, levels, 1, 0));
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].first, "Trying to save texture with mipmaps in TGA: only the first level will be used.");
        EXPECT_EQ(logger.lines[0].second, 2);
    }
    EXPECT_TRUE(loader->isALoadableFileFormat(fileOf(out->bytes, "w.tga").get()));
    STextureDesc desc;
    ASSERT_TRUE(loader->loadHeader(fileOf(out->bytes, "w.tga").get(), desc));
    EXPECT_EQ(desc.PixelFormat, EPF_B8G8R8A8);
    boost::intrusive_ptr<ITexture> texture = textureFor(driver.get(), desc);
    ASSERT_TRUE(loader->loadData(fileOf(out->bytes, "w.tga").get(), desc, texture));
    // All 16 bytes differ, so equality proves that neither the rows nor the channels changed order
    // on the way.
    EXPECT_EQ(level0(texture.get()), bgra);

    STextureDesc cube = source;
    cube.Type = ETT_CUBE_MAP;
    EXPECT_FALSE(writer->writeImageData(out.get(), cube, levels, 1, 0));
}

TEST(ImageFileLoaders, JPEGHeadersDataAndImages)
{
    boost::intrusive_ptr<videotest::TestDriver> driver(new videotest::TestDriver);
    boost::intrusive_ptr<CImageLoaderJPG> loader(new CImageLoaderJPG);
    const Bytes jpeg = jpegOf(8, 4);
    EXPECT_TRUE(loader->isALoadableFileFormat(fileOf(jpeg, "g.jpg").get()));
    Bytes swapped = jpeg;
    // The start marker, the segment marker and the segment length take two bytes each, which puts
    // the JFIF identifier at offset 6. The loader has to accept this other letter order too.
    std::memcpy(swapped.data() + 6, "FIFJ", 4);
    EXPECT_TRUE(loader->isALoadableFileFormat(fileOf(swapped, "s.jpg").get()));
    // Five bytes end before the identifier at offset 6, so a short file must give false.
    EXPECT_FALSE(loader->isALoadableFileFormat(fileOf(Bytes(jpeg.begin(), jpeg.begin() + 5), "t.jpg").get()));

    STextureDesc desc;
    ASSERT_TRUE(loader->loadHeader(fileOf(jpeg, "g.jpg").get(), desc));
    EXPECT_EQ(desc.PixelFormat, EPF_R8G8B8);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_EQ(desc.Height, 4u);
    boost::intrusive_ptr<ITexture> texture = textureFor(driver.get(), desc);
    ASSERT_TRUE(loader->loadData(fileOf(jpeg, "g.jpg").get(), desc, texture));
    const Bytes pixels = level0(texture.get());
    ASSERT_EQ(pixels.size(), 8u * 4u * 3u);
    // Index 72 skips three rows of 8 pixels with 3 bytes each. Row 3 was written as 3 * 30 = 90,
    // and the tolerance allows for JPEG loss.
    EXPECT_NEAR(pixels[3 * 8 * 3], 90, 6); // row 3

    // An application segment larger than the first 4096 bytes: the header is
    // found in the whole file.
    Bytes large(jpeg.begin(), jpeg.begin() + 2);
    // A JPEG segment length counts its own two bytes, so 6000 is stored as 0x17, 0x70 and followed
    // by 5998 bytes of filler. Placed after the two-byte start marker, the segment moves the rest
    // of the file to offset 6004.
    const std::uint32_t segment = 6000;
    large.insert(large.end(), {0xFF, 0xE1, static_cast<std::uint8_t>(segment >> 8), static_cast<std::uint8_t>(segment)});
    large.insert(large.end(), segment - 2, 'x');
    large.insert(large.end(), jpeg.begin() + 2, jpeg.end());
    {
        test::RecordingLogger logger;
        STextureDesc big;
        ASSERT_TRUE(loader->loadHeader(fileOf(large, "x.jpg").get(), big));
        EXPECT_EQ(big.Width, 8u);
        EXPECT_TRUE(logger.lines.empty());
    }

    // The image road decodes to RGB; a truncated file decodes up to its end.
    boost::intrusive_ptr<CImage> image = loader->loadImage(fileOf(jpeg, "g.jpg").get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getPixelFormat(), EPF_R8G8B8);
    {
        test::RecordingLogger logger;
        EXPECT_FALSE(loader->loadImage(fileOf(Bytes(20, 0x55), "junk.jpg").get()));
        ASSERT_FALSE(logger.lines.empty());
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(logger.lines[0].first.rfind("JPEG FATAL ERROR", 0), 0u);
    }

    // A frame header announcing 20000 x 20000 pixels is refused on both roads
    // before anything is allocated.
    Bytes huge = jpeg;
    // In the frame header, two marker bytes, two length bytes and one precision byte come before
    // the height at i + 5 and the width at i + 7, both high byte first. 20000 is 0x4E20, so each
    // becomes 0x4E, 0x20. The loop bound keeps i + 8, the last byte patched, inside the file.
    for (std::size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = huge[i + 7] = 20000 >> 8;
            huge[i + 6] = huge[i + 8] = 20000 & 0xFF;
            break;
        }
    for (bool imageRoad : {false, true}) {
        test::RecordingLogger logger;
        STextureDesc refused;
        // The cast gives both arms of the conditional the type bool; a null image counts as false.
        EXPECT_FALSE(imageRoad ? bool(loader->loadImage(fileOf(huge, "huge.jpg").get()))
                               : loader->loadHeader(fileOf(huge, "huge.jpg").get(), refused));
        ASSERT_FALSE(logger.lines.empty()) << imageRoad;
        EXPECT_EQ(logger.lines.back().first, "loading huge.jpg: requested texture size too large");
    }
}

TEST(ImageFileLoaders, JPEGWriterQualityAndRefusals)
{
    boost::intrusive_ptr<CImageWriterJPG> writer(new CImageWriterJPG);
    EXPECT_TRUE(writer->isAWriteableFileExtension("a.jpeg"));
    EXPECT_FALSE(writer->isAWriteableFileExtension("a.jpg.bak"));
    boost::intrusive_ptr<CImage> image(new CImage(EPF_B8G8R8A8, CImage::Size(16, 16)));
    std::memset(image->getData(), 0x80, image->getDataSize());

    // Quality 0 writes what quality 75 writes.
    boost::intrusive_ptr<imagetest::VectorWriteFile> zero(new imagetest::VectorWriteFile());
    boost::intrusive_ptr<imagetest::VectorWriteFile> seventyFive(new imagetest::VectorWriteFile());
    ASSERT_TRUE(writer->writeImage(zero.get(), image, 0));
    ASSERT_TRUE(writer->writeImage(seventyFive.get(), image, 75));
    EXPECT_EQ(zero->bytes, seventyFive->bytes);

    boost::intrusive_ptr<CImage> compressed(new CImage(EPF_COMPRESSED_RGB_S3TC_DXT1, CImage::Size(4, 4)));
    EXPECT_FALSE(writer->writeImage(zero.get(), compressed, 0));
    STextureDesc desc;
    EXPECT_FALSE(writer->writeImageData(zero.get(), desc, nullptr, 0, 0));
}
