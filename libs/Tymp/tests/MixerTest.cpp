/*
 * Compares the mixer's output, sample by sample, with fixed-point arithmetic repeated in the
 * tests. Gains, pitch and resampling steps are Q14, where 16384 means 1.0, and each product is
 * shifted right by 14. The fixture tests queue PCM into sources, start them and render passes
 * whose captured stereo frames are checked; the SourceGains tests call the 3D formulas directly.
 * Global parameters end up in static members of the source class, so tests that change them
 * restore the defaults. The last test feeds random values through the same calls.
 */
#include "MixerTestSupport.h"

#include "TympTestSupport.h"
#include "tymp_source_gains.h"

#include <cmath>
#include <limits>
#include <random>

namespace {
constexpr int kRamp = 96; // 3 ms at 32000 Hz
}

TEST_F(MixerFixture, DirectStereoPathIsBitExactThenFadesOutAtTheEndOfData)
{
    Source* s = MakeSource(2, 32000);
    ASSERT_NE(s, nullptr);
    std::vector<std::int16_t> ramp(640);
    // Each frame differs and the channels have opposite signs, so a shifted, repeated or swapped
    // sample would show.
    for (int i = 0; i < 320; ++i) {
        ramp[2 * i] = static_cast<std::int16_t>(i);
        ramp[2 * i + 1] = static_cast<std::int16_t>(-i);
    }
    Queue(s, ramp);
    s->Play();
    m_driver.Render(320);
    // The data ends exactly with the pass, so nothing fades: a fade starts only when a pass asks
    // for more frames than are queued.
    EXPECT_EQ(m_driver.Capture(), ramp);
    EXPECT_EQ(s->GetState(), 3) << "run dry";
    // 320 frames of 4 bytes each.
    EXPECT_EQ(s->GetBytePosition(), 1280);

    // Queuing resumes a source that ran dry; 320 frames in a 640-frame pass fade
    // over the last ramp length before the data ends, then silence.
    m_driver.ClearCapture();
    Queue(s, Constant(640, 10000));
    EXPECT_EQ(s->GetState(), 1);
    m_driver.Render(640);
    const std::vector<std::int16_t>& out = m_driver.Capture();
    std::int32_t gain = 16384;
    const std::int32_t step = -(16384 / kRamp);
    for (int i = 0; i < 640; ++i) {
        std::int32_t expected = 0;
        if (i < 320) {
            // Frames 0 to 223 play at full gain, then each of the last 96 loses 16384 / 96 = 170.
            // The gain ends at 16384 - 96 x 170 = 64, so the last data frame is (10000 x 64) >> 14
            // = 39 before silence begins.
            if (i >= 320 - kRamp)
                gain += step;
            expected = (10000 * gain) >> 14;
        }
        ASSERT_EQ(out[2 * i], expected) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], expected) << "frame " << i;
    }
}

TEST_F(MixerFixture, FullRingShorterThanAPassFadesInsteadOfVanishing)
{
    Source* s = MakeSource(1, 32000, 16, 3);
    for (int b = 0; b < 3; ++b)
        Queue(s, Constant(10, 4000));
    EXPECT_FALSE(s->NeedsData());
    s->Play();
    m_driver.Render(320);
    // Centre pan of a mono source: targets 11585 on both sides.
    std::int32_t gain = 11585;
    // Only 30 frames are queued, fewer than the 96 of a normal ramp, so the fade is squeezed into
    // them: 11585 / 30 = 386 per frame. The gain runs from 11199 in the first frame down to 5 in
    // the last.
    const std::int32_t step = -(11585 / 30);
    const std::vector<std::int16_t>& out = m_driver.Capture();
    for (int i = 0; i < 320; ++i) {
        std::int32_t expected = 0;
        if (i < 30) {
            gain += step;
            expected = (4000 * gain) >> 14;
        }
        ASSERT_EQ(out[2 * i], expected) << "frame " << i;
    }
    EXPECT_GT(out[0], 0);
    EXPECT_TRUE(s->NeedsData()) << "all three buffers consumed";
}

