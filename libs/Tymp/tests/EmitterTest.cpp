/*
 * Drives emitters through an engine whose driver logs what each voice is told, and checks states,
 * gains, buffers and the order of voice calls. Play, pause, stop and seek leave requests that
 * UpdateEmitters carries out while it advances fades and queues decoded data; UpdateSources
 * finishes loads and removes released data with its emitters. Tests step time by hand, often with
 * one pass to run a fade and another to act on its end. Consume plays the queue in place of real
 * output, and TakeLog empties the log between checks. One test mixes samples through a recording
 * driver instead.
 */
#include "EngineTestSupport.h"
#include "TympTestSupport.h"
#include "tymp_data_obj.h"
#include "tymp_emitter_obj.h"
#include "tymp_group_manager.h"
#include "tymp_driver_recording.h"
#include "tymp_minibus_system.h"
#include "tymp_priority_bank_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <optional>

using tymp::DataHandle;
using tymp::DataObj;
using tymp::EmitterHandle;
using tymp::EmitterObj;
using tymp::TympEngineInternal;

namespace {
// The first argument of LoadDataSource picks the stream kind and the third the decoder kind. The
// two are numbered separately, so kMemory and kRaw can both be 0.
constexpr std::int32_t kMemory = 0;
constexpr std::int32_t kRaw = 0;
constexpr std::int32_t kScripted = ScriptedEngine::kScripted;

// 16-bit samples 1, 2, 3, ... in bytes.
std::vector<std::uint8_t> Ramp16(std::int32_t samples)
{
    std::vector<std::uint8_t> bytes(std::size_t(samples) * 2);
    for (std::int32_t i = 0; i < samples; ++i) {
        // Counting from 1 keeps the first sample apart from a zeroed buffer. Frame n of a mono
        // sound reads n + 1, until the value wraps past 32767.
        std::int16_t v = std::int16_t(i + 1);
        std::memcpy(&bytes[std::size_t(i) * 2], &v, 2);
    }
    return bytes;
}

class Emitters : public ::testing::Test {
protected:
    Emitters()
    {
        driver = tymp::TympNew<LoggingDriver>("test");
        engine.SetDriver(driver);
        // A fixed seed makes the modulation draws the same on every run.
        engine.GetRandomSource().Seed(12345);
    }

    // A raw 16-bit sound, streamed (no direct access) or held in memory.
    DataHandle LoadRaw(std::int32_t frames, std::int32_t channels, std::int32_t rate, bool inMemory = false,
                       std::int32_t group = 0)
    {
        TrackParams format{channels, rate, 16, frames};
        // The engine is given a pointer to the script. A deque keeps its elements in place as
        // later ones are added at the end; a vector could move them and leave the earlier sounds
        // with dangling pointers.
        StreamScript& script = scripts.emplace_back();
        script.bytes = Ramp16(frames * channels);
        if (inMemory) {
            tymp::MemoryBufferParams bytes{script.bytes.data(), std::int32_t(script.bytes.size()), true, false};
            return engine.LoadDataSource(kMemory, &bytes, kRaw, &format, group);
        }
        return engine.LoadDataSource(kScripted, &script, kRaw, &format, group);
    }

    // The lock covers the lookup and not the use of the result, so the pointer holds only until a
    // pass deletes the emitter. Null means the emitter is gone, which is how the tests check for
    // deletion.
    EmitterObj* Find(const EmitterHandle& handle)
    {
        engine.m_emitterLock.ReadLock();
        EmitterObj* emitter = engine.FindEmitter(handle);
        engine.m_emitterLock.ReadUnlock();
        return emitter;
    }

    // The cast relies on the engine running with the fixture's LoggingDriver; it would be wrong
    // with another driver.
    LoggingSource* SourceOf(EmitterObj* emitter) { return static_cast<LoggingSource*>(emitter->GetDriverSource()); }

    // Created, played with the given fade and updated once.
    EmitterObj* Playing(const DataHandle& data, EmitterHandle* handle, const EmitterParams& params = EmitterParams(),
                        float fade = 0.0f)
    {
        *handle = engine.CreateEmitter(data, params);
        EmitterObj* emitter = Find(*handle);
        if (!emitter)
            return nullptr;
        engine.PlayEmitter(emitter, false, fade);
        // A pass of zero length carries out the pending play while the fade stays at its starting
        // value.
        engine.UpdateEmitters(0.0f);
        return emitter;
    }

    // Scripts outlive the engine, whose emitters' cursors read them to the end.
    std::deque<StreamScript> scripts;
    std::deque<DecoderScript> decoderScripts;
    ScriptedEngine fixture;
    TympEngineInternal& engine = fixture.engine;
    LoggingDriver* driver = nullptr;
};
}

