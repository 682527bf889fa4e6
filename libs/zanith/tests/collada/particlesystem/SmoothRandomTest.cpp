// The particle code's random numbers: the minimal-standard step, seeding, the
// engine's 15-bit draw and the smooth-noise series.

#include "zanith/collada/particlesystem/CSmoothRandomGenerator.h"
#include "zanith/collada/particlesystem/minstdNext.h"
#include "zanith/os/rand15.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace zanith;
using namespace zanith::collada::ps;

TEST(ParticleRandomTest, MinimalStandardStepMatchesTheReferenceGeneratorAndStaysInItsRange)
{
    for (const std::int32_t seed : {1, 123456789, 2147483646}) {
        std::minstd_rand reference(static_cast<std::uint32_t>(seed));
        std::int32_t state = seed;
        for (int i = 0; i < 10000; ++i) {
            const float u = minstdNext(state);
            ASSERT_EQ(static_cast<std::uint32_t>(state), reference()) << "seed " << seed << " step " << i;
            ASSERT_GT(u, 0.f);
            ASSERT_LE(u, 1.f);
            ASSERT_EQ(u, static_cast<float>(static_cast<double>(state) / 2147483647.0));
        }
    }
    // The largest states round to exactly 1.
    // (1899818559 is the inverse of 48271 modulo 2^31 - 1.)
    const std::int32_t top = 2147483646;
    std::int32_t state = static_cast<std::int32_t>((static_cast<std::int64_t>(top) * 1899818559LL) % 2147483647LL);
    EXPECT_EQ(minstdNext(state), 1.f);
    EXPECT_EQ(state, top);
}

TEST(ParticleRandomTest, SeedsThatWouldFreezeTheGeneratorAreMapped)
{
    struct
    {
        std::int32_t seed, state;
    } cases[] = {{0, 1}, {2147483647, 1}, {-2147483647, 1}, {5, 5}, {-5, -5}, {123456789, 123456789}};
    for (const auto& c : cases) {
        std::int32_t state = toRandomState(c.seed);
        EXPECT_EQ(state, c.state) << c.seed;
        minstdNext(state);
        EXPECT_NE(state, 0) << c.seed;
        EXPECT_GT(state, 0) << c.seed;
    }
}

TEST(ParticleRandomTest, EngineDrawFollowsTheFifteenBitSequence)
{
    os::srand15(1);
    std::uint32_t next = 1;
    for (int i = 0; i < 100; ++i) {
        next = next * 1103515245u + 12345u;
        ASSERT_EQ(os::rand15(), static_cast<std::int32_t>((next / 65536u) % 32768u));
    }
    os::srand15(1);
}

TEST(SmoothRandomGeneratorTest, SeriesIsNormalisedCatmullRomThroughControlValues)
{
    CSmoothRandomGenerator generator;
    const std::vector<float>& series = CSmoothRandomGenerator::Series;
    ASSERT_EQ(series.size(), 2000u);
    const auto range = std::minmax_element(series.begin(), series.end());
    EXPECT_EQ(*range.first, 0.f);
    EXPECT_EQ(*range.second, 1.f);

    std::int32_t state = 123456789;
    float control[200];
    for (float& c : control)
        c = minstdNext(state);
    // Every tenth sample is its control value under one affine rescaling (by the
    // samples' own range, which the curve's overshoot makes wider than the controls').
    const int top = static_cast<int>(std::max_element(control, control + 200) - control);
    const float slope = (series[10 * top] - series[0]) / (control[top] - control[0]);
    ASSERT_GT(slope, 0.f);
    for (int i = 0; i < 200; ++i)
        ASSERT_NEAR(series[10 * i], series[0] + (control[i] - control[0]) * slope, 1e-5f) << i;
}

TEST(SmoothRandomGeneratorTest, ChannelsReadTheSeriesAtTheirOffsets)
{
    CSmoothRandomGenerator generator;
    const std::vector<float>& series = CSmoothRandomGenerator::Series;

    EXPECT_EQ(generator.setChannelOffset(3, 4001), 2u);
    ASSERT_EQ(generator.getChannelOffsets().size(), 4u);
    EXPECT_EQ(generator.getChannelOffsets()[3], 1.f);
    EXPECT_EQ(generator.getChannelOffsets()[0], 0.f);

    for (const float time : {0.f, 1.5f, -3.f, 1.0e30f})
        EXPECT_EQ(generator.get(7, 0.f, time), series[0]) << time;
    // Offset 1 at frequency 1: time 0.5 is halfway between samples 1 and 2.
    EXPECT_FLOAT_EQ(generator.get(3, 1.f, 0.5f), series[1] + (series[2] - series[1]) * 0.5f);
    // Negative positions wrap to the end of the series; so does the last sample.
    EXPECT_EQ(generator.get(0, 1.f, -1.f), series[1999]);
    EXPECT_FLOAT_EQ(generator.get(0, 1.f, 1999.25f), series[1999] + (series[0] - series[1999]) * 0.25f);
    // A channel without an offset reads as offset 0.
    EXPECT_EQ(generator.get(100, 1.f, 2.f), series[2]);

    EXPECT_EQ(generator.getCentered(3, 2.f, 0.7f, 0.f), 0.f);
    const float g = generator.get(3, 2.f, 0.7f);
    EXPECT_FLOAT_EQ(generator.getCentered(3, 2.f, 0.7f, 3.f), g * 6.f - 3.f);
    EXPECT_FLOAT_EQ(generator.getRange(3, 2.f, 0.7f, 2.f, 4.f), 2.f + g * 2.f);

    const float frequencies[3] = {1.f, 2.f, 3.f};
    float v[3];
    generator.getVector(2, frequencies, 0.25f, v);
    for (std::uint16_t c = 0; c < 3; ++c)
        EXPECT_EQ(v[c], generator.get(static_cast<std::uint16_t>(2 + c), frequencies[c], 0.25f));
}
