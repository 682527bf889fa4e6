#pragma once

#include "zanith/collada/particlesystem/IEmissionDomain.h"

namespace zanith {
namespace collada {
namespace ps {

// Newborns inside a box centred on the emitter; a batch is spread from the
// box's previous placement to its current one.
class CBoxDomain final : public IEmissionDomain
{
public:
    CBoxDomain(const float* extentX, const float* extentY, const float* extentZ);
    core::vector3df generatePosition(std::int32_t& randomState, float fraction) override;
    void setTransform(const core::CMatrix4& matrix) override;
    std::uint32_t getType() const override { return 0; }

private:
    void rebuild();

    const float* m_ExtentX;
    const float* m_ExtentY;
    const float* m_ExtentZ;
    core::vector3df m_Corner;
    core::vector3df m_PreviousCorner{0.f, 0.f, 0.f};
    core::vector3df m_Edges[3];
};

} // namespace ps
} // namespace collada
} // namespace zanith