TEST_F(MixerFixture, CentredRelativeMonoSourceTakesThePlainPathEvenWith3DOn)
{
    SetIntParameter(3, 1);
    Source* s = MakeSource(1, 32000);
    s->SetGain(0.5f);
    // Parameter 0 is an integer passed through a float pointer. Copying the bits keeps the integer
    // 1; converting to 1.0f would store a different pattern.
    const std::int32_t relative = 1;
    float word;
    std::memcpy(&word, &relative, sizeof(word));
    s->Set3DParameter(0, &word);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    s->Set3DParameter(7, origin);
    Queue(s, Constant(320, 1000));
    s->Play();
    m_driver.Render(320);
    // Gain 0.5 is 8192; with the centre pan, (8192 x 11585) >> 14 = 5792, and (1000 x 5792) >> 14
    // = 353. The first frame already has this level, so a fresh start does not ramp in.
    for (std::int16_t v : m_driver.Capture())
        ASSERT_EQ(v, 353);
}

TEST_F(MixerFixture, ResamplingInterpolatesAndPitchGlidesOverAnEngineUpdate)
{
    Source* s = MakeSource(2, 16000);
    std::vector<std::int16_t> ramp(2 * 1000);
    // The cast would wrap from n = 328 on, but 640 mix frames at half speed read no further than
    // source frame 320, whose value is 32000.
    for (int n = 0; n < 1000; ++n)
        ramp[2 * n] = static_cast<std::int16_t>(100 * n);
    Queue(s, ramp);
    s->Play();
    m_driver.Render(320);
    m_driver.Render(320);
    EXPECT_EQ(s->GetStepQ14(), 8192);
    const std::vector<std::int16_t>& out = m_driver.Capture();
    for (int k = 0; k < 640; ++k) {
        // Odd frames fall halfway between two source samples, for example 50 between 0 and 100.
        // Running k across both passes also checks that the read position carries over without a
        // jump.
        ASSERT_EQ(out[2 * k], 50 * k) << "frame " << k;
        ASSERT_EQ(out[2 * k + 1], 0);
    }

    // 32000 Hz source: the step follows the current pitch; a change while playing
    // moves by (target - current) x period / smoothed period per pass.
    Source* t = MakeSource(2, 32000, 16, 8);
    for (int b = 0; b < 8; ++b)
        Queue(t, Constant(2 * 320, 1));
    t->Play();
    m_driver.Render(320);
    t->SetPitch(2.0f);
    // 0.01 s in units of 1/16384 s is 163.84, cut to 163. The pitch has 1.0 to go, so each pass
    // moves it by 163 / 540 of that, or 4945 in Q14.
    const std::int32_t period = static_cast<std::int32_t>(320.0f / 32000.0f * 16384.0f);
    float d = 16384.0f / 16384.0f * (static_cast<float>(period) / 540.0f);
    const std::int32_t glide = static_cast<std::int32_t>(d * 16384.0f);
    std::int32_t pitch = 16384;
    for (int pass = 0; pass < 5; ++pass) {
        // The move keeps its size instead of shrinking with the distance left: 21329, 26274,
        // 31219. The next would overshoot, so the pitch lands on 32768 and stays there.
        pitch = 32768 - pitch >= glide ? pitch + glide : 32768;
        m_driver.Render(320);
        EXPECT_EQ(t->GetStepQ14(), pitch) << "pass " << pass;
    }
    EXPECT_EQ(pitch, 32768);
}

