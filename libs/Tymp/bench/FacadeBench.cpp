// 256 playing emitters each given a position and a gain through the facade by
// handle, then one Update (source pass and emitter pass) and the mix of one
// engine period, beside OpenAL Soft's loopback device given the same
// alSource3f/alSourcef calls and one alcRenderSamplesSOFT of the same period.
#include "tymp_driver_recording.h"
#include "tymp_engine.h"
#include "tymp_minibus_system.h"
#include "tymp_new.h"

#include <AL/al.h>
#include "OpenALLoopback.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int kRate = 22050;
// 32000 / 30 truncates to 1066 frames; both sides render this many per iteration.
constexpr int kPeriodFrames = 32000 / 30; // one 33 ms pass at the mix rate

// One second of mono 16-bit sine, 44100 bytes, peaking at 8000. The memcpy stores each sample
// without treating the byte array as an array of shorts.
std::vector<std::uint8_t> Tone()
{
    std::vector<std::uint8_t> bytes(std::size_t(kRate) * 2);
    for (int i = 0; i < kRate; ++i) {
        auto v = std::int16_t(8000.0 * std::sin(i * 0.05));
        std::memcpy(&bytes[std::size_t(i) * 2], &v, 2);
    }
    return bytes;
}

void BM_TympFacadeUpdate(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    {
        auto* driver = tymp::TympNew<tymp::DriverRecording>("bench", kPeriodFrames);
        driver->Init(0);
        // This setting and the driver are static and have to be in place before Initialize runs.
        // The engine's work is then driven by the explicit Update calls below.
        tymp::TympEngine::SetThreadsForInitialize(false);
        tymp::TympEngine::SetDriverForInitialize(driver);
        tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
        engine->Initialize();
        PriorityBankDesc roomy;
        // Far more than the 256 emitters played, so the bank's limit does not hold any of them
        // back.
        roomy.maxPlaybacks = 1024;
        engine->SetPriorityBank(0, roomy);
        std::vector<std::uint8_t> tone = Tone();
        TrackParams format{1, kRate, 16, kRate};
        // Points at tone's own bytes. The vector is a local of this block and is destroyed only
        // after DestroyTympEngine has run, so the address stays good for the engine's whole life.
        tymp::MemoryBufferParams bytes{tone.data(), std::int32_t(tone.size()), true, false};
        tymp::DataHandle data = engine->LoadDataSource(0, &bytes, 0, &format, 0);
        std::vector<tymp::EmitterHandle> handles;
        for (int i = 0; i < count; ++i) {
            handles.push_back(engine->CreateEmitter(data, EmitterParams()));
            engine->Play(handles.back(), true, 0.0f);
        }
        // One Update ahead of the timing, so the first one after the Play calls is not counted.
        engine->Update();
        float t = 0.0f;
        for (auto _ : state) {
            t += 0.033f;
            // Two facade calls for each emitter, 512 an iteration with 256 emitters, each passing
            // the handle and not a kept pointer.
            for (int i = 0; i < count; ++i) {
                const tymp::EmitterHandle& h = handles[std::size_t(i)];
                engine->SetPosition(h, std::sin(t + float(i)), 0.0f, std::cos(t + float(i)));
                // The gain swings between 0 and 1 and is the same for all emitters in a pass; the
                // positions differ by one radian from emitter to emitter.
                engine->SetGain(h, 0.5f + 0.5f * std::sin(t), 0.0f);
            }
            engine->Update();
            driver->Render(kPeriodFrames);
            driver->ClearCapture();
        }
        state.SetLabel("peer=BM_OpenALFacadeUpdate/" + std::to_string(count));
        // Both the emitter handles and the data handle are let go before the engine is destroyed.
        // Left to the end of the block, they would be released after it.
        handles.clear();
        data = tymp::DataHandle();
        tymp::TympEngine::DestroyTympEngine();
        // The thread setting is static and would outlast this benchmark, so it is put back to true
        // for whatever starts an engine next in the process.
        tymp::TympEngine::SetThreadsForInitialize(true);
    }
}

void BM_OpenALFacadeUpdate(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    OpenALLoopback loopback({ALC_MONO_SOURCES, count + 4});
    // Without a device there is no context for the AL calls that follow, so the run is marked as
    // skipped and ends here.
    if (!loopback.isOpen()) {
        state.SkipWithError("no OpenAL Soft loopback device");
        return;
    }
    std::vector<std::uint8_t> tone = Tone();
    ALuint buffer = 0;
    // One buffer serves every source. Looping keeps them all playing for any number of iterations,
    // so the timed loop has no queue to tend and measures only the position and gain calls and the
    // render.
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), ALsizei(tone.size()), kRate);
    std::vector<ALuint> sources(static_cast<std::size_t>(count));
    alGenSources(count, sources.data());
    for (ALuint source : sources) {
        alSourcei(source, AL_BUFFER, ALint(buffer));
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcePlay(source);
    }
    // Two shorts a frame for stereo output, 2132 in all.
    std::vector<short> out(std::size_t(kPeriodFrames) * 2);
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.033f;
        for (int s = 0; s < count; ++s) {
            ALuint source = sources[std::size_t(s)];
            alSource3f(source, AL_POSITION, std::sin(t + float(s)), 0.0f, std::cos(t + float(s)));
            alSourcef(source, AL_GAIN, 0.5f + 0.5f * std::sin(t));
        }
        loopback.render(out.data(), kPeriodFrames);
        benchmark::DoNotOptimize(out.data());
    }
    // The sources still hold the shared buffer, and OpenAL refuses to delete it until they are
    // gone.
    alDeleteSources(count, sources.data());
    alDeleteBuffers(1, &buffer);
}
}

BENCHMARK(BM_TympFacadeUpdate)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenALFacadeUpdate)->Arg(256)->Unit(benchmark::kMicrosecond);
