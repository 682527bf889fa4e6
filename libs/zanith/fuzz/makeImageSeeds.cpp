// Writes small image files of each format the loaders read, as the starting
// corpus of the image loader fuzz targets: <folder>/PVR, /DDS, /KTX, /PNG.
#include "ImageFileBuilders.h"
#include "PngTestFiles.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace imagetest;

namespace {

bool writeSeed(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

} // namespace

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
    mask.Payload = 64 + 16 + 4;
    ok &= writeSeed(root + "/DDS", "mask", ddsFile(mask));
    DDSSpec dxt;
    dxt.PFFlags = 0x4;
    dxt.FourCC = "DXT5";
    dxt.Width = dxt.Height = 8;
    dxt.Payload = 64;
    ok &= writeSeed(root + "/DDS", "dxt5", ddsFile(dxt));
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
    ktxCube.Levels = 0;
    ok &= writeSeed(root + "/KTX", "cube", ktxFile(ktxCube));

    PngSpec rgb;
    rgb.Width = rgb.Height = 3;
    for (int y = 0; y < 3; ++y)
        rgb.Rows.push_back({std::uint8_t(y), 1, 2, 3, 4, 5, 6, 7, 8});
    ok &= writeSeed(root + "/PNG", "rgb", encodePng(rgb));
    rgb.Interlaced = true;
    ok &= writeSeed(root + "/PNG", "adam7", encodePng(rgb));
    PngSpec pal;
    pal.Width = pal.Height = 2;
    pal.ColorType = PNG_COLOR_TYPE_PALETTE;
    pal.BitDepth = 2;
    pal.Palette = {{255, 0, 0}, {0, 255, 0}};
    pal.PaletteAlpha = {100};
    pal.Rows = {{0x40}, {0x00}};
    ok &= writeSeed(root + "/PNG", "palette", encodePng(pal));
    return ok ? 0 : 1;
}
