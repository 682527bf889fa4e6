#pragma once

#include <cstdint>

// The biquad filters and direction helpers of the per-ear simulation of mono
// sources. Coefficients are stored divided by the cookbook's a0 with a1 and a2
// negated, so a filter adds a1 x y[n-1] + a2 x y[n-2].
namespace tymp {
struct Biquad {
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
    std::int32_t remainder = 0;
};

// Identity coefficients and no remainder; the histories stay.
void ResetBiquad(Biquad& filter);
// Peaking cut (gain at or below 0 dB); transparent for a boost or a centre at or
// above 0.48 x the sample rate.
void ComputePeakingCoefficients(Biquad& filter, float centre, float gainDb, float octaves, float sampleRate);
// Band-pass with a constant 0 dB peak; transparent for a centre at or above
// 0.48 x the sample rate.
void ComputeBandPassCoefficients(Biquad& filter, float octaves, float centre, float sampleRate);
// Smooth step from -1 to 1: the sign beyond |v| > 0.4.
float ShapeCurve(float v);
// Direction of a source in the listener's frame (x right, y up, z front), unit
// length or all zero. listener: position, velocity, at, up (12 floats).
void ComputeListenerDirection(const float* position, bool relative, const float* listener, float* x, float* y,
                              float* z);
}
