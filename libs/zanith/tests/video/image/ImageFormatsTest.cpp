/*
 * Runs the PVR, DDS and KTX loaders and the PVR and DDS writers on files made in memory from small
 * spec structs. A loader test turns a spec into bytes with pvrFile, ddsFile or ktxFile, loads
 * them, and compares the description, the level bytes or the last logged line. In the header
 * tables a null message means that the file must load. Writer tests write into a VectorWriteFile
 * and read most results back through the loader of the same format. The texture road and the image
 * road are tested apart because they can report different formats and log different messages.
 */
#include "ImageFileBuilders.h"
#include "ImageLoaderSupport.h"
#include "RecordingLogger.h"

#include "zanith/video/image/CImageLoaderDDS.h"
#include "zanith/video/image/CImageLoaderKTX.h"
#include "zanith/video/image/CImageLoaderPVR.h"
#include "zanith/video/image/CImageWriterDDS.h"
#include "zanith/video/image/CImageWriterPVR.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using namespace imagetest;

namespace {

// Copies n bytes from offset at. Nothing checks the range, so at + n must not pass the end of v.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& v, std::size_t at, std::size_t n)
{
    return std::vector<std::uint8_t>(v.begin() + std::ptrdiff_t(at), v.begin() + std::ptrdiff_t(at + n));
}

// ---- PVR

TEST(PVRLoader, HeaderChecksAndTheirMessages)
{
    struct Case
    {
        // In order: the two dimensions, the number of mip levels below the top one, the flags with
        // the pixel type in their low byte, the number of surfaces, the data size of one surface
        // and, optionally, the bytes really put in the file. An empty spec is a file that loads.
        PVRSpec spec;
        int extraBytes;
        const char* message; // "" for a silent refusal, null for success
    } cases[] = {
        {{}, 0, nullptr},
        {{2, 2, 0, 18 | 0x100, 1, 16}, 0, ""},                       // mip flag, count 0
        {{2, 2, 1, 18 | 0x100, 1, 20}, 0, nullptr},                  // 2 × 2 with its 1 × 1 level
        {{4, 4, 1, 18 | 0x100, 1, 80}, 0, "loading test.img: incomplete mipmap chain not supported"},
        {{2, 2, 0, 18 | 0x1000, 5, 16}, 0, ""},                      // cube with five surfaces
        {{}, 1, "loading test.img: file size mismatches header info"},
        {{2, 2, 0, 3, 1, 16}, 0, "loading test.img: pixel format 302u not supported"},
        {{2, 2, 0, 18 | 0x200, 1, 16}, 0, "loading test.img: twiddled format not supported"},
    };
    // A chain has to reach 1 × 1. A 2 × 2 RGBA texture with one more level is 16 + 4 = 20 bytes
    // and loads; 4 × 4 with one more level is 64 + 16 = 80 bytes, which agrees with its header,
    // but it stops at 2 × 2 and is refused.
    for (const Case& c : cases)
    {
        test::RecordingLogger logger;
        std::vector<std::uint8_t> bytes = pvrFile(c.spec);
        // The extra byte goes behind the finished file and leaves the header as it was, so the
        // length no longer agrees with it.
        bytes.resize(bytes.size() + std::size_t(c.extraBytes));
        boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(bytes));
        STextureDesc desc;
        const bool ok = boost::intrusive_ptr<IImageLoader>(createImageLoaderPVR())->loadHeader(file.get(), desc);
        EXPECT_EQ(ok, c.message == nullptr) << (c.message ? c.message : "success");
        if (c.message)
        {
            // Silent refusals are compared too: for them the last line must be empty, so a message
            // added on that path fails the test.
            EXPECT_EQ(logger.lastLine(), c.message);
        }
    }
}

