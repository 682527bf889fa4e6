// Writes a resource index, compressed entries of both layouts and data paths,
// each behind the byte that chooses its reader, as the starting corpus of the
// resource fuzz target.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "support/ResourceFixtures.h"

namespace {

bool WriteSeed(const std::string& folder, const std::string& name, std::uint8_t reader, const gametest::Bytes& body)
{
    const std::string path = folder + "/" + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fputc(reader, out) != EOF && std::fwrite(body.data(), 1, body.size(), out) == body.size();
    return std::fclose(out) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    ::mkdir(folder.c_str(), 0755);
    const gametest::Bytes index = gametest::BuildResArray({
        {"data/3d/box.bsdb", "box_bsdb"},
        {"data/a/B.Tga", "b_tga"},
        {"data/a/b_tga_x.bin", "b_tga_x_bin"},
        {"data/x/animations/run.anim", "tp_run_anim"},
        {"root_file", "root_file"},
    });
    const std::string text = "a data file that compresses: data data data data data data";
    bool ok = WriteSeed(folder, "index", 0, index);
    ok = WriteSeed(folder, "index_cut", 0, gametest::Bytes(index.begin(), index.end() - 5)) && ok;
    ok = WriteSeed(folder, "zlib", 1, gametest::CompressedEntry(text)) && ok;
    ok = WriteSeed(folder, "lzma", 2, gametest::LzmaEntry(text)) && ok;
    for (const char* path : {"data/scenes/castle/castle.bsdb", "data/sounds/a.wav", "menus/flash/textures/x.tga",
                             "data/physics/a.hkt", "../data/x.swf"})
        ok = WriteSeed(folder, "path_" + std::to_string(std::string(path).size()), 3, gametest::toBytes(path)) && ok;
    if (!ok) {
        std::fprintf(stderr, "could not write the seeds into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
