#include "zanith/collada/particlesystem/CCylinderDomain.h"

#include "zanith/collada/particlesystem/minstdNext.h"

#include <cmath>

namespace zanith {
namespace collada {
namespace ps {

CCylinderDomain::CCylinderDomain(const float* radius, const float* height) : m_Radius(radius), m_Height(height)
{
    rebuild();
}

void CCylinderDomain::rebuild()
{
    const float h = *m_Height;
    const float d = h > 0.f ? 1.f : (h < 0.f ? -1.f : 0.f);
    // The origin is the centre of the bottom disc.
    m_Origin = core::vector3df(0.f, -h / 2.f, 0.f);
    m_Axis = core::vector3df(0.f, h, 0.f);
    m_Radial1 = core::vector3df(1.f, 0.f, 0.f);
    m_Radial2 = core::vector3df(0.f, 0.f, -d);
}

core::vector3df CCylinderDomain::generatePosition(std::int32_t& randomState, float)
{
    const float u1 = minstdNext(randomState);
    const float u2 = minstdNext(randomState);
    const float u3 = minstdNext(randomState);
    const float angle = 6.2831855f * u2;
    // The square root spreads the radii so that the disc is filled evenly.
    const float rho = std::sqrt(u3) * *m_Radius;
    return m_Origin + m_Axis * u1 + m_Radial1 * (rho * std::cos(angle)) + m_Radial2 * (rho * std::sin(angle));
}

} // namespace ps
} // namespace collada
} // namespace zanith
