#pragma once

#include "zanith/collada/animation/IAnimationTrackEx.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

class IParticleContext;

// The accessor of a curve parameter over the context's animation block, whose
// key data it makes resident first. Key data that no checked record can view
// (no block, data not loaded) leaves keyData null, and the curve reads as
// having no keys.
SAnimationAccessor getAccessor(const IParticleContext& context, const res::SRecord& curve);

// Whether the curve can be evaluated: a record with an applier and at least
// one key. A curve that cannot is treated as unbound.
bool isCurveReadable(const SAnimationAccessor& accessor);

// Last key time minus first key time in milliseconds, frame keys each
// truncated to whole milliseconds first; 0 for an unknown key encoding.
float getCurveLength(const SAnimationAccessor& accessor);

// The curve's value at a time in milliseconds, interpolated between keys,
// written to out (one to five floats or a colour, by the curve's kind; out
// must hold 32 bytes). Nothing is written when the curve cannot be read.
void getCurveValue(const SAnimationAccessor& accessor, float time, void* out);
// The first float of that value; 0 when the curve cannot be read.
float getCurveFloat(const SAnimationAccessor& accessor, float time);

// A curve over a particle's normalised age (or another factor in [0, 1]),
// looked up once per call: sampled at its length times the factor. A curve
// that is not in use or cannot be read is not readable.
struct SFactorCurve
{
    SFactorCurve(const IParticleContext& context, const res::SRecord& curve, bool inUse);

    float getFloat(float factor) const { return getCurveFloat(accessor, duration * factor); }
    // Up to 32 bytes at out, as getCurveValue.
    void getValue(float factor, void* out) const { getCurveValue(accessor, duration * factor, out); }

    SAnimationAccessor accessor;
    float duration = 0.f;
    bool readable = false;
};

} // namespace ps
} // namespace collada
} // namespace zanith
