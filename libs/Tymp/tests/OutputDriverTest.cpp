/*
 * Checks the audio output path from queued samples to captured device frames, and the maths behind
 * 3D positioning. The playback tests queue known samples on a source, play it, render blocks and
 * compare the capture with values worked out by hand or by an integer model in the test. Tests
 * that build their own driver also tear down the shared MiniBusManager, while the fixture tests
 * work on the m_driver they inherit. The filter and direction functions are called directly,
 * without a driver. The last tests then combine both halves by rendering a positioned source and
 * checking delay and level for each ear.
 */
#include "MixerTestSupport.h"

#include "TympTestSupport.h"
#include "tymp_biquad.h"

#include "brum/Console.h"
#include "tymp_driver_sdl.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {
// A stereo mix of L = 10 n, R = -10 n at 32000 Hz from one source.
void QueueMixRamp(MixerFixture::Source* s, std::deque<std::vector<std::int16_t>>& keep, int frames)
{
    // The ramp must stay within 16 bits: 3000 frames peak at 29990, and beyond 3277 frames 10 n no
    // longer fits.
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames) * 2);
    for (int n = 0; n < frames; ++n) {
        pcm[2 * static_cast<std::size_t>(n)] = static_cast<std::int16_t>(10 * n);
        pcm[2 * static_cast<std::size_t>(n) + 1] = static_cast<std::int16_t>(-10 * n);
    }
    // QueueBuffer gets a bare pointer, so the caller's deque owns the samples beyond this call;
    // push_back on a deque does not move the earlier elements. The size is in bytes, 4 per stereo
    // frame.
    keep.push_back(std::move(pcm));
    s->QueueBuffer(keep.back().data(), frames * 4);
}

}

// The mix at 32000 Hz reaches other device rates by linear interpolation between
// the previous and the current mix frame, carried across blocks of any size.
TEST(OutputDriver, ResamplesTheMixToTheDeviceRate)
{
    struct Case {
        int rate;
        std::int64_t step;
    };
    // The step is the mix frames per device frame in 14-bit fixed point, truncated: 32000 / 48000
    // x 16384 = 10922.67 gives 10922. At 32000 Hz it is exactly 16384, one whole frame.
    for (const Case& c : {Case{48000, 10922}, Case{44100, 11888}, Case{32000, 16384}}) {
        tymp::DriverRecording driver(320, c.rate);
        ASSERT_TRUE(driver.Init(0));
        EXPECT_EQ(driver.IsResampling(), c.rate != 32000);
        auto* s = static_cast<tymp::DriverCallbackSourceInterface*>(driver.CreateDriverSource());
        TrackParams track{2, 32000, 16, 0};
        tymp::DriverSourceParam param;
        s->Init(&track, &param);
        std::deque<std::vector<std::int16_t>> keep;
        QueueMixRamp(s, keep, 3000);
        s->Play();
        // The blocks add up to the 510 frames compared below. Their uneven sizes make a position
        // or previous frame lost between two calls show up as a jump in the ramp.
        for (int block : {100, 77, 333})
            driver.Render(block);
        const std::vector<std::int16_t>& out = driver.Capture();
        for (int k = 0; k < 510; ++k) {
            std::int64_t position = k * c.step;
            std::int64_t i = position >> 14;
            std::int64_t f = position & 0x3FFF;
            std::int64_t left = 0;
            std::int64_t right = 0;
            if (c.rate == 32000) {
                left = 10 * k;
                right = -10 * k;
            } else if (i > 0) {
                // Resampled output runs from mix frame i - 1 to i, one frame late. At 48000 Hz, k
                // = 3 gives position 32766, so i = 1 and f = 16382: left is 163820 >> 14 = 9, but
                // right is -10, because shifting a negative number rounds down. The two channels
                // are therefore not mirror images.
                left = 10 * (i - 1) + ((f * 10) >> 14);
                right = -10 * (i - 1) + ((f * -10) >> 14);
            }
            ASSERT_EQ(out[2 * static_cast<std::size_t>(k)], left) << c.rate << " frame " << k;
            ASSERT_EQ(out[2 * static_cast<std::size_t>(k) + 1], right) << c.rate << " frame " << k;
        }
        driver.DestroyDriverSource(s);
        tymp::MiniBusManager::DestroyInstance();
    }
}

