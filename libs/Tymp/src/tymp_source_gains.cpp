/*
 * Turns the placement of a source and the listener into a distance gain, a cone gain, a left/right
 * pan and a pitch factor. Each public function works alone on its arguments and keeps no state.
 * The geometry comes from two helpers that yield opposite vectors, and for a relative source both
 * leave the listener's position out.
 */
#include "tymp_source_gains.h"

#include "tymp_fixed_point.h"

#include <algorithm>
#include <cmath>

namespace tymp::gains {
namespace {
float GainsDot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float Length(const float* a)
{
    return std::sqrt(GainsDot(a, a));
}

// The vector from the listener to the source.
void ToSource(const SourcePlacement& s, const Listener& l, float* d)
{
    for (int i = 0; i < 3; ++i)
        d[i] = s.relative ? s.position[i] : s.position[i] - l.position[i];
}

// The vector from the source to the listener.
void ToListener(const SourcePlacement& s, const Listener& l, float* v)
{
    for (int i = 0; i < 3; ++i)
        v[i] = s.relative ? -s.position[i] : l.position[i] - s.position[i];
}

std::int32_t Q14(float v)
{
    return fixed::ToInt(static_cast<double>(v * 16384.0f));
}
}

std::int32_t Distance(int model, const SourcePlacement& s, const Listener& l)
{
    float d[3];
    ToSource(s, l, d);
    float r = Length(d);
    float rolloff = s.rolloff;
    float ref = s.referenceDistance;
    float max = s.maxDistance;
    switch (model) {
    case 1: {
        // Within the reference distance the gain is 1.0. With ref 1, rolloff 1 and max 100, r = 4
        // gives den 4 and a gain of 0.25, or 4096.
        float den = r < ref ? ref : ref + rolloff * (std::min(r, max) - ref);
        return den > 0.0f ? Q14(ref / den) : fixed::kOne;
    }
    case 2: {
        float rc = r < ref ? ref : (r > max ? max : r);
        float span = max - ref;
        if (!(span > 0.0f))
            return fixed::kOne;
        // With ref 1, max 11 and rolloff 1, r = 6 gives 1 - 5 / 10 = 0.5. A rolloff above 1 can
        // push this below zero, hence the floor.
        float g = 1.0f - rolloff * (rc - ref) / span;
        return Q14(g < 0.0f ? 0.0f : g);
    }
    case 3: {
        if (!(rolloff > 0.0f && ref > 0.0f))
            return fixed::kOne;
        float rc = r < ref ? ref : (r > max ? max : r);
        return Q14(std::pow(rc / ref, -rolloff));
    }
    default:
        return fixed::kOne;
    }
}

std::int32_t Cone(const SourcePlacement& s, const Listener& l)
{
    const float* dir = s.direction;
    if (s.coneInner >= 360.0f || (dir[0] == 0.0f && dir[1] == 0.0f && dir[2] == 0.0f))
        return fixed::kOne;
    float v[3];
    ToListener(s, l, v);
    float c = GainsDot(v, dir);
    // The square root leaves the absolute cosine, so acos yields 0 to 90 degrees and the sign of c
    // mirrors it for a listener behind the source. A source at the listener's own position gives 0
    // / 0, and the NaN angle then takes the full-gain return below.
    float angle = std::acos(std::sqrt(c * c / (GainsDot(dir, dir) * GainsDot(v, v)))) * 180.0f / 3.14159265358979f;
    if (c < 0.0f)
        angle = 180.0f - angle;
    float hi = s.coneInner / 2.0f;
    float ho = s.coneOuter / 2.0f;
    if (!(angle > hi))
        return fixed::kOne;
    if (angle >= ho)
        return Q14(s.coneOuterGain);
    if (ho - hi <= 0.0f)
        return fixed::kOne;
    // Blends linearly between the half angles: inner 60, outer 120, outer gain 0.5 and an angle of
    // 45 give (15 + 15 * 0.5) / 30 = 0.75.
    return Q14((ho - angle + (angle - hi) * s.coneOuterGain) / (ho - hi));
}

void Pan(const SourcePlacement& s, const Listener& l, std::int32_t* left, std::int32_t* right)
{
    float p = 0.5f;
    if (s.relative) {
        float len = Length(s.position);
        if (len != 0.0f)
            p = 0.5f + 0.5f * s.position[0] / len;
    } else {
        const float* at = l.at;
        const float* up = l.up;
        float axis[3] = {at[1] * up[2] - at[2] * up[1], at[2] * up[0] - at[0] * up[2], at[0] * up[1] - at[1] * up[0]};
        float d[3];
        ToSource(s, l, d);
        float la = Length(axis);
        float ld = Length(d);
        if (la != 0.0f && ld != 0.0f)
            p = 0.5f + 0.5f * GainsDot(d, axis) / (la * ld);
    }
    // Rounding can take the cosine a hair past 1; NaN stays NaN and gives 0.
    if (p > 1.0f)
        p = 1.0f;
    else if (p < 0.0f)
        p = 0.0f;
    // The squares of both gains add up to 1: straight ahead p is 0.5 and both are about 11585,
    // fully right they are 16384 and 0.
    float root = std::sqrt(p);
    *right = Q14(root);
    *left = Q14(std::sqrt(std::max(0.0f, 1.0f - root * root)));
}

float Doppler(float dopplerFactor, float speedOfSound, const SourcePlacement& s, const Listener& l)
{
    if (!(dopplerFactor > 0.0f))
        return 1.0f;
    float v[3];
    ToListener(s, l, v);
    float vl = s.relative ? 0.0f : GainsDot(v, l.velocity);
    float vs = GainsDot(v, s.velocity);
    float big = Length(v) * speedOfSound;
    if (!(big - vs > 0.0f))
        return 1.0f;
    // Equals (big - vl) / (big - vs), with all terms scaled by the distance. An approaching source
    // raises the pitch: at distance 1, a sound speed of 340 and a source speed of 34 give 34 / 306
    // + 1, about 1.11.
    float f = (vs - std::min(big, vl)) / (big - vs) + 1.0f;
    if (std::isnan(f))
        return 1.0f;
    return std::clamp(f, 0.001f, 2.9f);
}
}
