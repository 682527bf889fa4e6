/*
 * Draws a share of the way from apex to base and a point on a ring whose radius grows with that
 * share. The base class places the layout that rebuild produces.
 */
#include "zanith/collada/particlesystem/CConeDomain.h"

#include "zanith/collada/particlesystem/minstdNext.h"

#include <cmath>

namespace zanith {
namespace collada {
namespace ps {

CConeDomain::CConeDomain(const float* height, const float* outerRadius, const float* innerRadius)
    : m_Height(height), m_OuterRadius(outerRadius), m_InnerRadius(innerRadius)
{
    // The virtual call runs this class's own rebuild, since the object already has this type here.
    rebuild();
}

void CConeDomain::rebuild()
{
    const float h = *m_Height;
    // A height of zero gives a zero sign, which also removes the second radial direction.
    const float e = h > 0.f ? 1.f : (h < 0.f ? -1.f : 0.f);
    // The origin is the apex; the axis runs from it down to the bases.
    m_Origin = core::vector3df(0.f, h, 0.f);
    m_Axis = core::vector3df(0.f, -h, 0.f);
    m_Radial1 = core::vector3df(1.f, 0.f, 0.f);
    m_Radial2 = core::vector3df(0.f, 0.f, e);
    m_RadiusRange = *m_OuterRadius - *m_InnerRadius;
}

core::vector3df CConeDomain::generatePosition(std::int32_t& randomState, float)
{
    const float u1 = minstdNext(randomState);
    const float u2 = minstdNext(randomState);
    const float u3 = minstdNext(randomState);
    // The square root favours the wide end: u1 = 0.25 gives a = 0.5, halfway down with half the
    // base radius.
    const float a = std::sqrt(u1);
    const float angle = 6.2831855f * u2;
    const float rho = (*m_InnerRadius + u3 * m_RadiusRange) * a;
    return m_Origin + m_Axis * a + m_Radial1 * (rho * std::cos(angle)) + m_Radial2 * (rho * std::sin(angle));
}

} // namespace ps
} // namespace collada
} // namespace zanith
