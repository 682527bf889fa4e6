#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

#include "graphics/MersenneTwister.h"
#include "graphics/WaterGenerator.h"
#include "graphics/WaterGeneratorParameters.h"

namespace {

// The standard library's MT19937 put in the state that the water's seeding
// rule makes: its textual state is the 624 words, the next draw regenerates.
std::mt19937 StandardTwister(std::uint32_t seed)
{
    std::uint32_t x = seed | 1u;
    std::ostringstream words;
    for (int i = 0; i < 624; ++i) {
        words << x << ' ';
        x = 69069u * x;
    }
    std::mt19937 twister;
    std::istringstream in(words.str());
    in >> twister;
    return twister;
}

TEST(WaterRandom, MatchesTheStandardTwisterAndItsPolarGaussians)
{
    for (std::uint32_t seed : {4357u, 0u, 0xFFFFFFFFu}) {
        MersenneTwister ours(seed);
        std::mt19937 theirs = StandardTwister(seed);
        for (int i = 0; i < 10000; ++i)
            ASSERT_EQ(ours.Next(), theirs()) << seed << " draw " << i;
    }
    // Gaussians: u, v = -1 + draw x 2^-31 until inside the unit circle.
    MersenneTwister ours(4357);
    std::mt19937 theirs = StandardTwister(4357);
    for (int i = 0; i < 1000; ++i) {
        double u, v, s;
        do {
            u = -1.0 + theirs() / 2147483648.0;
            v = -1.0 + theirs() / 2147483648.0;
            s = v * v + u * u;
        } while (s >= 1.0 || s == 0.0);
        ASSERT_EQ(ours.Gaussian(3.0, 2.0), 3.0 + 2.0 * u * std::sqrt(-2.0 * std::log(s) / s)) << i;
    }
}

TEST(WaterSpectrum, PhillipsAndTheTablesOverTheWaveIndices)
{
    WaterGenerator g(64);
    EXPECT_EQ(g.GetLargestWave(), 16.0f * 16.0f / 9.81f);
    EXPECT_EQ(g.GetSmallestWave(), g.GetLargestWave() * 0.00005f);
    const float tau = WaterGeneratorParameters::k_Tau;
    // The wave vector (0, 0) has no spectrum and no frequency.
    EXPECT_EQ(g.Phillips(0, 0), 0.0f);
    EXPECT_EQ(g.GetOmega(0, 0), 0.0f);
    EXPECT_EQ(g.GetH0(0, 0)[0], 0.0f);
    EXPECT_EQ(g.GetH0(0, 0)[1], 0.0f);
    // Along the wind (+y) the waves are strong, across it nearly none, and
    // with the even direction factor a wave and its opposite are equal.
    EXPECT_GT(g.Phillips(0, tau), 0.01f);
    EXPECT_LT(g.Phillips(tau, 0), 1e-12f);
    for (const auto& k : {std::make_pair(tau, 2 * tau), std::make_pair(-3 * tau, tau)})
        EXPECT_EQ(g.Phillips(k.first, k.second), g.Phillips(-k.first, -k.second));
    // omega = sqrt(g |k|) without a lower limit on k.
    EXPECT_FLOAT_EQ(g.GetOmega(3, -4), std::sqrt(9.81f * 5 * tau));

    // h0 in row order over [-N/2, N/2] both ends included, two Gaussians per
    // entry (the first for the real part), scaled by sqrt(P / 2).
    MersenneTwister random(4357);
    for (std::int32_t m = -32; m <= 32; ++m)
        for (std::int32_t n = -32; n <= 32; ++n) {
            const double g1 = random.Gaussian(0, 1);
            const double g2 = random.Gaussian(0, 1);
            const float a = std::sqrt(g.Phillips(n * tau, m * tau)) * (1.0f / std::sqrt(2.0f));
            ASSERT_EQ(g.GetH0(m, n)[0], static_cast<float>(g1 * a)) << m << " " << n;
            ASSERT_EQ(g.GetH0(m, n)[1], static_cast<float>(g2 * a)) << m << " " << n;
        }
}

TEST(WaterSpectrum, FFT2DIsTheUnscaledInverseDft)
{
    for (std::int32_t n : {8, 64}) {
        WaterGenerator g(n);
        const auto size = static_cast<std::size_t>(n);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::vector<float> re(size * size), im(size * size);
        for (std::size_t i = 0; i < re.size(); ++i) {
            re[i] = value(random);
            im[i] = value(random);
        }
        // The reference: X(y, x) = sum over (v, u) of x(v, u) e^{+2 pi i (yv + xu) / N},
        // rows then columns, in double: one naive DFT per line of the given
        // start and stride.
        const double pi = 3.14159265358979323846;
        const auto dft = [&](const auto* inRe, const auto* inIm, double* outRe, double* outIm, std::size_t stride) {
            for (std::size_t k = 0; k < size; ++k)
                for (std::size_t j = 0; j < size; ++j) {
                    const double w = 2 * pi * double(j * k % size) / double(size);
                    outRe[k * stride] += inRe[j * stride] * std::cos(w) - inIm[j * stride] * std::sin(w);
                    outIm[k * stride] += inRe[j * stride] * std::sin(w) + inIm[j * stride] * std::cos(w);
                }
        };
        std::vector<double> rowRe(size * size), rowIm(size * size), refRe(size * size), refIm(size * size);
        for (std::size_t y = 0; y < size; ++y)
            dft(&re[y * size], &im[y * size], &rowRe[y * size], &rowIm[y * size], 1);
        for (std::size_t x = 0; x < size; ++x)
            dft(&rowRe[x], &rowIm[x], &refRe[x], &refIm[x], size);
        std::vector<float> rowsRe = re, rowsIm = im;
        g.FFT2D(rowsRe.data(), rowsIm.data(), true, false);
        g.FFT2D(re.data(), im.data(), true, true);
        double largest = 0, error = 0, rowError = 0;
        for (std::size_t i = 0; i < re.size(); ++i) {
            largest = std::max({largest, std::fabs(refRe[i]), std::fabs(refIm[i])});
            error = std::max({error, std::fabs(re[i] - refRe[i]), std::fabs(im[i] - refIm[i])});
            rowError = std::max({rowError, std::fabs(rowsRe[i] - rowRe[i]), std::fabs(rowsIm[i] - rowIm[i])});
        }
        EXPECT_LE(error / largest, 1e-4) << n;
        EXPECT_LE(rowError / largest, 1e-4) << n;
    }
}

} // namespace
