#pragma once

#include <cstdint>
#include <vector>

// One tiling patch of wind-driven waves of size N (a power of two): the
// initial spectrum h0 over the wave indices [-N/2, N/2] in both directions,
// the dispersion table over [-N/2, N/2), and the field buffers that a step
// fills and transforms back to heights with an unscaled inverse FFT.
class WaterGenerator
{
public:
    // N: 64 or 128 in the game; any power of two from 2 up.
    explicit WaterGenerator(std::int32_t n);

    void Init(float windDirection, float windSpeed, float waveHeight, float directionFactor, float choppiness,
              float suppressSmallWaves);
    float Phillips(float kx, float ky) const;
    // In place over the N x N field (row y, column x): every row, then every
    // column, as asked.
    void FFT2D(float* real, float* imaginary, bool rows, bool columns) const;
    // The length-N transform of one line (exponent +i, not scaled).
    void FFT1D(float* real, float* imaginary) const;

    std::int32_t GetSize() const { return m_n; }
    // h0 at the wave indices m (row) and n (column), each in [-N/2, N/2].
    const float* GetH0(std::int32_t m, std::int32_t n) const;
    // omega at m, n in [-N/2, N/2).
    float GetOmega(std::int32_t m, std::int32_t n) const;
    float* GetReal() { return m_real.data(); }
    float* GetImaginary() { return m_imaginary.data(); }
    const float* GetReal() const { return m_real.data(); }
    float GetLargestWave() const { return m_largestWave; }
    float GetSmallestWave() const { return m_smallestWave; }

private:
    std::int32_t m_n;
    std::int32_t m_log2n = 0;
    // (N + 1)^2 complex values, two floats each.
    std::vector<float> m_h0;
    std::vector<float> m_real;
    std::vector<float> m_imaginary;
    std::vector<float> m_omega;
    // The column transform's scratch line.
    mutable std::vector<float> m_lineReal;
    mutable std::vector<float> m_lineImaginary;
    float m_cosWind = 0.0f;
    float m_sinWind = 0.0f;
    float m_windSpeed = 0.0f;
    float m_largestWave = 0.0f;
    float m_smallestWave = 0.0f;
    float m_waveHeight = 0.0f;
    float m_directionFactor = 0.0f;
    float m_choppiness = 0.0f;
    float m_suppressSmallWaves = 0.0f;
};
