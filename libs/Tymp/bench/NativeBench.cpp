// Parsing a native music file of 1,000 segments, 32 states and 64 playlists
// from memory beside a plain copy of its bytes; 1,000,000 playlist steps over
// sequential and random groups beside a plain index walk over the same
// elements. The copy parses nothing and the walk has no groups to follow or
// draw, so both are self-checks (both times, no ratio).
#include "tymp_decoder_native.h"

#include "NativeTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Builds one music file in memory on first use and hands the same bytes to the parse, copy and
// playlist benchmarks. The parse case reads it with a new decoder each time, while the playlist
// case parses it before the timing starts and then steps through the decoder's playlists. The
// plain cases leave the format out: one copies the same number of bytes, the other walks 64 lists
// of 16 elements.
const Bytes& BigFile()
{
    static Bytes file = [] {
        std::vector<Bytes> segments, cues, states, playlists, groups, elements, transitions;
        // Segment i starts at byte i * 100 and is 100 bytes long, so the last ends at 99,900 + 100
        // = 100,000, the size of the data given to NativeFile below.
        for (int i = 0; i < 1000; ++i) {
            segments.push_back(Words({i * 100, 100, 400}));
            cues.push_back(Words({0, i, 50}));
        }
        for (int p = 0; p < 64; ++p) {
            playlists.push_back(Words({p % 2, -1}));
            groups.push_back(Words({p, 0, 0, 0, -1, -1}));
            groups.push_back(Words({p, 1, 1, -1, -1, -1}));
            // The modulo keeps the segment number below 1,000: playlist 63, element 15 gives
            // 1,023, which wraps to segment 23.
            for (int e = 0; e < 16; ++e)
                elements.push_back(Words({p, e, e < 8 ? 0 : 1, (p * 16 + e) % 1000, 0, 0, 1, 1 + e}));
        }
        for (int s = 0; s < 32; ++s) {
            states.push_back(StateRecord(s, "state" + std::to_string(s)));
            for (int t = 0; t < 32; ++t)
                transitions.push_back(Words({s, t, -1, 0}));
        }
        return NativeFile({{"Afmt", FormatRecord(17, 2, 44100, 1024)}, Counted("Segm", segments, 24),
                           Counted("Cues", cues, 12), Counted("Plst", playlists, 8), Counted("Grps", groups, 24),
                           Counted("Grpe", elements, 32), Counted("Stat", states, 32),
                           Counted("Trsn", transitions, 16)},
                          Bytes(100000, 0));
    }();
    return file;
}

void BM_NativeParse(benchmark::State& state)
{
    state.SetLabel("check=BM_NativeCopyBytes");
    MemoryStream stream(BigFile());
    tymp::StreamCursorInterface* cursor = stream.NewCursor();
    for (auto _ : state) {
        // A new decoder each time means that no parse finds tables left by the one before; its
        // construction and destruction are timed too.
        tymp::DecoderNative decoder;
        if (!decoder.ParseFile(cursor)) {
            state.SkipWithError("the generated file did not parse");
            break;
        }
    }
}

void BM_NativeCopyBytes(benchmark::State& state)
{
    const Bytes& file = BigFile();
    for (auto _ : state) {
        Bytes copy(file.size());
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_PlaylistSteps(benchmark::State& state)
{
    state.SetLabel("check=BM_PlainIndexWalk");
    MemoryStream stream(BigFile());
    tymp::DecoderNative decoder;
    decoder.ParseFile(stream.NewCursor());
    tymp::NativePlaylistsManager manager(decoder.playlists);
    // The low six bits of i pick the playlist, so the 64 take turns and each gets 1,000,000 / 64 =
    // 15,625 steps per iteration.
    for (auto _ : state)
        for (int i = 0; i < 1000000; ++i)
            benchmark::DoNotOptimize(manager.GetElement(i & 63, 0));
}

void BM_PlainIndexWalk(benchmark::State& state)
{
    std::vector<std::vector<tymp::NativePlaylistElement>> lists(64, std::vector<tymp::NativePlaylistElement>(16));
    std::vector<int> positions(64, 0);
    for (auto _ : state)
        for (int i = 0; i < 1000000; ++i) {
            int p = i & 63;
            benchmark::DoNotOptimize(&lists[std::size_t(p)][std::size_t(positions[std::size_t(p)])]);
            // The mask wraps 15 + 1 to 0, which works because 16 is a power of two. Positions
            // carry over between iterations: 15,625 steps from 0 leave a list at 9.
            positions[std::size_t(p)] = (positions[std::size_t(p)] + 1) & 15;
        }
}

}

BENCHMARK(BM_NativeParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeCopyBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaylistSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainIndexWalk)->Unit(benchmark::kMillisecond);
