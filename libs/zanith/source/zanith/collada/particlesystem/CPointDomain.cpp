/*
 * Returns the stored point without drawing a random number, and takes a new one from a matrix's
 * translation.
 */
#include "zanith/collada/particlesystem/CPointDomain.h"


namespace zanith {
namespace collada {
namespace ps {

core::vector3df CPointDomain::generatePosition(std::int32_t&, float) { return m_Point; }

void CPointDomain::setTransform(const core::CMatrix4& matrix) { m_Point = matrix.getTranslation(); }

} // namespace ps
} // namespace collada
} // namespace zanith
