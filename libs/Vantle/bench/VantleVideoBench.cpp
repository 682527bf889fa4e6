// A 100-frame 320 x 240 Ogg Theora clip played through a NetStream's decode
// loop with pacing off (a clock that never moves), each frame handed to a
// video handler with plane buffers, beside libtheora decoding the same file
// alone (th_decode_packetin and th_decode_ycbcr_out per frame).
#include "support/NetStreamFixtures.h"
#include "support/TheoraClip.h"

#include "vantle/player/Player.h"
#include "vantle/script/ASNetStream.h"

#include <benchmark/benchmark.h>

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const std::vector<std::uint8_t>& clip()
{
    static const std::vector<std::uint8_t> bytes = [] {
        vantle_test::TheoraClip made;
        made.width = 320;
        made.height = 240;
        made.frames = 100;
        made.fpsNumerator = 25;
        return made.write();
    }();
    return bytes;
}

void BM_NetStreamDecodeLoop(benchmark::State& state)
{
    vantle_test::MemoryFileHost& host = vantle_test::installedFuzzHost();
    host.files["clip.ogv"] = clip();
    vantle::SmartPtr<vantle::Player> player(new vantle::Player());
    vantle::SmartPtr<vantle::ASNetStream> stream(new vantle::ASNetStream(player.get()));
    stream->setClock(vantle_test::pacingOff());
    vantle_test::PlaneBuffers planes;
    int played = 0;
    for (auto _ : state) {
        vantle_test::playNamed(player.get(), stream.get(), "clip.ogv");
        ++played;
        // The stop at the end of the file waits for its delivery.
        while (stream->getFinishedRequestCount() < played) {
            stream->deliverStatus();
            planes.provide(*stream->getVideoHandler());
            brum::Thread::Sleep(0);
        }
    }
    // libtheora alone leaves out the stream's reads and the hand-off of every frame's planes: less work, a self-check.
    state.SetLabel("check=BM_TheoraDecodeAlone");
    state.counters["frames"] = double(stream->getHandedOverFrameCount()) / double(played);
    player->unregisterObject(stream.get());
    stream = nullptr;
    host.lines.clear();
}
BENCHMARK(BM_NetStreamDecodeLoop)->Unit(benchmark::kMillisecond);

void BM_TheoraDecodeAlone(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = clip();
    std::int64_t checksum = 0;
    for (auto _ : state) {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, long(bytes.size()));
        th_info info;
        th_comment comment;
        th_setup_info* setup = nullptr;
        th_info_init(&info);
        th_comment_init(&comment);
        ogg_stream_state stream;
        bool started = false;
        th_dec_ctx* decoder = nullptr;
        ogg_page page;
        ogg_packet packet;
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!started) {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                started = true;
            }
            ogg_stream_pagein(&stream, &page);
            while (ogg_stream_packetout(&stream, &packet) > 0) {
                if (!decoder) {
                    if (th_decode_headerin(&info, &comment, &setup, &packet) > 0)
                        continue;
                    decoder = th_decode_alloc(&info, setup);
                }
                ogg_int64_t granule;
                if (th_decode_packetin(decoder, &packet, &granule) == 0) {
                    th_ycbcr_buffer frame;
                    th_decode_ycbcr_out(decoder, frame);
                    checksum += frame[0].data[0];
                }
            }
        }
        th_decode_free(decoder);
        th_setup_free(setup);
        ogg_stream_clear(&stream);
        th_comment_clear(&comment);
        th_info_clear(&info);
        ogg_sync_clear(&sync);
    }
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_TheoraDecodeAlone)->Unit(benchmark::kMillisecond);

} // namespace