TEST(OutputDriver, FailedResamplingBufferGivesSilentBlocks)
{
    // The rate has to differ from 32000 Hz, since otherwise the driver does not resample.
    tymp::DriverRecording driver(320, 48000);
    ASSERT_TRUE(driver.Init(0));
    // The nonzero filler shows that the zeros checked at the end were written by FillBuffer. 64
    // samples hold the 32 stereo frames requested.
    std::vector<short> out(64, 123);
    {
        // The inner scope ends the allocator's life before the second FillBuffer call, which thus
        // runs without it.
        CountingAllocator refuse("FillBuffer");
        driver.FillBuffer(out.data(), 32);
        EXPECT_EQ(refuse.RequestsTagged("FillBuffer").size(), 1u);
    }
    driver.FillBuffer(out.data(), 32);
    for (short v : out)
        ASSERT_EQ(v, 0);
    tymp::MiniBusManager::DestroyInstance();
}

// A machine without a sound device hears of it once, on the console, however
// often an engine asks for a driver; the null driver plays instead.
TEST(OutputDriver, NoDeviceIsToldOnceOnTheConsole)
{
    const char* audio = std::getenv("ARKWARDEN_AUDIO");
    // The value is copied because changing the environment may invalidate the pointer from getenv.
    // Afterwards the pointer serves only to tell whether the variable was set.
    const std::string savedAudio = audio ? audio : "";
    unsetenv("ARKWARDEN_AUDIO");
    // A driver name that SDL does not know makes opening its audio fail even on a machine with a
    // sound device.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const bool console = brum::SetOutputDebugString(true);
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
        tymp::DriverInterface* driver = tymp::CreateDriver();
        EXPECT_NE(driver, nullptr);
        tymp::DestroyDriver(driver);
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    brum::SetOutputDebugString(console);
    unsetenv("SDL_AUDIODRIVER");
    if (audio)
        setenv("ARKWARDEN_AUDIO", savedAudio.c_str(), 1);
    std::size_t told = 0;
    for (std::size_t at = out.find("no output device, sound is off"); at != std::string::npos;
         at = out.find("no output device, sound is off", at + 1))
        ++told;
    // Zero passes as well, since a message given once per process may already have appeared before
    // the capture began.
    EXPECT_LE(told, 1u) << out;
}

TEST_F(MixerFixture, ResumeFadesTheNextBlockInFromSilence)
{
    Source* s = MakeSource(2, 32000);
    Queue(s, Constant(2 * 64, 1000));
    s->Play();
    m_driver.Render(4);
    m_driver.Suspend();
    m_driver.Resume();
    m_driver.Render(4);
    m_driver.Render(4);
    // Frame k of the 4-frame block after Resume has gain k / 4, so it starts at 0 and reaches 750;
    // the block after that is back at 1000. Suspend and Resume add no frames of their own to the
    // capture.
    const std::vector<std::int16_t> expected = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000,
                                                0,    0,    250,  250,  500,  500,  750,  750,
                                                1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    EXPECT_EQ(m_driver.Capture(), expected);
    m_driver.Shutdown();
    // Resume does not revive a driver that was shut down, so no source can be created from it.
    m_driver.Resume();
    EXPECT_EQ(m_driver.CreateDriverSource(), nullptr) << "inactive driver";
}

