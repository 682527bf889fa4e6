#pragma once

#include "zanith/collada/particlesystem/IEmissionDomain.h"

namespace zanith {
namespace collada {
namespace ps {

// Newborns in a Gaussian cloud around a centre; the deviation is read at
// every draw, rotation and scale are ignored.
class CBlobDomain final : public IEmissionDomain
{
public:
    CBlobDomain(const core::vector3df& centre, const float* deviation) : m_Centre(centre), m_Deviation(deviation) {}
    core::vector3df generatePosition(std::int32_t& randomState, float fraction) override;
    void setTransform(const core::CMatrix4& matrix) override;
    std::uint32_t getType() const override { return 6; }

private:
    core::vector3df m_Centre;
    const float* m_Deviation;
};

} // namespace ps
} // namespace collada
} // namespace zanith
