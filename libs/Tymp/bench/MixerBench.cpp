// Mixing cost per voice: 1 to 64 voices rendered for one second in 320-frame
// passes through the software mixer, beside OpenAL Soft's loopback device
// rendering the same buffers with the same gains at 32000 Hz stereo 16-bit, and
// beside a plain loop doing the mixer's own arithmetic on the same buffers
// (Q14 linear interpolation, Q14 gains, saturated 32-bit sums, 16-bit clip).
// The counter ns_per_voice_s is nanoseconds per voice per output second.
#include "tymp_driver_callback_source.h"
#include "tymp_driver_recording.h"
#include "tymp_minibus_system.h"

#include <AL/al.h>
#include "OpenALLoopback.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {
constexpr int kPass = 320;
constexpr int kMixRate = 32000;
constexpr float kGain = 0.5f;

struct Format {
    int channels;
    int rate;
};
constexpr Format kFormats[] = {{1, 32000}, {1, 22050}, {2, 44100}};

// One second of a sine per voice, a different pitch for each.
std::vector<std::int16_t> MakeSound(const Format& f, int voice)
{
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(f.rate * f.channels));
    double hz = 220.0 + 37.0 * voice;
    for (int i = 0; i < f.rate; ++i)
        for (int c = 0; c < f.channels; ++c)
            pcm[static_cast<std::size_t>(i * f.channels + c)] =
                static_cast<std::int16_t>(12000.0 * std::sin(2.0 * M_PI * hz * i / f.rate));
    return pcm;
}

void SetCounter(benchmark::State& state, int voices)
{
    state.counters["ns_per_voice_s"] = benchmark::Counter(
        voices * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TympMix(benchmark::State& state)
{
    const Format& f = kFormats[state.range(0)];
    const int voices = static_cast<int>(state.range(1));
    const std::string args = std::to_string(state.range(0)) + "/" + std::to_string(voices);
    state.SetLabel("peer=BM_OpenALLoopbackMix/" + args + ",BM_PlainMix/" + args);
    tymp::DriverRecording driver(kPass);
    driver.Init(0);
    std::vector<std::vector<std::int16_t>> sounds;
    std::vector<tymp::DriverCallbackSourceInterface*> sources;
    for (int v = 0; v < voices; ++v) {
        sounds.push_back(MakeSound(f, v));
        auto* s = static_cast<tymp::DriverCallbackSourceInterface*>(driver.CreateDriverSource());
        TrackParams track{f.channels, f.rate, 16, f.rate};
        tymp::DriverSourceParam param;
        param.bufferCount = 2;
        s->Init(&track, &param);
        s->SetGain(kGain);
        s->Play();
        sources.push_back(s);
    }
    std::vector<short> out(kPass * 2);
    for (auto _ : state) {
        for (int pass = 0; pass < kMixRate / kPass; ++pass) {
            for (int v = 0; v < voices; ++v) {
                while (sources[static_cast<std::size_t>(v)]->NeedsData())
                    sources[static_cast<std::size_t>(v)]->QueueBuffer(
                        sounds[static_cast<std::size_t>(v)].data(),
                        static_cast<int>(sounds[static_cast<std::size_t>(v)].size() * 2));
            }
            driver.FillBuffer(out.data(), kPass);
        }
        benchmark::DoNotOptimize(out.data());
    }
    SetCounter(state, voices);
    for (auto* s : sources)
        driver.DestroyDriverSource(s);
    tymp::MiniBusManager::DestroyInstance();
}

void BM_OpenALLoopbackMix(benchmark::State& state)
{
    const Format& f = kFormats[state.range(0)];
    const int voices = static_cast<int>(state.range(1));
    OpenALLoopback loopback({ALC_MONO_SOURCES, voices + 4, ALC_STEREO_SOURCES, voices + 4});
    if (!loopback.isOpen()) {
        state.SkipWithError("no OpenAL Soft loopback device");
        return;
    }
    std::vector<ALuint> buffers(static_cast<std::size_t>(voices));
    std::vector<ALuint> sources(static_cast<std::size_t>(voices));
    alGenBuffers(voices, buffers.data());
    alGenSources(voices, sources.data());
    for (int v = 0; v < voices; ++v) {
        std::vector<std::int16_t> pcm = MakeSound(f, v);
        alBufferData(buffers[static_cast<std::size_t>(v)], f.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     pcm.data(), static_cast<ALsizei>(pcm.size() * 2), f.rate);
        ALuint s = sources[static_cast<std::size_t>(v)];
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers[static_cast<std::size_t>(v)]));
        alSourcei(s, AL_LOOPING, AL_TRUE);
        alSourcef(s, AL_GAIN, kGain);
        alSourcePlay(s);
    }
    std::vector<short> out(kPass * 2);
    for (auto _ : state) {
        for (int pass = 0; pass < kMixRate / kPass; ++pass)
            loopback.render(out.data(), kPass);
        benchmark::DoNotOptimize(out.data());
    }
    SetCounter(state, voices);
    alDeleteSources(voices, sources.data());
    alDeleteBuffers(voices, buffers.data());
}

