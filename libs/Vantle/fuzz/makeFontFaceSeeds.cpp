// Writes the seed corpus of fuzz_font_face: DejaVu Sans from Debian's fonts
// and the tests' one-bit BDF font.
#include "support/BdfFont.h"
#include "support/SeedFiles.h"

#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    // Opening at the end lets tellg() give the file's size, and binary mode keeps that size equal
    // to the bytes read.
    std::ifstream in(vantle_test::kDejaVuSans, std::ios::binary | std::ios::ate);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], vantle_test::kDejaVuSans);
        return 1;
    }
    std::vector<std::uint8_t> sans(static_cast<std::size_t>(in.tellg()));
    // The position is still at the end after the size was taken; without this the read would get
    // nothing.
    in.seekg(0);
    in.read(reinterpret_cast<char*>(sans.data()), std::streamsize(sans.size()));
    const std::string bdf = vantle_test::bdfFont();
    // Copied by iterators, so no terminating zero follows the BDF text.
    std::vector<std::vector<std::uint8_t>> seeds = {sans, std::vector<std::uint8_t>(bdf.begin(), bdf.end())};
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
