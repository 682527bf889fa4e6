#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// Life spans and ageing. Newborns get a life span around m_LifeTime and a
// starting age that spreads their births over the step; every step ages each
// particle by the step over its life span. A life span of 0 or less gives a
// particle born dead (age 2, life span -1) that the same step removes.
class CParticleSystemLifeModel : public virtual IParticleContext
{
public:
    ~CParticleSystemLifeModel() override;

    void initParticles(SParticle* first, SParticle* last);
    void updateParticles(SParticle* first, SParticle* last);
    void reset() {}
    void* getParameterAddress(std::uint32_t id) override;

    float m_LifeTime = 0.f;
    float m_LifeVariation = 0.f;
    float m_LifeNoiseFrequency = 0.f;
};

} // namespace ps
} // namespace collada
} // namespace zanith
