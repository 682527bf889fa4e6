#pragma once

#include <cstdint>

// A damped spring of one body angle of a vehicle: its value and target lie
// in -1..1 (a share of maxAngle), the target pulls the value with a force
// that grows with the square of the distance, and the damping of a moving
// or a stopped vehicle brakes it.
struct VehicleSpring
{
    // From the record: degrees, stiffness and the two dampings in percent.
    void Configure(std::int32_t maxDegrees, std::int32_t springStiffness, std::int32_t dampingMovingPercent,
                   std::int32_t dampingStoppedPercent);
    // One step of dt ms. A damping that would reverse the velocity stops it
    // instead; a value that leaves -1..1 stops at the bound.
    void Step(std::int32_t dt, bool stopped);
    void AddImpulse(float amount) { velocity += amount; }
    // Target, value and velocity back to rest.
    void Rest() { target = value = velocity = 0.0f; }
    // The angle the value stands for (radians).
    float Angle() const { return value * maxAngle; }

    float maxAngle = 0.0f;
    float stiffness = 0.0f;
    float dampingMoving = 0.0f;
    float dampingStopped = 0.0f;
    float target = 0.0f;
    float value = 0.0f;
    float velocity = 0.0f;
};
