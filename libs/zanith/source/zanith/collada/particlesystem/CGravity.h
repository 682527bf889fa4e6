/*
 * Declares a force that keeps only a plain pointer to its parameters, so they must outlive it and
 * be non-null when apply runs.
 */
#pragma once

#include "zanith/collada/particlesystem/SForceParameters.h"

namespace zanith {
namespace collada {
namespace ps {

class IParticleContext;
struct SParticle;

class CGravity
{
public:
    using Parameters = SGravityParameters;
    explicit CGravity(const Parameters* parameters) : m_Parameters(parameters) {}
    void apply(SParticle* first, SParticle* last, IParticleContext& context);

private:
    const Parameters* m_Parameters;
};

} // namespace ps
} // namespace collada
} // namespace zanith