TEST(PVRLoader, DescriptionsAndDataOfTheTextureRoad)
{
    // 2 × 2 RGBA with its 1 × 1 level.
    PVRSpec mips{2, 2, 1, 18 | 0x100, 1, 20};
    const std::vector<std::uint8_t> bytes = pvrFile(mips);
    boost::intrusive_ptr<CImageLoaderPVR> loader(new CImageLoaderPVR);
    LoadedTexture t = loadTexture(*loader, bytes);
    ASSERT_TRUE(t.data);
    EXPECT_EQ(t.desc.PixelFormat, std::uint32_t(EPF_R8G8B8A8));
    EXPECT_TRUE(t.desc.HasMipmaps);
    // The header takes 52 bytes, so the 16 bytes of the 2 × 2 level start there and the 1 × 1
    // level follows at 52 + 16 = 68.
    EXPECT_EQ(t.level(0, 0), slice(bytes, 52, 16));
    EXPECT_EQ(t.level(0, 1), slice(bytes, 68, 4));

    // A twiddled PVRTC 8 × 8 file is swizzled; a cube is a cube.
    LoadedTexture pvrtc = loadTexture(*loader, pvrFile({8, 8, 0, 25 | 0x200 | 0x8000, 1, 32}));
    // The twiddled flag 0x200, refused for type 18 in the header test, is accepted for PVRTC and
    // reported through Layout.
    EXPECT_TRUE(pvrtc.data);
    EXPECT_EQ(pvrtc.desc.Layout, std::uint32_t(ETL_SWIZZLED));
    EXPECT_EQ(pvrtc.desc.PixelFormat, std::uint32_t(EPF_COMPRESSED_RGBA_PVRTC_4BPP));
    // The data size is that of one face: 16 for 2 × 2 RGBA, not 96 for all six.
    const std::vector<std::uint8_t> cubeBytes = pvrFile({2, 2, 0, 18 | 0x1000, 6, 16});
    LoadedTexture cube = loadTexture(*loader, cubeBytes);
    ASSERT_TRUE(cube.data);
    EXPECT_EQ(cube.desc.Type, std::uint32_t(ETT_CUBE_MAP));
    // Faces lie one after another, so face 5 starts 5 × 16 = 80 bytes after the header.
    EXPECT_EQ(cube.level(5, 0), slice(cubeBytes, 52 + 80, 16));

    // Type 0x18 without the alpha flag: RGBA through the texture road, RGB through the image road.
    const std::vector<std::uint8_t> type24 = pvrFile({8, 8, 0, 24, 1, 32});
    STextureDesc desc;
    boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(type24));
    ASSERT_TRUE(loader->loadHeader(file.get(), desc));
    EXPECT_EQ(desc.PixelFormat, std::uint32_t(EPF_COMPRESSED_RGBA_PVRTC_2BPP));
    // This is the file object that loadHeader has just read from, so the image road must work
    // without the caller rewinding it.
    CImagePtr image = loader->loadImage(file.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getPixelFormat(), EPF_COMPRESSED_RGB_PVRTC_2BPP);
}

TEST(PVRLoader, ImageRoadChecksTheDataBlock)
{
    boost::intrusive_ptr<CImageLoaderPVR> loader(new CImageLoaderPVR);
    const std::vector<std::uint8_t> bytes = pvrFile({2, 2, 1, 18 | 0x100, 1, 20});
    boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(bytes));
    CImagePtr image = loader->loadImage(file.get());
    ASSERT_TRUE(image);
    // CImage counts only the levels below the top one, so 2 × 2 with its 1 × 1 level gives 1.
    // ITexture counts the top level as well: the 4 × 4 chain in the writer test gives 3.
    EXPECT_EQ(image->getLevelCount(), 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(static_cast<std::uint8_t*>(image->getLevelData(1)),
                                        static_cast<std::uint8_t*>(image->getLevelData(1)) + 4),
              slice(bytes, 68, 4));
    struct Case
    {
        PVRSpec spec;
        const char* message;
    } cases[] = {
        // The file holds fewer bytes than the header's data size.
        {{2, 2, 0, 18, 1, 16, 10}, "corrupt PVR file: test.img"},
        // The data size does not cover the 2 × 2 level.
        {{2, 2, 0, 18, 1, 8}, "corrupt PVR file: test.img"},
        {{2, 2, 0, 5, 1, 16}, "PVR loader: unsupported format"},
    };
    // A 2 × 2 RGBA level needs 16 bytes. The first case promises 16 but stores 10, the second
    // promises only 8; both end in the same message. The third has a sufficient size and fails on
    // its pixel type alone.
    for (const Case& c : cases)
    {
        test::RecordingLogger logger;
        boost::intrusive_ptr<CountingReadFile> f(new CountingReadFile(pvrFile(c.spec)));
        EXPECT_FALSE(loader->loadImage(f.get())) << c.message;
        EXPECT_EQ(logger.lastLine(), c.message);
    }
}

