// Video files are outside data: the input is an Ogg Theora file that the
// host serves to a stream whose clock never moves (no pacing), with plane
// buffers of the sizes each frame asks for; the decode loop runs until the
// end of the data or 200 frames.
#include "support/NetStreamFixtures.h"

#include "vantle/player/Player.h"

#include <cstdint>
#include <cstdlib>

namespace {

vantle::Player* fuzzPlayer()
{
    static vantle::Player* player = [] {
        vantle_test::installedFuzzHost();
        auto* made = new vantle::Player();
        made->addRef();
        return made;
    }();
    return player;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vantle_test::MemoryFileHost& host = vantle_test::installedFuzzHost();
    vantle::Player* player = fuzzPlayer();
    host.files["fuzz.ogv"] = vantle_test::Bytes(data, data + size);
    host.lines.clear();
    host.requested.clear();
    {
        vantle::SmartPtr<vantle::ASNetStream> stream(new vantle::ASNetStream(player));
        stream->setClock(vantle_test::pacingOff());
        vantle_test::playNamed(player, stream.get(), "fuzz.ogv");
        vantle_test::PlaneBuffers planes;
        // The stop at the end of the file waits for its delivery.
        if (!vantle_test::eventually([&] {
                stream->deliverStatus();
                planes.provide(*stream->getVideoHandler());
                return stream->getFinishedRequestCount() > 0 || stream->getDecodedFrameCount() >= 200;
            }))
            std::abort();
        // Out of the collector's list: the stream and its thread go now.
        player->unregisterObject(stream.get());
    }
    return 0;
}
