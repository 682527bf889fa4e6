// Writes the seed corpus of fuzz_video_frame: well-formed frames of each
// format (strides wider than the planes, odd sizes), frames that change size,
// a cleared handler, a frame of size 0 and frames whose planes disagree with
// them.
#include "VideoFrameFuzzInput.h"

#include "support/SeedFiles.h"

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    using Record = vantle_test::VideoFrameFuzzRecord;
    auto seed = [](std::initializer_list<Record> records) {
        std::vector<std::uint8_t> bytes;
        for (const Record& r : records)
            r.write(bytes);
        return bytes;
    };
    const Record frame420 = Record::wellFormed(0, 96, 64, 16);
    const Record frame422 = Record::wellFormed(1, 34, 18, 3);
    const Record frame444 = Record::wellFormed(2, 17, 9, 0);
    Record cleared = frame420;
    cleared.action = 1;
    Record hidden = frame422;
    hidden.action = 2;
    Record narrow = frame420;
    narrow.planes[1].stride = narrow.planes[1].width - 1;
    Record claims = Record::wellFormed(0, 64, 64, 0);
    claims.width = 128;
    Record empty;
    Record noData = frame444;
    noData.planes[2].noData = true;
    const std::vector<std::vector<std::uint8_t>> seeds = {
        seed({frame420, frame420, frame420}),
        seed({frame422, frame422, frame444, frame444}),
        seed({frame420, frame420, cleared, frame420}),
        seed({hidden, frame422, frame422}),
        seed({frame420, narrow, claims, frame420}),
        seed({frame444, empty, frame444, noData, frame444}),
    };
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
