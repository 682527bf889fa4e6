#pragma once

#include <cstdint>

// Per-pass gains and the Doppler factor of a mono source, in Q14 (16384 = 1.0).
// Vectors are three floats.
namespace tymp::gains {
struct SourcePlacement {
    const float* position;
    const float* velocity;
    const float* direction;
    bool relative;
    float maxDistance;
    float referenceDistance;
    float rolloff; // already scaled by the global roll-off tweak
    float coneInner;
    float coneOuter;
    float coneOuterGain;
};

struct Listener {
    const float* position;
    const float* velocity;
    const float* at;
    const float* up;
};

// Distance models: 0 none, 1 inverse clamped, 2 linear clamped, 3 exponent clamped.
std::int32_t Distance(int model, const SourcePlacement& source, const Listener& listener);
std::int32_t Cone(const SourcePlacement& source, const Listener& listener);
// Equal-power pan from the angle to the listener's right axis.
void Pan(const SourcePlacement& source, const Listener& listener, std::int32_t* left, std::int32_t* right);
// Pitch factor within 0.001..2.9; 1.0 when the Doppler factor is 0 or less.
float Doppler(float dopplerFactor, float speedOfSound, const SourcePlacement& source, const Listener& listener);
}
