// The reverb bus over 10 s of 48 kHz stereo 32-bit samples: reverb mode with
// the low-pass held (the heaviest path), beside libsox's "reverb" effect over
// the same samples; and filter-only mode beside a plain copy loop. libsox's
// reverb is another algorithm (floating point, per-channel comb and all-pass
// filters) and the copy filters nothing, so both are self-checks: the two times
// are printed apart, without a ratio.

#include <benchmark/benchmark.h>

#include <sox.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "RegisterCase.h"
#include "sound/dsp/ReverbHQ.h"

namespace {

// Times audio processing over one generated stereo buffer that each benchmark reads and none may
// alter. The bus cases set up a ReverbHQ and hand it to a shared block loop, and the copy case
// walks the same blocks. The libsox case works by callbacks instead: a source effect pulls from
// the buffer and a sink effect appends the result, both through one global state that must be
// reset before each new chain. A static initialiser registers the cases.
constexpr int kRate = 48000;
constexpr int kFrames = 10 * kRate;
// 20 ms blocks: the 10 s are a whole number of them.
constexpr int kBlock = 960;

// The samples are made on the first call and kept. Callers fetch them before their timed loop, so
// generation is not measured.
const std::vector<int>& Input()
{
    static const std::vector<int> samples = [] {
        std::vector<int> s(std::size_t(kFrames) * 2);
        for (int i = 0; i < kFrames; ++i) {
            // The two waves peak at 2e8 + 1e8 = 3e8, well inside a 32-bit int, so the sum cannot
            // overflow.
            s[2 * i] = int(std::lround(std::sin(i * 0.031) * 2e8 + std::sin(i * 0.0007) * 1e8));
            s[2 * i + 1] = int(std::lround(std::cos(i * 0.027) * 2e8));
        }
        return s;
    }();
    return samples;
}

void RunBus(benchmark::State& state, tymp::ReverbHQ& bus)
{
    const std::vector<int>& in = Input();
    std::vector<int> out(in.size());
    for (auto _ : state) {
        // Samples are interleaved, so frame f starts at int 2 * f. The 480,000 frames make 500
        // calls, the last starting at frame 479,040. The bus is not reset between iterations.
        for (int frame = 0; frame < kFrames; frame += kBlock)
            bus.Process(const_cast<int*>(in.data()) + 2 * frame, out.data() + 2 * frame, kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are stereo frames, not single samples, so items per second divided by 48,000 gives the
    // speed relative to real time.
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void ReverbHold(benchmark::State& state)
{
    tymp::ReverbHQ bus(tymp::ReverbHQ::kReverb);
    // After SkipWithError the benchmark loop runs no iterations, so falling through to RunBus
    // times nothing.
    if (!bus.Configure(float(kRate), 2, 0))
        state.SkipWithError("the reverb bus refused 48 kHz stereo");
    bus.SetLowPassHold(true);
    RunBus(state, bus);
}

void FilterOnly(benchmark::State& state)
{
    tymp::ReverbHQ bus(tymp::ReverbHQ::kFilterOnly);
    bus.Configure(float(kRate), 2, 0);
    bus.SetLowPassAmount(0.5f);
    RunBus(state, bus);
}

void PlainCopy(benchmark::State& state)
{
    const std::vector<int>& in = Input();
    std::vector<int> out(in.size());
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; frame += kBlock)
            std::memcpy(out.data() + 2 * frame, in.data() + 2 * frame, sizeof(int) * 2 * kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// libsox's chain between an input effect that hands out Input() and an output
// effect that keeps what arrives.
struct SoxStream {
    // Position in ints, not frames; it runs from 0 to 960,000.
    std::size_t read = 0;
    std::vector<int> out;
};
SoxStream g_sox;

int SoxInputDrain(sox_effect_t*, sox_sample_t* obuf, size_t* osamp)
{
    const std::vector<int>& in = Input();
    // On entry *osamp is the room in obuf. An odd room is rounded down, 8191 to 8190 for example,
    // so a stereo pair is never split. Once all is read n is 0, which ends the stream.
    const std::size_t n = std::min(*osamp - *osamp % 2, in.size() - g_sox.read);
    std::memcpy(obuf, in.data() + g_sox.read, n * sizeof(int));
    g_sox.read += n;
    *osamp = n;
    return n ? SOX_SUCCESS : SOX_EOF;
}

int SoxOutputFlow(sox_effect_t*, const sox_sample_t* ibuf, sox_sample_t*, size_t* isamp, size_t* osamp)
{
    // Leaving *isamp unchanged tells libsox that all the input was consumed.
    g_sox.out.insert(g_sox.out.end(), ibuf, ibuf + *isamp);
    *osamp = 0;
    return SOX_SUCCESS;
}

void SoxReverb(benchmark::State& state)
{
    // The benchmark library may call this function several times, so the static makes libsox start
    // only once.
    static const bool initialised = sox_init() == SOX_SUCCESS;
    if (!initialised) {
        state.SkipWithError("libsox did not start");
        return;
    }
    sox_get_globals()->verbosity = 0;
    // SOX_EFF_MCHAN makes one instance handle both interleaved channels; separate instances per
    // channel would compete for g_sox.
    static sox_effect_handler_t input = {"input", nullptr, SOX_EFF_MCHAN, nullptr, nullptr, nullptr,
                                         SoxInputDrain, nullptr, nullptr, 0};
    static sox_effect_handler_t output = {"output", nullptr, SOX_EFF_MCHAN, nullptr, nullptr, SoxOutputFlow,
                                          nullptr, nullptr, nullptr, 0};
    sox_encodinginfo_t encoding = {};
    encoding.encoding = SOX_ENCODING_SIGN2;
    encoding.bits_per_sample = 32;
    g_sox.out.reserve(Input().size() * 2);
    for (auto _ : state) {
        g_sox.read = 0;
        g_sox.out.clear();
        // Rebuilt for each chain because sox_add_effect may modify it. The length counts samples
        // over both channels.
        sox_signalinfo_t signal = {double(kRate), 2, 32, std::uint64_t(Input().size()), nullptr};
        sox_effects_chain_t* chain = sox_create_effects_chain(&encoding, &encoding);
        sox_effect_t* effect = sox_create_effect(&input);
        sox_add_effect(chain, effect, &signal, &signal);
        // sox_add_effect copies the effect into the chain, so only the outer allocation is freed
        // here.
        free(effect);
        effect = sox_create_effect(sox_find_effect("reverb"));
        // Passing no options selects the reverb's defaults.
        sox_effect_options(effect, 0, nullptr);
        sox_add_effect(chain, effect, &signal, &signal);
        free(effect);
        effect = sox_create_effect(&output);
        sox_add_effect(chain, effect, &signal, &signal);
        free(effect);
        sox_flow_effects(chain, nullptr, nullptr);
        sox_delete_effects_chain(chain);
        benchmark::DoNotOptimize(g_sox.out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Reverb/bus_reverb_hold_10s_48k", ReverbHold, "Reverb/libsox_reverb_10s_48k", nullptr,
                                benchmark::kMillisecond);
    benchsupport::Register("Reverb/libsox_reverb_10s_48k", SoxReverb, "", nullptr, benchmark::kMillisecond);
    benchsupport::RegisterCheck("Reverb/bus_filter_only_10s_48k", FilterOnly, "Reverb/plain_copy_10s_48k", nullptr,
                                benchmark::kMillisecond);
    benchsupport::Register("Reverb/plain_copy_10s_48k", PlainCopy, "", nullptr, benchmark::kMillisecond);
    return true;
}();

} // namespace
