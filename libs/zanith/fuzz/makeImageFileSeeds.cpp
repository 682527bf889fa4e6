// Writes small BMP, TGA and JPEG files into the folders given (bmp, tga, jpeg
// under the first argument), as seeds of the image fuzz targets.

#include "MemoryWriteFile.h"
#include "zanith/video/SJPEGDecoder.h"
#include "zanith/video/STGAFile.h"

#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace zanith;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Builds small images byte by byte or through the library's encoders and stores each as one seed.
// main passes the finished bytes to write, which reports failure instead of stopping. The results
// gather in ok through &=, which still runs the right-hand side, so one failed seed does not hold
// back the later ones but turns the exit code to 1.
bool write(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so the file is closed even after a short fwrite, and because buffered
    // bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

// Stores value little-endian over bytes already in out, so out must hold at least at + size bytes:
// 40 with size 4 becomes 28 00 00 00 in hex.
void put(Bytes& out, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes bmp(std::uint32_t bpp, std::uint32_t width, std::uint32_t height, std::uint32_t compression,
          const std::vector<std::uint32_t>& words, const Bytes& pixels)
{
    // 14 bytes of file header and 40 of info header come before words, which are palette entries
    // or channel masks. Three masks put the pixels at offset 54 + 12 = 66.
    Bytes out(54 + 4 * words.size(), 0);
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

bool rows(void*, std::uint32_t y, std::uint8_t* out)
{
    for (std::uint32_t x = 0; x < 16; ++x) {
        out[3 * x] = static_cast<std::uint8_t>(x * 16);
        out[3 * x + 1] = static_cast<std::uint8_t>(y * 16);
        out[3 * x + 2] = 64;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    for (const char* sub : {"/bmp", "/tga", "/jpeg"})
        mkdir((root + sub).c_str(), 0755);
    bool ok = true;

    ok &= write(root + "/bmp/24.bmp", bmp(24, 2, 2, 0, {}, Bytes(16, 0x40)));
    ok &= write(root + "/bmp/16masks.bmp", bmp(16, 2, 2, 3, {0xF800, 0x07E0, 0x001F}, Bytes(8, 0x33)));
    ok &= write(root + "/bmp/32alpha.bmp", bmp(32, 2, 1, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, Bytes(8, 0x80)));
    ok &= write(root + "/bmp/1.bmp", bmp(1, 8, 2, 0, {0, 0xFFFFFF}, {0xA5, 0, 0, 0, 0x5A, 0, 0, 0}));
    // Run of two, end of line, three literal indices with a pad byte, a skip of one pixel, end of
    // bitmap.
    ok &= write(root + "/bmp/rle8.bmp", bmp(8, 4, 2, 1, {0xFF, 0xFF00}, {2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 2, 1, 0, 0, 1}));
    ok &= write(root + "/bmp/rle4.bmp", bmp(4, 5, 1, 2, {0xFF, 0xFF00}, {3, 0x10, 0, 3, 0x12, 0x10, 0, 1}));

    const Bytes grey = {2, 4, 6, 8};
    for (const bool topDown : {false, true}) {
        Bytes tga(18, 0);
        tga[2] = 3;
        tga[12] = 2;
        tga[14] = 2;
        tga[16] = 8;
        tga[17] = topDown ? 0x20 : 0;
        tga.insert(tga.end(), grey.begin(), grey.end());
        ok &= write(root + (topDown ? "/tga/grey_top.tga" : "/tga/grey.tga"), tga);
    }
    Bytes rle(18, 0);
    rle[2] = 10;
    rle[12] = 4;
    rle[14] = 1;
    rle[16] = 24;
    // 0x81 repeats one pixel twice, 0x00 carries one literal pixel and 0x80 a run of one, which
    // fills the width of 4.
    for (std::uint8_t b : {0x81, 1, 2, 3, 0x00, 4, 5, 6, 0x80, 7, 8, 9})
        rle.push_back(b);
    ok &= write(root + "/tga/rle.tga", rle);
    const Bytes bgra(16, 0x7F);
    boost::intrusive_ptr<test::MemoryWriteFile> written(new test::MemoryWriteFile());
    ok &= video::STGAFile::write(written.get(), 2, 2, bgra.data(), video::EPF_B8G8R8A8, 8);
    ok &= write(root + "/tga/written.tga", written->bytes);

    for (int quality : {10, 90}) {
        boost::intrusive_ptr<test::MemoryWriteFile> jpeg(new test::MemoryWriteFile());
        ok &= video::encodeJPEG(jpeg.get(), 16, 8, quality, rows, nullptr);
        ok &= write(root + "/jpeg/q" + std::to_string(quality) + ".jpg", jpeg->bytes);
    }
    return ok ? 0 : 1;
}
