/*
 * Adds a force field's push to the velocity of each particle in a range, scaled by the step's
 * duration; positions are read but not moved.
 */
#include "zanith/collada/particlesystem/CGravity.h"

#include "zanith/collada/particlesystem/IParticleContext.h"
#include "zanith/collada/particlesystem/forceField.h"

namespace zanith {
namespace collada {
namespace ps {

void CGravity::apply(SParticle* first, SParticle* last, IParticleContext& context)
{
    // The parameters are read afresh on each call, so changed values act from the next step;
    // without a transformation the field does nothing.
    const Parameters& parameters = *m_Parameters;
    if (!parameters.Transformation)
        return;
    const float dt = context.m_DeltaTime;
    const bool spherical = parameters.Spherical != 0;
    for (SParticle* particle = first; particle != last; ++particle)
        particle->velocity += fieldPush(*parameters.Transformation, spherical, parameters.Strength, parameters.Decay,
                                        particle->position)
                            * dt;
}

} // namespace ps
} // namespace collada
} // namespace zanith