TEST(PVRWriter, WritesReadableFilesAndChecksEveryWrite)
{
    boost::intrusive_ptr<CImageWriterPVR> writer(new CImageWriterPVR);
    boost::intrusive_ptr<CImageLoaderPVR> loader(new CImageLoaderPVR);
    // A mip-mapped image and a cube read back as written.
    CImagePtr image(new CImage(EPF_R8G8B8A8, CImage::Size(4, 4), true));
    std::memset(image->getData(), 0x42, image->getDataSize());
    boost::intrusive_ptr<VectorWriteFile> out(new VectorWriteFile);
    ASSERT_TRUE(writer->writeImage(out.get(), image, 0));
    // The header, then 4 × 4, 2 × 2 and 1 × 1 levels at four bytes per pixel.
    EXPECT_EQ(out->bytes.size(), 52u + 64 + 16 + 4);
    // The low half of the little-endian flags at offset 16: type 0x12 (18, RGBA), 0x100 for mip
    // maps and 0x8000 for alpha.
    EXPECT_EQ(out->bytes[16] | out->bytes[17] << 8, 0x8112); // RGBA flags with mip maps
    LoadedTexture back = loadTexture(*loader, out->bytes);
    ASSERT_TRUE(back.data);
    EXPECT_EQ(back.texture->getLevelCount(), 3u);
    EXPECT_EQ(back.level(0, 0), std::vector<std::uint8_t>(64, 0x42));

    STextureDesc cubeDesc;
    cubeDesc.Type = ETT_CUBE_MAP;
    cubeDesc.PixelFormat = EPF_R8G8B8A8;
    cubeDesc.Width = cubeDesc.Height = 2;
    std::vector<std::uint8_t> faces[6];
    const void* table[6];
    for (int f = 0; f < 6; ++f)
    {
        // Each face is filled with its own number plus one, so face 5 must read back as 6 and a
        // mixed-up face order would show. The table only points into these vectors, which
        // therefore have to live until the write is done.
        faces[f].assign(16, std::uint8_t(f + 1));
        table[f] = faces[f].data();
    }
    boost::intrusive_ptr<VectorWriteFile> cubeOut(new VectorWriteFile);
    ASSERT_TRUE(writer->writeImageData(cubeOut.get(), cubeDesc, table, 1, 0));
    LoadedTexture cube = loadTexture(*loader, cubeOut->bytes);
    ASSERT_TRUE(cube.data);
    EXPECT_EQ(cube.desc.Type, std::uint32_t(ETT_CUBE_MAP));
    EXPECT_EQ(cube.level(5, 0), std::vector<std::uint8_t>(16, 6));

    test::RecordingLogger logger;
    CImagePtr bgr(new CImage(EPF_B8G8R8, CImage::Size(2, 2)));
    EXPECT_FALSE(writer->writeImage(out.get(), bgr, 0));
    EXPECT_EQ(logger.lastLine(), "Pixel format c04u not supported by PVR");
    // A full disk is a failure.
    boost::intrusive_ptr<VectorWriteFile> full(new VectorWriteFile);
    // Room for the 52-byte header and 8 more bytes, so the header fits and it is the pixel data
    // that fails. The DDS test uses a limit below its header size to cover the other case.
    full->capacity = 60;
    EXPECT_FALSE(writer->writeImage(full.get(), image, 0));
}

// ---- DDS

