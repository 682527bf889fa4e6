/*
 * Computes the push of one field on one point, either towards a centre or along an axis, from a
 * placement matrix and two factors.
 */
#include "zanith/collada/particlesystem/forceField.h"

#include <cmath>

namespace zanith {
namespace collada {
namespace ps {

core::vector3df fieldPush(const core::CMatrix4& placement, bool spherical, float strength, float decay,
                          const core::vector3df& p)
{
    const core::vector3df origin = placement.getTranslation();
    const float magnitude = 1000.f * strength;
    if (spherical) {
        core::vector3df direction = origin - p;
        const float distance = direction.getLength();
        // Without this test the division below would give NaN at the centre.
        if (distance == 0.f)
            return core::vector3df(0.f, 0.f, 0.f);
        direction /= distance;
        // With strength 0.5, decay 0.1 and distance 10 this gives 500 × exp(-1), about 184.
        return direction * (decay > 0.f ? magnitude * std::exp(-distance * decay) : magnitude);
    }
    core::vector3df direction(placement[8], placement[9], placement[10]);
    direction.normalize();
    // direction has unit length here, so the dot product is the signed distance to the plane; fabs
    // makes both sides weaken alike.
    if (decay > 0.f)
        return direction * (magnitude * std::exp(-std::fabs(direction.dotProduct(p - origin)) * decay));
    return direction * magnitude;
}

} // namespace ps
} // namespace collada
} // namespace zanith
