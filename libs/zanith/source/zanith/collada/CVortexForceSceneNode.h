#pragma once

#include "zanith/collada/CForceSceneNode.h"
#include "zanith/collada/particlesystem/SForceParameters.h"

namespace zanith {
namespace collada {

// A vortex: parameter block 0 AxialStrength, 12 AxialDamping, 16 OrbitalStrength, 20 OrbitalRange, 32 RadialPull, 36 RadialRange (f32), 48 RadialMode, 49 Clockwise (u8); offsets 4, 8, 24, 28, 40, 44 and byte 50 are kept but not used.
class CVortexForceSceneNode final : public CForceSceneNode
{
public:
    CVortexForceSceneNode(const CColladaDatabase& database, const res::SRecord& record);
    std::int32_t addForceToEmitter(ps::CParticleSystem& system) override;
    const ps::SVortexParameters& getParameters() const { return m_Parameters; }

private:
    ps::SVortexParameters m_Parameters;
};

} // namespace collada
} // namespace zanith
