// Writes the seed corpus of fuzz_movie_play from the movie builder: 30
// control bytes (plain steps, catch-up steps and gotos) before timelines
// that place, move, replace and remove sprites, run frame actions that go to
// other frames, place a sprite that places itself, and set the background
// colour, as version-2 movies and as version-3 movies (which get a stage).
#include "moviebuilder/MovieBuilder.h"
#include "support/SeedFiles.h"

#include <cstdio>
#include <vector>

using vantle_test::BitWriter;
using vantle_test::Bytes;

namespace {

void writeClip(BitWriter& out, std::uint16_t id, bool placesItself)
{
    BitWriter nested;
    if (placesItself)
        vantle_test::writePlaceObject2(nested, {26, false, 1, id});
    vantle_test::writeTag(nested, 12, {0x07, 0x00});
    vantle_test::writeShowFrame(nested);
    vantle_test::writeShowFrame(nested);
    vantle_test::writeTag(nested, 0, {});
    vantle_test::writeDefineSprite(out, id, 2, nested.bytes());
}

Bytes timeline(bool selfPlacing, bool as3)
{
    BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 4);
    if (as3)
        vantle_test::writeFileAttributes(out, 0x08);
    writeClip(out, 1, false);
    writeClip(out, 2, selfPlacing);
    vantle_test::MatrixRecord matrix;
    matrix.translateX = 200;
    vantle_test::writePlaceObject2(out, {26, false, 1, 1, nullptr, "a", &matrix});
    vantle_test::writeSetBackgroundColor(out, 10, 20, 30);
    vantle_test::writeShowFrame(out);
    vantle_test::writePlaceObject2(out, {26, true, 1, -1, nullptr, nullptr, &matrix});
    vantle_test::writePlaceObject2(out, {26, false, 2, 2, nullptr, "b"});
    // Go to frame 4 (GotoFrame 3), then play.
    vantle_test::writeTag(out, 12, {0x81, 0x02, 0x00, 0x03, 0x00, 0x06, 0x00});
    vantle_test::writeShowFrame(out);
    vantle_test::writePlaceObject2(out, {26, true, 1, 2});
    vantle_test::writeRemoveObject2(out, 2);
    vantle_test::writeShowFrame(out);
    vantle_test::writePlaceObject(out, 1, 5, matrix);
    vantle_test::writeRemoveObject(out, 1, 5);
    // Back to frame 2 (GotoFrame 1), then play.
    vantle_test::writeTag(out, 12, {0x81, 0x02, 0x00, 0x01, 0x00, 0x06, 0x00});
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false, as3 ? 10 : 8);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // Half-frame steps at 24 frames per second: a frame every other step
    // (the self-placing timeline deepens each frame).
    const Bytes plainSteps(30, 21);
    Bytes gotoSteps;
    Bytes catchUpSteps;
    for (int i = 0; i < 30; ++i) {
        gotoSteps.push_back(std::uint8_t(i % 3 == 0 ? 0x80 | (i * 7 % 64) : 20));
        catchUpSteps.push_back(std::uint8_t(0x40 | (i * 13 % 64)));
    }
    std::vector<Bytes> seeds;
    for (const Bytes& steps : {plainSteps, gotoSteps, catchUpSteps}) {
        for (bool selfPlacing : {false, true}) {
            for (bool as3 : {false, true}) {
                Bytes seed = steps;
                Bytes movie = timeline(selfPlacing, as3);
                seed.insert(seed.end(), movie.begin(), movie.end());
                seeds.push_back(seed);
            }
        }
    }
    int index = 0;
    for (const Bytes& seed : seeds) {
        if (!vantle_test::writeSeedFile(argv[1], index++, seed.data(), seed.size()))
            return 1;
    }
    return 0;
}
