// One emitter pass with 64 and 256 playing mono emitters whose positions change
// every pass, followed by a 33 ms mix, beside OpenAL Soft's loopback device doing
// the same frame work per source (position, gain, unqueueing the played buffers
// and queueing refilled ones of the same size) and rendering the same block.
// ns_per_emitter_pass is nanoseconds per emitter per pass.
#include "EngineTestSupport.h"
#include "tymp_driver_recording.h"
#include "tymp_emitter_obj.h"
#include "tymp_engine_internal.h"
#include "tymp_minibus_system.h"
#include "tymp_priority_bank_manager.h"

#include <AL/al.h>
#include "OpenALLoopback.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr int kRate = 22050;
// 22050 / 10 * 2 is 4410 bytes, 2205 samples. Ten of these make up Tone's 44100 bytes exactly,
// which the wrap in refill relies on.
constexpr int kBufferBytes = kRate / 10 * 2; // 100 ms of mono 16-bit
// Integer division gives 1066 frames, about 33.3 ms at 32000 Hz.
constexpr int kBlockFrames = 32000 / 30;     // one 33 ms pass at the mix rate

// One second of mono 16-bit sine as raw bytes. The step of 0.05 radians a sample is about 175 Hz
// at this rate.
std::vector<std::uint8_t> Tone()
{
    std::vector<std::uint8_t> bytes(std::size_t(kRate) * 2);
    for (int i = 0; i < kRate; ++i) {
        auto v = std::int16_t(8000.0 * std::sin(i * 0.05));
        std::memcpy(&bytes[std::size_t(i) * 2], &v, 2);
    }
    return bytes;
}

// The rate counter multiplies emitters * 1e-9 by the iterations and divides by the time; inverting
// it leaves time per emitter per pass in nanoseconds. With 64 emitters and 64 us a pass that is
// 64e-6 / 64e-9 = 1000.
void SetCounter(benchmark::State& state, int emitters)
{
    state.counters["ns_per_emitter_pass"] = benchmark::Counter(
        emitters * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TympEmitterPass(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    {
        // Declared before the fixture, so it is destroyed after the engine that was handed its
        // address.
        StreamScript stream;
        stream.bytes = Tone();
        ScriptedEngine fixture;
        tymp::TympEngineInternal& engine = fixture.engine;
        auto* driver = tymp::TympNew<tymp::DriverRecording>("bench", kBlockFrames);
        driver->Init(0);
        engine.SetDriver(driver);
        PriorityBankDesc roomy;
        // 1024 is well above the largest count run here, 256, so the bank's playback limit leaves
        // room for every emitter.
        roomy.maxPlaybacks = 1024;
        engine.GetPriorityBankManager()->SetPriorityBank(0, roomy);
        TrackParams format{1, kRate, 16, kRate};
        tymp::DataHandle data = engine.LoadDataSource(ScriptedEngine::kScripted, &stream, 0, &format, 0);
        std::vector<tymp::EmitterHandle> handles;
        std::vector<tymp::EmitterObj*> emitters;
        for (int i = 0; i < count; ++i) {
            handles.push_back(engine.CreateEmitter(data, EmitterParams()));
            // The lookup is made under the emitter lock's read side, as a pair of calls around it.
            // Keeping the pointers means the timed loop pays for no handle lookups.
            engine.m_emitterLock.ReadLock();
            emitters.push_back(engine.FindEmitter(handles.back()));
            engine.m_emitterLock.ReadUnlock();
            engine.PlayEmitter(emitters.back(), true, 0.0f);
        }
        // An untimed pass, so that the first one after the PlayEmitter calls stays out of the
        // measurement.
        engine.UpdateEmitters(0.033f);
        float t = 0.0f;
        for (auto _ : state) {
            t += 0.033f;
            // Each emitter circles the listener's origin at radius 1, one radian ahead of the one
            // before, and t moves on every pass so the values keep changing.
            for (int i = 0; i < count; ++i)
                emitters[std::size_t(i)]->SetVector(7, std::sin(t + float(i)), 0.0f, std::cos(t + float(i)));
            engine.UpdateEmitters(0.033f);
            driver->Render(kBlockFrames);
            // Clearing in every pass keeps captured output from growing with the iteration count;
            // the call is part of the timed work.
            driver->ClearCapture();
        }
        SetCounter(state, count);
        // The suffix matches the name Google Benchmark gives a run with an argument, so 64 is set
        // beside 64 and 256 beside 256.
        state.SetLabel("peer=BM_OpenALEmitterPass/" + std::to_string(count));
    }
    // Comes after the block above has closed, when the handles, the fixture and its engine are
    // already destroyed.
    tymp::MiniBusManager::DestroyInstance();
}

void BM_OpenALEmitterPass(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // Asks for four mono sources more than the benchmark plays. Every AL call below needs the
    // context this opens, hence the early return when it fails.
    OpenALLoopback loopback({ALC_MONO_SOURCES, count + 4});
    if (!loopback.isOpen()) {
        state.SkipWithError("no OpenAL Soft loopback device");
        return;
    }
    std::vector<std::uint8_t> tone = Tone();
    // Four buffers of 100 ms put 400 ms in each queue. A pass plays about 33 ms, so a buffer
    // finishes roughly every third pass and the queue does not run dry.
    const int queued = 4;
    std::vector<ALuint> sources(static_cast<std::size_t>(count));
    std::vector<ALuint> buffers(static_cast<std::size_t>(count * queued));
    std::vector<int> offsets(static_cast<std::size_t>(count), 0);
    alGenSources(count, sources.data());
    alGenBuffers(count * queued, buffers.data());
    // Fills one buffer with the source's next 100 ms and queues it at the tail. OpenAL refuses new
    // data for a buffer still in a queue, so it must be new or already unqueued. Each source keeps
    // its own offset: after ten refills, 4410 * 10 = 44100, it is back at 0 and no read crosses
    // the tone's end.
    auto refill = [&](int source, ALuint buffer) {
        int& offset = offsets[std::size_t(source)];
        alBufferData(buffer, AL_FORMAT_MONO16, tone.data() + offset, kBufferBytes, kRate);
        offset = (offset + kBufferBytes) % int(tone.size());
        alSourceQueueBuffers(sources[std::size_t(source)], 1, &buffer);
    };
    for (int s = 0; s < count; ++s) {
        for (int b = 0; b < queued; ++b)
            refill(s, buffers[std::size_t(s * queued + b)]);
        alSourcePlay(sources[std::size_t(s)]);
    }
    std::vector<short> out(std::size_t(kBlockFrames) * 2);
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.033f;
        for (int s = 0; s < count; ++s) {
            ALuint source = sources[std::size_t(s)];
            alSource3f(source, AL_POSITION, std::sin(t + float(s)), 0.0f, std::cos(t + float(s)));
            alSourcef(source, AL_GAIN, 1.0f);
            ALint processed = 0;
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
            // Often zero, so the loop is skipped in many passes. Each buffer taken off goes
            // straight back on, which keeps the queue at four.
            while (processed-- > 0) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(source, 1, &buffer);
                refill(s, buffer);
            }
        }
        loopback.render(out.data(), kBlockFrames);
        benchmark::DoNotOptimize(out.data());
    }
    SetCounter(state, count);
    // Sources go first because OpenAL will not delete a buffer that a source still holds.
    alDeleteSources(count, sources.data());
    alDeleteBuffers(count * queued, buffers.data());
}
}

BENCHMARK(BM_TympEmitterPass)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenALEmitterPass)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
