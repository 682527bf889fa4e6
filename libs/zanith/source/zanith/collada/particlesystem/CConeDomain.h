#pragma once

#include "zanith/collada/particlesystem/IEmissionDomain.h"

namespace zanith {
namespace collada {
namespace ps {

// Newborns between two cones sharing an apex at the given height above the
// emitter's origin, their bases (inner and outer radius) in its XZ plane.
class CConeDomain final : public IEmissionDomain
{
public:
    CConeDomain(const float* height, const float* outerRadius, const float* innerRadius);
    core::vector3df generatePosition(std::int32_t& randomState, float fraction) override;
    void setTransform(const core::CMatrix4& matrix) override;
    std::uint32_t getType() const override { return 5; }

private:
    void rebuild();

    core::vector3df m_Apex;
    core::vector3df m_Axis;
    core::vector3df m_Radial1;
    core::vector3df m_Radial2;
    const float* m_Height;
    const float* m_OuterRadius;
    const float* m_InnerRadius;
    float m_RadiusRange = 0.f;
};

} // namespace ps
} // namespace collada
} // namespace zanith
