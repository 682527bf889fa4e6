/*
 * Rebuilds the local layout before placing it, so repeated calls do not pile up transforms; only
 * the origin is transformed as a point.
 */
#include "zanith/collada/particlesystem/CAxialDomain.h"

namespace zanith {
namespace collada {
namespace ps {

void CAxialDomain::setTransform(const core::CMatrix4& matrix)
{
    rebuild();
    m_Origin = matrix.transformVect(m_Origin);
    m_Axis = matrix.rotateVect(m_Axis);
    m_Radial1 = matrix.rotateVect(m_Radial1);
    m_Radial2 = matrix.rotateVect(m_Radial2);
}

} // namespace ps
} // namespace collada
} // namespace zanith