TEST(Simulation3D, CoefficientsFollowTheCookbook)
{
    // Reference formulas in double precision. The feedback terms c[3] and c[4] carry the opposite
    // sign to the usual a1 and a2, so a filter using them adds its past outputs instead of
    // subtracting them.
    auto peaking = [](double f0, double gainDb, double octaves, double fs, double* c) {
        double a = std::pow(10.0, gainDb / 40.0);
        double w0 = 2.0 * M_PI * f0 / fs;
        double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
        double a0 = 1.0 + alpha / a;
        c[0] = (1.0 + alpha * a) / a0;
        c[1] = -2.0 * std::cos(w0) / a0;
        c[2] = (1.0 - alpha * a) / a0;
        c[3] = 2.0 * std::cos(w0) / a0;
        c[4] = -(1.0 - alpha / a) / a0;
    };
    auto bandPass = [](double f0, double octaves, double fs, double* c) {
        double w0 = 2.0 * M_PI * f0 / fs;
        double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
        double a0 = 1.0 + alpha;
        c[0] = alpha / a0;
        c[1] = 0.0;
        c[2] = -alpha / a0;
        c[3] = 2.0 * std::cos(w0) / a0;
        c[4] = -(1.0 - alpha) / a0;
    };
    struct Case {
        bool peak;
        float f0;
        float gain;
        float octaves;
    };
    const Case cases[] = {{true, 8280.0f - 0.087f * 3200.0f, -40.0f, 0.025f}, {true, 2000.0f, -6.0f, 1.0f},
                          {false, 1500.0f, 0.0f, 12.0f},                       {false, 1500.0f, 0.0f, 3.0f}};
    for (const Case& c : cases) {
        tymp::Biquad filter;
        double expected[5];
        if (c.peak) {
            tymp::ComputePeakingCoefficients(filter, c.f0, c.gain, c.octaves, 32000.0f);
            peaking(c.f0, c.gain, c.octaves, 32000.0, expected);
        } else {
            // The band-pass function takes the octaves before the centre frequency, the reverse of
            // the peaking one. Both are floats, so swapping them would still compile.
            tymp::ComputeBandPassCoefficients(filter, c.octaves, c.f0, 32000.0f);
            bandPass(c.f0, c.octaves, 32000.0, expected);
        }
        const float got[5] = {filter.b0, filter.b1, filter.b2, filter.a1, filter.a2};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-6) << c.f0 << " coefficient " << i;
    }
    // A boost, or a centre at 0.48 x the rate or above, is transparent.
    for (auto set : {+[](tymp::Biquad& f) { tymp::ComputePeakingCoefficients(f, 1000.0f, 3.0f, 1.0f, 32000.0f); },
                     +[](tymp::Biquad& f) { tymp::ComputePeakingCoefficients(f, 15360.0f, -3.0f, 1.0f, 32000.0f); },
                     +[](tymp::Biquad& f) { tymp::ComputeBandPassCoefficients(f, 3.0f, 15360.0f, 32000.0f); }}) {
        // The seeds 7 and 3 prove that the transparent case overwrites old coefficients rather
        // than returning early. The unary plus turns each lambda into a plain function pointer,
        // giving the list a single type. The limit is 0.48 x 32000 = 15360.
        tymp::Biquad filter;
        filter.b0 = 7.0f;
        filter.a2 = 3.0f;
        set(filter);
        EXPECT_EQ(filter.b0, 1.0f);
        EXPECT_EQ(filter.b1, 0.0f);
        EXPECT_EQ(filter.b2, 0.0f);
        EXPECT_EQ(filter.a1, 0.0f);
        EXPECT_EQ(filter.a2, 0.0f);
    }
}

TEST(Simulation3D, DirectionInTheListenerFrame)
{
    // Elements 6 to 8 are "at" and 9 to 11 are "up". Looking along -z with +y up puts +x on the
    // right, so a source at z = -4 comes out as z = 1: the result is a unit vector whose z points
    // forward.
    float listener[12] = {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 1, 0};
    float x = 9.0f;
    float y = 9.0f;
    float z = 9.0f;
    const float ahead[3] = {0.0f, 0.0f, -4.0f};
    tymp::ComputeListenerDirection(ahead, false, listener, &x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 1.0f);
    const float right[3] = {3.0f, 0.0f, 0.0f};
    tymp::ComputeListenerDirection(right, false, listener, &x, &y, &z);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 0.0f);
    // Degenerate: "up" along "at", or the source on the listener.
    float parallel[12] = {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, -2};
    tymp::ComputeListenerDirection(right, false, parallel, &x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    tymp::ComputeListenerDirection(origin, false, listener, &x, &y, &z);
    EXPECT_EQ(z, 0.0f);
    // The curve saturates at 1 and -1. For 0.2 the expected value is 1.5 u - 0.5 u^3 with u = 0.5,
    // which is 0.6875.
    EXPECT_EQ(tymp::ShapeCurve(0.8f), 1.0f);
    EXPECT_EQ(tymp::ShapeCurve(-0.5f), -1.0f);
    EXPECT_FLOAT_EQ(tymp::ShapeCurve(0.2f), 1.5f * 0.5f - 0.5f * 0.125f);
}

class Simulation3DFixture : public MixerFixture {
protected:
    void SetUp() override
    {
        MixerFixture::SetUp();
        SetIntParameter(3, 1);
        SetIntParameter(2, 0); // no distance attenuation
    }