// Resumed after a pause, a resampled source ramps its gains in frame by
// frame, each frame interpolated and scaled as the steady frames after the
// ramp are: mono (centre pan) and stereo.
TEST_F(MixerFixture, ResampledFramesOfAGainRampAreInterpolatedAsSteadyOnes)
{
    for (const int channels : {1, 2}) {
        SCOPED_TRACE(channels == 1 ? "mono" : "stereo");
        m_driver.ClearCapture();
        // 16000 Hz into the 32000 Hz mix: half a source frame per mix frame.
        Source* s = MakeSource(channels, 16000);
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(channels) * 1000);
        for (int n = 0; n < 1000; ++n) {
            pcm[static_cast<std::size_t>(channels * n)] = static_cast<std::int16_t>(100 * n);
            if (channels == 2)
                pcm[static_cast<std::size_t>(2 * n + 1)] = static_cast<std::int16_t>(-100 * n);
        }
        Queue(s, pcm);
        s->Play();
        m_driver.Render(320);
        s->Pause();
        // The pass rendered while paused must not consume data: the frames checked below continue
        // at source frame 160.
        m_driver.Render(320);
        s->Play();
        m_driver.ClearCapture();
        m_driver.Render(320);

        // 3 ms of the source's rate, from silence to the target (the full
        // gain, or the centre pan's 11585 for mono).
        const std::int32_t rampFrames = 48;
        // 16384 / 48 = 341 for stereo and 11585 / 48 = 241 for mono; the division drops the
        // remainder.
        const std::int32_t step = (channels == 2 ? 16384 : 11585) / rampFrames;
        const std::vector<std::int16_t>& out = m_driver.Capture();
        ASSERT_EQ(out.size(), 640u);
        for (int k = 0; k < 320; ++k) {
            // After 48 frames the expected gain stays at what the steps reached, 48 x 341 = 16368
            // for stereo, and does not jump to 16384 within this pass.
            const std::int64_t gain = step * std::min(k + 1, rampFrames);
            // The pause came 160 source frames in.
            const std::int64_t left = 16000 + 50 * k;
            const std::int64_t right = channels == 2 ? -left : left;
            ASSERT_EQ(out[2 * k], (left * gain) >> 14) << "frame " << k;
            // The shift rounds toward minus infinity, so the channels are not exact mirrors: in
            // frame 1 the left is 668 and the right -669.
            ASSERT_EQ(out[2 * k + 1], (right * gain) >> 14) << "frame " << k;
        }
        // Silences this source so that it does not add to the stereo round.
        s->Stop();
    }
}

TEST_F(MixerFixture, SumsClipTo16BitsAndOtherSampleWidthsStaySilent)
{
    struct Case {
        std::int16_t value;
        std::int16_t clipped;
    };
    for (const Case& c : {Case{30000, 32767}, Case{-30000, -32768}}) {
        Source* a = MakeSource(2, 32000);
        Source* b = MakeSource(2, 32000);
        // 64 samples are 32 stereo frames, exactly one pass, so no fade disturbs the constant. Two
        // sources at 30000 sum to 60000, which must clip to 32767.
        Queue(a, Constant(64, c.value));
        Queue(b, Constant(64, c.value));
        a->Play();
        b->Play();
        m_driver.ClearCapture();
        m_driver.Render(32);
        for (std::int16_t v : m_driver.Capture())
            ASSERT_EQ(v, c.clipped);
        a->Stop();
        b->Stop();
    }

    Source* eight = MakeSource(2, 32000, 8, 1);
    // Pcm hands back a vector held by the fixture: the source gets a bare pointer, so the samples
    // must outlive the passes. 160 shorts are 320 bytes, or 160 stereo frames of 8 bits.
    std::vector<std::int16_t>& data = Pcm(Constant(160, 0x4040));
    eight->QueueBuffer(data.data(), 320);
    eight->Play();
    m_driver.ClearCapture();
    m_driver.Render(320);
    for (std::int16_t v : m_driver.Capture())
        ASSERT_EQ(v, 0);
    EXPECT_EQ(eight->GetState(), 1) << "its data is still queued";
    EXPECT_EQ(eight->GetBytePosition(), 0);
    // The ring has one slot and its buffer is never consumed, so there is no room for more.
    EXPECT_FALSE(eight->NeedsData());
}

