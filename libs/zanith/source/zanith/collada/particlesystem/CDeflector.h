#pragma once

#include "zanith/collada/particlesystem/SForceParameters.h"

namespace zanith {
namespace collada {
namespace ps {

class IParticleContext;
struct SParticle;

// A rectangle that bounces particles crossing it during the step back to the
// side its normal (the Z axis) points to, 0.3 units off the plane, with
// bounce, friction, chaos and the deflector's own motion since the last step.
class CDeflector
{
public:
    using Parameters = SDeflectorParameters;
    explicit CDeflector(const Parameters* parameters);
    void apply(SParticle* first, SParticle* last, IParticleContext& context);

    // The share of tangential speed kept by a bounce: 1 - friction for a clear
    // bounce, (1 - friction)^remaining for a particle sliding along, blended
    // between the two.
    static float getFrictionFactor(float friction, float bounceSpeed, float tangential, float remaining);

private:
    const Parameters* m_Parameters;
    core::CMatrix4 m_PreviousTransformation;
};

} // namespace ps
} // namespace collada
} // namespace zanith
