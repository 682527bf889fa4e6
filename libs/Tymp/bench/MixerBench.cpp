// Mixing cost per voice: 1 to 64 voices rendered for one second in 320-frame
// passes through the software mixer, beside OpenAL Soft's loopback device
// rendering the same buffers with the same gains at 32000 Hz stereo 16-bit.
// The counter ns_per_voice_s is nanoseconds per voice per output second.
#include "tymp_driver_callback_source.h"
#include "tymp_driver_recording.h"
#include "tymp_minibus_system.h"

#include <AL/al.h>
#include "OpenALLoopback.h"

#include <benchmark/benchmark.h>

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
    state.SetLabel("peer=BM_OpenALLoopbackMix/" + std::to_string(state.range(0)) + "/" + std::to_string(voices));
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
