// The fixed-point reverb: its delay memory per rate, the coefficients of a
// preset (exact for the default preset, beside a double-precision reference for
// the game's presets), the parameter ramps, the tail timer and the ring buffers.

#include "sound/dsp/ReverbHQC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/ReverbBankWriter.h"

namespace {

using tymp::ReverbHQC;
using tymp::ReverbPreset;

// The game's presets as the bank reads them from its file.
std::vector<ReverbPreset> GamePresets()
{
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("arkwarden-reverb-presets-" + std::to_string(::getpid()) + ".fxb"))
                                 .string();
    EXPECT_TRUE(gametest::WriteBankFile(path, gametest::FxbBankBytes(gametest::GameReverbPrograms())));
    tymp::ReverbPresetBank bank;
    EXPECT_TRUE(bank.loadBank(path.c_str()));
    // The file can go at once, because the presets below come from the loaded bank and not from
    // disk.
    std::filesystem::remove(path);
    // The checks above do not end the function, so a refused bank gives an empty vector here; the
    // caller's size assertion catches that.
    std::vector<ReverbPreset> presets(std::size_t(bank.GetCount()));
    for (std::int32_t i = 0; i < bank.GetCount(); ++i)
        bank.GetByIndex(i, presets[std::size_t(i)]);
    return presets;
}

