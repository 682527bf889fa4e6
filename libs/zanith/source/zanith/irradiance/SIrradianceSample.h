#pragma once

#include "zanith/core/vector3d.h"

namespace zanith::irradiance {

// One light sample: second-order spherical harmonics, nine coefficients per
// colour channel (red 0-8, green 9-17, blue 18-26, each in the order L00,
// L1-1, L10, L11, L2-2, L2-1, L20, L21, L22), then a direction (27-29) kept
// at unit length by blending and a second vector (30-32) blended linearly.
// The layout is the unit of storage in irradiance files.
struct SIrradianceSample
{
    static constexpr int CoefficientCount = 27;
    static constexpr int FloatCount = 33;

    float v[FloatCount] = {};

    // All 33 floats zero.
    void clear();
    // Coefficient i of red, green and blue.
    void setColour(int i, const core::vector3df& colour);
    void set(int channel, int i, float value);
    float get(int channel, int i) const { return v[channel * 9 + i]; }
    void setAmbient(const core::vector3df& colour);
    // Coefficient 2 = (a + b) / 2 and coefficient 0 = (a - b) / 2.
    void setGradient(const core::vector3df& a, const core::vector3df& b);
    void setDirection(const core::vector3df& d);
    core::vector3df getDirection() const { return core::vector3df(v[27], v[28], v[29]); }
    void setVector(const core::vector3df& d);
    core::vector3df getVector() const { return core::vector3df(v[30], v[31], v[32]); }

    // The arithmetic works on the 27 coefficients only.
    static void add(SIrradianceSample& out, const SIrradianceSample& a, const SIrradianceSample& b);
    static void multiply(SIrradianceSample& out, const SIrradianceSample& a, const SIrradianceSample& b);
    static void addAssign(SIrradianceSample& a, const SIrradianceSample& b);
    static void scaleAssign(SIrradianceSample& a, float s);
    static void scaled(SIrradianceSample& out, const SIrradianceSample& a, float s);
    // a + t (b - a) with t clamped into [0, 1] (NaN counts as 0), for the
    // coefficients and the second vector; the direction the same and then
    // re-normalised unless it is zero. out may be a or b.
    static void lerp(SIrradianceSample& out, const SIrradianceSample& a, const SIrradianceSample& b, float t);

    // The nine shader constants: ar, ag, ab, br, bg, bb of four floats, c of
    // three, and the direction and second vector copied out.
    static void toShaderConstants(const SIrradianceSample& sample, float* ar, float* ag, float* ab, float* br,
                                  float* bg, float* bb, float* c, float* direction, float* vector);
};

static_assert(sizeof(SIrradianceSample) == 132, "irradiance samples are read straight from files");

} // namespace zanith::irradiance