TEST(DDSLoader, HeaderFormatsAndRefusals)
{
    struct Case
    {
        DDSSpec spec;
        // Compared only when the header loads; the refused rows leave it 0.
        std::uint32_t format;
        const char* message; // null: loads
    } cases[] = {
        {{0x1007, 256, 64, 0, 9}, EPF_R8G8B8A8, nullptr},
        {{0x1007, 256, 64, 0, 8}, 0, "loading test.img: only complete mipmap chains are supported; expected 9, got 8"},
        {{0x1007, 256, 64, 0, 1}, EPF_R8G8B8A8, nullptr},
        {{0x1007, 4, 4, 0, 0, 0x20000, 8, "\0\0\0\0", {0xFF, 0, 0, 0}}, EPF_L8, nullptr},
        {{0x1007, 4, 4, 0, 0, 0x2, 8, "\0\0\0\0", {0, 0, 0, 0xFF}}, EPF_A8, nullptr},
        {{0x1007, 4, 4, 0, 0, 0x4, 0, "DXT2"}, EPF_COMPRESSED_RGBA_S3TC_DXT3, nullptr},
        {{0x1007, 4, 4, 0, 0, 0x4, 0, "DXT4"}, EPF_COMPRESSED_RGBA_S3TC_DXT5, nullptr},
        {{0x1007, 4, 4, 0, 0, 0x4, 0, "ATC "}, EPF_COMPRESSED_ATC_RGB, nullptr},
        {{0x1007, 4, 4, 0, 0, 0x4, 0, "XYZW"}, 0, "loading test.img: unknown FourCC -- XYZW"},
        {{0x1007, 4, 4, 0, 0, 0x41, 32, "\0\0\0\0", {1, 2, 4, 8}}, 0,
         "loading test.img: unknown pixel format (0x00000001, 0x00000002, 0x00000004, 0x00000008)"},
    };
    // The DDS mip count includes the top level, and the longer side decides it: 256 down to 1
    // makes 9 levels, so 8 is refused, while 1 means no chain and loads. DXT2 and DXT4 differ from
    // DXT3 and DXT5 only in premultiplied alpha, not in block layout, so they map to those
    // formats.
    for (const Case& c : cases)
    {
        test::RecordingLogger logger;
        boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(ddsFile(c.spec)));
        STextureDesc desc;
        const bool ok = boost::intrusive_ptr<IImageLoader>(createImageLoaderDDS())->loadHeader(file.get(), desc);
        EXPECT_EQ(ok, c.message == nullptr) << (c.message ? c.message : pixel_format::getName(E_PIXEL_FORMAT(c.format)));
        if (c.message)
            EXPECT_EQ(logger.lastLine(), c.message);
        else
            EXPECT_EQ(desc.PixelFormat, c.format);
    }
    // Cube maps need all six face bits.
    DDSSpec partial;
    // 0x200 marks a cube map and the six bits of 0xFC00 stand for its faces. 0x7C00 has only five
    // of them, lacking 0x8000, so the file is refused until the full mask is set below.
    partial.Caps2 = 0x200 | 0x7C00;
    test::RecordingLogger logger;
    STextureDesc desc;
    boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(ddsFile(partial)));
    EXPECT_FALSE(boost::intrusive_ptr<IImageLoader>(createImageLoaderDDS())->loadHeader(file.get(), desc));
    EXPECT_EQ(logger.lastLine(), "loading test.img: partial cube map not supported");
    partial.Caps2 = 0x200 | 0xFC00;
    file = new CountingReadFile(ddsFile(partial));
    EXPECT_TRUE(boost::intrusive_ptr<IImageLoader>(createImageLoaderDDS())->loadHeader(file.get(), desc));
    EXPECT_EQ(desc.Type, std::uint32_t(ETT_CUBE_MAP));
}

