#pragma once

#include "zanith/collada/CForceSceneNode.h"
#include "zanith/collada/particlesystem/SForceParameters.h"

namespace zanith {
namespace collada {

// A wind: parameter block 0 Strength, 4 Decay (f32), 8 Mode (i32), 12 Turbulence, 16 TurbulenceScale, 20 a value the force does not use (f32).
class CWindForceSceneNode final : public CForceSceneNode
{
public:
    CWindForceSceneNode(const CColladaDatabase& database, const res::SRecord& record);
    std::int32_t addForceToEmitter(ps::CParticleSystem& system) override;
    const ps::SWindParameters& getParameters() const { return m_Parameters; }

private:
    ps::SWindParameters m_Parameters;
};

} // namespace collada
} // namespace zanith