TEST_F(MixerFixture, GainAndPitchConversionsSaturateAndIgnoreNaN)
{
    Source* s = MakeSource(2, 32000);
    struct GainCase {
        float gain;
        std::int32_t q14;
    };
    // Gains are clamped to 0..1. NaN comes after 0.25 on purpose of the check: the result is 0, so
    // NaN counts as silence and does not keep the earlier gain.
    for (const GainCase& c : {GainCase{1.5f, 16384}, GainCase{-0.2f, 0}, GainCase{0.25f, 4096},
                              GainCase{std::nanf(""), 0}, GainCase{INFINITY, 16384}}) {
        s->SetGain(c.gain);
        EXPECT_EQ(s->GetGainQ14(), c.q14) << c.gain;
    }
    const std::int32_t maxPitch = static_cast<std::int32_t>(s->GetMaxPitch() * 16384.0f);
    struct PitchCase {
        float pitch;
        std::int32_t q14;
    };
    // The order matters: NaN leaves the target pitch alone, so its expected 24576 is the 1.5 set
    // just before. Zero and negative pitches become 1, the smallest Q14 step, so the target never
    // reaches zero.
    for (const PitchCase& c : {PitchCase{0.0f, 1}, PitchCase{-3.0f, 1}, PitchCase{1.5f, 24576},
                               PitchCase{std::nanf(""), 24576}, PitchCase{100.0f, maxPitch},
                               PitchCase{INFINITY, maxPitch}}) {
        s->SetPitch(c.pitch);
        EXPECT_EQ(s->GetTargetPitchQ14(), c.q14) << c.pitch;
    }
}

