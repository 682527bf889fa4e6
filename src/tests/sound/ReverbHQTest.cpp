// The bus plug-in: the low-pass cutoff from its three controls, the filter in
// filter-only and reverb mode, and what it passes on to its reverb.

#include "sound/dsp/ReverbHQ.h"
#include "sound/dsp/ReverbHQC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using tymp::ReverbHQ;
using tymp::ReverbHQC;

// Interleaved stereo with a sine on the left and a cosine on the right, so mixed-up channels would
// show. step is the phase advance per frame in radians.
std::vector<int> Sine(int frames, double step, double level)
{
    std::vector<int> samples(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        samples[2 * i] = int(std::lround(std::sin(i * step) * level));
        samples[2 * i + 1] = int(std::lround(std::cos(i * step) * level));
    }
    return samples;
}

TEST(ReverbHQ, TheControlsChooseTheCutoff)
{
    // Hold is considered before the other two controls. A sweep counts from 0.5 upwards, and at
    // 0.5 and 1 it switches the filter on with values that leave the signal as it is, which is not
    // the same as off.
    const struct {
        const char* what;
        float amount, sweep;
        bool hold;
        bool on;
        std::int32_t k1, k2;
    } cases[] = {
        {"amount 1", 1.0f, 0.0f, false, true, 21, 15968},
        {"sweep 0.75", 0.0f, 0.75f, false, true, 288, 13312},
        {"sweep 1 is the identity", 0.0f, 1.0f, false, true, 16384, 0},
        {"sweep 0.5 is the identity", 0.0f, 0.5f, false, true, 16384, 0},
        {"hold", 0.0f, 0.0f, true, true, 32, 15867},
        {"hold wins over amount and sweep", 1.0f, 0.75f, true, true, 32, 15867},
        {"amount 0.75 is the hold cutoff", 0.75f, 0.0f, false, true, 32, 15867},
        {"everything off", 0.0f, 0.0f, false, false, 0, 0},
        {"sweep below 0.5 alone is off", 0.0f, 0.4f, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        std::int32_t k1 = 0, k2 = 0;
        EXPECT_EQ(ReverbHQ::SelectCutoff(c.amount, c.sweep, c.hold, 32000.0f, k1, k2), c.on) << c.what;
        // When the controls are off only the return value is checked, not the two outputs.
        if (c.on) {
            EXPECT_EQ(k1, c.k1) << c.what;
            EXPECT_EQ(k2, c.k2) << c.what;
        }
    }
}

TEST(ReverbHQ, AFilterOnlyPlugInWithItsControlsOffOrAtTheIdentityPassesTheInputThrough)
{
    ReverbHQ filter(ReverbHQ::kFilterOnly);
    ASSERT_TRUE(filter.Configure(32000, 2, 0));
    // Without a reverb there is no tail to run down, yet the plug-in asks to be kept alive even
    // when no input arrives.
    EXPECT_TRUE(filter.KeepAlive(false));
    std::vector<int> in = Sine(256, 0.3, 1e8), out(in.size(), 1);
    filter.Process(in.data(), out.data(), 256);
    EXPECT_EQ(out, in);
    // The output is the same in both halves of this test. Only IsPrimed tells a bypassed filter
    // from one that runs with identity values.
    EXPECT_FALSE(filter.IsPrimed());

    filter.SetLowPassSweep(1.0f);
    filter.Process(in.data(), out.data(), 256);
    EXPECT_EQ(out, in);
    EXPECT_TRUE(filter.IsPrimed());
}

TEST(ReverbHQ, TheLowPassMufflesAndStartsAgainWithoutAJumpAfterBeingOff)
{
    ReverbHQ filter(ReverbHQ::kFilterOnly);
    ASSERT_TRUE(filter.Configure(32000, 2, 0));
    filter.SetLowPassAmount(1.0f);
    // A high tone (4 kHz) loses most of its level through the 800 Hz cutoff.
    std::vector<int> in = Sine(3200, 2 * M_PI * 4000 / 32000, 1e8), out(in.size());
    filter.Process(in.data(), out.data(), 3200);
    double inLevel = 0, outLevel = 0;
    // Index 3200 of 6400 interleaved samples is frame 1600, so the first half, where the filter is
    // still settling, is left out.
    for (std::size_t i = 3200; i < in.size(); ++i) {
        inLevel += std::abs(double(in[i]));
        outLevel += std::abs(double(out[i]));
    }
    EXPECT_LT(outLevel, inLevel * 0.2);

    filter.SetLowPassAmount(0.0f);
    // A block has to be processed with the controls off, since that is what clears the primed
    // state.
    filter.Process(in.data(), out.data(), 16);
    EXPECT_FALSE(filter.IsPrimed());
    filter.SetLowPassHold(true);
    std::vector<int> loud(64, 500000000), after(64);
    filter.Process(loud.data(), after.data(), 32);
    // Having been off, the filter takes its history from the first new sample, so a constant input
    // comes out unchanged at once. Leftover history would make it climb from the old level, which
    // is heard as a jump.
    EXPECT_EQ(after[0], 500000000) << "the filter starts from the current input";
}

TEST(ReverbHQ, ReverbModeRunsItsReverbAndThenFiltersItsOutput)
{
    ReverbHQ bus(ReverbHQ::kReverb);
    ReverbHQC reverb;
    ReverbHQ filter(ReverbHQ::kFilterOnly);
    ASSERT_NE(bus.GetReverb(), nullptr);
    ASSERT_TRUE(bus.Configure(32000, 2, 0));
    ASSERT_TRUE(reverb.Configure(32000, 2, 0));
    ASSERT_TRUE(filter.Configure(32000, 2, 0));
    bus.SetLowPassAmount(0.6f);
    filter.SetLowPassAmount(0.6f);
    std::vector<int> in = Sine(1024, 0.07, 3e7), out(in.size()), wet(in.size()), expected(in.size());
    // The same chain is built by hand from a separate reverb and filter. Blocks alternate between
    // 256 and 512 frames and state carries over, so the three objects must be given the same sizes
    // in the same order.
    for (int block = 0; block < 4; ++block) {
        bus.Process(in.data(), out.data(), 256 * (block % 2 + 1));
        reverb.Process(in.data(), wet.data(), 256 * (block % 2 + 1));
        filter.Process(wet.data(), expected.data(), 256 * (block % 2 + 1));
        EXPECT_EQ(out, expected) << block;
    }
    EXPECT_EQ(bus.KeepAlive(false), reverb.KeepAlive(false));
    EXPECT_TRUE(bus.KeepAlive(true));
}

TEST(ReverbHQ, OnlyReverbModeForwardsThePresetCalls)
{
    ReverbHQ filter(ReverbHQ::kFilterOnly);
    EXPECT_EQ(filter.GetReverb(), nullptr);
    EXPECT_FALSE(filter.LoadPresets("missing.fxb"));
    EXPECT_FALSE(filter.SetPreset("small", 1.0f));
    EXPECT_FALSE(filter.Configure(32000, 1, 0));
    ReverbHQ bus(ReverbHQ::kReverb);
    // A return of false does not mean nothing happened: the reverb still receives the default
    // preset as its target, which the density check at the end confirms.
    EXPECT_FALSE(bus.SetPreset("small", 0.0f)) << "an empty bank ramps to the default";
    // The mono format is refused in reverb mode just as in filter-only mode.
    EXPECT_FALSE(bus.Configure(32000, 1, 0));
    EXPECT_EQ(bus.GetReverb()->GetRamp(ReverbHQC::kDensity).target, 1.0f);
}

} // namespace