// The coefficients worked out in double precision, to check the single-precision
// code within a few units.
ReverbHQC::Coefficients Reference(const ReverbPreset& p, double r)
{
    const double pi2 = 2.0 * M_PI;
    // The floor of 0.1 s keeps the divisions by decay below finite for a decay time of 0.
    const double decay = std::max(double(p.decayTime), 0.1);
    const double cw = std::cos(pi2 * p.hfReference / r);
    // Feedback of a one-pole low-pass whose squared gain at hfReference is g: the smaller root of
    // (1 - g)a² - 2(1 - g·cw)a + (1 - g) = 0. It divides by 1 - g, so both uses below first check
    // that their argument is under 0.9999.
    auto lowPass = [cw](double g) {
        return (1 - g * cw - std::sqrt(2 * g * (1 - cw) + (cw * cw - 1) * g * g)) / (1 - g);
    };
    ReverbHQC::Coefficients c;
    const double g = std::max(double(p.gainHF), 0.0001);
    // 16384 stands for 1.0 here. A gain that is practically 1 gives 0, which means no filtering.
    c.inputCoeff = g < 0.9999 ? std::int32_t(lowPass(g) * 16384) : 0;
    c.reflectionsTap = std::uint32_t(p.reflectionsDelay * r);
    const double d = (p.density * 4.0 + 1) * 0.000659375;
    double t = double(p.reflectionsDelay) + p.lateReverbDelay;
    // The steps add up, so the taps lie at 0, 1, 4 and 11 times d after the start of the late
    // reverb.
    const double steps[4] = {0, d, 3 * d, 7 * d};
    for (int i = 0; i < 4; ++i) {
        t += steps[i];
        c.lateTap[i] = std::uint32_t(t * r);
    }
    c.earlyGain = std::int32_t(double(p.gain) * p.reflectionsGain * 4096);
    const double early[4] = {0.0015, 0.0045, 0.0135, 0.0405};
    // 9.9657 is 3·log2(10), so this is 10^(-3·early / lateReverbDelay), a fall of 60 dB over the
    // late delay. For the default, 0.0015 / 0.011 gives 0.3899, or 6387.
    for (int i = 0; i < 4; ++i)
        c.earlyCoeff[i] = std::int32_t(std::pow(2.0, -9.9657 * early[i] / p.lateReverbDelay) * 16384);
    const double cube = double(p.diffusion) * p.diffusion * p.diffusion;
    // For a diffusion from 0 to 1, x runs from 1 down to 0.5, so the division by x further down
    // never meets zero.
    const double x = 1 - 0.5 * cube;
    const std::int64_t bigX = std::int64_t(x * 16384);
    // The shifts truncate after each product, so the order matters. Default preset: 1748 * 15482
    // >> 14 = 1651, then 1651 * 8192 >> 14 = 825.
    c.lateGain = std::int32_t(
        ((std::int64_t(p.gain * 4096.0) * std::int64_t(p.lateReverbGain * 16384.0) >> 14) * bigX) >> 14);
    const double a0 = std::pow(10.0, -0.62362498);
    const double a = std::pow(10.0, -3 * (p.density * 0.1663 + 0.1663) / decay);
    // Capped at 16384, that is 1.0. The default preset reaches the cap, as its root comes out
    // slightly above 1.
    c.densityGain = std::min(std::int32_t(std::sqrt((1 / (1 - a0 * a0)) / (1 / (1 - a * a))) * 16384), 16384);
    c.allPassFeed = std::int32_t(cube * 2457.6);
    // With y = sqrt((1 - x²) / 3) the sum x² + 3y² is 1, so the mixing between the four lines
    // keeps the energy. The value stored is y / x with 2048 as 1.0; at full diffusion both are 0.5
    // and it is 2048.
    c.mixCoeff = std::int32_t(std::sqrt((1 - x * x) / 3) / x * 2048);
    const double allPass[4] = {0.0151, 0.0167, 0.0183, 0.02};
    // A line of length t loses t / decay of 60 dB on each pass, hence 10^(-3t / decay). For 0.0151
    // s and a decay of 1.49 s that is 0.9324, or 3819.
    for (int i = 0; i < 4; ++i)
        c.allPassCoeff[i] = std::int32_t(std::pow(10.0, -3 * allPass[i] / decay) * 4096);
    double ratio = p.decayHFRatio;
    // An absorption gain of 1 has a logarithm of 0 and would divide by zero, so the limit applies
    // only below 1. For the default preset the limit works out near 2.24 and the ratio of 0.83
    // stands.
    if (p.decayHFLimit && p.airAbsorptionGainHF < 1)
        ratio = std::min(ratio, std::max(-0.008738712 / (std::log10(double(p.airAbsorptionGainHF)) * decay), 0.1));
    const double late[4] = {0.0211, 0.0311, 0.0461, 0.068};
    for (int i = 0; i < 4; ++i) {
        const double len = (p.density * 4.0 + 1) * late[i];
        c.lateDelay[i] = std::uint32_t(len * r);
        const std::int32_t k = std::int32_t(std::pow(10.0, -3 * len / decay) * 4096);
        c.dampCoeff[i] = 0;
        if (ratio < 1) {
            const double h = std::max(std::pow(10.0, -3 * len / (ratio * decay)) / (k / 16384.0), 0.1);
            if (h * h < 0.9999) {
                const double damp = lowPass(h * h);
                // 4014 is 0.98 on the 4096 scale, the highest damping allowed.
                c.dampCoeff[i] = damp > 0.98 ? 4014 : std::int32_t(damp * 4096);
            }
        }
        // The decay gain is scaled by x, which the mixing expects to find already applied. Default
        // first line: 2511 * 8192 >> 14 = 1255.
        c.lateCoeff[i] = std::int32_t((std::int64_t(k) * bigX) >> 14);
    }
    c.dryLevel = std::int32_t(p.dryLevel * 4096.0);
    c.wetLevel = std::int32_t(p.wetLevel * 4096.0);
    return c;
}

// Puts the coefficients in one fixed order so that two sets compare in a single loop: nine single
// values, then six for each of the four lines. A failure reported for value 9 + 6n + m is
// therefore item m of line n.
std::vector<std::int32_t> Flatten(const ReverbHQC::Coefficients& c)
{
    std::vector<std::int32_t> v = {c.inputCoeff,  std::int32_t(c.reflectionsTap), c.earlyGain, c.lateGain,
                                   c.densityGain, c.allPassFeed, c.mixCoeff, c.dryLevel, c.wetLevel};
    for (int i = 0; i < 4; ++i) {
        v.insert(v.end(), {std::int32_t(c.lateTap[i]), c.earlyCoeff[i], c.allPassCoeff[i], c.lateCoeff[i],
                           std::int32_t(c.lateDelay[i]), c.dampCoeff[i]});
    }
    return v;
}