TEST_F(MixerFixture, PausePlayStopResetAndRefusedQueues)
{
    Source* s = MakeSource(2, 32000, 16, 2);
    Queue(s, Constant(2 * 2000, 10000));
    s->Play();
    m_driver.Render(320);
    s->Pause();
    EXPECT_EQ(s->GetState(), 2);
    m_driver.Render(320);
    s->Play();
    m_driver.ClearCapture();
    m_driver.Render(320);
    const std::int32_t step = 16384 / kRamp;
    const std::vector<std::int16_t>& out = m_driver.Capture();
    for (int i = 0; i < 320; ++i) {
        // Playing after a pause ramps up from silence by 170 per frame, and the gain then holds at
        // 96 x 170 = 16320. The first frame is 103, and from frame 95 on the output is 9960 rather
        // than 10000.
        std::int32_t g = step * std::min(i + 1, kRamp);
        ASSERT_EQ(out[2 * i], (10000 * g) >> 14) << "frame " << i;
    }

    s->Stop();
    // The same state as after running dry, but Stop also rewinds the byte position, zeroes the
    // current gains and makes room in the ring.
    EXPECT_EQ(s->GetState(), 3);
    EXPECT_EQ(s->GetBytePosition(), 0);
    std::int32_t left = -1;
    std::int32_t right = -1;
    s->GetCurrentGains(&left, &right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    EXPECT_TRUE(s->NeedsData());
    s->Reset();
    EXPECT_EQ(s->GetState(), 0);

    // Partial frames are cut off; nothing under one frame, no size <= 0.
    std::vector<std::int16_t>& pcm = Pcm(Constant(8, 1));
    s->QueueBuffer(pcm.data(), 1);
    s->QueueBuffer(pcm.data(), 0);
    s->QueueBuffer(pcm.data(), -4);
    EXPECT_EQ(s->GetWriteIndex(), 0);
    // A stereo 16-bit frame is 4 bytes, so 7 bytes hold one whole frame and the other 3 are
    // dropped.
    s->QueueBuffer(pcm.data(), 7);
    EXPECT_EQ(s->GetEntrySize(0), 4);
    s->QueueBuffer(pcm.data(), 8);
    EXPECT_FALSE(s->NeedsData()) << "ring of two is full";
    s->QueueBuffer(pcm.data(), 8);
    // Had the third buffer overwritten the oldest slot, this entry would read 8.
    EXPECT_EQ(s->GetEntrySize(0), 4) << "a full ring ignores the buffer";

    // A source whose ring could not be built is failed and takes nothing.
    Source* failed = static_cast<Source*>(m_driver.CreateDriverSource());
    m_sources.push_back(failed);
    failed->ClearBuffers();
    {
        // The inner block ends the allocator's life right after Init, so the later calls on the
        // failed source run without it.
        CountingAllocator refuse("Init");
        TrackParams track{2, 32000, 16, 0};
        tymp::DriverSourceParam param;
        EXPECT_FALSE(failed->Init(&track, &param));
    }
    EXPECT_EQ(failed->GetState(), -1);
    failed->Play();
    EXPECT_EQ(failed->GetState(), -1);
    failed->QueueBuffer(pcm.data(), 8);
    EXPECT_FALSE(failed->NeedsData());
}

TEST_F(MixerFixture, DroppingQueuedDataKeepsWhatTheNextPassesNeed)
{
    // Mono at the mix rate, step 1.0, pass 320 frames (period 163/16384 s):
    // keep = 2 x 2 x (1 + (((32000 x 164) >> 14) + 1)) = 1288 bytes. Three
    // unplayed buffers of 1000 bytes put the boundary in the second, cut at 288.
    struct Case {
        int bytes;
        int buffers;
        int dropped;
        // The write index counts round a ring of three: after three buffers it is back at 0, and
        // freeing the newest one moves it to 2. A size of -1 marks a freed entry.
        std::int32_t write;
        std::int32_t sizes[3];
    };
    const Case cases[] = {
        {300, 0, 300, 0, {1000, 1000, 700}},   // cut inside the newest buffer
        {1500, 1, 1500, 2, {1000, 500, -1}},   // free the newest, cut the one before
        {2500, 1, 1712, 2, {1000, 288, -1}},   // the boundary keeps what is needed
        {0, 0, 0, 0, {1000, 1000, 1000}},
    };
    for (const Case& c : cases) {
        Source* s = MakeSource(1, 32000);
        for (int b = 0; b < 3; ++b)
            Queue(s, Constant(500, 7));
        int buffers = -1;
        int dropped = -1;
        s->DropQueuedData(c.bytes, &buffers, &dropped);
        EXPECT_EQ(buffers, c.buffers) << c.bytes;
        // The amount really dropped can be less than asked for, so a caller has to use this value
        // and not its own request.
        EXPECT_EQ(dropped, c.dropped) << c.bytes;
        EXPECT_EQ(s->GetWriteIndex(), c.write) << c.bytes;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s->GetEntrySize(i), c.sizes[i]) << c.bytes << " entry " << i;
    }
}

