/*
 * Checks how image data gets from a file into a texture, and how images and textures are turned
 * into the level tables that a writer receives. packedFile() makes a file with recognisable bytes,
 * and counting versions of the file and the texture show how many reads, seeks and maps a transfer
 * took. Fixture supplies the driver whose mapping capability, with the formats, decides between a
 * direct read and a conversion level by level. RawReader replaces the packed reader where the
 * contract between the base class and its readers is the subject.
 */
#include "ImageTestFiles.h"
#include "RecordingLogger.h"
#include "TestTextureDriver.h"

#include "zanith/video/image/CPackedContiguousMipmapChainDataReader.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/image/IImageWriter.h"
#include "zanith/video/image/pixelFormatConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using imagetest::CountingReadFile;

namespace {

using Reader = IImageLoader::CPackedContiguousMipmapChainDataReader;

// Counts its maps and notes the manager's options at the first one.
struct CountingTexture : ITexture
{
    CountingTexture(IVideoDriver* driver, const STextureDesc& desc) : ITexture("counted", driver, desc) {}
    void* map(std::uint32_t access, std::uint32_t face, std::uint32_t level) override
    {
        // Only the first map takes the note, and it does so before the base class maps, so the
        // options are those that the caller had in force.
        if (!maps++)
            optionsAtMap = getDriver()->getTextureManager()->getOptions();
        return ITexture::map(access, face, level);
    }
    // Reset to 0 by Fixture::texture() after its own map, so tests count the maps of the reader
    // alone.
    int maps = 0;
    std::uint32_t optionsAtMap = 0;
};

// Fills in what the tests vary; the other fields keep what the STextureDesc constructor gives
// them.
STextureDesc describe(E_PIXEL_FORMAT format, std::uint32_t w, std::uint32_t h, bool mips,
                      E_TEXTURE_TYPE type = ETT_2D)
{
    STextureDesc d;
    d.Type = type;
    d.PixelFormat = format;
    d.Width = w;
    d.Height = h;
    d.Depth = 1;
    d.HasMipmaps = mips;
    return d;
}

// A file of the packed layout whose every byte tells its face, level and place.
std::vector<std::uint8_t> packedFile(const STextureDesc& d)
{
    std::vector<std::uint8_t> bytes;
    const std::uint32_t faces = d.Type == ETT_CUBE_MAP ? 6 : 1;
    const std::uint32_t levels = d.HasMipmaps ? fullChainLength(d.Width, d.Height) : 1;
    // Face by face, and within a face from the largest level down, with nothing between them. An 8
    // × 4 chain has the levels 8 × 4, 4 × 2, 2 × 1 and 1 × 1: the shorter side stays at 1.
    for (std::uint32_t f = 0; f < faces; ++f)
        for (std::uint32_t l = 0; l < levels; ++l)
        {
            const std::uint32_t n = pixel_format::computeSizeInBytes(E_PIXEL_FORMAT(d.PixelFormat),
                                                                     std::max(d.Width >> l, 1u), std::max(d.Height >> l, 1u));
            // The value is cut to a byte: byte 3 of level 2 of face 1 is 50 + 34 + 3 = 87.
            // Different starting values for faces and levels make a wrong offset visible in the
            // comparison.
            for (std::uint32_t i = 0; i < n; ++i)
                bytes.push_back(std::uint8_t(f * 50 + l * 17 + i));
        }
    return bytes;
}

// The bytes of file level l of face f.
std::vector<std::uint8_t> fileLevel(const STextureDesc& d, std::uint32_t f, std::uint32_t l)
{
    const std::vector<std::uint8_t> all = packedFile(d);
    const E_PIXEL_FORMAT format = E_PIXEL_FORMAT(d.PixelFormat);
    const std::uint32_t levels = d.HasMipmaps ? fullChainLength(d.Width, d.Height) : 1;
    // Skips whole chains first and the larger levels of the face after that. For 4 × 4 RGBA a
    // chain is 64 + 16 + 4 = 84 bytes, so level 1 of face 1 starts at 84 + 64 = 148.
    std::size_t offset = f * std::size_t(pixel_format::computeMipmapChainSizeInBytes(format, d.Width, d.Height, std::uint8_t(levels), false));
    for (std::uint32_t k = 0; k < l; ++k)
        offset += pixel_format::computeSizeInBytes(format, std::max(d.Width >> k, 1u), std::max(d.Height >> k, 1u));
    const std::uint32_t n = pixel_format::computeSizeInBytes(format, std::max(d.Width >> l, 1u), std::max(d.Height >> l, 1u));
    return std::vector<std::uint8_t>(all.begin() + std::ptrdiff_t(offset), all.begin() + std::ptrdiff_t(offset + n));
}

// Gives an empty vector when the texture holds no data for the level, so that a comparison fails
// instead of reading through a null pointer.
std::vector<std::uint8_t> textureLevel(ITexture* t, std::uint32_t f, std::uint32_t l)
{
    const auto* p = static_cast<const std::uint8_t*>(t->getFaceLevelData(f, l));
    return p ? std::vector<std::uint8_t>(p, p + t->getLevelSize(l)) : std::vector<std::uint8_t>();
}

// Holds the driver that its textures are created with. The constructor argument switches the
// capability to map without client data, which lets the reader go straight into a texture that has
// none yet.
struct Fixture
{
    explicit Fixture(bool mapWithoutClientData) : driver(new videotest::TestDriver)
    {
        if (mapWithoutClientData)
            driver->enableCapability(ETCAP_MAP_WITHOUT_CLIENT_DATA);
    }
    boost::intrusive_ptr<CountingTexture> texture(const STextureDesc& d, bool clientData)
    {
        boost::intrusive_ptr<CountingTexture> t(new CountingTexture(driver.get(), d));
        if (clientData)
        {
            // One map and unmap of level 0 leaves the texture with client data, the state that the
            // cases with clientData start from.
            t->map(1, 0, 0);
            t->unmap();
            // Clears the count and also lets the next map note the manager's options again.
            t->maps = 0;
        }
        return t;
    }
    boost::intrusive_ptr<videotest::TestDriver> driver;
};

TEST(ImageDataReader, TextureOfAFileLevelSkipsTheLevelsAbove)
{
    // A 16 × 16 chain into a 4 × 4 texture: file levels 2 to 4, the first two
    // skipped by one seek, on the direct path and on the converting path.
    const STextureDesc file = describe(EPF_R8G8B8A8, 16, 16, true);
    for (bool direct : {true, false})
    {
        Fixture fx(direct);
        // Without client data, so the capability given to the fixture alone selects the path.
        auto texture = fx.texture(describe(EPF_R8G8B8A8, 4, 4, true), false);
        CountingReadFile f(packedFile(file));
        // The third argument tells that the rows are stored bottom-up, the fourth that the data is
        // in the machine's own byte order; false there asks for a swap.
        Reader reader(&f, file, false, true);
        ASSERT_TRUE(reader.readToTexture(file, texture)) << direct;
        EXPECT_EQ(reader.getFirstLevel(), 2);
        // The end is one past the last level: a 16 × 16 chain has levels 0 to 4.
        EXPECT_EQ(reader.getEndLevel(), 5);
        EXPECT_EQ(f.seeks, 1);
        // Directly, the 64 + 16 + 4 bytes of the three levels come in one read; converting, each
        // level is a read of its own.
        EXPECT_EQ(f.reads, direct ? 1 : 3);
        for (std::uint32_t l = 0; l < 3; ++l)
            EXPECT_EQ(textureLevel(texture.get(), 0, l), fileLevel(file, 0, l + 2)) << direct << " level " << l;
        // A state of 0 means that the texture has been left unmapped.
        EXPECT_EQ(texture->getState().MapState, 0);
    }
}

// Each case pairs a file format and a texture format with the mapping abilities, and fixes the
// number of reads and maps that result. Equal formats alone do not give the direct path: the
// capability or existing client data is needed as well.
TEST(ImageDataReader, PathAndPolicyFollowFormatsAndMapping)
{
    struct Case
    {
        E_PIXEL_FORMAT fileFormat, textureFormat;
        bool capability, clientData;
        // A 4 × 4 chain has three levels, so 3 stands for once per level and 1 for the whole chain
        // at once.
        int reads, maps;
        const char* what;
    } cases[] = {
        {EPF_R8G8B8A8, EPF_R8G8B8A8, true, false, 1, 1, "direct, one read of the whole chain"},
        {EPF_R8G8B8A8, EPF_R8G8B8A8, false, true, 1, 1, "direct through existing client data"},
        {EPF_R8G8B8A8, EPF_R8G8B8A8, false, false, 3, 3, "converting, each level mapped"},
        {EPF_B8G8R8A8, EPF_R8G8B8A8, true, false, 3, 1, "converting, mapped once"},
        {EPF_R8G8B8, EPF_R8G8B8A8, true, false, 3, 3, "converting through an intermediate buffer"},
    };
    for (const Case& c : cases)
    {
        Fixture fx(c.capability);
        const STextureDesc file = describe(c.fileFormat, 4, 4, true);
        auto texture = fx.texture(describe(c.textureFormat, 4, 4, true), c.clientData);
        CountingReadFile f(packedFile(file));
        Reader reader(&f, file, false, true);
        ASSERT_TRUE(reader.readToTexture(file, texture)) << c.what;
        EXPECT_EQ(f.reads, c.reads) << c.what;
        EXPECT_EQ(texture->maps, c.maps) << c.what;
        for (std::uint32_t l = 0; l < 3; ++l)
        {
            const std::uint32_t side = 4 >> l;
            const std::vector<std::uint8_t> src = fileLevel(file, 0, l);
            std::vector<std::uint8_t> expected(texture->getLevelSize(l));
            // The expected bytes come from converting the file's level on its own, so the result
            // must be the same whichever path the reader took.
            ASSERT_TRUE(pixel_format::convert(c.fileFormat, src.data(), 0, c.textureFormat, expected.data(), 0, side, side));
            EXPECT_EQ(textureLevel(texture.get(), 0, l), expected) << c.what << " level " << l;
        }
        EXPECT_EQ(texture->getState().MapState, 0) << c.what;
    }
}

// Every failure must log its message, leave the texture unmapped and put the manager's options
// back.
TEST(ImageDataReader, FailuresAreReportedAndLeaveTheTextureUnmapped)
{
    struct Case
    {
        std::uint32_t fileSide, textureSide;
        bool capability;
        // Number of the first read that comes up short, counted from 0; the cases that fail for
        // another reason pass -1.
        int shortReadFrom;
        // An 8 × 8 RGBA chain has 256 + 64 + 16 + 4 = 340 bytes, so a file cut to 100 ends inside
        // level 0.
        std::size_t fileBytes; // 0: the whole file
        const char* message;
    } cases[] = {
        {100, 128, true, -1, 0, "loading test.img: requested texture size too large"},
        // Halving never reaches a side of 0: the search ends with the file's chain.
        {16, 0, true, -1, 0, "loading test.img: requested texture size too large"},
        {8, 8, true, 0, 0, "loading test.img: read error"},
        {8, 8, false, 1, 0, "loading test.img: read error"},
        {8, 8, false, -1, 100, "loading test.img: read error"},
    };
    for (const Case& c : cases)
    {
        test::RecordingLogger logger;
        Fixture fx(c.capability);
        // Set beforehand so that the last check can show the flag restored after a failed read,
        // not just after a good one.
        fx.driver->manager.setOptions(fx.driver->manager.getOptions() | ETMF_RELOAD_ON_MAP);
        const STextureDesc file = describe(EPF_R8G8B8A8, c.fileSide, c.fileSide, true);
        auto texture = fx.texture(describe(EPF_R8G8B8A8, c.textureSide, c.textureSide, true), false);
        std::vector<std::uint8_t> bytes = packedFile(file);
        if (c.fileBytes)
            bytes.resize(c.fileBytes);
        CountingReadFile f(bytes);
        f.shortReadFrom = c.shortReadFrom;
        Reader reader(&f, file, false, true);
        EXPECT_FALSE(reader.readToTexture(file, texture)) << c.message;
        ASSERT_FALSE(logger.lines.empty());
        EXPECT_EQ(logger.lines.back().first, c.message);
        EXPECT_EQ(logger.lines.back().second, 3);
        // In the case where the second read fails, one level has already been mapped and filled,
        // so this also covers a failure part way through.
        EXPECT_EQ(texture->getState().MapState, 0);
        EXPECT_TRUE(fx.driver->manager.getOptions() & ETMF_RELOAD_ON_MAP);
    }
}

TEST(ImageDataReader, TexturesBeyondThirtyTwoBitSizesAreRefused)
{
    // 65536 × 65536 RGBA is 16 GiB: the texture's 32-bit level sizes wrap.
    test::RecordingLogger logger;
    Fixture fx(true);
    // One byte per pixel in the file but four in the texture: 65536 * 65536 * 4 is 2^34, which
    // leaves 0 in 32 bits.
    const STextureDesc file = describe(EPF_L8, 65536, 65536, false);
    auto texture = fx.texture(describe(EPF_R8G8B8A8, 65536, 65536, false), false);
    // An empty file will do, as the refusal has to come before the first read; the count of 0
    // below confirms it.
    CountingReadFile f({});
    Reader reader(&f, file, false, true);
    EXPECT_FALSE(reader.readToTexture(file, texture));
    EXPECT_EQ(logger.lines.back().first, "loading test.img: requested texture size too large");
    EXPECT_EQ(f.reads, 0);
}

TEST(ImageDataReader, ReloadOnMapIsOffWhileTheFileIsRead)
{
    Fixture fx(true);
    // The second flag is there to show that only ETMF_RELOAD_ON_MAP is taken away during the read:
    // at the map the options must equal ETMF_FILE_MIPMAPS exactly, and afterwards both must be
    // back.
    fx.driver->manager.setOptions(ETMF_RELOAD_ON_MAP | ETMF_FILE_MIPMAPS);
    const STextureDesc file = describe(EPF_R8G8B8A8, 4, 4, false);
    auto texture = fx.texture(file, false);
    CountingReadFile f(packedFile(file));
    Reader reader(&f, file, false, true);
    ASSERT_TRUE(reader.readToTexture(file, texture));
    EXPECT_EQ(texture->optionsAtMap, std::uint32_t(ETMF_FILE_MIPMAPS));
    EXPECT_EQ(fx.driver->manager.getOptions(), std::uint32_t(ETMF_RELOAD_ON_MAP | ETMF_FILE_MIPMAPS));
}

TEST(ImageDataReader, FlippedAndForeignOrderDataIsConverted)
{
    Fixture fx(true);
    // Bottom-up rows never go straight in: the conversion flips them.
    const STextureDesc file = describe(EPF_R8G8B8A8, 1, 2, false);
    auto texture = fx.texture(file, false);
    // Two rows of one RGBA pixel each; flipping them puts 5, 6, 7, 8 first.
    CountingReadFile f({1, 2, 3, 4, 5, 6, 7, 8});
    Reader reader(&f, file, true, true);
    ASSERT_TRUE(reader.readToTexture(file, texture));
    EXPECT_EQ(textureLevel(texture.get(), 0, 0), (std::vector<std::uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));

    // 16-bit units in the other byte order are swapped before the conversion.
    const STextureDesc l16 = describe(EPF_L16, 2, 1, false);
    auto wide = fx.texture(l16, false);
    CountingReadFile g({0x01, 0x02, 0x03, 0x04});
    // Nothing differs between the formats here, only the byte order: 0x01, 0x02 must arrive as
    // 0x02, 0x01.
    Reader swapped(&g, l16, false, false);
    ASSERT_TRUE(swapped.readToTexture(l16, wide));
    EXPECT_EQ(textureLevel(wide.get(), 0, 0), (std::vector<std::uint8_t>{0x02, 0x01, 0x04, 0x03}));
}

// Compares the reads and seeks of a cube map that can be taken in one piece with those of one that
// needs a read for each face.
TEST(ImageDataReader, CubeFacesAreReadWholeOrFaceByFace)
{
    struct Case
    {
        std::uint32_t fileSide, textureSide;
        bool mips;
        int reads, seeks;
        // Expected from isWhole(): all six faces come in a single read, here 6 * 256 = 1536 bytes.
        bool whole;
    } cases[] = {
        {8, 8, false, 1, 0, true},  // 256-byte faces: one read
        {8, 8, true, 6, 0, false},  // 340-byte chains: one read per face
        {8, 4, true, 6, 6, false},  // level 0 skipped once, then between faces
    };
    for (const Case& c : cases)
    {
        Fixture fx(true);
        const STextureDesc file = describe(EPF_R8G8B8A8, c.fileSide, c.fileSide, c.mips, ETT_CUBE_MAP);
        auto texture = fx.texture(describe(EPF_R8G8B8A8, c.textureSide, c.textureSide, c.mips, ETT_CUBE_MAP), false);
        CountingReadFile f(packedFile(file));
        Reader reader(&f, file, false, true);
        ASSERT_TRUE(reader.readToTexture(file, texture));
        EXPECT_EQ(reader.isWhole(), c.whole);
        EXPECT_EQ(f.reads, c.reads);
        EXPECT_EQ(f.seeks, c.seeks);
        // The file level that matches the texture's level 0: with a file side of 8 and a texture
        // side of 4 it is level 1, behind 256 bytes that are skipped in each face.
        const std::uint32_t first = c.fileSide == c.textureSide ? 0 : 1;
        // The first and the last face are enough to notice a wrong step between faces, as an error
        // would add up by face 5.
        for (std::uint32_t face : {0u, 5u})
            EXPECT_EQ(textureLevel(texture.get(), face, 0), fileLevel(file, face, first)) << face;
    }
}

// A reader of a trivial raw format: each level is levelBytes bytes of 0x33,
// written only when the buffer can take them; with endless it never runs out.
struct RawReader : IImageLoader::IDataReader
{
    // side goes to the base class as width and height, while the member width below sets the level
    // sizes; a test that changes one must keep the other in step.
    RawReader(io::IReadFile* file, std::uint32_t side, bool direct, std::uint32_t levels)
        : IDataReader(file, side, side, 1, false, true, direct), levels(levels)
    {
    }
    // Stands for the direct path: it writes nothing and only tells, through endless, whether there
    // was a face to read.
    bool readFace(ITexture*, std::uint8_t*) override { return endless; }
    bool readLevel(IOutputBufferPolicy& policy, std::uint32_t& face, std::uint8_t& level) override
    {
        // False means both that the data has ended and, further down, that a level was refused.
        if (!endless && next >= levels)
            return false;
        face = 0;
        // The remainder lets an endless reader start the chain over; levels must not be 0 for it.
        level = std::uint8_t(next % levels);
        std::uint32_t capacity = 0;
        void* buffer = policy.getOutputBuffer(face, level, capacity);
        // Noted before the buffer is checked, so the capacity offered for a refused level is
        // recorded too.
        capacities.push_back(capacity);
        // The side is not held at 1, so a width of 4 allows three levels: 4, 2 and 1.
        const std::uint32_t size = levelBytes ? levelBytes : pixel_format::computeSizeInBytes(format, width >> level, width >> level);
        if (!buffer || size > capacity)
            return false;
        std::memset(buffer, 0x33, size);
        // Advances only after a level has been written; a refused one would be offered again.
        ++next;
        return true;
    }
    std::uint32_t levels;
    std::uint32_t next = 0;
    std::uint32_t width = 4;
    // 0 takes the size from format and width; another value replaces it for every level.
    std::uint32_t levelBytes = 0;
    E_PIXEL_FORMAT format = EPF_R8G8B8A8;
    bool endless = false;
    std::vector<std::uint32_t> capacities;
};

TEST(ImageDataReader, ReadersAreToldHowMuchEachBufferHolds)
{
    // Intermediate buffer: the texture's level 0 in the file format (4 × 4 RGB8).
    Fixture fx(false);
    // RawReader makes up its own bytes and reads nothing from the file, so an empty one serves all
    // the readers of this test.
    CountingReadFile none({});
    const STextureDesc rgb = describe(EPF_R8G8B8, 4, 4, true);
    RawReader intermediate(&none, 4, false, 3);
    intermediate.format = EPF_R8G8B8;
    ASSERT_TRUE(intermediate.readToTexture(rgb, fx.texture(describe(EPF_R8G8B8A8, 4, 4, true), false)));
    // 4 * 4 * 3 = 48 bytes each time: the buffer keeps the size of level 0 although the smaller
    // levels need less.
    EXPECT_EQ(intermediate.capacities, (std::vector<std::uint32_t>{48, 48, 48}));
    // Mapped levels: each level's own size.
    const STextureDesc rgba = describe(EPF_R8G8B8A8, 4, 4, true);
    RawReader mapped(&none, 4, false, 3);
    ASSERT_TRUE(mapped.readToTexture(rgba, fx.texture(rgba, false)));
    // 4 * 4 * 4 = 64, then 16, then 4: a mapped level offers only its own bytes, not the rest of
    // the chain behind it.
    EXPECT_EQ(mapped.capacities, (std::vector<std::uint32_t>{64, 16, 4}));
    // A level larger than its buffer is refused, not written.
    test::RecordingLogger logger;
    RawReader oversized(&none, 4, false, 3);
    // One byte more than the 64 of level 0, so the very first level is refused.
    oversized.levelBytes = 65;
    EXPECT_FALSE(oversized.readToTexture(rgba, fx.texture(rgba, false)));
    EXPECT_EQ(logger.lines.back().first, "loading test.img: read error");
}

TEST(ImageDataReader, AReaderWithMoreDataThanTheTextureIsCorrupt)
{
    // The direct reader is asked through readFace(), the other through readLevel(); both must
    // notice that data is still offered when the texture is full.
    for (bool direct : {true, false})
    {
        test::RecordingLogger logger;
        Fixture fx(true);
        CountingReadFile none({});
        const STextureDesc d = describe(EPF_R8G8B8A8, 4, 4, false);
        RawReader reader(&none, 4, direct, 1);
        reader.endless = true;
        auto texture = fx.texture(d, false);
        EXPECT_FALSE(reader.readToTexture(d, texture)) << direct;
        EXPECT_EQ(logger.lines.back().first, "loading test.img: corrupt reader");
        EXPECT_EQ(texture->getState().MapState, 0);
    }
}

// Keeps what writeImageData was handed.
struct RecordingWriter : IImageWriter
{
    bool isAWriteableFileExtension(const char*) const override { return true; }
    bool writeImageData(io::IWriteFile*, const STextureDesc& d, const void* const* levels, std::uint8_t count,
                        std::uint32_t parameter) override
    {
        desc = d;
        levelCount = count;
        param = parameter;
        const std::uint32_t faces = d.Type == ETT_CUBE_MAP ? 6 : 1;
        // Copies the pointers, not the pixels: count levels for each face. The entries are good
        // only while the image or texture that they point into still exists.
        table.assign(levels, levels + count * faces);
        ++calls;
        return true;
    }
    STextureDesc desc;
    std::vector<const void*> table;
    std::uint8_t levelCount = 0;
    std::uint32_t param = 0;
    int calls = 0;
};

// Three sources are written: an image with mipmaps, a cube texture with and without client data,
// and a texture that keeps its first level alone.
TEST(ImageWriter, ImagesAndTexturesBecomeLevelTables)
{
    imagetest::VectorWriteFile out;
    RecordingWriter writer;
    // The writer is reference counted but lives on the stack; holding a reference here keeps a
    // release during the calls from being the last one.
    writer.grab();
    CImagePtr image(new CImage(EPF_R8G8B8A8, CImage::Size(8, 4), true));
    ASSERT_TRUE(writer.writeImage(&out, image, 77));
    // 8 × 4, 4 × 2, 2 × 1 and 1 × 1 make four levels.
    EXPECT_EQ(writer.levelCount, 4);
    EXPECT_EQ(writer.param, 77u);
    EXPECT_TRUE(writer.desc.HasMipmaps);
    EXPECT_EQ(writer.desc.Width, 8u);
    EXPECT_EQ(writer.desc.Height, 4u);
    EXPECT_EQ(writer.desc.PixelFormat, std::uint32_t(EPF_R8G8B8A8));
    for (std::uint32_t l = 0; l < 4; ++l)
        EXPECT_EQ(writer.table[l], image->getLevelData(l));

    Fixture fx(false);
    fx.driver->enableCapability(ETCAP_MIPMAP_GENERATION);
    // No client data: nothing is written.
    auto cube = fx.texture(describe(EPF_R8G8B8A8, 4, 4, true, ETT_CUBE_MAP), false);
    EXPECT_FALSE(writer.writeTexture(&out, cube, 0));
    // Still 1 from the image above: the refusal came before writeImageData() was reached.
    EXPECT_EQ(writer.calls, 1);
    cube = fx.texture(describe(EPF_R8G8B8A8, 4, 4, true, ETT_CUBE_MAP), true);
    ASSERT_TRUE(writer.writeTexture(&out, cube, 5));
    ASSERT_EQ(writer.levelCount, 3);
    EXPECT_EQ(writer.desc.Type, std::uint32_t(ETT_CUBE_MAP));
    for (std::uint32_t f = 0; f < 6; ++f)
        for (std::uint32_t l = 0; l < 3; ++l)
            EXPECT_EQ(writer.table[f * 3 + l], cube->getFaceLevelData(f, l));
    // A texture that keeps level 0 only is written as one level without mipmaps.
    auto single = fx.texture(describe(EPF_R8G8B8A8, 4, 4, true), false);
    // The buffer has the size of level 0 only, 4 * 4 * 4 = 64 bytes, so there is nothing behind it
    // for the lower levels, though the description of the texture has mipmaps.
    single->setClientData(new std::uint8_t[single->getLevelSize(0)](), true, true);
    ASSERT_TRUE(writer.writeTexture(&out, single, 0));
    EXPECT_EQ(writer.levelCount, 1);
    EXPECT_FALSE(writer.desc.HasMipmaps);
}

} // namespace