// A configured reverb that has run one block, so its ramps have set the
// coefficients.
struct Configured {
    // One silent frame is enough: the coefficients are worked out during Process, not by
    // Configure.
    explicit Configured(float rate)
    {
        EXPECT_TRUE(reverb.Configure(rate, 2, 0));
        RunSilence(1);
    }
    void RunSilence(int frames)
    {
        // Frames are interleaved stereo, hence two samples for each.
        std::vector<int> in(std::size_t(frames) * 2, 0), out(in.size());
        reverb.Process(in.data(), out.data(), frames);
    }
    ReverbHQC reverb;
};

TEST(ReverbHQC, OneBlockHoldsAllThirteenLinesSizedByTheRate)
{
    const struct {
        float rate;
        std::uint32_t words;
    } rates[] = {{22050, 36544}, {32000, 51520}, {44100, 73088}, {48000, 73088}};
    for (const auto& r : rates) {
        ReverbHQC reverb;
        ASSERT_TRUE(reverb.Configure(r.rate, 2, 0));
        EXPECT_EQ(reverb.GetMemoryWords(), r.words) << r.rate;
    }
    std::uint32_t sizes[13];
    ReverbHQC::LineSizes(32000, sizes);
    // The sizes are the delays rounded up to powers of two. The longest late line needs 0.068 * 5
    // * 32000 = 10880 samples and gets 16384. Together they make the 51520 words expected above
    // for 32000 Hz.
    const std::uint32_t expected[13] = {8192, 64, 256, 512, 2048, 512, 1024, 1024, 1024, 4096, 8192, 8192, 16384};
    EXPECT_TRUE(std::equal(sizes, sizes + 13, expected));
}

