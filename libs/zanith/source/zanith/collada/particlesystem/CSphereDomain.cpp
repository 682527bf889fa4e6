/*
 * Picks a random direction and places the newborn one world radius from the centre along it. A
 * matrix moves the centre and rescales the radius; until one is set, the radius is used as given.
 * Rejected draws make the count taken from the random state vary from call to call.
 */
#include "zanith/collada/particlesystem/CSphereDomain.h"

#include "zanith/collada/particlesystem/matrixAxisLength.h"
#include "zanith/collada/particlesystem/minstdNext.h"

#include <cmath>

namespace zanith {
namespace collada {
namespace ps {

// The radius pointer is kept, so its target must outlive the domain; a changed value counts from
// the next setTransform.
CSphereDomain::CSphereDomain(const core::vector3df& centre, const float* radius)
    : m_Centre(centre), m_Radius(radius), m_WorldRadius(*radius)
{
}

core::vector3df CSphereDomain::generatePosition(std::int32_t& randomState, float)
{
    // Rejection keeps the directions uniform: points of the cube outside the
    // ball of radius 0.5 would favour its corners.
    core::vector3df v;
    do {
        const float u1 = minstdNext(randomState);
        const float u2 = minstdNext(randomState);
        const float u3 = minstdNext(randomState);
        v = core::vector3df(u1 - 0.5f, u2 - 0.5f, u3 - 0.5f);
    } while (v.getLengthSQ() > 0.25f);
    const float lengthSQ = v.getLengthSQ();
    // The exact centre has no direction to scale.
    if (lengthSQ == 0.f)
        return m_Centre;
    return m_Centre + v * (m_WorldRadius / std::sqrt(lengthSQ));
}

void CSphereDomain::setTransform(const core::CMatrix4& matrix)
{
    m_Centre = matrix.getTranslation();
    m_WorldRadius = *m_Radius * 0.33333334f * (getMatrixAxisLength(matrix, 0) + getMatrixAxisLength(matrix, 4) +
                                               getMatrixAxisLength(matrix, 8));
}

} // namespace ps
} // namespace collada
} // namespace zanith
