#include "zanith/collada/ISkinnedMesh.h"

namespace zanith {
namespace collada {

void ISkinnedMesh::updateSkinningState(bool processed)
{
    if (!(m_state & ESS_REQUEST_FORCED))
        setState(ESS_SKIN_THIS_FRAME,
                 (m_state & ESS_ENABLED) || ((m_state & ESS_PREVIOUSLY_ENABLED) && processed));
    setState(ESS_PREVIOUSLY_ENABLED, (m_state & ESS_ENABLED) != 0);
    const bool wasReexpressed = (m_state & ESS_BOX_REEXPRESSED) != 0;
    m_state &= ~(ESS_REQUEST_FORCED | ESS_BOX_REEXPRESSED);
    if (wasReexpressed)
        m_state &= ~ESS_ACTIVE;
    if (m_state & ESS_SKIN_THIS_FRAME)
        m_state |= ESS_ACTIVE;
}

void ISkinnedMesh::updateBoundingBox(core::aabbox3df& box)
{
    if (!(m_state & (ESS_BOX_REEXPRESSED | ESS_SKIN_THIS_FRAME))) {
        const core::CMatrix4 move = m_nodeMatrix * m_freezeMatrix;
        box = move.transformBox(box);
        m_freezeMatrix = m_nodeMatrix;
        core::CMatrix4 inverse;
        if (m_freezeMatrix.getInverse(inverse))
            m_freezeMatrix = inverse;
    }
    m_state |= ESS_BOX_REEXPRESSED;
}

} // namespace collada
} // namespace zanith
