#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// The emitter model: where newborns appear of a particle system. Its parameters and behaviour are not built
// yet: the hooks leave the particles as they are and no parameter id is answered.
class CParticleSystemEmitterModel : public virtual IParticleContext
{
public:
    ~CParticleSystemEmitterModel() override;
    void initParticles(SParticle*, SParticle*) {}
    void reset() {}
    void* getParameterAddress(std::uint32_t) override { return nullptr; }
};

} // namespace ps
} // namespace collada
} // namespace zanith
