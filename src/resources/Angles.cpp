/*
 * Wraps both angles into one turn, then takes the signed difference that is no longer than half a
 * turn.
 */
#include "resources/Angles.h"

#include <cmath>

namespace {

constexpr float kAnglesTwoPi = 6.2831855f;
constexpr float kAnglesPi = 3.1415927f;

} // namespace

float Angles::Wrap(float v, float full)
{
    if (v < 0.0f)
        return v + full * std::trunc(1.0f - v / full);
    if (v >= full)
        return v - full * std::trunc(v / full);
    return v;
}

float Angles::Delta(float a, float b, float full, float half)
{
    a = Wrap(a, full);
    b = Wrap(b, full);
    // From 350 to 10 degrees a - b is 340, more than half, so the turn crosses zero: 10 + 10 = 20.
    if (b < a)
        return a - b > half ? (full - a) + b : b - a;
    return b - a > half ? b - a - full : b - a;
}

float Angles::DeltaRadians(float a, float b) { return Delta(a, b, kAnglesTwoPi, kAnglesPi); }

float Angles::DeltaDegrees(float a, float b) { return Delta(a, b, 360.0f, 180.0f); }
