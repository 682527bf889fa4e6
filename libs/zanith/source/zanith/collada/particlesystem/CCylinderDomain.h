#pragma once

#include "zanith/collada/particlesystem/IEmissionDomain.h"

namespace zanith {
namespace collada {
namespace ps {

// Newborns filling a cylinder along the emitter's Y axis, centred on its
// origin; the radius is read at every draw.
class CCylinderDomain final : public IEmissionDomain
{
public:
    CCylinderDomain(const float* radius, const float* height);
    core::vector3df generatePosition(std::int32_t& randomState, float fraction) override;
    void setTransform(const core::CMatrix4& matrix) override;
    std::uint32_t getType() const override { return 2; }

private:
    void rebuild();

    core::vector3df m_Base;
    core::vector3df m_Axis;
    core::vector3df m_Radial1;
    core::vector3df m_Radial2;
    const float* m_Radius;
    const float* m_Height;
};

} // namespace ps
} // namespace collada
} // namespace zanith
