#pragma once

#include "zanith/collada/CForceSceneNode.h"
#include "zanith/collada/particlesystem/SForceParameters.h"

namespace zanith {
namespace collada {

// A gravity: parameter block 0 Strength, 4 Decay (f32), 8 Spherical (i32).
class CGravityForceSceneNode final : public CForceSceneNode
{
public:
    CGravityForceSceneNode(const CColladaDatabase& database, const res::SRecord& record);
    std::int32_t addForceToEmitter(ps::CParticleSystem& system) override;
    const ps::SGravityParameters& getParameters() const { return m_Parameters; }

private:
    ps::SGravityParameters m_Parameters;
};

} // namespace collada
} // namespace zanith
