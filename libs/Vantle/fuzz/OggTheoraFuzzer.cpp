// Video files are outside data: the input is an Ogg Theora file that the
// host serves to a stream whose clock never moves (no pacing), with plane
// buffers of the sizes each frame asks for; the decode loop runs until the
// end of the data or 200 frames.
#include "support/NetStreamFixtures.h"

#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"

#include <cstdint>
#include <cstdlib>

namespace {

std::int64_t frozen(void*)
{
    return 0;
}

void noSleep(void*, std::uint32_t)
{
}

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
        vantle::ASNetStream::Clock clock;
        clock.now = frozen;
        clock.sleep = noSleep;
        stream->setClock(clock);
        vantle::ASEnvironment env(player);
        env.push(vantle::ASValue("fuzz.ogv"));
        vantle::ASValue self;
        self.setObject(stream.get());
        vantle::ASValue result;
        vantle::FunctionCall fn;
        fn.result = &result;
        fn.thisPtr = stream.get();
        fn.thisValue = &self;
        fn.env = &env;
        fn.nargs = 1;
        fn.firstArgBottomIndex = env.getTopIndex();
        vantle::ASNetStream::play(fn);
        env.drop(1);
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