TEST_F(MixerFixture, GlobalParametersArePublishedAtThePassStart)
{
    const float doppler = 2.0f;
    const float speed = 400.0f;
    m_driver.SetGlobalParameter(0, &doppler);
    m_driver.SetGlobalParameter(1, &speed);
    SetIntParameter(2, 3);
    const float orientation[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    m_driver.SetGlobalParameter(6, orientation);
    const float tweak = 0.5f;
    m_driver.SetGlobalParameter(24, &tweak);
    const float ignored = 99.0f;
    // Indices 25 and -1 lie outside the parameter table and must be ignored without disturbing
    // their neighbours.
    m_driver.SetGlobalParameter(25, &ignored);
    m_driver.SetGlobalParameter(-1, &ignored);
    EXPECT_EQ(Source::s_distanceModel, 1) << "not before the pass";
    m_driver.Render(16);
    // The speed of sound is divided by the Doppler factor: 400 / 2 = 200.
    EXPECT_EQ(Source::s_alteredSpeedOfSound, 200.0f);
    EXPECT_EQ(Source::s_dopplerFactor, 2.0f);
    EXPECT_EQ(Source::s_distanceModel, 3);
    // Parameter 6 holds six floats, which land in listener slots 6 to 11.
    EXPECT_EQ(Source::s_listenerParameters[6], 1.0f);
    EXPECT_EQ(Source::s_listenerParameters[11], 6.0f);
    // Global parameter 24 is tweak 17, while tweak 0 below still has its default.
    EXPECT_EQ(Source::s_tweakParameters[17], 0.5f);
    EXPECT_EQ(Source::s_tweakParameters[0], 0.96f);
    const float off = 0.0f;
    m_driver.SetGlobalParameter(0, &off);
    m_driver.Render(16);
    // A factor of 0 leaves the speed undivided, which avoids a division by zero.
    EXPECT_EQ(Source::s_alteredSpeedOfSound, 400.0f);
    m_driver.SetDefaultParameters();
    // The defaults reach the static members only when a pass starts; without this render later
    // tests would inherit the values set here.
    m_driver.Render(16);
}

TEST_F(MixerFixture, RolloffTweakScalesDistanceAndPansHardRight)
{
    const float half = 0.5f;
    m_driver.SetGlobalParameter(24, &half);
    Source* s = MakeSource(1, 32000);
    const std::int32_t relative = 1;
    float word;
    std::memcpy(&word, &relative, sizeof(word));
    s->Set3DParameter(0, &word);
    // The source is listener-relative, so this is two units to the listener's right wherever the
    // listener stands.
    const float right[3] = {2.0f, 0.0f, 0.0f};
    s->Set3DParameter(7, right);
    Queue(s, Constant(320, 1000));
    s->Play();
    m_driver.Render(320);
    // ref 1 / (1 + 0.5 x (2 - 1)) = 2/3: 10922; pan p = 1: left 0, right 16384.
    for (int i = 0; i < 320; ++i) {
        ASSERT_EQ(m_driver.Capture()[2 * i], 0);
        ASSERT_EQ(m_driver.Capture()[2 * i + 1], (1000 * 10922) >> 14);
    }
    m_driver.SetDefaultParameters();
    // One frame is enough to publish the defaults again.
    m_driver.Render(1);
}

namespace {
// Inputs for the gain formulas with neutral defaults: source and listener at the origin, the
// listener looking down -z with y up, a cone open all round and no practical distance limit. A
// test sets just the fields its formula should react to.
struct Placement {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 0.0f};
    float listenerPosition[3] = {0.0f, 0.0f, 0.0f};
    float listenerVelocity[3] = {0.0f, 0.0f, 0.0f};
    float at[3] = {0.0f, 0.0f, -1.0f};
    float up[3] = {0.0f, 1.0f, 0.0f};
    bool relative = false;
    float maxDistance = 3.4028235e38f;
    float ref = 1.0f;
    float rolloff = 1.0f;
    float inner = 360.0f;
    float outer = 360.0f;
    float outerGain = 0.0f;

    tymp::gains::SourcePlacement Source() const
    {
        // The values are matched by position, and several neighbours are plain floats, so swapping
        // two of them would still compile.
        return {position, velocity, direction, relative, maxDistance, ref, rolloff, inner, outer, outerGain};
    }
    tymp::gains::Listener Listener() const { return {listenerPosition, listenerVelocity, at, up}; }
};
}

