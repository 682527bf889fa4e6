/*
 * Designs second-order filter coefficients and works out where a source lies as seen by the
 * listener. The two coefficient functions write the five coefficients and leave the sample
 * histories alone, so a filter that is already running can be retuned between blocks. Both fall
 * back to ResetBiquad when the centre is too close to half the sample rate. The direction and
 * curve helpers keep no state.
 */
#include "tymp_biquad.h"

#include <cmath>

namespace tymp {
namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfLn2 = 0.34657359f;

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

void Cross(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
}

void ResetBiquad(Biquad& filter)
{
    filter.b0 = 1.0f;
    filter.b1 = filter.b2 = filter.a1 = filter.a2 = 0.0f;
    filter.remainder = 0;
}

void ComputePeakingCoefficients(Biquad& filter, float centre, float gainDb, float octaves, float sampleRate)
{
    // Near half the sample rate the sine that alpha divides by runs towards zero. At 48000 Hz,
    // centres from 23040 Hz up pass the sound unchanged.
    if (gainDb > 0.0f || centre >= 0.48f * sampleRate) {
        ResetBiquad(filter);
        return;
    }
    if (gainDb < -160.0f)
        gainDb = -160.0f;
    octaves = Clamp(octaves, 0.0001f, 30.0f);
    // A centre of 0 would make the sine 0 and the division in alpha invalid.
    if (centre < 0.1f)
        centre = 0.1f;
    // The factor is 1/40, so a is the square root of the linear gain: -20 dB gives 0.316, and the
    // response at the centre is a squared, 0.1.
    float a = std::pow(10.0f, gainDb * 0.025f);
    float w0 = kTwoPi * centre / sampleRate;
    float sine = std::sin(w0);
    // The bandwidth is given in octaves; w0 / sine makes up for the frequency warping of the
    // digital filter.
    float alpha = sine * std::sinh(kHalfLn2 * octaves * w0 / sine);
    float a0 = 1.0f + alpha / a;
    float cosine = std::cos(w0);
    filter.b0 = (1.0f + alpha * a) / a0;
    filter.b1 = -2.0f * cosine / a0;
    filter.b2 = (1.0f - alpha * a) / a0;
    filter.a1 = 2.0f * cosine / a0;
    filter.a2 = -(1.0f - alpha / a) / a0;
}

void ComputeBandPassCoefficients(Biquad& filter, float octaves, float centre, float sampleRate)
{
    if (centre >= 0.48f * sampleRate) {
        ResetBiquad(filter);
        return;
    }
    octaves = Clamp(octaves, 0.01f, 30.0f);
    if (centre < 0.1f)
        centre = 0.1f;
    float w0 = kTwoPi * centre / sampleRate;
    float sine = std::sin(w0);
    float alpha = sine * std::sinh(kHalfLn2 * octaves * w0 / sine);
    float a0 = 1.0f + alpha;
    filter.b0 = alpha / a0;
    filter.b1 = 0.0f;
    filter.b2 = -alpha / a0;
    filter.a1 = 2.0f * std::cos(w0) / a0;
    filter.a2 = -(1.0f - alpha) / a0;
}

float ShapeCurve(float v)
{
    // The factor 2.5 maps 0.4 to u = 1, where the cubic reaches 1 with zero slope, so it meets the
    // constant part without a jump or a corner. For example, 0.2 gives u = 0.5 and a result of
    // 0.6875.
    if (std::fabs(v) > 0.4f)
        return v > 0.0f ? 1.0f : -1.0f;
    float u = 2.5f * v;
    return 1.5f * u - 0.5f * u * u * u;
}

void ComputeListenerDirection(const float* position, bool relative, const float* listener, float* x, float* y,
                              float* z)
{
    *x = *y = *z = 0.0f;
    // A relative position is already in the listener's frame, so it is only scaled to unit length
    // and listener is not read.
    if (relative) {
        float length = std::sqrt(Dot(position, position));
        if (length == 0.0f)
            return;
        *x = position[0] / length;
        *y = position[1] / length;
        *z = position[2] / length;
        return;
    }
    const float* at = listener + 6;
    const float* up = listener + 9;
    float d[3] = {position[0] - listener[0], position[1] - listener[1], position[2] - listener[2]};
    float distance = std::sqrt(Dot(d, d));
    float right[3];
    float upPrime[3];
    // The second cross product rebuilds up at right angles to at, so a tilted up vector still
    // gives perpendicular axes. With at (0, 0, -1) and up (0, 1, 0), right is (1, 0, 0).
    Cross(at, up, right);
    Cross(right, at, upPrime);
    float rightLength = std::sqrt(Dot(right, right));
    float upLength = std::sqrt(Dot(upPrime, upPrime));
    float atLength = std::sqrt(Dot(at, at));
    // A source on the listener, or at and up vectors that are zero or parallel, keeps the zero
    // direction set at the start.
    if (distance == 0.0f || rightLength == 0.0f || upLength == 0.0f || atLength == 0.0f)
        return;
    for (float& v : d)
        v /= distance;
    *x = Dot(d, right) / rightLength;
    *y = Dot(d, upPrime) / upLength;
    *z = Dot(d, at) / atLength;
}
}
