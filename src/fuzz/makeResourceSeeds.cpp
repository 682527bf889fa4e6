// Writes a resource index, compressed entries of both layouts and data paths,
// each behind the byte that chooses its reader, as the starting corpus of the
// resource fuzz target.
#include <cstdio>
#include <string>

#include "support/SeedFile.h"
#include "support/ResourceFixtures.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const gametest::Bytes index = gametest::BuildResArray({
        {"data/3d/box.bsdb", "box_bsdb"},
        {"data/a/B.Tga", "b_tga"},
        {"data/a/b_tga_x.bin", "b_tga_x_bin"},
        {"data/x/animations/run.anim", "tp_run_anim"},
        {"root_file", "root_file"},
    });
    const std::string text = "a data file that compresses: data data data data data data";
    bool ok = gametest::WriteSeedFile(folder, "index", index, 0);
    ok = gametest::WriteSeedFile(folder, "index_cut", gametest::Bytes(index.begin(), index.end() - 5), 0) && ok;
    ok = gametest::WriteSeedFile(folder, "zlib", gametest::CompressedEntry(text), 1) && ok;
    ok = gametest::WriteSeedFile(folder, "lzma", gametest::LzmaEntry(text), 2) && ok;
    for (const char* path : {"data/scenes/castle/castle.bsdb", "data/sounds/a.wav", "menus/flash/textures/x.tga",
                             "data/physics/a.hkt", "../data/x.swf"})
        ok = gametest::WriteSeedFile(folder, "path_" + std::to_string(std::string(path).size()), gametest::toBytes(path), 3) && ok;
    if (!ok) {
        std::fprintf(stderr, "could not write the seeds into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
