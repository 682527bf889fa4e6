#pragma once

#include "zanith/collada/particlesystem/CAxialDomain.h"

namespace zanith {
namespace collada {
namespace ps {

// Newborns between two cones sharing an apex at the given height above the
// emitter's origin, their bases (inner and outer radius) in its XZ plane.
class CConeDomain final : public CAxialDomain
{
public:
    CConeDomain(const float* height, const float* outerRadius, const float* innerRadius);
    core::vector3df generatePosition(std::int32_t& randomState, float fraction) override;
    std::uint32_t getType() const override { return 5; }

private:
    void rebuild() override;

    const float* m_Height;
    const float* m_OuterRadius;
    const float* m_InnerRadius;
    float m_RadiusRange = 0.f;
};

} // namespace ps
} // namespace collada
} // namespace zanith
