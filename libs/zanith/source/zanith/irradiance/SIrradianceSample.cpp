/*
 * Fills, combines and converts light samples held as one flat array of floats. The setters write
 * coefficients by channel or the two trailing vectors; the arithmetic helpers work element by
 * element, and of these only lerp carries the vectors along. toShaderConstants is the last step,
 * folding the harmonic basis factors into the values a shader evaluates.
 */
#include "zanith/irradiance/SIrradianceSample.h"

#include <cmath>

namespace zanith::irradiance {

void SIrradianceSample::clear()
{
    for (float& f : v)
        f = 0.f;
}

// Channels lie nine floats apart, so coefficient 2 lands in v[2], v[11] and v[20].
void SIrradianceSample::setColour(int i, const core::vector3df& colour)
{
    v[i] = colour.X;
    v[9 + i] = colour.Y;
    v[18 + i] = colour.Z;
}

void SIrradianceSample::set(int channel, int i, float value) { v[channel * 9 + i] = value; }

void SIrradianceSample::setAmbient(const core::vector3df& colour)
{
    clear();
    setColour(0, colour);
}

// Clears first, so the direction, second vector and remaining coefficients end at zero. For a
// channel with a = 1 and b = 0.5, coefficient 2 becomes 0.75 and coefficient 0 becomes 0.25.
void SIrradianceSample::setGradient(const core::vector3df& a, const core::vector3df& b)
{
    clear();
    setColour(2, (a + b) * 0.5f);
    setColour(0, (a - b) * 0.5f);
}

void SIrradianceSample::setDirection(const core::vector3df& d)
{
    v[27] = d.X;
    v[28] = d.Y;
    v[29] = d.Z;
}

void SIrradianceSample::setVector(const core::vector3df& d)
{
    v[30] = d.X;
    v[31] = d.Y;
    v[32] = d.Z;
}

void SIrradianceSample::add(SIrradianceSample& out, const SIrradianceSample& a, const SIrradianceSample& b)
{
    for (int i = 0; i < CoefficientCount; ++i)
        out.v[i] = a.v[i] + b.v[i];
}

void SIrradianceSample::multiply(SIrradianceSample& out, const SIrradianceSample& a, const SIrradianceSample& b)
{
    for (int i = 0; i < CoefficientCount; ++i)
        out.v[i] = a.v[i] * b.v[i];
}

void SIrradianceSample::addAssign(SIrradianceSample& a, const SIrradianceSample& b)
{
    for (int i = 0; i < CoefficientCount; ++i)
        a.v[i] += b.v[i];
}

void SIrradianceSample::scaleAssign(SIrradianceSample& a, float s)
{
    for (int i = 0; i < CoefficientCount; ++i)
        a.v[i] *= s;
}

void SIrradianceSample::scaled(SIrradianceSample& out, const SIrradianceSample& a, float s)
{
    for (int i = 0; i < CoefficientCount; ++i)
        out.v[i] = a.v[i] * s;
}

void SIrradianceSample::lerp(SIrradianceSample& out, const SIrradianceSample& a, const SIrradianceSample& b, float t)
{
    // The negated test catches NaN as well, since comparing NaN with 0 is false.
    if (!(t > 0.f))
        t = 0.f;
    else if (t > 1.f)
        t = 1.f;
    // Each element is read before the same index is written, which is what lets out be a or b.
    for (int i = 0; i < FloatCount; ++i)
        out.v[i] = a.v[i] + t * (b.v[i] - a.v[i]);
    // Opposite directions can cancel to zero length halfway; dividing then would yield NaN, so the
    // zero vector stays.
    const float length = std::sqrt(out.v[27] * out.v[27] + out.v[28] * out.v[28] + out.v[29] * out.v[29]);
    if (length != 0.f && std::isfinite(length)) {
        out.v[27] /= length;
        out.v[28] /= length;
        out.v[29] /= length;
    }
}

void SIrradianceSample::toShaderConstants(const SIrradianceSample& sample, float* ar, float* ag, float* ab,
                                          float* br, float* bg, float* bb, float* c, float* direction,
                                          float* vector)
{
    // The basis factors are folded in here, so that evaluating the constants needs only products
    // of the normal's components.
    const float s = std::sqrt(3.14159265358979323846f);
    const float k0 = 0.5f / s;
    const float k1 = std::sqrt(3.f) / (3.f * s);
    const float k2 = std::sqrt(15.f) / (8.f * s);
    const float k3 = std::sqrt(5.f) / (16.f * s);
    float* a[3] = {ar, ag, ab};
    float* b[3] = {br, bg, bb};
    for (int channel = 0; channel < 3; ++channel) {
        const float* x = &sample.v[channel * 9];
        a[channel][0] = -k1 * x[3];
        a[channel][1] = -k1 * x[1];
        a[channel][2] = k1 * x[2];
        // The L20 basis has the form 3z^2 - 1: its constant part joins L00 here, and its z^2 part
        // goes into b[channel][2] with three times k3.
        a[channel][3] = k0 * x[0] - k3 * x[6];
        b[channel][0] = k2 * x[4];
        b[channel][1] = -k2 * x[5];
        b[channel][2] = 3.f * k3 * x[6];
        b[channel][3] = -k2 * x[7];
        c[channel] = k2 / 2.f * x[8];
    }
    for (int i = 0; i < 3; ++i) {
        direction[i] = sample.v[27 + i];
        vector[i] = sample.v[30 + i];
    }
}

} // namespace zanith::irradiance
