/*
 * Declares a force that reads its parameters in place through a pointer it does not own, so the
 * block must outlive the force.
 */
#pragma once

#include "zanith/collada/particlesystem/SForceParameters.h"

namespace zanith {
namespace collada {
namespace ps {

class IParticleContext;
struct SParticle;

class CVortex
{
public:
    using Parameters = SVortexParameters;
    explicit CVortex(const Parameters* parameters) : m_Parameters(parameters) {}
    void apply(SParticle* first, SParticle* last, IParticleContext& context);

private:
    const Parameters* m_Parameters;
};

} // namespace ps
} // namespace collada
} // namespace zanith