TEST(SourceGains, DistanceModels)
{
    struct Case {
        int model;
        float r;
        float ref;
        float max;
        float rolloff;
        std::int32_t gain;
    };
    // Model 1 gives ref / (ref + rolloff x (r - ref)), with r held between ref and max: distance 4
    // with max 2 counts as 2 and yields 8192. Model 2 falls linearly, so 2 between 1 and 3 is
    // half, and a result below zero becomes 0; equal ref and max give full gain, not a division by
    // zero. Model 3 is a power law: 4 to the power -1 is 4096. Models 0 and 7 do not attenuate.
    const Case cases[] = {
        {1, 0.5f, 1.0f, 1e30f, 1.0f, 16384}, {1, 2.0f, 1.0f, 1e30f, 1.0f, 8192}, {1, 4.0f, 1.0f, 2.0f, 1.0f, 8192},
        {2, 5.0f, 1.0f, 1.0f, 1.0f, 16384},  {2, 2.0f, 1.0f, 3.0f, 1.0f, 8192},  {2, 9.0f, 1.0f, 3.0f, 4.0f, 0},
        {3, 4.0f, 1.0f, 1e30f, 0.0f, 16384}, {3, 4.0f, 1.0f, 1e30f, 1.0f, 4096}, {0, 9.0f, 1.0f, 1e30f, 1.0f, 16384},
        {7, 9.0f, 1.0f, 1e30f, 1.0f, 16384},
        // Content with a negative roll-off makes the denominator tiny: saturated, not undefined.
        {1, 2.0f, 1.0f, 1e30f, -0.9999999f, std::numeric_limits<std::int32_t>::max()},
        {1, std::nanf(""), 1.0f, 1e30f, 1.0f, 16384},
    };
    for (const Case& c : cases) {
        Placement p;
        p.position[0] = c.r;
        p.ref = c.ref;
        p.maxDistance = c.max;
        p.rolloff = c.rolloff;
        EXPECT_EQ(tymp::gains::Distance(c.model, p.Source(), p.Listener()), c.gain)
            << "model " << c.model << " r " << c.r;
    }
}

TEST(SourceGains, ConePanAndDoppler)
{
    Placement p;
    p.position[2] = -5.0f;
    p.inner = 60.0f;
    p.outer = 90.0f;
    p.outerGain = 0.25f;
    EXPECT_EQ(tymp::gains::Cone(p.Source(), p.Listener()), 16384) << "zero direction";
    // The source sits at z = -5 and the listener at the origin, so +z points straight at the
    // listener.
    p.direction[2] = 1.0f;
    EXPECT_EQ(tymp::gains::Cone(p.Source(), p.Listener()), 16384) << "listener on the axis";
    // Now the listener is 180 degrees off the axis, outside the outer cone, and gets the outer
    // gain: 0.25 x 16384 = 4096.
    p.direction[2] = -1.0f;
    EXPECT_EQ(tymp::gains::Cone(p.Source(), p.Listener()), 4096) << "behind the cone";
    // An inner angle of 360 covers every direction, so the outer gain no longer applies although
    // the source still faces away.
    p.inner = 360.0f;
    EXPECT_EQ(tymp::gains::Cone(p.Source(), p.Listener()), 16384);

    std::int32_t left = -1;
    std::int32_t right = -1;
    Placement side;
    side.position[0] = 3.0f; // right of a listener looking down -z
    tymp::gains::Pan(side.Source(), side.Listener(), &left, &right);
    EXPECT_EQ(right, 16384);
    EXPECT_EQ(left, 0);
    // Panning depends on direction and not on distance, so one unit to the side in listener space
    // pans as hard as three in world space.
    side.relative = true;
    side.position[0] = 1.0f;
    tymp::gains::Pan(side.Source(), side.Listener(), &left, &right);
    EXPECT_EQ(right, 16384);
    EXPECT_EQ(left, 0);

    struct DopplerCase {
        float sourceSpeed; // toward the listener
        float factor;
    };
    // A source faster than sound gives 1.0 instead of a negative factor. Receding at 1e6 would
    // give about 0.0003 and is raised to 0.001; approaching at 340 would give about 104 and is cut
    // to 2.9.
    for (const DopplerCase& c : {DopplerCase{400.0f, 1.0f}, DopplerCase{0.0f, 1.0f}, DopplerCase{-1e6f, 0.001f},
                                 DopplerCase{340.0f, 2.9f}}) {
        Placement d;
        d.position[2] = -10.0f;
        d.velocity[2] = c.sourceSpeed;
        EXPECT_FLOAT_EQ(tymp::gains::Doppler(1.0f, 343.3f, d.Source(), d.Listener()), c.factor) << c.sourceSpeed;
    }
    Placement moderate;
    moderate.position[2] = -10.0f;
    moderate.velocity[2] = 100.0f;
    EXPECT_FLOAT_EQ(tymp::gains::Doppler(1.0f, 343.3f, moderate.Source(), moderate.Listener()),
                    1000.0f / (3433.0f - 1000.0f) + 1.0f);
    EXPECT_EQ(tymp::gains::Doppler(0.0f, 343.3f, moderate.Source(), moderate.Listener()), 1.0f);
}

