#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// The size model: sizes at birth and over life of a particle system. Its parameters and behaviour are not built
// yet: the hooks leave the particles as they are and no parameter id is answered.
class CParticleSystemSizeModel : public virtual IParticleContext
{
public:
    ~CParticleSystemSizeModel() override;
    void initParticles(SParticle*, SParticle*) {}
    void updateParticles(SParticle*, SParticle*) {}
    void reset() {}
    void* getParameterAddress(std::uint32_t) override { return nullptr; }
};

} // namespace ps
} // namespace collada
} // namespace zanith
