#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// The colour model: colour and texture coordinates at birth and over life of a particle system. Its parameters and behaviour are not built
// yet: the hooks leave the particles as they are and no parameter id is answered.
class CParticleSystemColorModel : public virtual IParticleContext
{
public:
    ~CParticleSystemColorModel() override;
    void initParticles(SParticle*, SParticle*) {}
    // The modulation colour is not used.
    void updateParticles(SParticle*, SParticle*, const video::SColor&) {}
    void reset() {}
    void* getParameterAddress(std::uint32_t) override { return nullptr; }
};

} // namespace ps
} // namespace collada
} // namespace zanith
