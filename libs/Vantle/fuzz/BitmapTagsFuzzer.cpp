// Bitmap and video tags are outside data: fuzz_bitmap_tags reads its input
// as the body of one of them in a small generated movie that loads bitmaps,
// with a recording render handler that copies every bitmap's pixels.
// Input: the first byte chooses the tag (DefineBits, DefineBitsLossless,
// DefineBitsJPEG2, DefineBitsJPEG3, DefineBitsLossless2, NativeImage,
// DefineVideoStream, VideoFrame); the rest is its body. A video frame
// follows a stream definition of id 1, and character 1 (the seeds' id) is
// placed cached as a bitmap, so bitmap and video instances are made,
// advanced and drawn through the cache.
#include "MallocLimit.h"
#include "support/FontVideoTags.h"
#include "support/MemoryFileHost.h"
#include "support/RecordingDraws.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"

#include <cstddef>
#include <cstdint>

namespace {

const int kTagTypes[8] = {6, 20, 21, 35, 36, 200, 60, 61};

vantle_test::Bytes movie(int type, const std::uint8_t* body, std::size_t size)
{
    using namespace vantle_test;
    BitWriter out;
    writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    if (type == 61)
        writeTag(out, 60, videoStreamBody(1, 4, 32, 24, 1, true, 2));
    writeTag(out, type, Bytes(body, body + size), true);
    PlaceRecord place;
    place.type = 70;
    place.depth = 1;
    place.characterId = 1;
    place.cacheAsBitmap = true;
    writePlaceObject2(out, place);
    writeShowFrame(out);
    writeTag(out, 0, {});
    return movieFile(out.bytes(), false);
}

} // namespace

// Allocations of one input stay below 256 MiB.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    vantle_test::addMallocLimit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int type = kTagTypes[data[0] % 8];
    vantle_test::MemoryFileHost& h = vantle_test::installedFuzzHost();
    h.files["bitmap.swf"] = movie(type, data + 1, size - 1);
    {
        vantle_test::CallLog log;
        vantle_test::DrawRecordingHandler render(log);
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        vantle::SmartPtr<vantle::Root> root = player->loadFile("bitmap.swf");
        if (root) {
            root->advance(0.05f, false);
            root->display();
        }
    }
    h.lines.clear();
    h.requested.clear();
    return 0;
}