TEST(DDSLoader, ImageRoadTakesS3TCOnly)
{
    DDSSpec dxt1;
    dxt1.PFFlags = 0x4;
    dxt1.FourCC = "DXT1";
    dxt1.Width = dxt1.Height = 8;
    dxt1.MipMapCount = 4;
    // DXT1 takes 8 bytes per 4 × 4 block: four blocks for 8 × 8, then one whole block each for 4 ×
    // 4, 2 × 2 and 1 × 1.
    dxt1.Payload = 32 + 8 + 8 + 8;
    {
        test::RecordingLogger logger;
        boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(ddsFile(dxt1)));
        CImagePtr image = boost::intrusive_ptr<IImageLoader>(createImageLoaderDDS())->loadImage(file.get());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getPixelFormat(), EPF_COMPRESSED_RGBA_S3TC_DXT1);
        // The file's count of 4 includes the top level, CImage's does not.
        EXPECT_EQ(image->getLevelCount(), 3u);
        // Loading logs a line even on success, here with level 1, so an empty log cannot be taken
        // as the sign of a good load on this road.
        EXPECT_EQ(logger.lines.back(), std::make_pair(std::string("DDS : EPF_DXT1 format"), 1));
    }
    struct Case
    {
        DDSSpec spec;
        const char* message;
    } cases[] = {
        {{0x1007 | 0x800000, 8, 8, 2, 0, 0x4, 0, "DXT1"}, "UNSUPORTED DDS FORMAT TEXTURE"},
        {{0x1007, 8, 8, 0, 0, 0x41}, "UNKNOWN DDS FORMAT TEXTURE"},
        // The chain is shorter in the file than its header says.
        {{0x1007, 8, 8, 0, 4, 0x4, 0, "DXT5", {}, 0, 100}, "loading test.img: read error"},
        {{0x1007, 8, 8, 0, 3, 0x4, 0, "DXT5", {}, 0, 200},
         "loading test.img: only complete mipmap chains are supported; expected 4, got 3"},
    };
    // A full DXT5 chain for 8 × 8 takes 64 + 16 + 16 + 16 = 112 bytes. With 100 bytes the count of
    // 4 is right and reading fails; with 200 bytes there is data enough, so the count of 3 is the
    // reason for the refusal.
    for (const Case& c : cases)
    {
        test::RecordingLogger logger;
        boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(ddsFile(c.spec)));
        EXPECT_FALSE(boost::intrusive_ptr<IImageLoader>(createImageLoaderDDS())->loadImage(file.get())) << c.message;
        EXPECT_EQ(logger.lastLine(), c.message);
    }
}

