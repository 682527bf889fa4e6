/*
 * Prepares the data for a water surface built from many waves and supplies the Fourier transform
 * that works on such grids. The constructor fixes the grid side and sizes the arrays, then calls
 * Init, which fills a table of random complex amplitudes weighted by Phillips and a table of wave
 * frequencies. GetH0 and GetOmega read these tables with indices centred on zero. FFT2D transforms
 * a grid in place through FFT1D, using line buffers shared by the whole object, so column passes
 * on one generator must not overlap.
 */
#include "graphics/WaterGenerator.h"

#include <cmath>
#include <utility>

#include "graphics/MersenneTwister.h"
#include "graphics/WaterGeneratorParameters.h"

namespace {

// A fixed seed gives every Init the same random draws, so equal parameters produce equal water.
constexpr std::uint32_t kSeed = 4357;

// The largest power of two not above n, at least 2.
std::int32_t PowerOfTwo(std::int32_t n)
{
    // For 100 this stops at 64, since 128 is too large. Values below 2 give 2, and the result
    // never exceeds 16384.
    std::int32_t p = 2;
    while (p * 2 <= n && p < (1 << 14))
        p *= 2;
    return p;
}

} // namespace

WaterGenerator::WaterGenerator(std::int32_t n) : m_n(PowerOfTwo(n))
{
    // FFT1D runs one butterfly pass per power of two: 6 for a side of 64.
    while ((1 << m_log2n) < m_n)
        ++m_log2n;
    const auto side = static_cast<std::size_t>(m_n);
    // One row and column more than the other grids, because the indices run from -half to half
    // inclusive; each entry is a real and an imaginary float. A side of 64 takes 65 * 65 * 2 =
    // 8450 floats.
    m_h0.assign((side + 1) * (side + 1) * 2, 0.0f);
    m_real.assign(side * side, 0.0f);
    m_imaginary.assign(side * side, 0.0f);
    m_omega.assign(side * side, 0.0f);
    m_lineReal.assign(side, 0.0f);
    m_lineImaginary.assign(side, 0.0f);
    Init(WaterGeneratorParameters::k_DefaultWindDirection, WaterGeneratorParameters::k_DefaultWindSpeed,
         WaterGeneratorParameters::k_DefaultWaveHeight, WaterGeneratorParameters::k_DefaultDirectionFactor,
         WaterGeneratorParameters::k_DefaultChoppinessFactor,
         WaterGeneratorParameters::k_DefaultSuppressSmallWavesFactor);
}

// May be called again to change the weather: it refills both tables in place and relies on the
// sizes set by the constructor.
void WaterGenerator::Init(float windDirection, float windSpeed, float waveHeight, float directionFactor,
                          float choppiness, float suppressSmallWaves)
{
    m_cosWind = std::cos(windDirection);
    m_sinWind = std::sin(windDirection);
    m_windSpeed = windSpeed;
    m_waveHeight = waveHeight;
    m_directionFactor = directionFactor;
    m_choppiness = choppiness;
    m_suppressSmallWaves = suppressSmallWaves;
    // Grows with the square of the wind speed: twice the wind gives a length four times as large.
    m_largestWave = windSpeed * windSpeed / WaterGeneratorParameters::k_Gravity;
    m_smallestWave = m_largestWave * suppressSmallWaves;

    MersenneTwister random;
    random.Seed(kSeed);
    const std::int32_t half = m_n / 2;
    const float invSqrt2 = 1.0f / std::sqrt(2.0f);
    float* h0 = m_h0.data();
    for (std::int32_t m = -half; m <= half; ++m)
        for (std::int32_t n = -half; n <= half; ++n) {
            // Both draws are made for every cell, whatever its amplitude, so a change of wind
            // rescales the same random pattern.
            const double g1 = random.Gaussian(0.0, 1.0);
            const double g2 = random.Gaussian(0.0, 1.0);
            const float kx = static_cast<float>(n) * WaterGeneratorParameters::k_Tau / WaterGeneratorParameters::k_CellSize;
            const float ky = static_cast<float>(m) * WaterGeneratorParameters::k_Tau / WaterGeneratorParameters::k_CellSize;
            const float a = std::sqrt(Phillips(kx, ky)) * invSqrt2;
            *h0++ = static_cast<float>(g1 * a);
            *h0++ = static_cast<float>(g2 * a);
        }
    // Here the upper bound is excluded, which gives exactly side * side entries. The frequency is
    // the deep-water relation, the root of gravity times wave number.
    float* omega = m_omega.data();
    for (std::int32_t m = -half; m < half; ++m)
        for (std::int32_t n = -half; n < half; ++n) {
            const float kx = static_cast<float>(n) * WaterGeneratorParameters::k_Tau / WaterGeneratorParameters::k_CellSize;
            const float ky = static_cast<float>(m) * WaterGeneratorParameters::k_Tau / WaterGeneratorParameters::k_CellSize;
            *omega++ = std::sqrt(WaterGeneratorParameters::k_Gravity * std::sqrt(kx * kx + ky * ky));
        }
}

