/*
 * Declares a force that shifts particle positions directly and leaves velocities alone; the
 * parameter block is only pointed to and must outlive it.
 */
#pragma once

#include "zanith/collada/particlesystem/SForceParameters.h"

namespace zanith {
namespace collada {
namespace ps {

class IParticleContext;
struct SParticle;

class CWind
{
public:
    using Parameters = SWindParameters;
    explicit CWind(const Parameters* parameters) : m_Parameters(parameters) {}
    void apply(SParticle* first, SParticle* last, IParticleContext& context);

private:
    const Parameters* m_Parameters;
};

} // namespace ps
} // namespace collada
} // namespace zanith