TEST(ReverbHQC, TheDefaultPresetAt32kHzGivesItsCoefficientsExactly)
{
    Configured c(32000);
    const ReverbHQC::Coefficients& k = c.reverb.GetCoefficients();
    EXPECT_EQ(k.inputCoeff, 1804);
    EXPECT_EQ(k.reflectionsTap, 224u);
    // In exact arithmetic the third tap is 998; single precision lands just below and truncates to
    // 997. These values pin the float code, so a harmless-looking reordering of its terms can fail
    // here.
    EXPECT_EQ(std::vector<std::uint32_t>(k.lateTap, k.lateTap + 4), (std::vector<std::uint32_t>{576, 681, 997, 1736}));
    EXPECT_EQ(k.earlyGain, 65);
    EXPECT_EQ(std::vector<std::int32_t>(k.earlyCoeff, k.earlyCoeff + 4), (std::vector<std::int32_t>{6387, 970, 3, 0}));
    EXPECT_EQ(k.lateGain, 825);
    EXPECT_EQ(k.densityGain, 16384);
    EXPECT_EQ(k.allPassFeed, 2457);
    EXPECT_EQ(k.mixCoeff, 2048);
    EXPECT_EQ(std::vector<std::int32_t>(k.allPassCoeff, k.allPassCoeff + 4),
              (std::vector<std::int32_t>{3819, 3790, 3762, 3733}));
    EXPECT_EQ(std::vector<std::uint32_t>(k.lateDelay, k.lateDelay + 4),
              (std::vector<std::uint32_t>{3376, 4976, 7376, 10880}));
    EXPECT_EQ(std::vector<std::int32_t>(k.lateCoeff, k.lateCoeff + 4), (std::vector<std::int32_t>{1255, 995, 703, 423}));
    EXPECT_EQ(std::vector<std::int32_t>(k.dampCoeff, k.dampCoeff + 4), (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(k.dryLevel, 4096);
    EXPECT_EQ(k.wetLevel, 819);
    EXPECT_NEAR(c.reverb.GetTailTime(), 2.884f, 1e-5f);
}

TEST(ReverbHQC, TheGamesPresetsFollowTheDoublePrecisionFormulas)
{
    for (float rate : {22050.0f, 32000.0f, 48000.0f}) {
        const std::vector<ReverbPreset> presets = GamePresets();
        ASSERT_EQ(presets.size(), 4u);
        for (const ReverbPreset& preset : presets) {
            ReverbHQC::Coefficients single;
            ReverbHQC::UpdateParams(preset, rate, single);
            const std::vector<std::int32_t> ours = Flatten(single), reference = Flatten(Reference(preset, rate));
            for (std::size_t i = 0; i < ours.size(); ++i) {
                // Both sides truncate to integers, so rounding can put them a unit or more apart.
                // Two units are allowed for small values and 0.2 % for large ones, for example 32
                // at 16384.
                const std::int32_t tolerance = std::max(2, std::abs(reference[i]) / 500);
                EXPECT_NEAR(ours[i], reference[i], tolerance) << preset.name << " at " << rate << ", value " << i;
            }
        }
    }
}

TEST(ReverbHQC, NoDiffusionTurnsTheAllPassesIntoDelaysAndTheScatteringOff)
{
    ReverbPreset p;
    // With a diffusion of 0 the cube is 0 and x is 1, which makes both the feed and the mix
    // exactly 0.
    p.diffusion = 0.0f;
    ReverbHQC::Coefficients c;
    ReverbHQC::UpdateParams(p, 32000, c);
    EXPECT_EQ(c.allPassFeed, 0);
    EXPECT_EQ(c.mixCoeff, 0);
    ReverbPreset zeroDecay;
    zeroDecay.decayTime = 0.0f;
    ReverbHQC::UpdateParams(zeroDecay, 32000, c);
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(c.allPassCoeff[i], 0) << "a decay time of 0 is read as the shortest decay";
}

TEST(ReverbHQC, PresetChangesGlideAndStructuralRampsTakeTheirOwnTime)
{
    Configured c(32000);
    ReverbPreset target;
    target.reflectionsDelay = 0.057f; // 0.05 more than the default 0.007
    target.density = 0.5f;
    target.gain = 0.2f;
    c.reverb.SetPresetValues(target, 1.0f);
    // The requested fade of 1 s does not govern these two. A delay change of 0.05 s takes 10 s and
    // a density change of 0.5 takes 25 s, while the gain keeps the 1 s asked for.
    EXPECT_NEAR(c.reverb.GetRamp(ReverbHQC::kReflectionsDelay).duration, 10.0f, 1e-4f);
    EXPECT_NEAR(c.reverb.GetRamp(ReverbHQC::kDensity).duration, 25.0f, 1e-4f);
    EXPECT_EQ(c.reverb.GetRamp(ReverbHQC::kGain).duration, 1.0f);

    // Half a second in, the gain is half way and its coefficients follow.
    c.RunSilence(16000);
    EXPECT_NEAR(c.reverb.GetRamp(ReverbHQC::kGain).Current(), (0.427f + 0.2f) / 2, 1e-3f);

    // A fade of 0 takes effect in full at the next block.
    c.reverb.SetPresetValues(target, 0.0f);
    c.RunSilence(64);
    ReverbHQC::Coefficients direct;
    ReverbPreset limited = target;
    limited.decayHFLimit = true;
    ReverbHQC::UpdateParams(limited, 32000, direct);
    // Exact equality holds because both sides come from the same single-precision code; only the
    // double-precision reference needs a tolerance.
    EXPECT_EQ(Flatten(c.reverb.GetCoefficients()), Flatten(direct));

    // Once every structural ramp is done the ramps stop advancing.
    const float elapsed = c.reverb.GetRamp(ReverbHQC::kGain).elapsed;
    c.RunSilence(64);
    c.RunSilence(64);
    // Compared without a tolerance, since a ramp that no longer advances adds nothing to its
    // elapsed time.
    EXPECT_EQ(c.reverb.GetRamp(ReverbHQC::kGain).elapsed, elapsed);
    EXPECT_TRUE(c.reverb.GetRamp(ReverbHQC::kDensity).done);
}

TEST(ReverbHQC, TheTailOutlastsTheInputByTheTailTimeAndTheSoundDiesAway)
{
    Configured c(32000);
    const int block = 320; // 10 ms
    std::vector<int> in(block * 2, 0), out(block * 2);
    // A single impulse in the first frame of both channels; whatever is heard in later blocks is
    // the reverb's own tail.
    in[0] = in[1] = 1 << 20;
    EXPECT_TRUE(c.reverb.KeepAlive(true));
    EXPECT_EQ(c.reverb.GetTail(), 2.0f);
    c.reverb.Process(in.data(), out.data(), block);
    // The first block after input only brings the tail from 2 to 1. The tail time is counted by
    // the blocks that follow, which is why the loop below should run for the full 2.884 s.
    EXPECT_EQ(c.reverb.GetTail(), 1.0f);
    in[0] = in[1] = 0;

    std::int64_t early = 0, late = 0;
    int blocks = 0;
    // The limit of 1000 blocks ends the loop if the tail should never run out.
    while (c.reverb.KeepAlive(false) && blocks < 1000) {
        c.reverb.Process(in.data(), out.data(), block);
        ++blocks;
        for (int s : out) {
            // The first 200 ms are weighed against what is left after 2.6 s, which must be below a
            // hundredth of it.
            if (blocks <= 20)
                early += std::abs(s);
            else if (blocks > 260)
                late += std::abs(s);
        }
    }
    // 2.884 s of 10 ms blocks.
    EXPECT_GE(blocks, 287);
    EXPECT_LE(blocks, 290);
    EXPECT_GT(early, 0);
    EXPECT_LT(late * 100, early);
}

TEST(ReverbHQC, WithoutMemoryTheOutputIsSilentAndTheTailUntouched)
{
    ReverbHQC reverb;
    // The output starts at 7, so zeros prove that Process wrote the silence itself instead of
    // leaving the buffer alone.
    std::vector<int> in(64, 12345), out(64, 7);
    reverb.KeepAlive(true);
    reverb.Process(in.data(), out.data(), 32);
    EXPECT_FALSE(reverb.HasMemory());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int s) { return s == 0; }));
    EXPECT_EQ(reverb.GetTail(), 2.0f);
}

