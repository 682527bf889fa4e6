#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// The render data model: sorting, fading and vertices through a baker of a particle system. Its parameters and behaviour are not built
// yet: the hooks leave the particles as they are and no parameter id is answered.
class CParticleSystemRenderDataModel : public virtual IParticleContext
{
public:
    ~CParticleSystemRenderDataModel() override;
    void updateParticles(SParticle*, SParticle*) {}
    void reset() {}
    void* getParameterAddress(std::uint32_t) override { return nullptr; }

    // The strip a newborn joins: the baker's first free strip, 0xFFFF when
    // there is none (and always without a baker).
    std::uint16_t getFreeStripIndex() { return 0xFFFF; }
    // Sizes or releases the driver binding for the particle capacity.
    void updateDriverBinding() {}
    void releaseDriverBinding() {}
};

} // namespace ps
} // namespace collada
} // namespace zanith
