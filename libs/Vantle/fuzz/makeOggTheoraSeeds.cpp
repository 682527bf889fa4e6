// Writes the seed corpus of fuzz_ogg_theora: clips of each pixel format and
// size that libtheora's encoder writes, one with a picture offset, one that
// loops over few frames, an Ogg file without Theora, a spoilt header and a
// clip cut inside its headers.
#include "support/SeedFiles.h"
#include "support/TheoraClip.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    std::vector<std::vector<std::uint8_t>> seeds;
    for (int format : {TH_PF_420, TH_PF_422, TH_PF_444}) {
        vantle_test::TheoraClip clip;
        clip.pixelFormat = format;
        clip.frames = 4;
        seeds.push_back(clip.write());
    }
    vantle_test::TheoraClip offset;
    offset.width = 40;
    offset.height = 30;
    offset.pictureX = 8;
    offset.pictureY = 4;
    offset.frames = 3;
    seeds.push_back(offset.write());
    vantle_test::TheoraClip wide;
    wide.width = 320;
    wide.height = 240;
    wide.frames = 2;
    seeds.push_back(wide.write());
    seeds.push_back(vantle_test::TheoraClip::otherStream());
    vantle_test::TheoraClip spoilt;
    spoilt.spoilHeader = 2;
    seeds.push_back(spoilt.write());
    const std::vector<std::uint8_t> whole = seeds.front();
    seeds.emplace_back(whole.begin(), whole.begin() + std::ptrdiff_t(vantle_test::TheoraClip::firstPageLength(whole)));
    seeds.emplace_back(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 2 / 3));
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
