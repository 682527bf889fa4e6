#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"
#include "zanith/collada/particlesystem/SAnimatedParameter.h"
#include "zanith/res/SRecord.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// Sizes: a base size around m_Size drawn at birth, then scaled over life by a
// curve and by the level of detail.
class CParticleSystemSizeModel : public virtual IParticleContext
{
public:
    ~CParticleSystemSizeModel() override;
    void initParticles(SParticle* first, SParticle* last);
    void updateParticles(SParticle* first, SParticle* last);
    void reset() {}
    void* getParameterAddress(std::uint32_t id) override;

    core::vector3df m_Size{1.f, 1.f, 1.f};
    core::vector3df m_SizeVariation{0.f, 0.f, 0.f};
    // Non-zero: smooth variation instead of plain draws.
    core::vector3df m_SizeVariationFrequency{0.f, 0.f, 0.f};
    // Non-zero: one variation for all three axes.
    std::int32_t m_Uniform = 0;
    SAnimatedParameter<core::vector3df> m_SizeScale{core::vector3df(1.f, 1.f, 1.f), res::SRecord(), 1};
    // Size factor over the level-of-detail factor.
    res::SRecord m_SizeLodCurve;
};

} // namespace ps
} // namespace collada
} // namespace zanith
