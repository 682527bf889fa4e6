/*
 * Runs small PNG files, built in memory from a PngSpec, through the loader and the writer. Each
 * loading case is encoded and then read as a texture or as an image, and the format and pixels are
 * compared with hand-written bytes. The writer tests go the other way: an image is written to a
 * memory file, which is decoded again by libpng or by the loader. Failures are judged by the false
 * or empty result and by the line a RecordingLogger caught, so the logger must exist before the
 * call it watches.
 */
#include "ImageLoaderSupport.h"
#include "PngTestFiles.h"
#include "RecordingLogger.h"

#include "zanith/video/image/CImageLoaderPng.h"
#include "zanith/video/image/CImageWriterPNG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using namespace imagetest;

namespace {

// Takes ints so that the tables can use plain numbers; each is cut to its low byte, so values
// belong in 0 to 255.
std::vector<std::uint8_t> row(std::initializer_list<int> bytes)
{
    std::vector<std::uint8_t> r;
    for (int b : bytes)
        r.push_back(std::uint8_t(b));
    return r;
}

// 2 × 2 images of each kind the loader distinguishes.
PngSpec grey8()
{
    // This is also the base of the 16-bit and 1-bit specs, which replace only the depth and the
    // rows, so a change here reaches them too.
    PngSpec s;
    s.Width = s.Height = 2;
    s.ColorType = PNG_COLOR_TYPE_GRAY;
    s.Rows = {row({10, 20}), row({30, 40})};
    return s;
}

PngSpec grey16()
{
    PngSpec s = grey8();
    s.BitDepth = 16;
    // A 16-bit sample is stored high byte first, as PNG demands: the first row is 0x1234, 0x5678.
    // The two bytes differ in each sample, so keeping the wrong one shows.
    s.Rows = {row({0x12, 0x34, 0x56, 0x78}), row({0x9A, 0xBC, 0xDE, 0xF0})};
    return s;
}

PngSpec grey1()
{
    PngSpec s = grey8();
    s.BitDepth = 1;
    // Pixels fill a byte from the top bit down: 0x80 is white then black, 0x40 black then white.
    // The other six bits are padding.
    s.Rows = {row({0x80}), row({0x40})};
    return s;
}

PngSpec palette(bool alpha)
{
    PngSpec s;
    s.Width = s.Height = 2;
    s.ColorType = PNG_COLOR_TYPE_PALETTE;
    s.Palette = {{255, 0, 0}, {0, 255, 0}};
    // The alpha list is shorter than the palette on purpose: PNG treats entries without a value as
    // opaque, so entry 0 gets 128 and entry 1 gets 255.
    if (alpha)
        s.PaletteAlpha = {128};
    s.Rows = {row({0, 1}), row({1, 0})};
    return s;
}

PngSpec rgba()
{
    PngSpec s;
    s.Width = s.Height = 2;
    s.ColorType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.Rows = {row({1, 2, 3, 4, 5, 6, 7, 8}), row({9, 10, 11, 12, 13, 14, 15, 16})};
    return s;
}

// An Adam7-interlaced RGB image whose every pixel tells its place.
PngSpec interlaced()
{
    // Adam7 repeats an 8 × 8 pattern, so a side of 9 makes the passes reach past the first tile.
    PngSpec s;
    s.Width = s.Height = 9;
    s.Interlaced = true;
    for (std::uint32_t y = 0; y < 9; ++y)
    {
        std::vector<std::uint8_t> r;
        // The largest value is 8 × 20 = 160, so nothing wraps and each place has its own colour; x
        // = 3, y = 2 gives 60, 40, 5. A row put in the wrong pass or place therefore changes the
        // result.
        for (std::uint32_t x = 0; x < 9; ++x)
            r.insert(r.end(), {std::uint8_t(x * 20), std::uint8_t(y * 20), std::uint8_t(x + y)});
        s.Rows.push_back(r);
    }
    return s;
}

// Gives the expected pixels for cases where the loader should hand the samples on unchanged, with
// rows following each other without padding.
std::vector<std::uint8_t> flatRows(const PngSpec& s)
{
    std::vector<std::uint8_t> all;
    for (const auto& r : s.Rows)
        all.insert(all.end(), r.begin(), r.end());
    return all;
}

TEST(PngLoader, TextureRoadFormatsAndPixels)
{
    // Textures keep grey as one channel where they can. A transparent grey of 20 forces a second:
    // the pixel equal to 20 gets alpha 0 and the others 255, so L8 becomes L8A8.
    struct Case
    {
        PngSpec spec;
        E_PIXEL_FORMAT format;
        std::vector<std::uint8_t> pixels;
        const char* what;
    } cases[] = {
        {grey8(), EPF_L8, {10, 20, 30, 40}, "grey"},
        {grey16(), EPF_L8, {0x12, 0x56, 0x9A, 0xDE}, "16-bit grey keeps the high byte"},
        {grey1(), EPF_L8, {255, 0, 0, 255}, "1-bit grey expanded"},
        {[] { PngSpec s = grey8(); s.TransparentGrey = 20; return s; }(), EPF_L8A8,
         {10, 255, 20, 0, 30, 255, 40, 255}, "grey with tRNS"},
        {palette(false), EPF_R8G8B8, {255, 0, 0, 0, 255, 0, 0, 255, 0, 255, 0, 0}, "palette"},
        {palette(true), EPF_R8G8B8A8, {255, 0, 0, 128, 0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 128},
         "palette with tRNS"},
        {rgba(), EPF_R8G8B8A8, flatRows(rgba()), "RGBA"},
        {interlaced(), EPF_R8G8B8, flatRows(interlaced()), "Adam7 interlaced"},
    };
    boost::intrusive_ptr<CImageLoaderPng> loader(new CImageLoaderPng);
    for (const Case& c : cases)
    {
        LoadedTexture t = loadTexture(*loader, encodePng(c.spec));
        // Stops here on failure, because the lines below read the description and pixels of the
        // loaded texture.
        ASSERT_TRUE(t.data) << c.what;
        EXPECT_EQ(t.desc.PixelFormat, std::uint32_t(c.format)) << c.what;
        EXPECT_EQ(t.level(0, 0), c.pixels) << c.what;
    }
}

// Images are widened where textures are not: the 16-bit sample 0x1234 becomes the three bytes
// 0x12, 0x12, 0x12 here, but a single 0x12 as a texture.
TEST(PngLoader, ImageRoadGivesRGBOrRGBA)
{
    boost::intrusive_ptr<CImageLoaderPng> loader(new CImageLoaderPng);
    struct Case
    {
        PngSpec spec;
        E_PIXEL_FORMAT format;
        std::vector<std::uint8_t> pixels;
    } cases[] = {
        {grey16(), EPF_R8G8B8, {0x12, 0x12, 0x12, 0x56, 0x56, 0x56, 0x9A, 0x9A, 0x9A, 0xDE, 0xDE, 0xDE}},
        {palette(true), EPF_R8G8B8A8, {255, 0, 0, 128, 0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 128}},
        {interlaced(), EPF_R8G8B8, flatRows(interlaced())},
    };
    for (const Case& c : cases)
    {
        boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(encodePng(c.spec)));
        CImagePtr image = loader->loadImage(file.get());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getPixelFormat(), c.format);
        const auto* p = static_cast<const std::uint8_t*>(image->getData());
        // The whole buffer is compared, so bytes added at the end of a row would fail as well as
        // wrong colours.
        EXPECT_EQ(std::vector<std::uint8_t>(p, p + image->getDataSize()), c.pixels);
    }
}