TEST_F(Emitters, CreationNowNeedsALoadedSourceWhileDeferredEmittersWaitForIt)
{
    StreamScript& script = scripts.emplace_back();
    script.bytes = Ramp16(2000);
    TrackParams format{1, 22050, 16, 2000};
    GroupDesc desc;
    desc.name = "voices";
    std::int32_t voices = engine.GetGroupManager()->AddGroup(desc);
    DataHandle loading = engine.LoadDataSourceAsync(kScripted, &script, kRaw, &format, voices, 0);

    EmitterParams params;
    params.group = 3;
    EXPECT_FALSE(engine.CreateEmitter(loading, params).IsValid()) << "not loaded yet";
    EmitterHandle deferred = engine.CreateEmitterAsync(loading, params);
    ASSERT_TRUE(deferred.IsValid());
    EmitterObj* emitter = Find(deferred);
    EXPECT_EQ(emitter->GetEmitterGroup(), voices) << "the deferred form takes the data source's group";
    engine.PlayEmitter(emitter, false, 0.0f);
    engine.UpdateEmitters(0.033f);
    EXPECT_FALSE(emitter->IsReady());
    EXPECT_EQ(emitter->GetPendingState(), EmitterObj::kPlaying) << "waits silently";
    EXPECT_EQ(SourceOf(emitter)->inits, 0) << "the voice waits for the format";

    // The load completes here and not in the emitter pass, so the voice gets its format in the
    // emitter pass that follows.
    engine.UpdateSources();
    engine.UpdateEmitters(0.033f);
    EXPECT_TRUE(emitter->IsReady());
    EXPECT_EQ(SourceOf(emitter)->inits, 1);
    EXPECT_EQ(SourceOf(emitter)->format.sampleRate, 22050);
    EXPECT_EQ(emitter->GetEmitterState(), EmitterObj::kPlaying);
    // 2000 mono samples take 4000 bytes, and 100 ms at 22050 Hz holds 4410.
    EXPECT_EQ(SourceOf(emitter)->queue.front(), script.bytes) << "the whole sound fits one buffer";

    // The synchronous forms keep a group they are given.
    DataHandle loaded = LoadRaw(100, 1, 22050, false, voices);
    struct Case {
        std::int32_t group;
        std::int32_t expected;
    };
    // -1 falls back to the data source's group, while 3 is kept, unlike in the deferred form
    // above.
    for (const Case& c : {Case{-1, voices}, Case{3, 3}}) {
        params.group = c.group;
        EmitterHandle now = engine.CreateEmitter(loaded, params);
        ASSERT_TRUE(now.IsValid());
        EXPECT_EQ(Find(now)->GetEmitterGroup(), c.expected);
    }
    // This overload takes a priority, 7, and no group, so the data source's group applies.
    EXPECT_EQ(Find(engine.CreateEmitter(loaded, 7, nullptr))->GetEmitterGroup(), voices);
    EXPECT_EQ(Find(engine.CreateEmitter(loaded, 7, nullptr))->GetPriority(), 7);
}

TEST_F(Emitters, BuffersFollowTheFormatTheDurationAndWhereTheDataLives)
{
    struct Case {
        const char* what;
        std::int32_t durationMs;
        bool inMemory;
        std::int32_t count;
        std::int32_t size;
        std::size_t allocations;
    };
    // 22050 frames a second x 2 bytes x 0.1 s gives 4410 bytes a buffer; 1 ms gives 22 whole
    // frames, or 44 bytes. Data held in memory needs one buffer spanning all 44100 bytes, with
    // nothing allocated for it.
    for (const Case& c : {Case{"defaults", 100, false, 4, 4410, 4}, Case{"0 ms counts as 1 ms", 0, false, 4, 44, 4},
                          Case{"in memory, handed out in place", 100, true, 1, 22050 * 2, 0}}) {
        SCOPED_TRACE(c.what);
        DataHandle data = LoadRaw(22050, 1, 22050, c.inMemory);
        EmitterParams params;
        params.driverSourceParam.bufferDurationMs = c.durationMs;
        // Made after the load and anew for each case, so it counts just the requests made while
        // this emitter is created.
        CountingAllocator counting;
        EmitterHandle handle = engine.CreateEmitter(data, params);
        EmitterObj* emitter = Find(handle);
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->GetBufferCount(), c.count);
        EXPECT_EQ(emitter->GetBufferSize(), c.size);
        EXPECT_EQ(counting.RequestsTagged("EmitterObj").size(), c.allocations);
        if (c.inMemory) {
            EXPECT_EQ(emitter->GetBuffer(0), nullptr);
        }
    }
    // No buffer at all: the emitter goes at the next pass.
    DataHandle data = LoadRaw(22050, 1, 22050);
    // Allocations tagged EmitterObj are refused while this object lives. The optional lets it end
    // right after the creation, before the pass runs. Creation still yields a valid handle, but
    // holding that handle does not keep an emitter that has no buffers.
    std::optional<CountingAllocator> refusing(std::in_place, "EmitterObj");
    EmitterHandle starved = engine.CreateEmitter(data, EmitterParams());
    refusing.reset();
    ASSERT_TRUE(starved.IsValid());
    engine.UpdateEmitters(0.0f);
    EXPECT_EQ(Find(starved), nullptr);
}