// One voice of the plain loop: count frames from position p (Q14), read where
// the sound lies, interpolated unless the step is one frame.
template <int Channels, bool Interpolate>
[[gnu::always_inline]] inline void PlainVoice(std::int32_t* acc, const std::int16_t* pcm, std::int64_t p, std::int64_t step, int count,
                std::int32_t gl, std::int32_t gr)
{
    auto add = [](std::int32_t a, std::int32_t b) {
        const std::int64_t sum = static_cast<std::int64_t>(a) + b;
        return static_cast<std::int32_t>(sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : sum));
    };
    for (int k = 0; k < count; ++k, p += step) {
        const std::int16_t* at = pcm + (p >> 14) * Channels;
        std::int32_t l = at[0];
        std::int32_t r = at[Channels - 1];
        if (Interpolate) {
            const std::int32_t frac = static_cast<std::int32_t>(p & 0x3FFF);
            l += ((at[Channels] - l) * frac) >> 14;
            r += ((at[2 * Channels - 1] - r) * frac) >> 14;
        }
        acc[2 * k] = add(acc[2 * k], (l * gl) >> 14);
        acc[2 * k + 1] = add(acc[2 * k + 1], (r * gr) >> 14);
    }
}

// PlainVoice for a format, built for processors with AVX2 and for the others
// as the mixer's loops are, so that both sides use the same instructions.
TYMP_MIX_CLONES void PlainVoiceOf(int channels, bool interpolate,
    std::int32_t* acc, const std::int16_t* pcm, std::int64_t p, std::int64_t step, int count, std::int32_t gl,
    std::int32_t gr)
{
    if (channels == 1) {
        if (interpolate)
            PlainVoice<1, true>(acc, pcm, p, step, count, gl, gr);
        else
            PlainVoice<1, false>(acc, pcm, p, step, count, gl, gr);
    } else if (interpolate) {
        PlainVoice<2, true>(acc, pcm, p, step, count, gl, gr);
    } else {
        PlainVoice<2, false>(acc, pcm, p, step, count, gl, gr);
    }
}

// The same mix as a plain loop: each voice's sound read where it lies (looping,
// as the mixer's two queued copies do), interpolated in Q14 when its rate is not
// the mix rate, scaled by the source's Q14 gains (both ears; a mono source at the
// listener is centred at half power each side, as the mixer pans it), added with
// 32-bit saturation and clipped to 16 bits per pass.
void BM_PlainMix(benchmark::State& state)
{
    const Format& f = kFormats[state.range(0)];
    const int voices = static_cast<int>(state.range(1));
    const std::int64_t step = (static_cast<std::int64_t>(f.rate) << 14) / kMixRate;
    const std::int64_t length = static_cast<std::int64_t>(f.rate) << 14;
    const std::int32_t gain = static_cast<std::int32_t>(kGain * 16384.0f);
    const std::int32_t side = f.channels == 1 ? static_cast<std::int32_t>(gain * std::sqrt(0.5)) : gain;
    std::vector<std::vector<std::int16_t>> sounds;
    for (int v = 0; v < voices; ++v) {
        sounds.push_back(MakeSound(f, v));
        // The first frame again after the last, to interpolate across the loop.
        for (int c = 0; c < f.channels; ++c)
            sounds.back().push_back(sounds.back()[static_cast<std::size_t>(c)]);
    }
    std::vector<std::int64_t> positions(static_cast<std::size_t>(voices), 0);
    std::vector<std::int32_t> acc(kPass * 2);
    std::vector<short> out(kPass * 2);
    for (auto _ : state) {
        for (int pass = 0; pass < kMixRate / kPass; ++pass) {
            std::fill(acc.begin(), acc.end(), 0);
            for (int v = 0; v < voices; ++v) {
                const std::int16_t* pcm = sounds[static_cast<std::size_t>(v)].data();
                std::int64_t& p = positions[static_cast<std::size_t>(v)];
                for (int k = 0; k < kPass;) {
                    // Frames up to the end of the sound, then back to its start.
                    const int run = static_cast<int>(std::min<std::int64_t>(kPass - k, (length - p + step - 1) / step));
                    PlainVoiceOf(f.channels, step != 16384, acc.data() + 2 * k, pcm, p, step, run, side, side);
                    p += step * run;
                    k += run;
                    if (p >= length)
                        p -= length;
                }
            }
            for (int k = 0; k < kPass * 2; ++k)
                out[static_cast<std::size_t>(k)] =
                    static_cast<short>(std::clamp<std::int32_t>(acc[static_cast<std::size_t>(k)], -32768, 32767));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
    SetCounter(state, voices);
}

// Arguments: format (0 mono 32000 direct, 1 mono 22050 resampled, 2 stereo 44100), voices.
void Arguments(benchmark::internal::Benchmark* b)
{
    for (int format = 0; format < 3; ++format)
        for (int voices : {1, 8, 32, 64})
            b->Args({format, voices});
    b->Unit(benchmark::kMicrosecond);
}
}

BENCHMARK(BM_TympMix)->Apply(Arguments);
BENCHMARK(BM_OpenALLoopbackMix)->Apply(Arguments);
BENCHMARK(BM_PlainMix)->Apply(Arguments);
