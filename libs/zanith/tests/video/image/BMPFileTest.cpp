/*
 * Builds small BMP files byte by byte in memory and checks what SBMPFile makes of them: the
 * header, the format proposed for a texture, and the pixels decoded for a texture or for an image.
 * A Bmp describes a file, build() turns it into bytes, and Opened puts those bytes behind a read
 * file. The tests call readHeader() first and go on to the decoders with the same file only when
 * it succeeds. Messages are checked through a RecordingLogger created before the calls it has to
 * hear.
 */
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/image/SBMPFile.h"

#include "RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using video::SBMPFile;
using video::SDecodedPixels;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low size bytes of value, lowest byte first, as BMP stores its numbers: put(out, 28,
// 24, 2) gives 0x18, 0x00. The buffer must already reach at + size, since nothing here grows it or
// checks the range.
void put(Bytes& out, std::size_t at, std::uint32_t value, int size = 4)
{
    for (int i = 0; i < size; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The tests fill this aggregate by position, as in {24, 1, 1, 0, {}, Bytes(4), 40}, so the order
// of the fields is part of its use: a field added in the middle would shift the values of the test
// tables.
struct Bmp
{
    std::uint32_t bpp = 24;
    std::uint32_t width = 2;
    std::uint32_t height = 2;
    std::uint32_t compression = 0;
    // Palette entries or channel masks, one 32-bit word each, written directly after the
    // information header.
    std::vector<std::uint32_t> words;
    Bytes pixels;
    // Overrides of header fields (0: computed).
    std::uint32_t dataOffset = 0;
    // build() writes this value as it stands, so a 0 reaches the header as 0.
    std::uint32_t imageSize = 0;
    std::uint32_t stray = 0; // bytes between the words and the data
    // The information header's size; the words follow it. Masks of a longer
    // header are given as its first words (they lie at byte 54 either way).
    std::uint32_t infoSize = 40;

    // The header fields written here end at byte 38, so infoSize must be at least 24 for them to
    // fit in the buffer.
    Bytes build() const
    {
        const std::uint32_t headers = 14 + infoSize;
        // With the 40-byte information header and two palette words the data starts at 54 + 8 =
        // 62. A dataOffset that is set changes only the stored number; the pixels are still
        // appended after the words and stray bytes.
        const std::uint32_t offset = dataOffset ? dataOffset : headers + 4 * std::uint32_t(words.size()) + stray;
        // Zero filling gives the stray bytes and the header fields not set below a known value.
        Bytes out(headers + 4 * words.size() + stray, 0);
        out[0] = 'B';
        out[1] = 'M';
        // The pixels are appended only at the end, so their size is added here to get the length
        // of the finished file.
        put(out, 2, static_cast<std::uint32_t>(out.size() + pixels.size()));
        put(out, 10, offset);
        put(out, 14, infoSize);
        put(out, 18, width);
        put(out, 22, height);
        // Planes and bits per pixel are neighbouring 16-bit fields, hence the size of 2 for both.
        put(out, 26, 1, 2);
        put(out, 28, bpp, 2);
        put(out, 30, compression);
        put(out, 34, imageSize);
        // The words follow the whole information header: they start at byte 54 for a size of 40,
        // but at byte 122 for a size of 108.
        for (std::size_t i = 0; i < words.size(); ++i)
            put(out, headers + 4 * i, words[i]);
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

// Keeps its own copy of the bytes together with the file that reads them, so a test can pass a
// temporary from build(). The name t.bmp given here is the one in the expected log messages.
struct Opened
{
    // The parameter hides the member of the same name; this->bytes makes the file point into the
    // member, which lives as long as the file does, and not into the caller's vector.
    explicit Opened(const Bytes& bytes) : bytes(bytes), file(new io::CMemoryReadFile(this->bytes.data(),
                                                                                      static_cast<std::int32_t>(this->bytes.size()),
                                                                                      "t.bmp", false))
    {
    }
    // Must stay declared before file: members are initialised in the order of declaration, and
    // file is built from the data of this vector.
    Bytes bytes;
    boost::intrusive_ptr<io::CMemoryReadFile> file;
};

// Joins two bytes, low byte first: 0x34, 0x12 gives 0x1234. The index at + 1 must lie inside the
// data.
std::uint16_t u16(const Bytes& data, std::size_t at) { return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8); }

const video::pixel_format::SPixelFormatDesc& desc(video::E_PIXEL_FORMAT f)
{
    return video::pixel_format::detail::PFDTable[f];
}

} // namespace

// Runs readHeader() and then getTextureFormat() over a table of headers. A header can be accepted
// and still have no texture format: then the format is EPF_UNKNOWN and the log tells why.
TEST(BMPFile, HeaderAndTextureFormat)
{
    // The masks come from the format table itself, so the B8G8R8A8 case asks for exactly the masks
    // that the format is described by.
    const auto& bgra = desc(video::EPF_B8G8R8A8);
    struct Case
    {
        const char* name;
        Bmp bmp;
        // Expected result of readHeader(); when it is false the format below is not checked.
        bool header;
        video::E_PIXEL_FORMAT format;
        const char* message;
    };
    // Some numbers behind the cases: a one-pixel 24-bit file has 54 + 4 = 58 bytes, so a data
    // offset of 40 falls into the headers and 9999 past the end. A height of 0xFFFFFFFF is -1 as a
    // signed number, one row stored top-down, while 0x80000000 has no positive counterpart in 32
    // bits and is refused.
    const Case cases[] = {
        {"1 bit", {1, 8, 1, 0, {0, 0xFFFFFF}, Bytes(4)}, true, video::EPF_R5G5B5A1, ""},
        {"8 bit", {8, 4, 1, 0, {}, Bytes(4)}, true, video::EPF_R5G5B5A1, ""},
        {"24 bit", {24, 1, 1, 0, {}, Bytes(4)}, true, video::EPF_B8G8R8, ""},
        {"16 bit without masks", {16, 2, 1, 0, {}, Bytes(4)}, true, video::EPF_A1R5G5B5, ""},
        {"32 bit with two stray bytes", {32, 1, 1, 0, {}, Bytes(4), 0, 0, 2}, true, video::EPF_B8G8R8A8, ""},
        {"32 bit with one stray word", {32, 1, 1, 0, {7}, Bytes(4)}, true, video::EPF_UNKNOWN,
         "loading t.bmp: corrupt BMP header"},
        {"32 bit masks of B8G8R8A8", {32, 1, 1, 3, {bgra.RedMask, bgra.GreenMask, bgra.BlueMask}, Bytes(4)}, true,
         video::EPF_B8G8R8A8, ""},
        {"16 bit masks 565", {16, 2, 1, 3, {0xF800, 0x07E0, 0x001F}, Bytes(4)}, true, video::EPF_R5G6B5, ""},
        {"masks of no format", {32, 1, 1, 3, {1, 2, 4}, Bytes(4)}, true, video::EPF_UNKNOWN,
         "loading t.bmp: BMP format not supported"},
        {"16 bit masks of a wider format", {16, 2, 2, 3, {~0u, ~0u, ~0u}, Bytes(8)}, true, video::EPF_UNKNOWN,
         "loading t.bmp: BMP format not supported"},
        {"2 bit", {2, 16, 1, 0, {}, Bytes(4)}, true, video::EPF_UNKNOWN, "loading t.bmp: invalid BMP BPP - 2"},
        {"compression 4", {24, 1, 1, 4, {}, Bytes(4)}, false, video::EPF_UNKNOWN,
         "loading t.bmp: compression 4 mode not supported"},
        {"data offset inside the header", {24, 1, 1, 0, {}, Bytes(4), 40}, false, video::EPF_UNKNOWN,
         "loading t.bmp: corrupt BMP file"},
        {"data offset past the file", {24, 1, 1, 0, {}, Bytes(4), 9999}, false, video::EPF_UNKNOWN,
         "loading t.bmp: corrupt BMP file"},
        {"negative height: top-down rows", {24, 1, 0xFFFFFFFFu, 0, {}, Bytes(4)}, true, video::EPF_B8G8R8, ""},
        {"top-down run-length rows", {8, 4, 0xFFFFFFFFu, 1, {}, Bytes(4)}, false, video::EPF_UNKNOWN,
         "loading t.bmp: BMP format not supported"},
        {"lowest negative height", {24, 1, 0x80000000u, 0, {}, Bytes(4)}, false, video::EPF_UNKNOWN,
         "loading t.bmp: BMP format not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o(c.bmp.build());
        // A new logger for each case, so that the last line cannot come from the case before.
        test::RecordingLogger logger;
        SBMPFile bmp;
        // An ASSERT ends the whole test at the first mismatch, so the remaining cases do not run
        // then; SCOPED_TRACE names the case that failed.
        ASSERT_EQ(bmp.readHeader(o.file.get()), c.header);
        if (c.header) {
            EXPECT_EQ(bmp.getTextureFormat(o.file.get()), c.format);
        }
        EXPECT_EQ(logger.lastLine(), c.message);
    }

    // Pixels narrower than their masks' format are not decoded on either road.
    Opened wide(Bmp{16, 2, 2, 3, {~0u, ~0u, ~0u}, Bytes(8)}.build());
    test::RecordingLogger wideLog;
    SBMPFile wideBmp;
    ASSERT_TRUE(wideBmp.readHeader(wide.file.get()));
    SDecodedPixels wideOut;
    EXPECT_FALSE(wideBmp.decodeForTexture(wide.file.get(), video::EPF_A1R5G5B5, wideOut));
    // Checked before decodeForImage() runs, so the line is known to come from the texture decoder.
    EXPECT_EQ(wideLog.lastLine(), "loading t.bmp: BMP format not supported");
    EXPECT_FALSE(wideBmp.decodeForImage(wide.file.get(), wideOut));

    // Not a bitmap, or too short: refused without a word.
    test::RecordingLogger logger;
    // Everything but the first signature byte is as build() writes it, so the signature alone
    // decides the refusal.
    Bytes notBmp = Bmp().build();
    notBmp[0] = 'X';
    SBMPFile bmp;
    // The temporary Opened lives until the end of the full expression, so the raw pointer stays
    // valid during the call.
    EXPECT_FALSE(bmp.readHeader(Opened(notBmp).file.get()));
    // Twenty bytes are fewer than the 54 that the two headers take.
    EXPECT_FALSE(bmp.readHeader(Opened(Bytes(20, 'B')).file.get()));
    EXPECT_FALSE(bmp.readHeader(nullptr));
    EXPECT_TRUE(logger.lines.empty());
}

TEST(BMPFile, TexturePixels)
{
    // 24-bit rows are read straight from the file.
    {
        // Three pixels of 3 bytes make 9, padded to a multiple of four: a pitch of 12, and 24
        // bytes for the two rows.
        Bmp b{24, 3, 2, 0, {}, Bytes(24, 9)};
        Opened o(b.build());
        SBMPFile bmp;
        ASSERT_TRUE(bmp.readHeader(o.file.get()));
        SDecodedPixels out;
        ASSERT_TRUE(bmp.decodeForTexture(o.file.get(), video::EPF_B8G8R8, out));
        EXPECT_TRUE(out.Direct);
        // A direct result describes where the pixels lie in the file: they start behind the 54
        // header bytes, since there are no palette words.
        EXPECT_EQ(out.Offset, 54u);
        EXPECT_EQ(out.Pitch, 12u);
        EXPECT_EQ(out.Format, video::EPF_B8G8R8);
    }
    // 16-bit without masks: the top bit of every pixel is set, rows stay bottom-up.
    {
        // One 2-byte pixel for each row, padded to 4 bytes. 0x1234 becomes 0x9234 and 0x7FFF
        // becomes 0xFFFF, both by setting 0x8000; the second row is therefore read at byte 4.
        Bmp b{16, 1, 2, 0, {}, {0x34, 0x12, 0, 0, 0xFF, 0x7F, 0, 0}};
        Opened o(b.build());
        SBMPFile bmp;
        ASSERT_TRUE(bmp.readHeader(o.file.get()));
        SDecodedPixels out;
        ASSERT_TRUE(bmp.decodeForTexture(o.file.get(), video::EPF_A1R5G5B5, out));
        EXPECT_FALSE(out.Direct);
        EXPECT_FALSE(out.TopDown);
        EXPECT_EQ(out.Pitch, 4u);
        EXPECT_EQ(u16(out.Data, 0), 0x9234);
        EXPECT_EQ(u16(out.Data, 4), 0xFFFF);
    }
    // 1-bit: the two colours of the palette (here red and blue); without a
    // palette, black and white.
    {
        const struct
        {
            std::vector<std::uint32_t> palette;
            // Expected pixels for the indices 0 and 1. Red is 31 << 11 plus the alpha bit, 0xF801;
            // blue is 31 << 1 plus the alpha bit, 0x003F.
            std::uint16_t zero, one; // R5G5B5A1
        } cases[] = {{{0x00FF0000, 0x000000FF}, 0xF801, 0x003F}, {{}, 0x0001, 0xFFFF}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.palette.size());
            // 0x40 is 01000000 in binary. The highest bit is the leftmost pixel, so the row reads
            // index 0, then index 1; the other three bytes pad it to four.
            Bmp b{1, 2, 1, 0, c.palette, {0x40, 0, 0, 0}};
            Opened o(b.build());
            SBMPFile bmp;
            ASSERT_TRUE(bmp.readHeader(o.file.get()));
            SDecodedPixels texture, image;
            ASSERT_TRUE(bmp.decodeForTexture(o.file.get(), video::EPF_R5G5B5A1, texture));
            ASSERT_TRUE(bmp.decodeForImage(o.file.get(), image));
            // R5G5B5A1 is asked for the texture and is also what the image decoder gives here, so
            // one set of expectations serves both results.
            for (const SDecodedPixels* out : {&texture, &image}) {
                EXPECT_TRUE(out->TopDown);
                EXPECT_EQ(u16(out->Data, 0), c.zero);
                EXPECT_EQ(u16(out->Data, 2), c.one);
            }
        }
    }
    // 8-bit RLE: a run and an index beyond the two palette words (opaque black).
    {
        // The codes read: twice index 1, twice index 7, then 0, 1 for the end of the bitmap; the
        // last two bytes are left over. Only indices 0 and 1 have a palette word.
        Bmp b{8, 4, 1, 1, {0x00FFFFFF, 0x000000FF}, {2, 1, 2, 7, 0, 1, 0, 0}};
        Opened o(b.build());
        SBMPFile bmp;
        ASSERT_TRUE(bmp.readHeader(o.file.get()));
        SDecodedPixels out;
        ASSERT_TRUE(bmp.decodeForTexture(o.file.get(), video::EPF_B8G8R8A8, out));
        ASSERT_EQ(out.Data.size(), 16u);
        // Bytes in the order blue, green, red, alpha: two blue pixels, then two black ones, all
        // opaque.
        const Bytes expected = {0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
        EXPECT_EQ(out.Data, expected);
    }
}

// Each header here passes readHeader(); it is the two decoders that must compare the claimed sizes
// with the bytes present and refuse.
TEST(BMPFile, HostileSizesAreRefusedBeforeAllocating)
{
    struct Case
    {
        const char* name;
        Bmp bmp;
        const char* message;
    };
    // Several cases aim at 32-bit products: 0x10000 rows of 0x10000 bytes make 2^32, which wraps
    // to 0. The run-length case claims 2^30 pixels from 4 bytes of codes, and a width of 0 makes
    // the total size 0 however many rows are claimed.
    const Case cases[] = {
        {"image size near 4 GB", {8, 4, 1, 0, {}, Bytes(4), 0, 0xFFFFFFF0u}, "loading t.bmp: corrupt BMP file"},
        {"rest of the file short of its row", {8, 8, 1, 0, {}, Bytes(6)}, "loading t.bmp: corrupt BMP file"},
        {"stored size past the end of the file", {8, 4, 1, 0, {}, Bytes(6), 0, 10}, "loading t.bmp: corrupt BMP file"},
        {"rows beyond the data", {8, 0x10000, 0x10000, 0, {}, Bytes(8)}, "loading t.bmp: corrupt BMP file"},
        {"direct rows beyond the data", {24, 0x10000, 0x10000, 0, {}, Bytes(8)}, "loading t.bmp: corrupt BMP file"},
        {"run-length image far larger than its codes", {8, 0x8000, 0x8000, 1, {}, {0, 1, 0, 0}},
         "loading t.bmp: corrupt BMP file"},
        {"no width, a billion rows", {1, 0, 0x49000002, 0, {}, Bytes(4)}, "loading t.bmp: corrupt BMP file"},
        {"run-length codes for another depth", {24, 4, 1, 1, {}, {0, 1, 0, 0}}, "loading t.bmp: BMP format not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o(c.bmp.build());
        test::RecordingLogger logger;
        SBMPFile bmp;
        ASSERT_TRUE(bmp.readHeader(o.file.get()));
        SDecodedPixels out;
        EXPECT_FALSE(bmp.decodeForTexture(o.file.get(), video::EPF_R5G5B5A1, out));
        EXPECT_FALSE(bmp.decodeForImage(o.file.get(), out));
        EXPECT_EQ(logger.lastLine(), c.message);
        // Both decoders were given the same output, so an empty Data shows that neither of them
        // left a buffer behind.
        EXPECT_TRUE(out.Data.empty());
    }
}

TEST(BMPFile, ImagePixelsAreTopDownInTheImageFormat)
{
    // 24-bit, bottom-up in the file: the image is R8G8B8 with the top row first.
    {
        // Each row is one pixel in blue, green, red order plus a padding byte. The second stored
        // row is the top one, so 4, 5, 6 comes out first as 6, 5, 4, and the padding is dropped.
        Bmp b{24, 1, 2, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}};
        Opened o(b.build());
        SBMPFile bmp;
        ASSERT_TRUE(bmp.readHeader(o.file.get()));
        SDecodedPixels out;
        ASSERT_TRUE(bmp.decodeForImage(o.file.get(), out));
        EXPECT_EQ(out.Format, video::EPF_R8G8B8);
        EXPECT_EQ(out.Data, (Bytes{6, 5, 4, 3, 2, 1}));
    }
    // 16-bit without bit fields: R5G5B5A1, opaque.
    {
        // 0x7C00 is full red with the top bit clear. Red moves up to bits 11 to 15, and the lowest
        // bit is set as alpha.
        Bmp b{16, 1, 1, 0, {}, {0x00, 0x7C, 0, 0}};
        Opened o(b.build());
        SBMPFile bmp;
        ASSERT_TRUE(bmp.readHeader(o.file.get()));
        SDecodedPixels out;
        ASSERT_TRUE(bmp.decodeForImage(o.file.get(), out));
        EXPECT_EQ(out.Format, video::EPF_R5G5B5A1);
        EXPECT_EQ(u16(out.Data, 0), 0xF801); // red, opaque
    }
    // Bit fields with fewer than three masks give nothing, silently.
    {
        // Compression 3 announces masks, but only one word lies before the data.
        Bmp b{32, 1, 1, 3, {0xFF}, Bytes(4)};
        Opened o(b.build());
        test::RecordingLogger logger;
        SBMPFile bmp;
        ASSERT_TRUE(bmp.readHeader(o.file.get()));
        SDecodedPixels out;
        EXPECT_FALSE(bmp.decodeForImage(o.file.get(), out));
        EXPECT_TRUE(logger.lines.empty());
    }
}

// Forms that common tools write read as they look: a palette after a version 4
// or 5 information header, run-length data whose stored size is not padded at
// the end of the file, rows stored top-down; and a 16-bit file whose masks
// give the top bit as alpha keeps it on both roads.
TEST(BMPFile, ToolWrittenFormsReadAsTheyLook)
{
    // Decodes one file on both roads, the image first, and stops at the first step that fails. The
    // opened file is gone when this returns, so callers can look only at what the results
    // themselves hold.
    const auto decodeBoth = [](const Bytes& file, SDecodedPixels& image, SDecodedPixels& texture,
                               video::E_PIXEL_FORMAT textureFormat) {
        Opened o(file);
        SBMPFile bmp;
        return bmp.readHeader(o.file.get()) && bmp.decodeForImage(o.file.get(), image) &&
               bmp.decodeForTexture(o.file.get(), textureFormat, texture);
    };
    // Red, green, blue and white, used by the indices 0 to 3 in turn.
    const std::vector<std::uint32_t> palette = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    const Bytes indices = {0, 1, 2, 3};
    SDecodedPixels plainImage, plainTexture;
    // This plain 40-byte-header file gives the reference that the longer headers and the top-down
    // form are compared with.
    ASSERT_TRUE(decodeBoth(Bmp{8, 4, 1, 0, palette, indices}.build(), plainImage, plainTexture, video::EPF_B8G8R8A8));
    EXPECT_EQ(plainTexture.Data, (Bytes{0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // The palette now starts at byte 14 + 108 = 122 or 14 + 124 = 138, so a reader that assumed
    // byte 54 would take header fields for colours.
    for (std::uint32_t infoSize : {108u, 124u}) {
        SCOPED_TRACE(infoSize);
        Bmp b{8, 4, 1, 0, palette, indices};
        b.infoSize = infoSize;
        SDecodedPixels image, texture;
        ASSERT_TRUE(decodeBoth(b.build(), image, texture, video::EPF_B8G8R8A8));
        EXPECT_EQ(image.Data, plainImage.Data);
        EXPECT_EQ(texture.Data, plainTexture.Data);
    }

    // Run-length codes of 6 bytes, stored as 6, at the end of the file.
    {
        SDecodedPixels image, texture;
        // Two pixels of index 1, two of index 3, then the end code. The arguments 0 and 6 leave
        // the data offset computed and store a size that is not a multiple of four.
        ASSERT_TRUE(decodeBoth(Bmp{8, 4, 1, 1, palette, {2, 1, 2, 3, 0, 1}, 0, 6}.build(), image, texture,
                               video::EPF_B8G8R8A8));
        EXPECT_EQ(texture.Data, (Bytes{0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    }

    // Top-down rows read as the same picture stored bottom-up.
    {
        const Bytes top = {1, 2, 3, 0}, bottom = {4, 5, 6, 0};
        Bytes downwards = top, upwards = bottom;
        downwards.insert(downwards.end(), bottom.begin(), bottom.end());
        upwards.insert(upwards.end(), top.begin(), top.end());
        SDecodedPixels image, texture, upImage, upTexture;
        // 0u - 2u is 0xFFFFFFFE, which is -2 as a signed height: two rows, top row first.
        ASSERT_TRUE(decodeBoth(Bmp{24, 1, 0u - 2u, 0, {}, downwards}.build(), image, texture, video::EPF_B8G8R8));
        ASSERT_TRUE(decodeBoth(Bmp{24, 1, 2, 0, {}, upwards}.build(), upImage, upTexture, video::EPF_B8G8R8));
        EXPECT_EQ(image.Data, (Bytes{3, 2, 1, 6, 5, 4}));
        EXPECT_EQ(image.Data, upImage.Data);
        EXPECT_TRUE(texture.Direct);
        // Direct rows stay in the order of the file, so TopDown is what tells the two files apart
        // for whoever uploads them.
        EXPECT_TRUE(texture.TopDown);
        EXPECT_FALSE(upTexture.TopDown);

        Bmp palettised{8, 4, 0u - 1u, 0, palette, indices};
        ASSERT_TRUE(decodeBoth(palettised.build(), image, texture, video::EPF_B8G8R8A8));
        EXPECT_EQ(texture.Data, plainTexture.Data);
    }

    // A1R5G5B5 with an alpha mask: transparent red, then opaque red, on both roads.
    {
        SDecodedPixels image, texture;
        // The fourth word is the alpha mask. The two pixels are 0x7C00 and 0xFC00: the same red,
        // without and with the alpha bit.
        ASSERT_TRUE(decodeBoth(Bmp{16, 2, 1, 3, {0x7C00, 0x03E0, 0x001F, 0x8000}, {0x00, 0x7C, 0x00, 0xFC}}.build(),
                               image, texture, video::EPF_A1R5G5B5));
        ASSERT_EQ(image.Format, video::EPF_R5G5B5A1);
        // Alpha moves from the highest bit to the lowest: 0x7C00 becomes 0xF800 and 0xFC00 becomes
        // 0xF801.
        EXPECT_EQ(u16(image.Data, 0), 0xF800);
        EXPECT_EQ(u16(image.Data, 2), 0xF801);
        ASSERT_EQ(texture.Format, video::EPF_A1R5G5B5);
        // Both kinds of result are accepted: a direct one uses the file's bytes as they are, a
        // copied one must hold the same four bytes at the start of Data.
        const Bytes pixels = texture.Direct ? Bytes{0x00, 0x7C, 0x00, 0xFC} : Bytes(texture.Data.begin(), texture.Data.begin() + 4);
        EXPECT_EQ(u16(pixels, 0), 0x7C00);
        EXPECT_EQ(u16(pixels, 2), 0xFC00);
    }
}