TEST_F(Emitters, ASoundPlaysToItsEndIsDoneAndGoesWhenNoHandleIsLeft)
{
    GroupDesc desc;
    desc.name = "half";
    desc.volume = 0.5f;
    std::int32_t half = engine.GetGroupManager()->AddGroup(desc);
    DataHandle data = LoadRaw(1000, 1, 22050, false, half);
    // A held handle keeps a finished emitter alive, and the optional lets the test drop it at a
    // chosen moment.
    std::optional<EmitterHandle> handle(std::in_place);
    EmitterObj* emitter = Playing(data, &*handle);
    ASSERT_NE(emitter, nullptr);
    LoggingSource* source = SourceOf(emitter);
    EXPECT_EQ(emitter->GetEmitterState(), EmitterObj::kPlaying);
    EXPECT_FLOAT_EQ(source->gain, 0.5f) << "fade 1 x group 0.5 x gain 1";
    EXPECT_EQ(source->Consume(), scripts.back().bytes);
    source->TakeLog();

    engine.UpdateEmitters(0.033f); // ran dry with no data left: a stop with restart
    EXPECT_EQ(emitter->GetEmitterState(), EmitterObj::kStopped);
    EXPECT_EQ(emitter->GetPendingState(), EmitterObj::kStopped);
    engine.UpdateEmitters(0.033f); // rewind and reset the voice
    EXPECT_EQ(source->TakeLog(), "Reset");
    engine.UpdateEmitters(0.033f);
    EXPECT_EQ(emitter->GetEmitterState(), EmitterObj::kInitial);
    EXPECT_EQ(emitter->GetPendingState(), EmitterObj::kInitial);
    EXPECT_TRUE(emitter->IsDone());
    EXPECT_EQ(driver->destroyed, 0) << "kept while a handle is held";
    // The next pass deletes the emitter, so emitter and source must not be used after it; the
    // checks read the driver and the data source instead.
    handle.reset();
    engine.UpdateEmitters(0.033f);
    EXPECT_EQ(driver->destroyed, 1);
    EXPECT_EQ(fixture.Find(data)->GetEmitterCount(), 0);

    // Dropped while it plays: it plays to its end and goes in the pass that finds it done.
    std::optional<EmitterHandle> dropped(std::in_place);
    EmitterObj* second = Playing(data, &*dropped);
    dropped.reset();
    engine.UpdateEmitters(0.033f);
    EXPECT_EQ(driver->destroyed, 1) << "still playing";
    // Emptying the queue is what lets the next pass find the sound over; the pass before it still
    // had a buffer to play.
    SourceOf(second)->Consume();
    engine.UpdateEmitters(0.033f);
    EXPECT_EQ(driver->destroyed, 2);
}

