/*
 * Pins the default values of the plain parameter records, the base behaviour of a custom DSP and
 * the steadiness of the clock. One helper holds the checks on emitter defaults that two
 * constructors share, so the test compares only gain, pitch, group and priority for itself. The
 * DSP test goes through a subclass that overrides nothing but the processing call, so what it
 * observes comes from the base class. The clock test reads the time in a tight loop and compares
 * neighbouring readings.
 */
#include "tymp_custom_dsp.h"
#include "tymp_records.h"
#include "tymp_utils.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Leaves out the four fields that the four-argument constructor sets, so it holds for both ways of
// building the record. A changed default has to be changed here once.
void ExpectDefaultsBesideGainPitchGroupPriority(const EmitterParams& p)
{
    EXPECT_EQ(p.minGainModulation, 1.0f);
    EXPECT_EQ(p.maxGainModulation, 1.0f);
    EXPECT_EQ(p.gainModulation, 0);
    EXPECT_EQ(p.minPitchModulation, 0.0f);
    EXPECT_EQ(p.maxPitchModulation, 0.0f);
    EXPECT_EQ(p.pitchModulation, 0);
    EXPECT_EQ(p.loop, 0);
    EXPECT_EQ(p.priorityBank, 0);
    EXPECT_EQ(p.positional, 1);
    EXPECT_EQ(p.params3D.relative, 0);
    EXPECT_EQ(p.params3D.maxDistance, 3.4028235e38f);
    // Together with the line before, this ties the written literal to FLT_MAX, so neither can
    // drift from the other.
    EXPECT_EQ(p.params3D.maxDistance, FLT_MAX);
    EXPECT_EQ(p.params3D.referenceDistance, 1.0f);
    EXPECT_EQ(p.params3D.rolloffFactor, 1.0f);
    EXPECT_EQ(p.params3D.innerConeAngle, 360.0f);
    EXPECT_EQ(p.params3D.outerConeAngle, 360.0f);
    EXPECT_EQ(p.params3D.outerConeGain, 0.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.position[i], 0.0f);
        EXPECT_EQ(p.velocity[i], 0.0f);
        EXPECT_EQ(p.direction[i], 0.0f);
    }
    EXPECT_EQ(p.busName, nullptr);
    EXPECT_EQ(p.killOnResume, 1);
    EXPECT_EQ(p.fadeOnPlay, 0.0f);
    EXPECT_EQ(p.fadeOnStop, 0.05f);
    EXPECT_EQ(p.soundIndex, -1);
    EXPECT_EQ(p.userInfo, nullptr);
    EXPECT_EQ(p.callback, nullptr);
    EXPECT_EQ(p.callbackData, nullptr);
    EXPECT_EQ(p.customParamCount, 0u);
    EXPECT_EQ(p.customParams, nullptr);
    EXPECT_EQ(p.driverSourceParam.bufferCount, 3);
    EXPECT_EQ(p.driverSourceParam.bufferDurationMs, 100);
}

TEST(TympRecords, EmitterParamsDefaultsAndTheFourArgumentConstructor)
{
    EmitterParams defaults;
    EXPECT_EQ(defaults.gain, 1.0f);
    EXPECT_EQ(defaults.pitch, 1.0f);
    EXPECT_EQ(defaults.group, -1);
    EXPECT_EQ(defaults.priority, 0);
    ExpectDefaultsBesideGainPitchGroupPriority(defaults);

    EmitterParams given(0.5f, 2.0f, 3, 7);
    EXPECT_EQ(given.gain, 0.5f);
    EXPECT_EQ(given.pitch, 2.0f);
    EXPECT_EQ(given.group, 3);
    EXPECT_EQ(given.priority, 7);
    ExpectDefaultsBesideGainPitchGroupPriority(given);
}

TEST(TympRecords, DataSourceInfoConstructors)
{
    DataSourceInfo d;
    EXPECT_EQ(d.streamType, -1);
    EXPECT_EQ(d.streamParams, nullptr);
    EXPECT_EQ(d.decoderType, -1);
    EXPECT_EQ(d.decoderParams, nullptr);
    EXPECT_EQ(d.loadingFlags, 0u);
    EXPECT_EQ(d.soundIndex, -1);
    EXPECT_EQ(d.group, 0);
    EXPECT_EQ(d.customParamCount, 0u);
    EXPECT_EQ(d.customParams, nullptr);

    // A writable array, whose address is compared below: the record must keep the pointer itself
    // and not a copy of the text.
    char name[] = "a.wav";
    int decoderParams = 0;
    DataSourceInfo f(1, name, 1, &decoderParams, 2);
    EXPECT_EQ(f.streamType, 1);
    EXPECT_EQ(f.streamParams, name);
    EXPECT_EQ(f.decoderType, 1);
    EXPECT_EQ(f.decoderParams, &decoderParams);
    EXPECT_EQ(f.loadingFlags, 2u);
    EXPECT_EQ(f.soundIndex, -1);
    EXPECT_EQ(f.group, 0);
    EXPECT_EQ(f.customParamCount, 0u);
    EXPECT_EQ(f.customParams, nullptr);
}

class PassThroughDSP : public tymp::CustomDSP {
public:
    void Process(int*, int*, int) override {}
};

TEST(TympRecords, CustomDSPBaseAcceptsStereoFormatZeroOnly)
{
    PassThroughDSP dsp;
    // Before the first Configure the rate reads -1.
    EXPECT_EQ(dsp.GetSampleRate(), -1.0f);

    struct Case {
        float rate;
        int channels;
        int format;
        bool accepted;
    };
    const Case cases[] = {{32000.0f, 2, 0, true}, {44100.0f, 1, 0, false}, {48000.0f, 2, 1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(dsp.Configure(c.rate, c.channels, c.format), c.accepted) << c.channels << " " << c.format;
        // The rate is stored even when the format is refused: after 44100 with one channel,
        // Configure answers false but the rate reads 44100.
        EXPECT_EQ(dsp.GetSampleRate(), c.rate);
    }
    dsp.OnDetach();
    EXPECT_TRUE(dsp.KeepAlive(false));
    EXPECT_TRUE(dsp.KeepAlive(true));
}

TEST(TympClock, NeverGoesBackwards)
{
    double previous = tymp::GetTime();
    EXPECT_GT(previous, 0.0);
    for (int i = 0; i < 10000; ++i) {
        double now = tymp::GetTime();
        // Equal readings are allowed, because two calls may fall within one clock tick.
        ASSERT_GE(now, previous);
        previous = now;
    }
}

}