TEST(PngLoader, BadFilesFailWithTheirMessages)
{
    boost::intrusive_ptr<CImageLoaderPng> loader(new CImageLoaderPng);
    const std::vector<std::uint8_t> good = encodePng(rgba());
    // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the end of the chunk
    // before it, and libpng runs out of data while reading.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() - 20));
    {
        test::RecordingLogger logger;
        EXPECT_FALSE(loadTexture(*loader, truncated).data);
        // The texture road logs a further line after libpng's own, so that message is last but
        // one; the check also keeps size() - 2 from wrapping. The image road adds nothing, and
        // there the message is the last line.
        ASSERT_GE(logger.lines.size(), 2u);
        EXPECT_EQ(logger.lines[logger.lines.size() - 2].first, "PNG FATAL ERROR: Read Error");
        boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(truncated));
        EXPECT_FALSE(loader->loadImage(file.get()));
        EXPECT_EQ(logger.lines.back().first, "PNG FATAL ERROR: Read Error");
    }
    // Two separate refusals: three bytes are too few to hold the 8-byte PNG signature, while
    // sixteen can be read but do not match it.
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {{0x89, 'P', 'N'}, "LOAD PNG: can't read file\n: test.img"},
        {std::vector<std::uint8_t>(16, 'x'), "LOAD PNG: not really a png\n: test.img"},
    };
    for (const Case& c : cases)
    {
        test::RecordingLogger logger;
        boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(c.bytes));
        EXPECT_FALSE(loader->loadImage(file.get()));
        EXPECT_EQ(logger.lines.back().first, c.message);
    }
    // A texture smaller than the file.
    test::RecordingLogger logger;
    // The description asks for 1 × 1 where the file holds 2 × 2, as a caller wanting a lower
    // mipmap would. The loader refuses instead of scaling the picture down.
    STextureDesc smaller;
    smaller.PixelFormat = EPF_R8G8B8A8;
    smaller.Width = smaller.Height = 1;
    EXPECT_FALSE(loadTexture(*loader, good, &smaller).data);
    EXPECT_EQ(logger.lines.back().first, "loading test.img: PNG Format does not support loading of low res mipmap");
    // The loader wants the extension at the very end of the name; the writer also accepts it
    // before a further suffix, so the two answers differ for the same name.
    EXPECT_TRUE(loader->isALoadableFileExtension("texture.png"));
    EXPECT_FALSE(loader->isALoadableFileExtension("texture.png.tmp"));
    EXPECT_TRUE(boost::intrusive_ptr<IImageWriter>(createImageWriterPNG())->isAWriteableFileExtension("texture.png.tmp"));
}