TEST_F(Emitters, PauseStopPlayAndResumeFollowTheirRules)
{
    DataHandle data = LoadRaw(44100, 1, 22050);
    EmitterHandle handle;
    EmitterObj* emitter = Playing(data, &handle);
    LoggingSource* source = SourceOf(emitter);
    source->TakeLog();

    // A shorter pause restarts the fade-out from where it is; a longer one is ignored.
    emitter->Pause(0.5f);
    // Two steps of the 0.5 s fade leave 1 - 0.2 / 0.5 = 0.6. Pause(0.1f) then takes the gain from
    // 0.6 to 0 in a single step; had Pause(1.0f) replaced it, the gain would still be well above
    // 0.
    engine.UpdateEmitters(0.1f);
    engine.UpdateEmitters(0.1f);
    EXPECT_NEAR(emitter->GetGain(), 0.6f, 1e-5);
    emitter->Pause(0.1f);
    emitter->Pause(1.0f);
    engine.UpdateEmitters(0.1f);
    EXPECT_NEAR(emitter->GetGain(), 0.0f, 1e-6);
    EXPECT_EQ(emitter->GetEmitterState(), EmitterObj::kPlaying);
    engine.UpdateEmitters(0.1f); // the fade is done now
    EXPECT_EQ(emitter->GetEmitterState(), EmitterObj::kPaused);
    EXPECT_EQ(source->TakeLog(), "Pause");
    engine.UpdateEmitters(0.1f);
    EXPECT_EQ(engine.GetPriorityBankManager()->GetPlaybackCount(0), 1) << "paused keeps its slot";

    // Play on a paused emitter resumes where it was, fading from the current value.
    engine.PlayEmitter(emitter, false, 0.2f);
    // The pause left the fade at 0, so half of the 0.2 s fade-in gives 0.5.
    engine.UpdateEmitters(0.1f);
    EXPECT_EQ(emitter->GetEmitterState(), EmitterObj::kPlaying);
    EXPECT_NEAR(emitter->GetGain(), 0.5f, 1e-5);
    EXPECT_EQ(source->TakeLog(), "Play") << "no rewind";

    // Play on a playing emitter starts it over.
    engine.PlayEmitter(emitter, false, 0.0f);
    // This pass resets the voice; after one more, the emitter must be playing again.
    engine.UpdateEmitters(0.1f);
    EXPECT_EQ(source->TakeLog(), "Reset");

    // Resume while stopping does nothing.
    engine.UpdateEmitters(0.1f);
    ASSERT_EQ(emitter->GetEmitterState(), EmitterObj::kPlaying);
    emitter->Stop(0.1f);
    emitter->Resume(0.0f);
    EXPECT_EQ(emitter->GetPendingState(), EmitterObj::kStopped);
    // The first pass runs the 0.1 s fade to its end, and the second finds it finished and stops
    // the emitter.
    engine.UpdateEmitters(0.1f);
    engine.UpdateEmitters(0.1f);
    EXPECT_EQ(emitter->GetEmitterState(), EmitterObj::kStopped);
    EXPECT_EQ(engine.GetPriorityBankManager()->GetPlaybackCount(0), 0) << "stopped loses its slot";

    // Stop on an emitter that never played: done after one pass. Pause with
    // nothing requested does nothing.
    EmitterHandle idleHandle = engine.CreateEmitter(data, EmitterParams());
    EmitterObj* idle = Find(idleHandle);
    idle->Pause(0.3f);
    EXPECT_EQ(idle->GetPendingState(), EmitterObj::kInitial);
    // Nothing is sounding, so the 0.3 s fade does not delay the end.
    idle->Stop(0.3f);
    EXPECT_EQ(idle->GetPendingState(), EmitterObj::kStopped);
    engine.UpdateEmitters(0.033f);
    EXPECT_EQ(idle->GetEmitterState(), EmitterObj::kInitial);
    EXPECT_EQ(idle->GetPendingState(), EmitterObj::kInitial);
    EXPECT_TRUE(idle->IsDone());
}

TEST_F(Emitters, ModulationDrawsWithinItsBoundsFromTheEngineSource)
{
    DataHandle data = LoadRaw(22050, 1, 22050);
    EmitterParams params;
    params.gain = 0.8f;
    params.gainModulation = 1;
    params.minGainModulation = 0.5f;
    params.maxGainModulation = 1.0f;
    params.pitchModulation = 1;
    params.minPitchModulation = -1200.0f;
    params.maxPitchModulation = 1200.0f;
    EmitterHandle handle = engine.CreateEmitter(data, params);
    EmitterObj* emitter = Find(handle);
    float lowestGain = 1.0f, highestGain = 0.0f;
    for (int i = 0; i < 60; ++i) {
        // Playing again draws again; values fixed at creation would leave lowestGain equal to
        // highestGain.
        engine.PlayEmitter(emitter, false, 0.0f);
        engine.UpdateEmitters(0.033f);
        float gain = emitter->GetGain();
        // The gain is 0.8 times a factor from 0.5 to 1.0, so it lies between 0.4 and 0.8. The
        // factor moves in thousandths of its range, which makes one step 0.8 x 0.5 / 1000 =
        // 0.0004, and a gain must sit a whole number of steps above 0.4.
        float steps = (gain - 0.4f) / 0.0004f;
        EXPECT_NEAR(steps, std::round(steps), 0.01f) << gain;
        EXPECT_GE(gain, 0.4f - 1e-6f);
        EXPECT_LE(gain, 0.8f + 1e-6f);
        // The pitch bounds are in cents: -1200 and 1200 are an octave down and an octave up,
        // factors 0.5 and 2.
        EXPECT_GE(emitter->GetPitch(), 0.5f - 1e-6f);
        EXPECT_LE(emitter->GetPitch(), 2.0f + 1e-5f);
        lowestGain = std::min(lowestGain, gain);
        highestGain = std::max(highestGain, gain);
    }
    EXPECT_LT(lowestGain, highestGain) << "the draws differ";
}