TEST(DDSWriter, HeaderFieldsAndRoundTrips)
{
    boost::intrusive_ptr<CImageWriterDDS> writer(new CImageWriterDDS);
    boost::intrusive_ptr<CImageLoaderDDS> loader(new CImageLoaderDDS);
    STextureDesc cubeDesc;
    cubeDesc.Type = ETT_CUBE_MAP;
    cubeDesc.PixelFormat = EPF_COMPRESSED_RGBA_S3TC_DXT5;
    cubeDesc.Width = cubeDesc.Height = 8;
    cubeDesc.HasMipmaps = true;
    std::vector<std::uint8_t> data(6 * (64 + 16 + 16 + 16), 0x5A);
    std::vector<const void*> table;
    // The writer takes one pointer per level, all levels of face 0 first, then those of face 1 and
    // so on. Each face has 112 bytes with its levels at 0, 64, 80 and 96, which makes 24 pointers.
    for (int f = 0; f < 6; ++f)
        for (std::size_t offset : {0, 64, 80, 96})
            table.push_back(data.data() + f * 112 + offset);
    boost::intrusive_ptr<VectorWriteFile> out(new VectorWriteFile);
    ASSERT_TRUE(writer->writeImageData(out.get(), cubeDesc, table.data(), 4, 0));
    const std::vector<std::uint8_t>& b = out->bytes;
    // Reads a little-endian 32-bit field at an offset from the file start, magic included. The top
    // byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by 24
    // as int would not fit.
    auto field = [&](std::size_t at) { return std::uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24); };
    // On top of the basic 0x1007, 0x20000 says that the mip count is valid and 0x80000 that a
    // linear size is given, as compressed data needs.
    EXPECT_EQ(field(8), 0x1007u | 0x20000 | 0x80000);
    EXPECT_EQ(field(28), 4u);
    EXPECT_EQ(field(80), 4u);
    EXPECT_EQ(std::string(b.begin() + 84, b.begin() + 88), "DXT5");
    // 0x1000 marks a texture, 0x8 a file with more than one surface and 0x400000 a mip chain.
    EXPECT_EQ(field(108), 0x1000u | 0x8 | 0x400000);
    // The cube map bit 0x200 together with all six face bits, 0xFC00, which the loader insists on.
    EXPECT_EQ(field(112), 0xFE00u);
    // Four magic bytes and a 124-byte header come before the data.
    EXPECT_EQ(b.size(), 128u + data.size());
    LoadedTexture cube = loadTexture(*loader, b);
    EXPECT_TRUE(cube.data);
    EXPECT_EQ(cube.desc.Type, std::uint32_t(ETT_CUBE_MAP));

    // Luminance keeps its red mask and reads back as itself.
    for (E_PIXEL_FORMAT f : {EPF_L8, EPF_A8, EPF_R5G6B5, EPF_L8A8})
    {
        CImagePtr image(new CImage(f, CImage::Size(4, 4)));
        std::memset(image->getData(), 0x21, image->getDataSize());
        boost::intrusive_ptr<VectorWriteFile> o(new VectorWriteFile);
        ASSERT_TRUE(writer->writeImage(o.get(), image, 0));
        LoadedTexture back = loadTexture(*loader, o->bytes);
        ASSERT_TRUE(back.data) << pixel_format::getName(f);
        EXPECT_EQ(back.desc.PixelFormat, std::uint32_t(f)) << pixel_format::getName(f);
        EXPECT_EQ(back.level(0, 0), std::vector<std::uint8_t>(image->getDataSize(), 0x21));
    }

    // A volume level holds every slice.
    STextureDesc volume;
    volume.Type = ETT_3D;
    volume.PixelFormat = EPF_A8;
    volume.Width = volume.Height = 2;
    volume.Depth = 2;
    const std::uint8_t slices[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // One pointer per level, not per slice: it leads to 2 × 2 × 2 = 8 bytes with the slices back
    // to back. The check of byte 7 below proves that the second slice was written to its end.
    const void* volumeTable[1] = {slices};
    boost::intrusive_ptr<VectorWriteFile> v(new VectorWriteFile);
    ASSERT_TRUE(writer->writeImageData(v.get(), volume, volumeTable, 1, 0));
    EXPECT_EQ(v->bytes.size(), 128u + 8);
    EXPECT_EQ(v->bytes[128 + 7], 8);

    boost::intrusive_ptr<VectorWriteFile> full(new VectorWriteFile);
    // Less than the 128 bytes before the pixels, so the write already fails in the header.
    full->capacity = 100;
    CImagePtr small(new CImage(EPF_A8, CImage::Size(2, 2)));
    EXPECT_FALSE(writer->writeImage(full.get(), small, 0));
}

// ---- KTX

TEST(KTXLoader, EitherByteOrderLoadsTheSameLevels)
{
    boost::intrusive_ptr<CImageLoaderKTX> loader(new CImageLoaderKTX);
    KTXSpec little;
    KTXSpec big;
    big.BigEndian = true;
    LoadedTexture a = loadTexture(*loader, ktxFile(little));
    LoadedTexture b = loadTexture(*loader, ktxFile(big));
    ASSERT_TRUE(a.data);
    ASSERT_TRUE(b.data);
    EXPECT_EQ(a.desc.PixelFormat, std::uint32_t(EPF_R8G8B8A8));
    EXPECT_EQ(a.texture->getLevelCount(), 3u);
    // The two files differ only in the byte order asked for, so every level must come out
    // identical, whichever order the header and the image sizes are in.
    for (std::uint32_t l = 0; l < 3; ++l)
        EXPECT_EQ(a.level(0, l), b.level(0, l)) << l;
    std::vector<std::uint8_t> level1;
    // Test files fill level l of face f with l * 40 + f * 7 + i, where i is the byte index. Level
    // 1 of face 0 therefore runs from 40 to 55.
    for (int i = 0; i < 16; ++i)
        level1.push_back(std::uint8_t(40 + i));
    EXPECT_EQ(a.level(0, 1), level1);
}

