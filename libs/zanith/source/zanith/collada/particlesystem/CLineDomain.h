#pragma once

#include "zanith/collada/particlesystem/IEmissionDomain.h"

namespace zanith {
namespace collada {
namespace ps {

// Newborns on a segment of the given length along the emitter's Z axis.
class CLineDomain final : public IEmissionDomain
{
public:
    explicit CLineDomain(const float* length);
    core::vector3df generatePosition(std::int32_t& randomState, float fraction) override;
    void setTransform(const core::CMatrix4& matrix) override;
    std::uint32_t getType() const override { return 4; }

private:
    void rebuild();

    core::vector3df m_Start;
    core::vector3df m_Segment;
    const float* m_Length;
};

} // namespace ps
} // namespace collada
} // namespace zanith
