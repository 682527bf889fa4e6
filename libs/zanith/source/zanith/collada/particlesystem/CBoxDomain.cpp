/*
 * Draws points from a corner plus random shares of three edge vectors. Each setTransform keeps the
 * last corner, rereads the extents and places the new layout.
 */
#include "zanith/collada/particlesystem/CBoxDomain.h"

#include "zanith/collada/particlesystem/minstdNext.h"

namespace zanith {
namespace collada {
namespace ps {

CBoxDomain::CBoxDomain(const float* extentX, const float* extentY, const float* extentZ)
    : m_ExtentX(extentX), m_ExtentY(extentY), m_ExtentZ(extentZ)
{
    // Gives the first setTransform a valid corner to save as the previous one.
    rebuild();
}

void CBoxDomain::rebuild()
{
    const float x = *m_ExtentX, y = *m_ExtentY, z = *m_ExtentZ;
    m_Corner = core::vector3df(-x / 2.f, -y / 2.f, -z / 2.f);
    m_Edges[0] = core::vector3df(x, 0.f, 0.f);
    m_Edges[1] = core::vector3df(0.f, y, 0.f);
    m_Edges[2] = core::vector3df(0.f, 0.f, z);
}

core::vector3df CBoxDomain::generatePosition(std::int32_t& randomState, float fraction)
{
    const float u1 = minstdNext(randomState);
    const float u2 = minstdNext(randomState);
    const float u3 = minstdNext(randomState);
    // Only the corner is blended; the edges are those of the current placement. An unplaced extent
    // of 4 gives corner -2, so u1 = 0.75 lands at x = 1.
    return m_PreviousCorner + (m_Corner - m_PreviousCorner) * fraction + m_Edges[0] * u1 + m_Edges[1] * u2 +
           m_Edges[2] * u3;
}

void CBoxDomain::setTransform(const core::CMatrix4& matrix)
{
    // Must come before rebuild, which overwrites the corner.
    m_PreviousCorner = m_Corner;
    rebuild();
    m_Corner = matrix.transformVect(m_Corner);
    for (core::vector3df& edge : m_Edges)
        edge = matrix.rotateVect(edge);
}

} // namespace ps
} // namespace collada
} // namespace zanith
