#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// The forces model: forces acting on velocities of a particle system. Its parameters and behaviour are not built
// yet: the hooks leave the particles as they are and no parameter id is answered.
class CParticleSystemForcesModel : public virtual IParticleContext
{
public:
    ~CParticleSystemForcesModel() override;
    void initParticles(SParticle*, SParticle*) {}
    void updateParticles(SParticle*, SParticle*) {}
    void reset() {}
    void* getParameterAddress(std::uint32_t) override { return nullptr; }
};

} // namespace ps
} // namespace collada
} // namespace zanith
