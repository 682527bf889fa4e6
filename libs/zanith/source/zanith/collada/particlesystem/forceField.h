#pragma once

#include "zanith/core/CMatrix4.h"

namespace zanith {
namespace collada {
namespace ps {

// The push of a gravity-like field at p, per second: towards the origin of
// placement (spherical) or along its Z axis (planar), of strength
// 1000 × strength, weakened by exp(-distance × decay) when decay is positive
// (the distance to the origin, or to the plane through it). A particle at the
// origin of a spherical field, or a planar field with a zero Z axis, gets none.
core::vector3df fieldPush(const core::CMatrix4& placement, bool spherical, float strength, float decay,
                          const core::vector3df& p);

} // namespace ps
} // namespace collada
} // namespace zanith
