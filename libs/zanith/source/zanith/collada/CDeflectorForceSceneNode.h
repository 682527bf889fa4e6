#pragma once

#include "zanith/collada/CForceSceneNode.h"
#include "zanith/collada/particlesystem/SForceParameters.h"

namespace zanith {
namespace collada {

// A deflector: parameter block of seven f32: Bounce, BounceVariation, Chaos, Friction, InheritVelocity, Width, Length. Its forces run after the other kinds.
class CDeflectorForceSceneNode final : public CForceSceneNode
{
public:
    CDeflectorForceSceneNode(const CColladaDatabase& database, const res::SRecord& record);
    std::int32_t addForceToEmitter(ps::CParticleSystem& system) override;
    const ps::SDeflectorParameters& getParameters() const { return m_Parameters; }

private:
    ps::SDeflectorParameters m_Parameters;
};

} // namespace collada
} // namespace zanith