float WaterGenerator::Phillips(float kx, float ky) const
{
    // The centre cell has wave number 0; the lower limit keeps the divisions by k below finite.
    float k = std::sqrt(kx * kx + ky * ky);
    if (k < 1e-8f)
        k = 1e-8f;
    const float kL = k * m_largestWave;
    const float kl = k * m_smallestWave;
    const float damping = std::exp(-1.0f / (kL * kL) - kl * kl);
    // The base is the cosine of the angle between wave and wind. With a factor of 2, waves at -0.5
    // against the wind weigh 0.25, the same as at 0.5 with it.
    const float direction = std::pow((kx * m_cosWind + ky * m_sinWind) / k, m_directionFactor);
    return damping * direction * m_waveHeight / std::pow(k, 4.0f);
}

const float* WaterGenerator::GetH0(std::int32_t m, std::int32_t n) const
{
    // Both indices range from -half to half. With a side of 64, (0, 0) lies at (32 * 65 + 32) * 2
    // = 4224, and the imaginary part follows it.
    const std::int32_t half = m_n / 2;
    return &m_h0[(static_cast<std::size_t>(m + half) * static_cast<std::size_t>(m_n + 1) +
                  static_cast<std::size_t>(n + half)) *
                 2];
}

float WaterGenerator::GetOmega(std::int32_t m, std::int32_t n) const
{
    // Rows are m_n long here, so an index equal to half is out of range, unlike in GetH0.
    const std::int32_t half = m_n / 2;
    return m_omega[static_cast<std::size_t>(m + half) * static_cast<std::size_t>(m_n) +
                   static_cast<std::size_t>(n + half)];
}

// Works in place on m_n contiguous values and does not divide the result by the length.
void WaterGenerator::FFT1D(float* x, float* y) const
{
    const std::int32_t n = m_n;
    // Bit-reversal permutation.
    for (std::int32_t i = 0, j = 0; i < n - 1; ++i) {
        // Swapping only when i is below j exchanges each pair once; otherwise the second visit
        // would undo it.
        if (i < j) {
            std::swap(x[i], x[j]);
            std::swap(y[i], y[j]);
        }
        // Adds one to j with its bits mirrored: for 8 values j runs 0, 4, 2, 6, 1, 5, 3, 7. The
        // outer loop must stop before the last index, where k would reach 0 and this search would
        // never end.
        std::int32_t k = n >> 1;
        while (k <= j) {
            j -= k;
            k >>= 1;
        }
        j += k;
    }
    // Butterflies; c2 positive is the inverse direction.
    float c1 = -1.0f, c2 = 0.0f;
    std::int32_t l2 = 1;
    for (std::int32_t l = 0; l < m_log2n; ++l) {
        const std::int32_t l1 = l2;
        l2 <<= 1;
        float u1 = 1.0f, u2 = 0.0f;
        for (std::int32_t j = 0; j < l1; ++j) {
            for (std::int32_t i = j; i < n; i += l2) {
                const std::int32_t i1 = i + l1;
                const float t1 = u1 * x[i1] - u2 * y[i1];
                const float t2 = u1 * y[i1] + u2 * x[i1];
                // The lower element is written first because it still needs the old upper one.
                x[i1] = x[i] - t1;
                y[i1] = y[i] - t2;
                x[i] += t1;
                y[i] += t2;
            }
            const float z = u1 * c1 - u2 * c2;
            u2 = u1 * c2 + u2 * c1;
            u1 = z;
        }
        // Half-angle step to the next pass's rotation: (-1, 0) becomes (0, 1), then about (0.707,
        // 0.707). c2 must come first, as it uses the old c1.
        c2 = std::sqrt((1.0f - c1) / 2.0f);
        c1 = std::sqrt((1.0f + c1) / 2.0f);
    }
}

// The two directions are independent, so a rows call followed later by a columns call on the same
// untouched arrays equals one call with both.
void WaterGenerator::FFT2D(float* real, float* imaginary, bool rows, bool columns) const
{
    const auto n = static_cast<std::size_t>(m_n);
    if (rows)
        for (std::size_t row = 0; row < n; ++row)
            FFT1D(real + row * n, imaginary + row * n);
    if (columns)
        for (std::size_t column = 0; column < n; ++column) {
            // FFT1D needs contiguous values, so each column is copied out to the line buffers and
            // back.
            for (std::size_t row = 0; row < n; ++row) {
                m_lineReal[row] = real[row * n + column];
                m_lineImaginary[row] = imaginary[row * n + column];
            }
            FFT1D(m_lineReal.data(), m_lineImaginary.data());
            for (std::size_t row = 0; row < n; ++row) {
                real[row * n + column] = m_lineReal[row];
                imaginary[row * n + column] = m_lineImaginary[row];
            }
        }
}