// Random formats, queue sizes, gains, pitches and 3D values (NaN and infinities
// included) must neither crash nor trip the sanitizers.
TEST_F(MixerFixture, RandomSourcesAndValuesMixSafely)
{
    // A fixed seed lets a failing run be repeated with the same build.
    std::mt19937 rng(1234);
    const float specials[] = {std::nanf(""), INFINITY, -INFINITY, 0.0f, -1.0f, 1e30f, -1e30f, 1e-30f};
    auto value = [&]() -> float {
        // About one value in four is a special one; the others lie between -50 and 50.
        if (rng() % 4 == 0)
            return specials[rng() % 8];
        return std::uniform_real_distribution<float>(-50.0f, 50.0f)(rng);
    };
    SetIntParameter(2, 1);
    for (int round = 0; round < 12; ++round) {
        SetIntParameter(2, static_cast<std::int32_t>(rng() % 5));
        float listener[3] = {value(), value(), value()};
        m_driver.SetGlobalParameter(4, listener);
        m_driver.SetGlobalParameter(5, listener);
        float d = value();
        m_driver.SetGlobalParameter(0, &d);
        // Zero and negative rates are included, so the source must cope with a rate it cannot
        // divide by.
        const int rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000, 0, -5};
        Source* s = MakeSource(1 + static_cast<int>(rng() % 2), rates[rng() % 10], 16, 1 + static_cast<int>(rng() % 4));
        s->SetGain(value());
        s->SetPitch(value());
        for (int i = 0; i < 10; ++i) {
            // Three floats are passed whatever the index, because vector parameters such as the
            // position read all three.
            float v[3] = {value(), value(), value()};
            s->Set3DParameter(static_cast<int>(rng() % 10), v);
        }
        s->Play();
        for (int pass = 0; pass < 10; ++pass) {
            // The random exit also ends the loop when refused buffers, such as empty ones, never
            // fill the ring.
            while (s->NeedsData() && rng() % 3 != 0) {
                std::size_t samples = rng() % 900;
                std::vector<std::int16_t> pcm(samples);
                for (std::int16_t& x : pcm)
                    x = static_cast<std::int16_t>(rng());
                std::vector<std::int16_t>& kept = Pcm(std::move(pcm));
                // The size may be one byte more than the vector holds. That is harmless only
                // because QueueBuffer cuts sizes down to whole frames, and a size below one frame
                // is not queued at all.
                s->QueueBuffer(kept.data(), static_cast<int>(samples * 2 + rng() % 2));
            }
            if (rng() % 4 == 0)
                s->SetPitch(value());
            if (rng() % 5 == 0) {
                int buffers = 0;
                int bytes = 0;
                s->DropQueuedData(static_cast<int>(rng() % 3000), &buffers, &bytes);
                EXPECT_GE(bytes, 0);
            }
            s->UpdateTiming(value());
            m_driver.Render(1 + static_cast<int>(rng() % 700));
        }
    }
    m_driver.SetDefaultParameters();
}