TEST_F(Emitters, DistanceGainFollowsTheModel)
{
    struct Case {
        std::int32_t model;
        float ref, max, rolloff, distance, expected;
    };
    const float big = std::numeric_limits<float>::max();
    // Model 1 is ref / (ref + rolloff x (distance - ref)), so 1 / (1 + 1) = 0.5 at distance 2.
    // Model 2 falls linearly: 1 - (6 - 1) / (11 - 1) = 0.5. Model 3 is distance / ref to the power
    // -rolloff: 2 to the power -2 = 0.25. Distances are held between ref and max, which is why
    // 1000 gives the same 0.01 as 100. Model 7 is unknown and leaves the gain at 1.
    for (const Case& c : {Case{1, 1, 100, 1, 0.5f, 1.0f}, Case{1, 1, 100, 1, 2, 0.5f}, Case{1, 1, 100, 1, 100, 0.01f},
                          Case{1, 1, 100, 1, 1000, 0.01f}, Case{3, 2, big, 2, 4, 0.25f}, Case{2, 1, 11, 1, 6, 0.5f},
                          Case{2, 1, 11, 1, 20, 0.0f}, Case{7, 1, 11, 1, 20, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " at " << c.distance);
        engine.SetGlobalParameterInt(2, c.model);
        // With the listener away from the origin, a distance measured from the origin would give
        // wrong gains.
        engine.SetListenerPosition(10.0f, 0.0f, 0.0f);
        // Built directly on the stack, with no handle and no pass: the gain comes from the
        // emitter's own parameters and the engine's model and listener.
        EmitterObj emitter(1, 0, nullptr, nullptr, nullptr, &engine);
        // Parameter 0 set to 0 makes the emitter positional. Parameters 1, 2 and 3 are the maximum
        // distance, the reference distance and the rolloff, and vector 7 is the position.
        emitter.SetParameterInt(0, 0);
        emitter.SetParameterFloat(1, c.max);
        emitter.SetParameterFloat(2, c.ref);
        emitter.SetParameterFloat(3, c.rolloff);
        emitter.SetVector(7, 10.0f + c.distance, 0.0f, 0.0f);
        EXPECT_NEAR(emitter.GetDistanceGain(), c.expected, 1e-5);
    }
}

TEST_F(Emitters, UpdatesSendDirtyParametersBusChangesAndSeeks)
{
    EmitterParams params;
    params.positional = 0;
    // Kept by the emitter but not sent while it is non-positional; it first reaches the voice as
    // "3D 7 5 0 0" below.
    params.position[0] = 5.0f;
    DataHandle mono = LoadRaw(32000, 1, 8000);
    EmitterHandle handle = engine.CreateEmitter(mono, params);
    EmitterObj* emitter = Find(handle);
    engine.UpdateEmitters(0.0f);
    LoggingSource* source = SourceOf(emitter);
    EXPECT_EQ(source->TakeLog(), "3D 0 1|3D 1|3D 2|3D 3|3D 4|3D 5|3D 6|3D 7 0 0 0|3D 8 0 0 0|3D 9 0 0 0|Bus 0 master")
        << "non-positional: mode 1 at the listener's place";
    // Turning positional changes the mode and the position to send, so the log holds those two and
    // not the full set again. Bus index 1 has no effect.
    emitter->SetParameterInt(0, 0);
    emitter->SetDSPParameter(0, "music");
    emitter->SetDSPParameter(0, "");
    emitter->SetDSPParameter(1, "ignored");
    engine.UpdateEmitters(0.0f);
    EXPECT_EQ(source->TakeLog(), "3D 0 0|3D 7 5 0 0|Bus 0 music");
    emitter->SetDSPParameter(0, nullptr);
    engine.UpdateEmitters(0.0f);
    EXPECT_EQ(source->TakeLog(), "Bus 0 master");

    DataHandle stereo = LoadRaw(800, 2, 8000);
    EmitterHandle stereoHandle = engine.CreateEmitter(stereo, params);
    engine.UpdateEmitters(0.0f);
    EXPECT_EQ(SourceOf(Find(stereoHandle))->TakeLog(), "Bus 0 master") << "stereo sends no 3D parameter";

    // Seeks are held to the sound (4 s of 8000 Hz mono 16-bit).
    struct Case {
        float seconds;
        std::int32_t frame;
    };
    // 2.5 s x 8000 is frame 20000, byte 40000. Negative and not-a-number times go to the start,
    // and times past the end go to frame 32000.
    for (const Case& c : {Case{2.5f, 20000}, Case{-1.0f, 0}, Case{std::nanf(""), 0}, Case{1e30f, 32000},
                          Case{std::numeric_limits<float>::infinity(), 32000}}) {
        SCOPED_TRACE(c.seconds);
        emitter->Seek(c.seconds);
        // Emptying the queue makes its front the first buffer decoded after the seek. That buffer
        // starts with the frame number plus 1, so 20001 for 2.5 s.
        source->queue.clear();
        engine.UpdateEmitters(0.0f);
        EXPECT_EQ(source->TakeLog(), "Reset|SetBytePosition " + std::to_string(c.frame * 2));
        // At frame 32000 the sound has no data left, so there is no buffer to compare.
        if (c.frame < 32000) {
            ASSERT_FALSE(source->queue.empty());
            std::int16_t first = 0;
            std::memcpy(&first, source->queue.front().data(), 2);
            EXPECT_EQ(first, std::int16_t(c.frame + 1)) << "the cursor moved with the voice";
        }
    }
    // A pause asked for before the seek is applied becomes a stop.
    engine.PlayEmitter(emitter, false, 0.0f);
    engine.UpdateEmitters(0.0f);
    emitter->Pause(0.5f);
    emitter->Seek(1.0f);
    source->TakeLog();
    engine.UpdateEmitters(0.0f);
    EXPECT_EQ(source->TakeLog(), "Reset|SetBytePosition 16000");
    EXPECT_EQ(emitter->GetPendingState(), EmitterObj::kInitial) << "stopped at the reset voice, not pausing";
    EXPECT_EQ(emitter->GetEmitterState(), EmitterObj::kInitial);

    // One buffer per update at most.
    DataHandle longer = LoadRaw(80000, 1, 8000);
    // Not played at all: buffers are queued ahead of a play. The sound has 160000 bytes and a
    // buffer takes 1600, so the data cannot run out in three passes.
    EmitterHandle feeding = engine.CreateEmitter(longer, EmitterParams());
    for (int pass = 1; pass <= 3; ++pass) {
        engine.UpdateEmitters(0.0f);
        EXPECT_EQ(SourceOf(Find(feeding))->queuedBuffers, pass);
    }
}

TEST_F(Emitters, TheEmitterPassClampsItsStepAndWaitsWhileSuspended)
{
    DataHandle data = LoadRaw(88200, 1, 22050);
    EmitterHandle handle;
    // With a fade of 1 s, the gain equals the number of seconds the passes have counted.
    EmitterObj* emitter = Playing(data, &handle, EmitterParams(), 1.0f);
    EXPECT_NEAR(emitter->GetGain(), 0.0f, 1e-6);
    engine.UpdateEmitters(0.5f);
    EXPECT_NEAR(emitter->GetGain(), 0.1f, 1e-6) << "0.5 s counts as 0.1 s";
    engine.UpdateEmitters(-1.0f);
    EXPECT_NEAR(emitter->GetGain(), 0.1f, 1e-6);
    engine.UpdateEmitters(std::nanf(""));
    EXPECT_NEAR(emitter->GetGain(), 0.2f, 1e-6) << "not a number counts as 0.1 s";
    // The count is set directly so that the pass is tested alone. Going through Resume would also
    // stop this emitter, as its default parameters have killOnResume on.
    engine.m_suspendCount = 1;
    engine.UpdateEmitters(0.1f);
    EXPECT_NEAR(emitter->GetGain(), 0.2f, 1e-6);
    EmitterHandle waiting = engine.CreateEmitter(data, EmitterParams());
    engine.UpdateEmitters(0.1f);
    EmitterHandle all[4];
    // A new emitter is taken in by a pass, so it stays pending while the engine is suspended. The
    // listing includes it all the same, after the active one.
    ASSERT_EQ(engine.GetAllEmitters(all, 4), 2);
    EXPECT_EQ(all[1].GetId(), waiting.GetId()) << "still pending";
    engine.m_suspendCount = 0;
    engine.UpdateEmitters(0.1f);
    EXPECT_NEAR(emitter->GetGain(), 0.3f, 1e-6);
}

TEST_F(Emitters, GroupOperationsAndReleasesReachPendingEmittersAndDeleteWithTheirData)
{
    GroupDesc desc;
    desc.name = "music";
    std::int32_t music = engine.GetGroupManager()->AddGroup(desc);
    DataHandle data = LoadRaw(88200, 1, 22050, false, music);
    DataHandle other = LoadRaw(88200, 1, 22050);
    EmitterHandle played[3];
    for (EmitterHandle& h : played)
        Playing(data, &h);
    EmitterParams params;
    params.group = -1;
    // Group -1 resolves to the data source's group, here 0. No pass runs before StopGroup, so this
    // emitter is still pending then.
    EmitterHandle pending = engine.CreateEmitter(other, params);
    engine.PlayEmitter(Find(pending), false, 0.0f);

    // Group 0 reaches the emitters of "music" as well as its own.
    engine.StopGroup(0, 0.2f);
    for (const EmitterHandle& h : {played[0], played[1], played[2], pending})
        EXPECT_EQ(Find(h)->GetPendingState(), EmitterObj::kStopped);

    // Released with four emitters: all go at the next source pass, whatever their fades.
    EmitterHandle fourth;
    Playing(data, &fourth);
    // Only the fourth emitter holds a slot. No time has passed for the 0.2 s fades of the other
    // three, so a slot is given up when the stop is asked for and not when its fade ends.
    EXPECT_EQ(engine.GetPriorityBankManager()->GetPlaybackCount(0), 1);
    engine.ReleaseDataSource(data);
    // Read after the release, so the difference counts what the source pass deletes. The handles
    // are still held, but they do not keep emitters whose data source was released.
    int before = driver->destroyed;
    engine.UpdateSources();
    EXPECT_EQ(driver->destroyed - before, 4);
    for (const EmitterHandle& h : {played[0], played[1], played[2], fourth})
        EXPECT_EQ(Find(h), nullptr);
    EXPECT_EQ(engine.GetPriorityBankManager()->GetPlaybackCount(0), 0) << "slots given back";
    EXPECT_NE(Find(pending), nullptr);
}

TEST_F(Emitters, TheLastResumeStopsKillOnResumeEmittersPendingOnesIncluded)
{
    DataHandle data = LoadRaw(88200, 1, 22050);
    EmitterHandle killed;
    Playing(data, &killed);
    EmitterParams keep;
    keep.killOnResume = 0;
    EmitterHandle kept;
    Playing(data, &kept, keep);
    EmitterHandle pending = engine.CreateEmitter(data, EmitterParams());
    engine.PlayEmitter(Find(pending), false, 0.0f);

    // Two suspensions need two resumes. The first just lowers the count; the second brings it to
    // 0, resumes the driver once and stops the emitters.
    engine.m_suspendCount = 2;
    engine.Resume();
    EXPECT_EQ(Find(killed)->GetPendingState(), EmitterObj::kPlaying);
    engine.Resume();
    EXPECT_EQ(driver->resumes, 1);
    EXPECT_EQ(Find(killed)->GetPendingState(), EmitterObj::kStopped);
    EXPECT_EQ(Find(pending)->GetPendingState(), EmitterObj::kStopped);
    EXPECT_EQ(Find(kept)->GetPendingState(), EmitterObj::kPlaying);
    // No pass has run since the resume, so the slot went with the stop request itself.
    EXPECT_FALSE(Find(killed)->IsInBank());
}

TEST_F(Emitters, MusicStateChangesRestartOrTakeBackQueuedData)
{
    // A sound that reports the native format's decoder type: 1 s of 8000 Hz mono.
    StreamScript& stream = scripts.emplace_back();
    // The content does not matter: the scripted decoder makes its own output, whose bytes follow
    // their position modulo 251.
    stream.bytes.assign(16, 0);
    DecoderScript& music = decoderScripts.emplace_back();
    music.format = {1, 8000, 16, 8000};
    music.type = 4;
    DataHandle data = engine.LoadDataSource(kScripted, &stream, kScripted, &music, 0);
    EmitterHandle handle = engine.CreateEmitter(data, EmitterParams());
    EmitterObj* emitter = Find(handle);
    LoggingSource* source = SourceOf(emitter);
    engine.PlayEmitter(emitter, false, 0.0f);

    // Right after the start: rewind, reset the voice, start from the first buffer.
    emitter->RequestMusicState(std::string(60, 'x').c_str()); // kept to 37 characters
    engine.UpdateEmitters(0.0f);
    std::string log = source->TakeLog();
    // A mono voice is sent its 3D parameters first; the check starts after them.
    EXPECT_EQ(log.substr(log.find("Bus")), "Bus 0 master|Reset|Play");
    // Each pass queues one buffer of 0.1 s x 8000 x 2 = 1600 bytes, so 4800 bytes are waiting
    // after three.
    for (int pass = 0; pass < 3; ++pass)
        engine.UpdateEmitters(0.0f);
    ASSERT_EQ(source->queue.size(), 3u);

    // Later: the queued bytes the cursor allows are taken back and decoded again.
    music.rollbackBytes = 2000;
    emitter->RequestMusicState("calm");
    engine.UpdateEmitters(0.0f);
    EXPECT_EQ(source->TakeLog(), "Drop 3200");
    EXPECT_EQ(music.rolledBack, 3200);
    ASSERT_EQ(source->queue.size(), 2u);
    EXPECT_EQ(source->queue.back().front(), std::uint8_t(1600 % 251)) << "decoding resumed where it was taken back";

    // Nothing to take back: the feeding just goes on.
    music.rollbackBytes = 0;
    emitter->RequestMusicState("calm");
    // Both queued buffers stay, and the pass adds the third.
    engine.UpdateEmitters(0.0f);
    EXPECT_EQ(source->TakeLog(), "Drop 0");
    EXPECT_EQ(source->queue.size(), 3u);
}

// Through the software mixer: a stereo constant at the mix rate comes out at the
// group's volume while it plays, and silence follows its end.
TEST(EmitterMix, ThePlayedSamplesReachTheOutputAtTheGroupVolume)
{
    {
        // The inner block destroys the engine before DestroyInstance removes the bus manager that
        // the mixing went through.
        ScriptedEngine fixture;
        TympEngineInternal& engine = fixture.engine;
        auto* driver = tymp::TympNew<tymp::DriverRecording>("test", 320);
        ASSERT_TRUE(driver->Init(0));
        engine.SetDriver(driver);
        GroupDesc desc;
        desc.name = "half";
        desc.volume = 0.5f;
        std::int32_t half = engine.GetGroupManager()->AddGroup(desc);
        std::vector<std::int16_t> constant(3200 * 2, 8000); // 0.1 s of stereo
        tymp::MemoryBufferParams bytes{constant.data(), std::int32_t(constant.size() * 2), true, false};
        TrackParams format{2, 32000, 16, 3200};
        DataHandle data = engine.LoadDataSource(kMemory, &bytes, kRaw, &format, half);
        EmitterHandle handle = engine.CreateEmitter(data, EmitterParams());
        engine.m_emitterLock.ReadLock();
        EmitterObj* emitter = engine.FindEmitter(handle);
        engine.m_emitterLock.ReadUnlock();
        engine.PlayEmitter(emitter, false, 0.0f);
        engine.UpdateEmitters(0.033f);
        driver->Render(1600);
        // The last 1000 samples leave out the start of the render. 8000 at half volume is 4000,
        // with 40 allowed either way for the mixing.
        std::vector<std::int16_t> played(driver->Capture().end() - 1000, driver->Capture().end());
        for (std::int16_t sample : played)
            EXPECT_NEAR(sample, 4000, 40);
        driver->ClearCapture();
        // Six more renders of 1600 outrun the 3200-frame sound, and the passes between them take
        // the emitter through its stop and rewind until it is done.
        for (int pass = 0; pass < 6; ++pass) {
            engine.UpdateEmitters(0.033f);
            driver->Render(1600);
        }
        EXPECT_TRUE(emitter->IsDone());
        // Drops the tail of the sound, so the zero check covers just what is rendered after the
        // end.
        driver->ClearCapture();
        driver->Render(320);
        for (std::int16_t sample : driver->Capture())
            EXPECT_EQ(sample, 0);
    }
    tymp::MiniBusManager::DestroyInstance();
}

TEST_F(Emitters, StateCodesPlayPositionsBankMovesAndMusicRequests)
{
    DataHandle data = LoadRaw(88200, 1, 22050);
    EmitterHandle handle;
    EmitterObj* emitter = Playing(data, &handle, EmitterParams(), 0.5f);
    // The low digit is the state: 1 playing, 2 paused, 4 stopped. 0x10 is added during a fade in
    // and 0x20 during a fade out.
    EXPECT_EQ(emitter->GetState(), 0x11) << "fading in";
    // 0.7 s outlasts the 0.5 s fade, as the 13 passes around the pause outlast its 1 s.
    for (int pass = 0; pass < 7; ++pass)
        engine.UpdateEmitters(0.1f);
    EXPECT_EQ(emitter->GetState(), 1);
    emitter->Pause(1.0f);
    engine.UpdateEmitters(0.1f);
    EXPECT_EQ(emitter->GetState(), 0x21) << "fading out";
    for (int pass = 0; pass < 12; ++pass)
        engine.UpdateEmitters(0.1f);
    EXPECT_EQ(emitter->GetState(), 2);
    engine.StopEmitter(emitter, 0.0f);
    engine.UpdateEmitters(0.1f);
    EXPECT_EQ(emitter->GetState(), 4);

    // 2 bytes a frame at 22050 Hz: 44100 bytes a second, 176400 in all.
    emitter->Seek(2.5f);
    EXPECT_FLOAT_EQ(emitter->GetPlayPosition(), 2.5f) << "before the update applies it";
    engine.UpdateEmitters(0.0f); // the stop's rewind
    engine.UpdateEmitters(0.0f); // the seek
    // The voice's byte position runs on past the length of the sound, and the play position wraps:
    // (176400 + 22050) mod 176400 = 22050 bytes, which is 0.5 s.
    SourceOf(emitter)->bytePosition = 176400 + 22050;
    EXPECT_FLOAT_EQ(emitter->GetPlayPosition(), 0.5f);

    // Moving a playing emitter between banks.
    tymp::PriorityBankManager* banks = engine.GetPriorityBankManager();
    PriorityBankDesc desc;
    desc.name = "granting";
    desc.maxPlaybacks = 4;
    std::int32_t granting = banks->AddPriorityBank(desc);
    desc.name = "refusing";
    desc.maxPlaybacks = 0;
    std::int32_t refusing = banks->AddPriorityBank(desc);
    EmitterHandle movedHandle;
    EmitterObj* moved = Playing(data, &movedHandle);
    // A move gives back the slot in the old bank and asks the new one for another. "refusing"
    // allows 0 playbacks, so after the second move "granting" counts 0 and the emitter is in no
    // bank.
    engine.SetPriorityBank(movedHandle, granting);
    EXPECT_TRUE(moved->IsInBank());
    EXPECT_EQ(banks->GetPlaybackCount(granting), 1);
    engine.SetPriorityBank(movedHandle, refusing);
    EXPECT_FALSE(moved->IsInBank());
    EXPECT_EQ(banks->GetPlaybackCount(granting), 0);
    EXPECT_TRUE(moved->IsPlaying()) << "plays on without a slot";

    // A music-state request on a raw sound does nothing.
    SourceOf(moved)->TakeLog();
    engine.SetInteractiveMusicState(movedHandle, "combat");
    engine.UpdateEmitters(0.0f);
    EXPECT_EQ(SourceOf(moved)->TakeLog(), "");
}
