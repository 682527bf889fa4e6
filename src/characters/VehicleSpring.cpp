/*
 * Steps one body angle as a spring whose value is a share of its largest angle. Configure turns
 * the record's whole numbers into radians and factors, and Step needs those before the angle means
 * anything.
 */
#include "characters/VehicleSpring.h"

#include <cmath>

namespace {

constexpr float kVehicleSpringDegreesToRadians = 3.14159265358979f / 180.0f;

} // namespace

void VehicleSpring::Configure(std::int32_t maxDegrees, std::int32_t springStiffness,
                              std::int32_t dampingMovingPercent, std::int32_t dampingStoppedPercent)
{
    maxAngle = static_cast<float>(maxDegrees) * kVehicleSpringDegreesToRadians;
    stiffness = static_cast<float>(springStiffness);
    dampingMoving = static_cast<float>(dampingMovingPercent) * 0.01f;
    dampingStopped = static_cast<float>(dampingStoppedPercent) * 0.01f;
}

void VehicleSpring::Step(std::int32_t dt, bool stopped)
{
    const float t = static_cast<float>(dt) * 0.001f;
    const float e = target - value;
    // Multiplying by the absolute distance squares the pull but keeps its sign: e = -0.5 gives
    // -0.25 x stiffness x t.
    velocity += e * stiffness * t * std::fabs(e);
    const float d = velocity * t * (stopped ? dampingStopped : dampingMoving);
    if (std::fabs(d) <= std::fabs(velocity)) {
        velocity -= d;
        value += velocity * t;
    } else {
        // The value is not moved in this step.
        velocity = 0.0f;
    }
    if (value > 1.0f || value < -1.0f) {
        value = value > 1.0f ? 1.0f : -1.0f;
        velocity = 0.0f;
    }
}
