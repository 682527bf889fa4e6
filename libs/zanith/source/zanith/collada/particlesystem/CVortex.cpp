/*
 * Adds a vortex's pull to the velocities of a range of particles, leaving positions alone. The
 * placement matrix gives the vortex's origin and axis, and without one nothing happens. For each
 * particle the axial, orbital and radial terms are added in turn, and each later term reads the
 * velocity the earlier ones have changed, so their order affects the result.
 */
#include "zanith/collada/particlesystem/CVortex.h"

#include "zanith/collada/particlesystem/IParticleContext.h"

#include <cmath>

namespace zanith {
namespace collada {
namespace ps {

namespace {

// Below this the radial term's divisor (the distance to the axis, or the
// tangential speed) gives no usable acceleration; the term is left out.
constexpr float RadialEpsilon = 1e-5f;

} // namespace

void CVortex::apply(SParticle* first, SParticle* last, IParticleContext& context)
{
    const Parameters& parameters = *m_Parameters;
    if (!parameters.Transformation)
        return;
    const core::CMatrix4& placement = *parameters.Transformation;
    const float dt = context.m_DeltaTime;
    const core::vector3df origin = placement.getTranslation();
    core::vector3df axis(placement[8], placement[9], placement[10]);
    axis.normalize();
    const float axialStep = dt * parameters.AxialStrength * (1.f - parameters.AxialDamping);
    const float orbitalFactor = dt * parameters.OrbitalStrength;
    const float pullCubed = parameters.RadialPull * parameters.RadialPull * parameters.RadialPull;
    for (SParticle* particle = first; particle != last; ++particle) {
        core::vector3df& velocity = particle->velocity;
        const core::vector3df toOrigin = origin - particle->position;
        core::vector3df tangent = parameters.Clockwise ? axis.crossProduct(toOrigin) : toOrigin.crossProduct(axis);
        tangent.normalize();
        // Points from the particle towards the axis either way.
        core::vector3df radial = parameters.Clockwise ? tangent.crossProduct(axis) : axis.crossProduct(tangent);
        radial.normalize();
        // Measured at right angles to the axis, so the height along it does not count towards the
        // ranges.
        const float distance = radial.dotProduct(toOrigin);
        velocity += axis * axialStep;
        // Scales the tangential speed already there: 3 with a factor of 0.1 becomes 3.3, and 0
        // stays 0.
        if (distance <= parameters.OrbitalRange)
            velocity += tangent * (tangent.dotProduct(velocity) * orbitalFactor);
        if (distance <= parameters.RadialRange) {
            float acceleration;
            if (parameters.RadialMode != 0) {
                if (distance < RadialEpsilon)
                    continue;
                // Speed squared over distance, the acceleration that holds a circular path: 4 at
                // distance 2 gives 8.
                acceleration = (velocity - axis * axis.dotProduct(velocity)).getLengthSQ() / distance;
            } else {
                const float tangential = std::fabs(tangent.dotProduct(velocity));
                if (tangential < RadialEpsilon)
                    continue;
                // Pull 2, tangential speed 4 and inward speed 1 give 8 / 4 - 1 = 1.
                acceleration = pullCubed / tangential - radial.dotProduct(velocity);
            }
            velocity += radial * (acceleration * dt);
        }
    }
}

} // namespace ps
} // namespace collada
} // namespace zanith