// Uncompressed rows are stored padded to 4 bytes: RGB8 and L8 levels of odd
// widths, in chains and in cube faces, load without the padding.
TEST(KTXLoader, PaddedRowsLoadWithoutTheirPadding)
{
    boost::intrusive_ptr<CImageLoaderKTX> loader(new CImageLoaderKTX);
    const struct
    {
        // 0x1907 is GL_RGB and 0x1909 GL_LUMINANCE. The widths make padding necessary: 37 RGB
        // pixels are 111 bytes stored as 112, 37 luminance pixels take 40, and 5 RGB pixels take
        // 16. In the 8 × 8 RGB chain the first two levels need none, but rows of 6 and 3 bytes
        // grow to 8 and 4.
        std::uint32_t glFormat, bytesPerPixel, width, height, faces, levels;
    } cases[] = {
        {0x1907, 3, 37, 3, 1, 0}, {0x1909, 1, 37, 5, 1, 0}, {0x1907, 3, 8, 8, 1, 4},
        {0x1909, 1, 4, 4, 1, 3},  {0x1907, 3, 5, 5, 6, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.glFormat << std::dec << " " << c.width << "x" << c.height);
        KTXSpec spec;
        spec.GLFormat = c.glFormat;
        spec.GLInternalFormat = c.glFormat;
        spec.BytesPerPixel = c.bytesPerPixel;
        spec.Width = c.width;
        spec.Height = c.height;
        spec.Faces = c.faces;
        spec.Levels = c.levels;
        spec.PadRows = true;
        LoadedTexture t = loadTexture(*loader, ktxFile(spec));
        ASSERT_TRUE(t.data);
        for (std::uint32_t f = 0; f < c.faces; ++f)
            for (std::uint32_t l = 0; l < std::max(c.levels, 1u); ++l)
            {
                // A level count of 0 still means one stored level, hence the lower limit of 1 in
                // the loop. Sides are halved per level and never drop below 1.
                const std::uint32_t w = std::max(c.width >> l, 1u), h = std::max(c.height >> l, 1u);
                std::vector<std::uint8_t> expected(w * h * c.bytesPerPixel);
                // The index runs on from row to row without a gap, so any padding left in the
                // texture would shift all later bytes. Values wrap at 256, which the 333-byte
                // first case reaches.
                for (std::size_t i = 0; i < expected.size(); ++i)
                    expected[i] = std::uint8_t(l * 40 + f * 7 + i);
                EXPECT_EQ(t.level(f, l), expected) << "face " << f << " level " << l;
            }
    }
}

TEST(KTXLoader, HeaderRefusalsAndTypes)
{
    struct Case
    {
        // In order: byte order, type, format, internal format, width, height, depth, array
        // elements, faces and levels. Depth and array elements are 0 when unused, so a cube with
        // depth 1 is already refused, and a 4 × 4 texture with 2 levels lacks its 1 × 1 level.
        KTXSpec spec;
        const char* message; // null: loads
        // Compared only when the header loads. Height 0 gives a 1D texture, a depth above 0 a 3D
        // one and six faces a cube.
        std::uint32_t type;
    } cases[] = {
        {{false, 0x1401, 0x1908, 0, 4, 4, 0, 2}, "loading test.img: texture arrays not supported", 0},
        {{false, 0x1401, 0x1908, 0, 0, 4, 0, 0}, "loading test.img: null width in file", 0},
        {{false, 0x1401, 0x1908, 0, 4, 0, 2, 0}, "loading test.img: invalid dimensions in file (height == 0 while detph > 0)", 0},
        {{false, 0x1401, 0x1908, 0, 4, 4, 0, 0, 1, 2}, "loading test.img: incomplete mipmap chain not supported", 0},
        {{false, 0x1401, 0x1908, 0, 4, 4, 0, 0, 2, 1}, "loading test.img: invalid number of faces in file", 0},
        {{false, 0x1401, 0x1908, 0, 4, 4, 1, 0, 6, 1}, "loading test.img: invalid cube map dimensions", 0},
        {{false, 0x1401, 0x1908, 0, 4, 4, 0, 0, 6, 1}, nullptr, ETT_CUBE_MAP},
        {{false, 0x1401, 0x1908, 0, 4, 0, 0, 0, 1, 0}, nullptr, ETT_1D},
        {{false, 0x1401, 0x1908, 0, 4, 4, 2, 0, 1, 0}, nullptr, ETT_3D},
    };
    for (const Case& c : cases)
    {
        test::RecordingLogger logger;
        boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(ktxFile(c.spec)));
        STextureDesc desc;
        const bool ok = boost::intrusive_ptr<IImageLoader>(createImageLoaderKTX())->loadHeader(file.get(), desc);
        EXPECT_EQ(ok, c.message == nullptr) << (c.message ? c.message : "loads");
        if (c.message)
            EXPECT_EQ(logger.lastLine(), c.message);
        else
            EXPECT_EQ(desc.Type, c.type);
    }
}

