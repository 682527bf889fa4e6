// Writes small image files of each format the loaders read, as the starting
// corpus of the image loader fuzz targets: <folder>/PVR, /DDS, /KTX, /PNG,
// /JPG, /TGA, /BMP; and texture containers for the texture manager's target
// (/Container: one byte of options, then the file); and regression inputs of
// the terrain heightmap target (/Terrain: an image whose last byte is the
// target's options).
#include "ArchiveBuilders.h"
#include "ImageFileBuilders.h"
#include "ImageTestFiles.h"
#include "PngTestFiles.h"
#include "SeedFiles.h"

#include "zanith/video/image/SJPEGDecoder.h"
#include "zanith/video/image/STGAFile.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace imagetest;

namespace {

// Assembles tiny images in each format and stores them through writeSeed in a folder per format.
// BMP and TGA files are mostly laid out by hand with put and bmp, while PVR, DDS, KTX and PNG come
// from spec structs that the test builders turn into bytes. The DDS spec named mask is used again
// later as the member of the container seeds, so changing it changes those too. Failures gather in
// ok without stopping the run and decide the exit code.
void put(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> bmp(std::uint32_t bpp, std::uint32_t width, std::uint32_t height, std::uint32_t compression,
                              const std::vector<std::uint32_t>& words, const std::vector<std::uint8_t>& pixels)
{
    // The header takes 14 + 40 bytes, then four for each palette entry or mask. The pixel offset
    // at byte 10 is out.size() taken before the pixels are appended, so that order matters.
    std::vector<std::uint8_t> out(54 + 4 * words.size(), 0);
    out[0] = 'B';
    out[1] = 'M';
    put(out, 10, static_cast<std::uint32_t>(out.size()), 4);
    put(out, 14, 40, 4);
    put(out, 18, width, 4);
    put(out, 22, height, 4);
    put(out, 26, 1, 2);
    put(out, 28, bpp, 2);
    put(out, 30, compression, 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        put(out, 54 + 4 * i, words[i], 4);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Row callback for encodeJPEG, with three bytes per pixel. It must fill exactly the 16 pixels of
// the width passed in main; the largest x gives 15 * 16 = 240, which still fits a byte.
bool jpegRows(void*, std::uint32_t y, std::uint8_t* out)
{
    for (std::uint32_t x = 0; x < 16; ++x)
    {
        out[3 * x] = static_cast<std::uint8_t>(x * 16);
        out[3 * x + 1] = static_cast<std::uint8_t>(y * 16);
        out[3 * x + 2] = 64;
    }
    return true;
}

} // namespace

using zanith::test::writeSeed;

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    bool ok = true;

    ok &= writeSeed(root + "/PVR", "rgba", pvrFile({2, 2, 1, 18 | 0x100, 1, 20}));
    ok &= writeSeed(root + "/PVR", "pvrtc", pvrFile({8, 8, 0, 25 | 0x200 | 0x8000, 1, 32}));
    ok &= writeSeed(root + "/PVR", "cube", pvrFile({2, 2, 0, 18 | 0x1000, 6, 16}));

    DDSSpec mask;
    mask.MipMapCount = 3;
    // Three mip levels of four-byte pixels: each halving of both sides quarters the size, from 64
    // to 16 to 4 bytes.
    mask.Payload = 64 + 16 + 4;
    ok &= writeSeed(root + "/DDS", "mask", ddsFile(mask));
    DDSSpec dxt;
    // 0x4 marks the FourCC as valid. An 8 x 8 DXT5 image is four blocks of 16 bytes, hence the
    // payload of 64.
    dxt.PFFlags = 0x4;
    dxt.FourCC = "DXT5";
    dxt.Width = dxt.Height = 8;
    dxt.Payload = 64;
    ok &= writeSeed(root + "/DDS", "dxt5", ddsFile(dxt));
    // Copying mask keeps its three mip levels, so each of the six faces needs 84 bytes, 504 in
    // total. 0x200 is the cube map bit and 0xFC00 the six face bits.
    DDSSpec cube = mask;
    cube.Caps2 = 0x200 | 0xFC00;
    cube.Payload = 6 * (64 + 16 + 4);
    ok &= writeSeed(root + "/DDS", "cube", ddsFile(cube));

    ok &= writeSeed(root + "/KTX", "little", ktxFile({}));
    KTXSpec big;
    big.BigEndian = true;
    ok &= writeSeed(root + "/KTX", "big", ktxFile(big));
    KTXSpec ktxCube;
    ktxCube.Faces = 6;
    // In KTX a level count of 0 asks the loader to generate the mipmaps itself.
    ktxCube.Levels = 0;
    ok &= writeSeed(root + "/KTX", "cube", ktxFile(ktxCube));

    PngSpec rgb;
    rgb.Width = rgb.Height = 3;
    for (int y = 0; y < 3; ++y)
        rgb.Rows.push_back({std::uint8_t(y), 1, 2, 3, 4, 5, 6, 7, 8});
    ok &= writeSeed(root + "/PNG", "rgb", encodePng(rgb));
    // Only the interlace flag changes, so both PNG seeds hold the same pixels in a different
    // order.
    rgb.Interlaced = true;
    ok &= writeSeed(root + "/PNG", "adam7", encodePng(rgb));
    PngSpec pal;
    pal.Width = pal.Height = 2;
    pal.ColorType = PNG_COLOR_TYPE_PALETTE;
    pal.BitDepth = 2;
    pal.Palette = {{255, 0, 0}, {0, 255, 0}};
    // Alpha is given for palette entry 0 alone; PNG treats entries past the end of the alpha list
    // as opaque. In the rows, 0x40 is binary 01 00, so it selects entry 1 and then entry 0.
    pal.PaletteAlpha = {100};
    pal.Rows = {{0x40}, {0x00}};
    ok &= writeSeed(root + "/PNG", "palette", encodePng(pal));

    using Bytes = std::vector<std::uint8_t>;
    // Regression input of the terrain heightmap target.
    ok &= writeSeed(root + "/Terrain", "huge_chunk", hugeChunkPng());
    // BMP rows are padded to four bytes: two 24-bit pixels take 6, padded to 8, so two rows need
    // 16.
    ok &= writeSeed(root + "/BMP", "24", bmp(24, 2, 2, 0, {}, Bytes(16, 0x40)));
    ok &= writeSeed(root + "/BMP", "16masks", bmp(16, 2, 2, 3, {0xF800, 0x07E0, 0x001F}, Bytes(8, 0x33)));
    ok &= writeSeed(root + "/BMP", "32alpha", bmp(32, 2, 1, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, Bytes(8, 0x80)));
    ok &= writeSeed(root + "/BMP", "1", bmp(1, 8, 2, 0, {0, 0xFFFFFF}, {0xA5, 0, 0, 0, 0x5A, 0, 0, 0}));
    ok &= writeSeed(root + "/BMP", "rle8", bmp(8, 4, 2, 1, {0xFF, 0xFF00}, {2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 2, 1, 0, 0, 1}));
    ok &= writeSeed(root + "/BMP", "rle4", bmp(4, 5, 1, 2, {0xFF, 0xFF00}, {3, 0x10, 0, 3, 0x12, 0x10, 0, 1}));

    const Bytes grey = {2, 4, 6, 8};
    for (const bool topDown : {false, true})
    {
        // A TGA header is 18 bytes. Type 3 is uncompressed grey, and bit 0x20 of byte 17 says that
        // the first row is the top one, so the same four pixels appear flipped between the two
        // seeds.
        Bytes tga(18, 0);
        tga[2] = 3;
        tga[12] = 2;
        tga[14] = 2;
        tga[16] = 8;
        tga[17] = topDown ? 0x20 : 0;
        tga.insert(tga.end(), grey.begin(), grey.end());
        ok &= writeSeed(root + "/TGA", topDown ? "grey_top" : "grey", tga);
    }
    Bytes rle(18, 0);
    rle[2] = 10;
    rle[12] = 4;
    rle[14] = 1;
    rle[16] = 24;
    for (std::uint8_t b : {0x81, 1, 2, 3, 0x00, 4, 5, 6, 0x80, 7, 8, 9})
        rle.push_back(b);
    ok &= writeSeed(root + "/TGA", "rle", rle);
    const Bytes bgra(16, 0x7F);
    boost::intrusive_ptr<imagetest::VectorWriteFile> written(new imagetest::VectorWriteFile());
    ok &= zanith::video::STGAFile::write(written.get(), 2, 2, bgra.data(), zanith::video::EPF_B8G8R8A8, 8);
    ok &= writeSeed(root + "/TGA", "written", written->bytes);

    for (int quality : {10, 90})
    {
        // A fresh write file for each quality keeps the two JPEG streams apart.
        boost::intrusive_ptr<imagetest::VectorWriteFile> jpeg(new imagetest::VectorWriteFile());
        ok &= zanith::video::encodeJPEG(jpeg.get(), 16, 8, quality, jpegRows, nullptr);
        ok &= writeSeed(root + "/JPG", "q" + std::to_string(quality), jpeg->bytes);
    }
    // Containers: a split texture (stored colour, deflated alpha), a multi-texture
    // container, and a plain mipmapped DDS, each after a byte of options.
    const std::vector<std::uint8_t> member = ddsFile(mask);
    const std::string memberText(member.begin(), member.end());
    // Puts the option byte in front of the zip, so offsets inside the archive count from byte 1 of
    // the seed.
    const auto container = [&](std::uint8_t mode, const std::vector<zanith::test::SZipMember>& members) {
        std::vector<std::uint8_t> out{mode};
        const zanith::test::Bytes zip = zanith::test::buildZip(members);
        out.insert(out.end(), zip.begin(), zip.end());
        return out;
    };
    // The explicit length 4 is needed because a plain literal would end at its first zero byte.
    // The 8 on alpha.dds is the zip method number for deflate.
    ok &= writeSeed(root + "/Container", "split",
                    container(9, {{"SPLIT", std::string("\x02\0\0\0", 4)}, {"rgb.dds", memberText},
                                  {"alpha.dds", memberText, 8}}));
    ok &= writeSeed(root + "/Container", "multi", container(8, {{"MULTI", ""}, {"t.zip", memberText, 8}}));
    std::vector<std::uint8_t> plain{1};
    plain.insert(plain.end(), member.begin(), member.end());
    ok &= writeSeed(root + "/Container", "plain", plain);
    return ok ? 0 : 1;
}
