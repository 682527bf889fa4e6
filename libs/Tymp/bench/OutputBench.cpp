// The 32000 -> 48000 Hz output resampler on one second of stereo mix beside
// SDL2's SDL_AudioStream doing the same conversion (our figure includes an empty
// mix pass per block); and the per-ear simulation of 8 and 32 mono voices beside
// OpenAL Soft's loopback device with HRTF on, another algorithm for the same
// question (a self-check: both times, no ratio). ns_per_voice_s is nanoseconds
// per voice per output second.
#include "tymp_driver_callback_source.h"
#include "tymp_driver_recording.h"
#include "tymp_minibus_system.h"

#include <AL/al.h>
#include <SDL.h>
#include "OpenALLoopback.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Times one second of output per iteration in four cases, each working in 10 ms blocks. The
// resampler pair turns 32000 Hz into 48000 Hz; the voice pair shares Sine, Place and SetCounter,
// so that both engines get the same tones at the same positions and report in the same unit. On
// our side each case initialises a recording driver, pulls blocks with FillBuffer and drops the
// shared bus manager at the end.
constexpr int kBlock = 480; // 10 ms at 48000 Hz

void BM_TympResample32To48(benchmark::State& state)
{
    state.SetLabel("check=BM_SdlAudioStream32To48");
    tymp::DriverRecording driver(kBlock, 48000);
    driver.Init(0);
    std::vector<short> out(kBlock * 2);
    for (auto _ : state) {
        for (int block = 0; block < 48000 / kBlock; ++block)
            driver.FillBuffer(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    tymp::MiniBusManager::DestroyInstance();
}

void BM_SdlAudioStream32To48(benchmark::State& state)
{
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, 32000, AUDIO_S16SYS, 2, 48000);
    if (!stream) {
        state.SkipWithError("SDL_NewAudioStream failed");
        return;
    }
    // 320 frames at 32000 Hz are 10 ms, the same span as one 480-frame block at 48000 Hz.
    std::vector<short> in(320 * 2);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<short>(i * 37);
    std::vector<short> out(kBlock * 2);
    for (auto _ : state) {
        for (int block = 0; block < 100; ++block) {
            SDL_AudioStreamPut(stream, in.data(), static_cast<int>(in.size() * 2));
            // Takes whole blocks of 480 * 4 = 1,920 bytes only; a smaller rest stays in the stream
            // until the next put.
            while (SDL_AudioStreamAvailable(stream) >= kBlock * 4)
                SDL_AudioStreamGet(stream, out.data(), kBlock * 4);
        }
        benchmark::DoNotOptimize(out.data());
    }
    SDL_FreeAudioStream(stream);
}

std::vector<std::int16_t> Sine(int voice)
{
    // One second of a whole number of hertz (200 for voice 0, 417 for voice 7) holds whole cycles,
    // so the buffer can repeat without a click at the seam.
    std::vector<std::int16_t> pcm(32000);
    for (int i = 0; i < 32000; ++i)
        pcm[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(12000.0 * std::sin(2.0 * M_PI * (200.0 + 31.0 * voice) * i / 32000.0));
    return pcm;
}

void Place(int voice, float* position)
{
    // Steps of 0.7 radians around a circle of radius 5 spread the voices at equal distance from
    // the origin; voice 9, at 6.3, is just past a full turn.
    float angle = 0.7f * static_cast<float>(voice);
    position[0] = 5.0f * std::cos(angle);
    position[1] = 0.5f;
    position[2] = 5.0f * std::sin(angle);
}

void SetCounter(benchmark::State& state, int voices)
{
    // The library multiplies by the iterations, divides by the time and then inverts, leaving time
    // / (iterations * voices * 1e-9). With 8 voices and 1 ms per iteration that is 0.001 / 8e-9 =
    // 125,000 ns.
    state.counters["ns_per_voice_s"] = benchmark::Counter(
        voices * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Tymp3DSimulation(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    state.SetLabel("check=BM_OpenALHrtf/" + std::to_string(voices));
    tymp::DriverRecording driver(320);
    driver.Init(0);
    const std::int32_t on = 1;
    float word;
    // Carries the integer's bits unchanged in the float that the call takes; an assignment would
    // convert 1 to 1.0f, which has other bits.
    std::memcpy(&word, &on, sizeof(word));
    driver.SetGlobalParameter(3, &word);
    std::vector<std::vector<std::int16_t>> sounds;
    std::vector<tymp::DriverCallbackSourceInterface*> sources;
    for (int v = 0; v < voices; ++v) {
        sounds.push_back(Sine(v));
        auto* s = static_cast<tymp::DriverCallbackSourceInterface*>(driver.CreateDriverSource());
        TrackParams track{1, 32000, 16, 32000};
        tymp::DriverSourceParam param;
        param.bufferCount = 2;
        s->Init(&track, &param);
        float position[3];
        Place(v, position);
        s->Set3DParameter(7, position);
        s->Play();
        sources.push_back(s);
    }
    std::vector<short> out(320 * 2);
    for (auto _ : state) {
        for (int pass = 0; pass < 100; ++pass) {
            // Each buffer holds 32,000 samples, one second, and the 100 passes of 320 frames span
            // one second too, so after the first fill a voice needs about one new buffer per
            // iteration.
            for (int v = 0; v < voices; ++v)
                while (sources[static_cast<std::size_t>(v)]->NeedsData())
                    sources[static_cast<std::size_t>(v)]->QueueBuffer(sounds[static_cast<std::size_t>(v)].data(), 64000);
            driver.FillBuffer(out.data(), 320);
        }
        benchmark::DoNotOptimize(out.data());
    }
    SetCounter(state, voices);
    for (auto* s : sources)
        driver.DestroyDriverSource(s);
    tymp::MiniBusManager::DestroyInstance();
}

void BM_OpenALHrtf(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    OpenALLoopback loopback({ALC_HRTF_SOFT, ALC_TRUE, ALC_MONO_SOURCES, voices + 4});
    if (!loopback.isOpen()) {
        state.SkipWithError("no OpenAL Soft loopback device");
        return;
    }
    std::vector<ALuint> buffers(static_cast<std::size_t>(voices));
    std::vector<ALuint> sources(static_cast<std::size_t>(voices));
    alGenBuffers(voices, buffers.data());
    alGenSources(voices, sources.data());
    for (int v = 0; v < voices; ++v) {
        std::vector<std::int16_t> pcm = Sine(v);
        // alBufferData copies the samples, so pcm may end with this pass of the loop.
        alBufferData(buffers[static_cast<std::size_t>(v)], AL_FORMAT_MONO16, pcm.data(), 64000, 32000);
        ALuint s = sources[static_cast<std::size_t>(v)];
        float position[3];
        Place(v, position);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers[static_cast<std::size_t>(v)]));
        // Repeats the one-second buffer without end, in place of the refills done on the other
        // side.
        alSourcei(s, AL_LOOPING, AL_TRUE);
        alSourcefv(s, AL_POSITION, position);
        alSourcePlay(s);
    }
    std::vector<short> out(320 * 2);
    for (auto _ : state) {
        for (int pass = 0; pass < 100; ++pass)
            loopback.render(out.data(), 320);
        benchmark::DoNotOptimize(out.data());
    }
    SetCounter(state, voices);
    // Sources go first because OpenAL refuses to delete a buffer that is still attached to one.
    alDeleteSources(voices, sources.data());
    alDeleteBuffers(voices, buffers.data());
}
}

BENCHMARK(BM_TympResample32To48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlAudioStream32To48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tymp3DSimulation)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenALHrtf)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
