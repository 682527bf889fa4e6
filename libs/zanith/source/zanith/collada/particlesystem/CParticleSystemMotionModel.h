#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// The motion model: velocities, random motion and integration of a particle system. Its parameters and behaviour are not built
// yet: the hooks leave the particles as they are and no parameter id is answered.
class CParticleSystemMotionModel : public virtual IParticleContext
{
public:
    ~CParticleSystemMotionModel() override;
    void initParticles(SParticle*, SParticle*) {}
    void updateSpeedFactors(SParticle*, SParticle*) {}
    void integrate(SParticle*, SParticle*) {}
    void reset() {}
    void* getParameterAddress(std::uint32_t) override { return nullptr; }

    // Seconds between refreshes of the context's m_LastWorldMatrix.
    static constexpr float UpdateLastWorldMatrixPeriod = 1.f / 30.f;
};

} // namespace ps
} // namespace collada
} // namespace zanith