    // A mono impulse of 16384 at frame 0 from a source at position; answers the
    // first frame at which each ear is not silent.
    void ImpulseDelays(const float* position, int* left, int* right)
    {
        Source* s = MakeSource(1, 32000);
        s->Set3DParameter(7, position);
        std::vector<std::int16_t> impulse(640, 0);
        impulse[0] = 16384;
        Queue(s, impulse);
        s->Play();
        // Clearing first makes frame 0 of the capture the first frame of this impulse. An ear that
        // stays silent for all 320 frames answers -1.
        m_driver.ClearCapture();
        m_driver.Render(320);
        *left = *right = -1;
        const std::vector<std::int16_t>& out = m_driver.Capture();
        for (int k = 0; k < 320; ++k) {
            if (*left < 0 && out[2 * k] != 0)
                *left = k;
            if (*right < 0 && out[2 * k + 1] != 0)
                *right = k;
        }
        // Stopping the source keeps it from sounding in the next measurement on the same driver.
        s->Stop();
    }
};

TEST_F(Simulation3DFixture, InterauralDelayFollowsTheSide)
{
    struct Case {
        float position[3];
        float frontDelayMs; // tweak 2
        int left;
        int right;
    };
    // The ear away from the source is the delayed one. At 32 samples per millisecond, 0.555 ms is
    // 17.76, rounded to 18, and 10 ms would be 320 before the clamp. Moving just behind the
    // listener changes 18 to 11 at once, although frontDelayMs is the same.
    const Case cases[] = {
        {{0.0f, 0.0f, -5.0f}, 0.555f, 0, 0},     // ahead: no delay
        {{5.0f, 0.0f, 0.0f}, 0.555f, 18, 0},     // right, in front (z = 0)
        {{5.0f, 0.0f, 0.001f}, 0.555f, 11, 0},   // right, just behind
        {{-5.0f, 0.0f, 0.0f}, 0.555f, 0, 18},    // left
        {{5.0f, 0.0f, 0.0f}, 10.0f, 120, 0},     // clamped to 120 samples
    };
    for (const Case& c : cases) {
        m_driver.SetGlobalParameter(9, &c.frontDelayMs);
        int left = 0;
        int right = 0;
        ImpulseDelays(c.position, &left, &right);
        EXPECT_EQ(left, c.left) << c.position[0] << "," << c.position[2];
        EXPECT_EQ(right, c.right) << c.position[0] << "," << c.position[2];
    }
    m_driver.SetDefaultParameters();
}

TEST_F(Simulation3DFixture, TransparentFiltersPassTheDelayedInputTimesTheEarLevel)
{
    // A boost makes the peaking filters and a centre above 0.48 x rate makes the
    // band-pass filters transparent: each ear is its level times the input.
    const float boost = -40.0f;
    const float centre = 16000.0f;
    m_driver.SetGlobalParameter(10, &boost);
    m_driver.SetGlobalParameter(23, &centre);
    Source* s = MakeSource(1, 32000);
    const float ahead[3] = {0.0f, 0.0f, -5.0f};
    s->Set3DParameter(7, ahead);
    Queue(s, Constant(150, 1000));
    s->Play();
    m_driver.Render(320);
    // sqrt(0.5) x 16384 = 11585 per ear; 150 frames give A - 1 = 149 frames, the
    // fade-out starting at 53 right after the (empty) ramp: no hold segment.
    const std::vector<std::int16_t>& out = m_driver.Capture();
    std::int32_t gain = 11585;
    // Integer division makes the step -120, so the fade does not end exactly at zero: frame 53 has
    // gain 11465 and gives 699, and frame 148 has gain 65 and gives 3. Silence starts at frame
    // 149.
    const std::int32_t step = -(11585 / 96);
    for (int k = 0; k < 320; ++k) {
        std::int32_t expected = 0;
        if (k < 149) {
            if (k >= 149 - 96)
                gain += step;
            // 250 >> 12 equals 1000 >> 14 in scale, so the first frame is 11585 x 250 / 4096 =
            // 707.
            expected = (gain * 250) >> 12;
        }
        ASSERT_EQ(out[2 * k], expected) << "frame " << k;
        ASSERT_EQ(out[2 * k + 1], expected) << "frame " << k;
    }
    EXPECT_EQ(out[0], 707);
    m_driver.SetDefaultParameters();
}
