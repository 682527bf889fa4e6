#pragma once

#include "zanith/core/CMatrix4.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// The parameter blocks of the four forces, held by value by their force scene
// nodes and read by the forces in place, so that a change of the node's
// values or placement reaches the force at the next step. Transformation
// places the force: its Z axis is the direction (or normal), its translation
// the centre.

struct SGravityParameters
{
    const core::CMatrix4* Transformation = nullptr;
    float Strength = 0.f;
    float Decay = 0.f;
    std::int32_t Spherical = 0;
};

struct SWindParameters
{
    const core::CMatrix4* Transformation = nullptr;
    float Strength = 0.f;
    float Decay = 0.f;
    float Turbulence = 0.f;
    float TurbulenceScale = 0.f;
    float Reserved = 0.f;
    // 0 planar, 1 spherical; any other value blows nowhere.
    std::int32_t Mode = 0;
};

struct SDeflectorParameters
{
    const core::CMatrix4* Transformation = nullptr;
    float Bounce = 0.f;
    float BounceVariation = 0.f;
    float Chaos = 0.f;
    float Friction = 0.f;
    float InheritVelocity = 0.f;
    float Width = 0.f;
    float Length = 0.f;
};

struct SVortexParameters
{
    const core::CMatrix4* Transformation = nullptr;
    float AxialStrength = 0.f;
    float Reserved1[2] = {0.f, 0.f};
    float AxialDamping = 0.f;
    float OrbitalStrength = 0.f;
    float OrbitalRange = 0.f;
    float Reserved2[2] = {0.f, 0.f};
    std::uint32_t RadialMode = 0;
    float RadialPull = 0.f;
    float RadialRange = 0.f;
    float Reserved3[2] = {0.f, 0.f};
    bool Clockwise = false;
    bool Reserved4 = false;
};

} // namespace ps
} // namespace collada
} // namespace zanith
