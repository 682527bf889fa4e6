/*
 * Builds TGA files byte by byte and checks how STGAFile reads, converts and writes them. A test
 * fills a Tga, turns it into bytes with build() and opens those as a memory file. Reading goes in
 * two steps: readHeader() first, then getFileFormat() or one of the decode calls, which rely on
 * the header the STGAFile object kept. Each step gets a newly opened file, so no call depends on
 * where the last one stopped reading. The writer's output is checked by its header, size and
 * footer, and by reading it back.
 */
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/image/STGAFile.h"

#include "ImageTestFiles.h"
#include "RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using video::SDecodedPixels;
using video::STGAFile;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The cases fill this by position in braces, so the order of the members is part of its use;
// moving one would silently change the meaning of the tables.
struct Tga
{
    std::uint8_t type = 2;
    std::uint8_t depth = 24;
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    std::uint8_t descriptor = 0;
    Bytes id;
    std::uint16_t mapLength = 0; // 24-bit entries
    Bytes pixels;

    Bytes build() const
    {
        // TGA headers are 18 bytes. Those not set below, such as the image origin, stay zero.
        Bytes out(18, 0);
        // The length field is one byte, so an ID of more than 255 bytes would be cut short here
        // while all of it was still added to the file.
        out[0] = static_cast<std::uint8_t>(id.size());
        out[1] = mapLength ? 1 : 0;
        out[2] = type;
        // 16-bit header fields are stored low byte first; a width of 129 is 0x81, 0x00.
        out[5] = static_cast<std::uint8_t>(mapLength);
        out[6] = static_cast<std::uint8_t>(mapLength >> 8);
        out[7] = mapLength ? 24 : 0;
        out[12] = static_cast<std::uint8_t>(width);
        out[13] = static_cast<std::uint8_t>(width >> 8);
        out[14] = static_cast<std::uint8_t>(height);
        out[15] = static_cast<std::uint8_t>(height >> 8);
        out[16] = depth;
        out[17] = descriptor;
        out.insert(out.end(), id.begin(), id.end());
        // Each entry takes 3 bytes, matching the 24 in the header. The filler 0xEE differs from
        // the pixels used here, so a reader that did not skip the map would return it as colours.
        out.insert(out.end(), std::size_t(mapLength) * 3, 0xEE);
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

boost::intrusive_ptr<io::CMemoryReadFile> open(const Bytes& bytes)
{
    // The name given here is the one the expected log messages end with or contain.
    return new io::CMemoryReadFile(bytes.data(), static_cast<std::int32_t>(bytes.size()), "t.tga", false);
}

} // namespace

TEST(TGAFile, HeaderChecks)
{
    struct Case
    {
        const char* name;
        Tga tga;
        bool header;
        video::E_PIXEL_FORMAT format;
        const char* message;
    };
    const Case cases[] = {
        {"colour-mapped", {1, 8, 1, 1, 0, {}, 0, {}}, false, video::EPF_UNKNOWN, "Unsupported TGA file type: t.tga"},
        {"run-length colour-mapped", {9, 8, 1, 1, 0, {}, 0, {}}, false, video::EPF_UNKNOWN, "Unsupported TGA file type: t.tga"},
        {"15 bits", {2, 15, 1, 1, 0, {}, 0, {}}, true, video::EPF_UNKNOWN, "Unsupported TGA format: t.tga"},
        {"grey", {3, 8, 1, 1, 0, {}, 0, {}}, true, video::EPF_L8, ""},
        {"16 bits", {2, 16, 1, 1, 0, {}, 0, {}}, true, video::EPF_A1R5G5B5, ""},
        {"24 bits", {10, 24, 1, 1, 0, {}, 0, {}}, true, video::EPF_B8G8R8, ""},
        {"32 bits", {2, 32, 1, 1, 0, {}, 0, {}}, true, video::EPF_B8G8R8A8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.tga.build();
        test::RecordingLogger logger;
        STGAFile tga;
        // The type is judged here, the depth only in getFileFormat(): colour-mapped files fail at
        // once, while 15 bits passes this step and is then reported as an unknown format.
        ASSERT_EQ(tga.readHeader(open(bytes).get()), c.header);
        if (c.header) {
            EXPECT_EQ(tga.getFileFormat(open(bytes).get()), c.format);
        }
        // An empty expected message means that nothing at all was logged.
        EXPECT_EQ(logger.lines.empty() ? "" : logger.lines.back().first, c.message);
    }
    STGAFile tga;
    // Ten bytes can't hold the 18-byte header.
    EXPECT_FALSE(tga.readHeader(open(Bytes(10)).get()));
}

TEST(TGAFile, PixelsOfBothRoads)
{
    // Bottom-up 24-bit after an ID field and a colour map: the texture reads the
    // file's rows where they are; the image is R8G8B8, top row first.
    Tga t{2, 24, 1, 2, 0, {'i', 'd', '!'}, 2, {1, 2, 3, 4, 5, 6}};
    const Bytes bytes = t.build();
    STGAFile tga;
    ASSERT_TRUE(tga.readHeader(open(bytes).get()));
    SDecodedPixels out;
    ASSERT_TRUE(tga.decodeForTexture(open(bytes).get(), out));
    // Direct means the pixels were not copied: the caller takes them from the file at Offset, here
    // after 18 header bytes, 3 of ID and 2 × 3 of colour map. TopDown is false because bit 0x20 of
    // the descriptor is clear.
    EXPECT_TRUE(out.Direct);
    EXPECT_FALSE(out.TopDown);
    EXPECT_EQ(out.Offset, 18u + 3u + 6u);
    EXPECT_EQ(out.Format, video::EPF_B8G8R8);
    // The same result object is used again, so decodeForImage() has to replace what the texture
    // call left in it.
    ASSERT_TRUE(tga.decodeForImage(open(bytes).get(), out));
    EXPECT_EQ(out.Format, video::EPF_R8G8B8);
    // The file holds the bottom row 1, 2, 3 first, as blue, green, red. Flipping the rows and
    // swapping red with blue gives 6, 5, 4 and then 3, 2, 1.
    EXPECT_EQ(out.Data, (Bytes{6, 5, 4, 3, 2, 1}));

    // Run packets 0x80 (once) and 0xFF (128 times) fill a 129-pixel grey row.
    Tga rle{10, 8, 129, 1, 0x20, {}, 0, {0x80, 5, 0xFF, 7}};
    const Bytes rleBytes = rle.build();
    // Reading a second header into the same object must replace everything kept from the first.
    ASSERT_TRUE(tga.readHeader(open(rleBytes).get()));
    ASSERT_TRUE(tga.decodeForTexture(open(rleBytes).get(), out));
    // Packets have to be unpacked, so the pixels are in Data and not read from the file in place.
    EXPECT_FALSE(out.Direct);
    ASSERT_EQ(out.Data.size(), 129u);
    EXPECT_EQ(out.Data[0], 5);
    EXPECT_EQ(out.Data[128], 7);
}

// The top bit of 16-bit pixels is alpha only when the header gives an alpha
// bit; with none the pixels are opaque on both roads, stored or run-length.
TEST(TGAFile, SixteenBitAlphaFollowsTheHeadersAlphaBits)
{
    const Bytes pixels = {0x00, 0x7C, 0x00, 0xFC}; // red with the top bit clear, then set
    const struct
    {
        // The low four bits of the descriptor count the alpha bits: 0x20 gives none and only sets
        // the row order, 0x21 gives one. The leading 0x01 of the run-length cases is a raw packet
        // of two pixels.
        std::uint8_t type;
        std::uint8_t descriptor;
        Bytes stored;
        // Only the first pixel depends on the header: 0x7C00 stays as it is with an alpha bit and
        // becomes 0x7C00 | 0x8000 = 0xFC00 without. The second has its top bit set either way.
        std::uint16_t first;
    } cases[] = {
        {2, 0x00, pixels, 0xFC00},
        {2, 0x20, pixels, 0xFC00},
        {10, 0x20, {0x01, 0x00, 0x7C, 0x00, 0xFC}, 0xFC00},
        {2, 0x01, pixels, 0x7C00},
        {10, 0x21, {0x01, 0x00, 0x7C, 0x00, 0xFC}, 0x7C00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << int(c.descriptor));
        const Bytes bytes = Tga{c.type, 16, 2, 1, c.descriptor, {}, 0, c.stored}.build();
        STGAFile tga;
        ASSERT_TRUE(tga.readHeader(open(bytes).get()));
        SDecodedPixels texture, image;
        ASSERT_TRUE(tga.decodeForTexture(open(bytes).get(), texture));
        ASSERT_TRUE(tga.decodeForImage(open(bytes).get(), image));
        // Direct pixels start right after the header, as these cases have neither an ID nor a
        // colour map.
        const Bytes texturePixels = texture.Direct ? Bytes(bytes.begin() + 18, bytes.end()) : texture.Data;
        ASSERT_EQ(texturePixels.size(), 4u);
        EXPECT_EQ(texturePixels[0] | texturePixels[1] << 8, c.first);
        EXPECT_EQ(texturePixels[2] | texturePixels[3] << 8, 0xFC00);
        ASSERT_EQ(image.Format, video::EPF_A1R5G5B5);
        EXPECT_EQ(image.Data[0] | image.Data[1] << 8, c.first);
    }
}

TEST(TGAFile, ShortDataIsAReadError)
{
    const Tga cases[] = {
        {2, 24, 4, 4, 0, {}, 0, Bytes(47)},             // one byte short
        {10, 24, 4, 4, 0, {}, 0, {0x85, 1}},            // a run without its pixel
        {10, 8, 4, 4, 0, {}, 0, {0x03, 1, 2}},          // a raw packet running past the end
        {10, 32, 0xFFFF, 0xFFFF, 0, {}, 0, {0xFF, 1, 2, 3, 4}}, // far more than its packets can fill
        {2, 24, 1, 1, 0, {}, 0x4000, {}},               // a colour map past the end
    };
    for (const Tga& t : cases) {
        const Bytes bytes = t.build();
        test::RecordingLogger logger;
        STGAFile tga;
        // The headers are all valid, so the failures below come from the pixel data alone.
        ASSERT_TRUE(tga.readHeader(open(bytes).get()));
        SDecodedPixels out;
        EXPECT_FALSE(tga.decodeForTexture(open(bytes).get(), out));
        EXPECT_FALSE(tga.decodeForImage(open(bytes).get(), out));
        EXPECT_EQ(logger.lines.back().first, "loading t.tga: read error");
    }
}

TEST(TGAFile, WriterPicksTheWrittenFormatAndEndsWithTheFooter)
{
    struct Case
    {
        video::E_PIXEL_FORMAT source;
        std::uint8_t depth;
        std::uint8_t descriptor;
    };
    const Case cases[] = {{video::EPF_R5G6B5, 16, 0x21}, {video::EPF_R8G8B8, 24, 0x20}, {video::EPF_L8, 32, 0x28}};
    for (const Case& c : cases) {
        // Sixteen bytes are enough for the widest source; the values don't matter, since only the
        // header, size and footer are looked at.
        const Bytes pixels(2 * 2 * 4, 0x5A);
        boost::intrusive_ptr<imagetest::VectorWriteFile> file(new imagetest::VectorWriteFile());
        ASSERT_TRUE(STGAFile::write(file.get(), 2, 2, pixels.data(), c.source, 0));
        const Bytes& out = file->bytes;
        // Header, four pixels and a 26-byte footer: at 16 bits a pixel that is 18 + 8 + 26 = 52
        // bytes.
        ASSERT_EQ(out.size(), 18u + 4u * c.depth / 8 + 26u);
        EXPECT_EQ(out[2], 2);
        EXPECT_EQ(out[16], c.depth);
        EXPECT_EQ(out[17], c.descriptor);
        // The signature has 17 characters, and the 18th byte compared is the literal's closing
        // zero, which the footer must hold too.
        EXPECT_EQ(std::memcmp(out.data() + out.size() - 18, "TRUEVISION-XFILE.", 18), 0);
    }

    // What is written reads back.
    const Bytes bgra = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    boost::intrusive_ptr<imagetest::VectorWriteFile> file(new imagetest::VectorWriteFile());
    ASSERT_TRUE(STGAFile::write(file.get(), 2, 2, bgra.data(), video::EPF_B8G8R8A8, 8));
    STGAFile tga;
    ASSERT_TRUE(tga.readHeader(open(file->bytes).get()));
    SDecodedPixels out;
    ASSERT_TRUE(tga.decodeForImage(open(file->bytes).get(), out));
    EXPECT_EQ(out.Data, bgra);

    // Sides beyond the header's 16 bits, and short writes, fail.
    EXPECT_FALSE(STGAFile::write(file.get(), 70000, 1, bgra.data(), video::EPF_B8G8R8A8, 0));
    // The complete file is 18 + 16 + 26 = 60 bytes, so the limits cut the write inside the header,
    // the pixels and the footer in turn; each part's result must be checked.
    for (std::size_t limit : {std::size_t(10), std::size_t(30), std::size_t(40)}) {
        boost::intrusive_ptr<imagetest::VectorWriteFile> failing(new imagetest::VectorWriteFile());
        failing->capacity = limit;
        EXPECT_FALSE(STGAFile::write(failing.get(), 2, 2, bgra.data(), video::EPF_B8G8R8A8, 8)) << limit;
    }
}