TEST(ReverbHQC, ConfigureTakesStereoFormatZeroAtAPositiveRateAndAllocatesOnce)
{
    ReverbHQC reverb;
    EXPECT_FALSE(reverb.Configure(32000, 1, 0));
    EXPECT_FALSE(reverb.Configure(32000, 2, 1));
    EXPECT_FALSE(reverb.Configure(0, 2, 0));
    EXPECT_FALSE(reverb.Configure(-32000, 2, 0));
    // NaN compares false with everything, so a check written as rate <= 0 would let it through.
    EXPECT_FALSE(reverb.Configure(std::numeric_limits<float>::quiet_NaN(), 2, 0));
    EXPECT_FALSE(reverb.HasMemory());
    ASSERT_TRUE(reverb.Configure(32000, 2, 0));
    EXPECT_EQ(reverb.GetMemoryWords(), 51520u);
    ASSERT_TRUE(reverb.Configure(48000, 2, 0));
    // A fresh reverb at 48000 Hz would take 73088 words. The lines here keep the sizes of the
    // first successful call.
    EXPECT_EQ(reverb.GetMemoryWords(), 51520u) << "a later Configure only stores the rate";
    EXPECT_EQ(reverb.GetSampleRate(), 48000.0f);
}

TEST(ReverbHQC, ThePositionWrapsPast2To32WithoutAClick)
{
    Configured fromZero(32000), nearTheEnd(32000);
    // The counter passes zero after 101 frames. The line sizes are powers of two and so divide
    // 2^32, which keeps the ring positions continuous across the wrap.
    nearTheEnd.reverb.SetPosition(0xFFFFFFFFu - 100);
    const int frames = 2000;
    std::vector<int> in(frames * 2), a(in.size()), b(in.size());
    for (int i = 0; i < frames; ++i)
        in[2 * i] = in[2 * i + 1] = int(std::lround(std::sin(i * 0.05) * 8e6));
    fromZero.reverb.Process(in.data(), a.data(), frames);
    nearTheEnd.reverb.Process(in.data(), b.data(), frames);
    // Both reverbs start from silent lines, so the starting position must not change a single
    // sample.
    EXPECT_EQ(a, b);
    EXPECT_EQ(nearTheEnd.reverb.GetPosition(), std::uint32_t(frames - 101));
}

TEST(ReverbHQC, FullScaleInputSaturatesInsteadOfOverflowing)
{
    Configured c(48000);
    const int frames = 4800;
    std::vector<int> in(frames * 2), out(in.size());
    // The index is halved so that both channels of a frame take the same extreme, and the sign
    // flips from one frame to the next.
    for (int i = 0; i < frames * 2; ++i)
        in[i] = (i / 2) % 2 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    c.reverb.Process(in.data(), out.data(), frames);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int s) { return s != 0; }));
}

} // namespace
