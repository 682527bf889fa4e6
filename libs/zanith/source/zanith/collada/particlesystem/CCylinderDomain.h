#pragma once

#include "zanith/collada/particlesystem/CAxialDomain.h"

namespace zanith {
namespace collada {
namespace ps {

// Newborns filling a cylinder along the emitter's Y axis, centred on its
// origin; the radius is read at every draw.
class CCylinderDomain final : public CAxialDomain
{
public:
    CCylinderDomain(const float* radius, const float* height);
    core::vector3df generatePosition(std::int32_t& randomState, float fraction) override;
    std::uint32_t getType() const override { return 2; }

private:
    void rebuild() override;

    const float* m_Radius;
    const float* m_Height;
};

} // namespace ps
} // namespace collada
} // namespace zanith
