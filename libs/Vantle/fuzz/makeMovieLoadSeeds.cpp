// Writes the seed corpus of fuzz_movie_load from the movie builder: plain
// and compressed movies with the control tags the reader keeps, a sprite
// with nested tags, exports, imports from the fuzzer's second file
// "lib.swf", symbol classes, scenes, an unknown tag, and files whose declared
// length is right, short or long.
#include "support/MovieBuilder.h"
#include "support/SeedFiles.h"

#include <cstdio>
#include <vector>

using vantle_test::BitWriter;
using vantle_test::Bytes;

namespace {

Bytes body()
{
    BitWriter out;
    vantle_test::writeMovieHeader(out, 11000, 8000, 0x1800, 3);
    vantle_test::writeFileAttributes(out, 0x18);
    BitWriter nested;
    vantle_test::writeFrameLabel(nested, "inner");
    vantle_test::writeTag(nested, 12, {0x07, 0x00});
    vantle_test::writeShowFrame(nested);
    vantle_test::writeDefineSprite(nested, 9, 1, Bytes{0x00, 0x00});
    vantle_test::writeTag(nested, 0, {});
    vantle_test::writeDefineSprite(out, 4, 2, nested.bytes());
    vantle_test::writeExportAssets(out, {{4, "Clip"}, {8, "Missing"}});
    vantle_test::writeImportAssets(out, "lib.swf", {{30, "Clip"}});
    vantle_test::writeImportAssets(out, "lib.swf", {}, true);
    vantle_test::writeSymbolClass(out, {{4, "game.Clip"}, {0, "Main"}});
    BitWriter scenes;
    scenes.writeEncodedU32(1);
    scenes.writeEncodedU32(0);
    scenes.writeString("Scene 1");
    scenes.writeEncodedU32(1);
    scenes.writeEncodedU32(2);
    scenes.writeString("boss");
    vantle_test::writeTag(out, 86, scenes.bytes());
    vantle_test::writeTag(out, 63, Bytes(16, 0x5A));
    vantle_test::writeFrameLabel(out, "start");
    vantle_test::writeTag(out, 12, {0x07, 0x00});
    vantle_test::writeShowFrame(out);
    BitWriter init;
    init.writeU16(3);
    init.writeU8(0x07);
    init.writeU8(0x00);
    vantle_test::writeTag(out, 59, init.bytes(), true);
    vantle_test::writeTag(out, 150, Bytes(10, 0xAB));
    vantle_test::writeShowFrame(out);
    vantle_test::writeFrameLabel(out, "Loop");
    vantle_test::writeShowFrame(out);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return out.bytes();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::vector<Bytes> seeds;
    for (bool compressed : {false, true}) {
        for (std::int32_t delta : {0, -6, 4, 64})
            seeds.push_back(vantle_test::movieFile(body(), compressed, 10, delta));
    }
    int index = 0;
    for (const Bytes& seed : seeds) {
        if (!vantle_test::writeSeedFile(argv[1], index++, seed.data(), seed.size()))
            return 1;
    }
    return 0;
}