// A chunk claiming more than the file could hold is refused before it is
// allocated, on both roads, with a line saying so.
TEST(PngLoader, ChunkLengthsAreBoundedBeforeAllocating)
{
    boost::intrusive_ptr<CImageLoaderPng> loader(new CImageLoaderPng);
    const std::vector<std::uint8_t> file = hugeChunkPng();
    // rfind() with position 0 tests whether the line starts with this text, so whatever follows
    // the byte count may change freely.
    const auto refused = [](const test::RecordingLogger& logger) {
        return std::count_if(logger.lines.begin(), logger.lines.end(), [](const auto& line) {
            return line.first.rfind("PNG: refused to allocate 1882088549 bytes", 0) == 0;
        });
    };
    {
        // Each road gets its own logger, so the count of one is per load; a second attempt at the
        // same chunk would make it two.
        test::RecordingLogger logger;
        boost::intrusive_ptr<CountingReadFile> read(new CountingReadFile(file));
        EXPECT_FALSE(loader->loadImage(read.get()));
        EXPECT_EQ(refused(logger), 1);
    }
    {
        test::RecordingLogger logger;
        EXPECT_FALSE(loadTexture(*loader, file).data);
        EXPECT_EQ(refused(logger), 1);
    }
}

TEST(PngWriter, HeadersTransformsAndRefusals)
{
    boost::intrusive_ptr<CImageWriterPNG> writer(new CImageWriterPNG);
    // Packed pixels are little-endian words: 0x00, 0xF8 is 0xF800, all red. 0xF0, 0x0F is 0x0FF0,
    // so R4G4B4A4 has full green and blue and no alpha. L16 must be turned round for PNG, since
    // 0x34, 0x12 stands for 0x1234.
    struct Case
    {
        E_PIXEL_FORMAT format;
        std::vector<std::uint8_t> pixel; // one pixel as stored
        int bitDepth, colorType;
        std::vector<std::uint8_t> rgba;  // as libpng decodes it
    } cases[] = {
        {EPF_R5G6B5, {0x00, 0xF8}, 8, PNG_COLOR_TYPE_RGB, {255, 0, 0, 255}},
        {EPF_R4G4B4A4, {0xF0, 0x0F}, 8, PNG_COLOR_TYPE_RGB_ALPHA, {0, 255, 255, 0}},
        {EPF_L16, {0x34, 0x12}, 16, PNG_COLOR_TYPE_GRAY, {0x12, 0x12, 0x12, 255}},
        {EPF_A8R8G8B8, {9, 1, 2, 3}, 8, PNG_COLOR_TYPE_RGB_ALPHA, {1, 2, 3, 9}},
        {EPF_B8G8R8A8, {3, 2, 1, 9}, 8, PNG_COLOR_TYPE_RGB_ALPHA, {1, 2, 3, 9}},
        {EPF_L8A8, {7, 200}, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {7, 7, 7, 200}},
    };
    for (const Case& c : cases)
    {
        CImagePtr image(new CImage(c.format, CImage::Size(1, 1), const_cast<std::uint8_t*>(c.pixel.data()), false, false));
        boost::intrusive_ptr<VectorWriteFile> out(new VectorWriteFile);
        ASSERT_TRUE(writer->writeImage(out.get(), image, 0)) << pixel_format::getName(c.format);
        PngDecoded d;
        ASSERT_TRUE(decodePng(out->bytes, d));
        EXPECT_EQ(d.BitDepth, c.bitDepth) << pixel_format::getName(c.format);
        EXPECT_EQ(d.ColorType, c.colorType) << pixel_format::getName(c.format);
        EXPECT_EQ(d.RGBA, c.rgba) << pixel_format::getName(c.format);
    }

    // Created after the good cases, so the messages checked below come from the refusals.
    test::RecordingLogger logger;
    boost::intrusive_ptr<VectorWriteFile> out(new VectorWriteFile);
    CImagePtr dxt(new CImage(EPF_COMPRESSED_RGBA_S3TC_DXT1, CImage::Size(4, 4)));
    EXPECT_FALSE(writer->writeImage(out.get(), dxt, 0));
    EXPECT_EQ(logger.lines.back().first, "PGNWriter: can only handle fixed bit width RGB/L+A formats");
    // A packed format the conversion refuses is not written from an unfilled buffer.
    CImagePtr wide(new CImage(EPF_A2B10G10R10, CImage::Size(2, 2)));
    EXPECT_FALSE(writer->writeImage(out.get(), wide, 0));
    // A full disk is a libpng error, and a failure.
    CImagePtr image(new CImage(EPF_R8G8B8, CImage::Size(8, 8)));
    std::memset(image->getData(), 1, image->getDataSize());
    boost::intrusive_ptr<VectorWriteFile> full(new VectorWriteFile);
    // The signature and the IHDR chunk take 8 + 25 = 33 bytes, so 40 lets the file begin and then
    // fails in the middle of a later chunk.
    full->capacity = 40;
    EXPECT_FALSE(writer->writeImage(full.get(), image, 0));
    EXPECT_EQ(logger.lines.back().first, "PNG FATAL ERROR: Write Error");
    // Textures are not written as PNG.
    EXPECT_FALSE(writer->writeImageData(out.get(), STextureDesc(), nullptr, 1, 0));
}

TEST(PngWriter, WrittenImagesLoadBack)
{
    boost::intrusive_ptr<CImageWriterPNG> writer(new CImageWriterPNG);
    boost::intrusive_ptr<CImageLoaderPng> loader(new CImageLoaderPng);
    CImagePtr image(new CImage(EPF_R8G8B8A8, CImage::Size(5, 3)));
    auto* p = static_cast<std::uint8_t*>(image->getData());
    // 7 is odd, so the 60 bytes of a 5 × 3 picture are all different even though the products wrap
    // at 256. Swapped channels, pixels or rows would show.
    for (std::uint32_t i = 0; i < image->getDataSize(); ++i)
        p[i] = std::uint8_t(i * 7);
    boost::intrusive_ptr<VectorWriteFile> out(new VectorWriteFile);
    ASSERT_TRUE(writer->writeImage(out.get(), image, 0));
    LoadedTexture t = loadTexture(*loader, out->bytes);
    ASSERT_TRUE(t.data);
    EXPECT_EQ(t.level(0, 0), std::vector<std::uint8_t>(p, p + image->getDataSize()));
}

} // namespace
