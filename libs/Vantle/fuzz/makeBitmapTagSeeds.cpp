// Writes the seed corpus of fuzz_bitmap_tags: a type byte and the body of
// each bitmap and video tag as the tests' writers make it, every lossless
// format of both tags and native images both ways included.
#include "support/BitmapTags.h"
#include "support/FontVideoTags.h"
#include "support/SeedFiles.h"

#include <cstdio>
#include <vector>

using vantle_test::Bytes;

namespace {

// Choice bytes of the fuzz target's tag table.
enum Choice : std::uint8_t
{
    kBits = 0,
    kLossless = 1,
    kJpeg2 = 2,
    kJpeg3 = 3,
    kLossless2 = 4,
    kNative = 5,
    kVideoStream = 6,
    kVideoFrame = 7,
};

Bytes seed(std::uint8_t choice, const Bytes& body)
{
    Bytes bytes = {choice};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    using namespace vantle_test;
    std::vector<Bytes> seeds = {
        seed(kBits, jpegBody(1)),
        seed(kJpeg2, jpegBody(1)),
        seed(kJpeg3, jpeg3Body(1)),
        seed(kNative, nativeImageBody(1, 2, 2, false, 16, Bytes(16, 0x40))),
        seed(kNative, nativeImageBody(1, 4, 4, true, 64, Bytes(64, 0x80))),
        seed(kLossless2, losslessBody(1, 5, 8, 8, {})),
        seed(kVideoStream, videoStreamBody(1, 10, 64, 48, 2, false, 4)),
        seed(kVideoFrame, videoFrameBody(1, 3)),
        seed(kVideoFrame, videoFrameBody(1, 9)),
    };
    for (std::uint8_t choice : {kLossless, kLossless2}) {
        Bytes mapped = {10, 20, 30, 255, 40, 50, 60, 128};
        for (int i = 0; i < 8 * 5; ++i)
            mapped.push_back(std::uint8_t(i % 3));
        seeds.push_back(seed(choice, losslessBody(1, 3, 5, 5, mapped, 1)));
        seeds.push_back(seed(choice, losslessBody(1, 4, 3, 3, Bytes(8 * 3, 0x5A))));
        Bytes argb;
        for (int i = 0; i < 4 * 4 * 4; ++i)
            argb.push_back(std::uint8_t(i * 37));
        seeds.push_back(seed(choice, losslessBody(1, 5, 4, 4, argb)));
    }
    return writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
