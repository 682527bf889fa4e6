#pragma once

#include "zanith/collada/particlesystem/IEmissionDomain.h"

namespace zanith {
namespace collada {
namespace ps {

// Newborns on a sphere's surface in uniformly spread directions. The world
// radius is the radius times the mean length of the matrix's axes.
class CSphereDomain final : public IEmissionDomain
{
public:
    CSphereDomain(const core::vector3df& centre, const float* radius);
    core::vector3df generatePosition(std::int32_t& randomState, float fraction) override;
    void setTransform(const core::CMatrix4& matrix) override;
    std::uint32_t getType() const override { return 1; }

private:
    core::vector3df m_Centre;
    const float* m_Radius;
    float m_WorldRadius;
};

} // namespace ps
} // namespace collada
} // namespace zanith
