#pragma once

#include "zanith/core/vector3d.h"

namespace characters {

// The squared distance of two points seen from above (y left out).
inline float HorizontalDistanceSq(const zanith::core::vector3df& a, const zanith::core::vector3df& b)
{
    const float dx = a.X - b.X;
    const float dz = a.Z - b.Z;
    return dx * dx + dz * dz;
}

} // namespace characters