TEST(KTXLoader, CubesAndUnmappedFormats)
{
    boost::intrusive_ptr<CImageLoaderKTX> loader(new CImageLoaderKTX);
    KTXSpec cube;
    cube.Faces = 6;
    cube.Levels = 0;
    LoadedTexture c = loadTexture(*loader, ktxFile(cube));
    ASSERT_TRUE(c.data);
    EXPECT_EQ(c.level(5, 0)[0], 35); // face 5: seed 5 × 7

    // GL_RGBA with GL_UNSIGNED_SHORT has no row: the header still answers true,
    // the data is refused.
    KTXSpec unmapped;
    unmapped.GLType = 0x1403;
    unmapped.Levels = 0;
    test::RecordingLogger logger;
    boost::intrusive_ptr<CountingReadFile> file(new CountingReadFile(ktxFile(unmapped)));
    STextureDesc desc;
    // A true result does not mean that the format is known: callers have to look at PixelFormat
    // before they use the description.
    EXPECT_TRUE(loader->loadHeader(file.get(), desc));
    EXPECT_EQ(desc.PixelFormat, std::uint32_t(EPF_UNKNOWN));
    STextureDesc rgba = desc;
    // With a real format put in by hand, the refusal has to come from loading the data, which must
    // check the file's own type and format and not rely on the description.
    rgba.PixelFormat = EPF_R8G8B8A8;
    EXPECT_FALSE(loadTexture(*loader, ktxFile(unmapped), &rgba).data);
}

TEST(KTXLoader, SkippedLevelsAndPaddingAndHostileImageSizes)
{
    boost::intrusive_ptr<CImageLoaderKTX> loader(new CImageLoaderKTX);
    // 4 × 2 RGB: levels of 24, 6 (+2 padding) and 3 (+1) bytes; a 1 × 1
    // texture skips the first two.
    KTXSpec rgb;
    rgb.GLFormat = 0x1907;
    rgb.Width = 4;
    rgb.Height = 2;
    rgb.BytesPerPixel = 3;
    STextureDesc small;
    small.PixelFormat = EPF_R8G8B8;
    // This matches level 2 of the file: 4 × 2, 2 × 1, 1 × 1. The loader has to step over 24 bytes
    // and then over 6 + 2 to find it, so miscounting the padding would give wrong pixels.
    small.Width = small.Height = 1;
    small.HasMipmaps = true;
    LoadedTexture t = loadTexture(*loader, ktxFile(rgb), &small);
    ASSERT_TRUE(t.data);
    // Level 2 starts at 2 × 40 = 80, so these three bytes can only come from the last level.
    EXPECT_EQ(t.level(0, 0), (std::vector<std::uint8_t>{80, 81, 82}));

    // An image size beyond the level is refused before anything is read into the texture.
    for (std::int32_t extra : {1, 1000000, -4})
    {
        test::RecordingLogger logger;
        KTXSpec hostile;
        hostile.ImageSizeExtra = extra;
        EXPECT_FALSE(loadTexture(*loader, ktxFile(hostile)).data) << extra;
        EXPECT_EQ(logger.lastLine(), "loading test.img: read error");
    }
}

} // namespace
