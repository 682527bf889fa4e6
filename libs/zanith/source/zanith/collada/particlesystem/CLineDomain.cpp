/*
 * Places newborns at random along a segment, kept as a start point and a direction that
 * setTransform carries into the emitter's placement.
 */
#include "zanith/collada/particlesystem/CLineDomain.h"

#include "zanith/collada/particlesystem/minstdNext.h"

namespace zanith {
namespace collada {
namespace ps {

CLineDomain::CLineDomain(const float* length) : m_Length(length) { rebuild(); }

void CLineDomain::rebuild()
{
    m_Start = core::vector3df(0.f, 0.f, 0.f);
    m_Segment = core::vector3df(0.f, 0.f, *m_Length);
}

core::vector3df CLineDomain::generatePosition(std::int32_t& randomState, float)
{
    return m_Start + m_Segment * minstdNext(randomState);
}

void CLineDomain::setTransform(const core::CMatrix4& matrix)
{
    // Starting again from the untransformed segment stops successive matrices from accumulating,
    // and picks up a changed length.
    rebuild();
    m_Start = matrix.transformVect(m_Start);
    m_Segment = matrix.rotateVect(m_Segment);
}

} // namespace ps
} // namespace collada
} // namespace zanith
