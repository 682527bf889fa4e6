#pragma once

#include "zanith/collada/particlesystem/IEmissionDomain.h"

namespace zanith {
namespace collada {
namespace ps {

// A domain laid out along an axis: an origin point, the axis, and two radial
// directions across it. The derived domain fills them in the emitter's own
// space from its settings (rebuild); setTransform takes that layout to world
// space, so that the settings are read again at every placement.
class CAxialDomain : public IEmissionDomain
{
public:
    void setTransform(const core::CMatrix4& matrix) final;

protected:
    virtual void rebuild() = 0;

    core::vector3df m_Origin;
    core::vector3df m_Axis;
    core::vector3df m_Radial1;
    core::vector3df m_Radial2;
};

} // namespace ps
} // namespace collada
} // namespace zanith
