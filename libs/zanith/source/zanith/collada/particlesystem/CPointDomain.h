#pragma once

#include "zanith/collada/particlesystem/IEmissionDomain.h"

namespace zanith {
namespace collada {
namespace ps {

// Every newborn at one point: the emitter's origin.
class CPointDomain final : public IEmissionDomain
{
public:
    explicit CPointDomain(const core::vector3df& point) : m_Point(point) {}
    core::vector3df generatePosition(std::int32_t& randomState, float fraction) override;
    void setTransform(const core::CMatrix4& matrix) override;
    std::uint32_t getType() const override { return 3; }

private:
    core::vector3df m_Point;
};

} // namespace ps
} // namespace collada
} // namespace zanith
