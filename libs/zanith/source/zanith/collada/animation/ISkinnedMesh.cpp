#include "zanith/collada/animation/ISkinnedMesh.h"

#include "zanith/collada/animation/CSoftwareSkinTechnique.h"
#include "zanith/collada/animation/SkinVertices.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IVideoDriver.h"

namespace zanith {
namespace collada {

namespace {

constexpr std::uint32_t PositionAndNormal = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);

} // namespace

void ISkinnedMesh::updateSkinningState(bool processed)
{
    if (!(m_state & ESS_FORCED))
        setState(ESS_ACTIVE, (m_state & ESS_ENABLED) || ((m_state & ESS_PREVIOUSLY_ENABLED) && processed));
    setState(ESS_PREVIOUSLY_ENABLED, (m_state & ESS_ENABLED) != 0);
    m_state &= ~ESS_FORCED;
    if (m_state & ESS_BOX_MOVED)
        m_state &= ~ESS_RUN;
    if (m_state & ESS_ACTIVE)
        m_state |= ESS_RUN;
    m_state &= ~ESS_BOX_MOVED;
}

void ISkinnedMesh::updateBoundingBox(core::aabbox3df& box)
{
    if (!(m_state & (ESS_BOX_MOVED | ESS_ACTIVE))) {
        const core::CMatrix4 move = m_nodeMatrix * m_freezeMatrix;
        box = move.transformBox(box);
        m_freezeMatrix = m_nodeMatrix;
        core::CMatrix4 inverse;
        if (m_freezeMatrix.getInverse(inverse))
            m_freezeMatrix = inverse;
    }
    m_state |= ESS_BOX_MOVED;
}

core::CMatrix4 ISkinnedMesh::getRenderTransformation(const core::CMatrix4& absolute)
{
    if (m_state & ESS_ACTIVE) {
        // The last active step after switching off captures the node.
        if (!(m_state & ESS_ENABLED)) {
            m_freezeMatrix = absolute;
            m_state |= ESS_INVERT_PENDING;
        }
        return core::CMatrix4();
    }
    if (!getBufferFlag(0)) {
        // N·S for affine matrices: the last row (0, 0, 0, 1) whatever the inputs hold.
        core::CMatrix4 product(core::CMatrix4::EM4CONST_NOTHING);
        detail::computeSkinningMatrix(&absolute, getBindShapeMatrix(), product);
        return product;
    }
    if (m_state & ESS_INVERT_PENDING) {
        core::CMatrix4 inverse;
        if (m_freezeMatrix.getInverse(inverse))
            m_freezeMatrix = inverse;
        m_state &= ~ESS_INVERT_PENDING;
    }
    if (m_state & ESS_RUN)
        m_nodeMatrix = absolute;
    return absolute * m_freezeMatrix;
}

void ISkinnedMesh::onBufferDrawn(video::IVideoDriver* driver, std::uint32_t buffer)
{
    const bool active = (m_state & ESS_ACTIVE) != 0;
    // Restored afterwards as it was, not simply switched off: a skin whose
    // step was forced inactive keeps its enabled state.
    const bool enabled = (m_state & ESS_ENABLED) != 0;
    if (!active)
        setSkinningEnabled(true);
    const boost::intrusive_ptr<scene::CMeshBuffer> drawn = getMeshBuffer(buffer);
    if (driver && drawn && drawn->VertexStreams) {
        const boost::intrusive_ptr<video::CMaterial> material = getMaterial(buffer);
        // The same streams the software technique borrowed for: a material
        // without a program borrows for all of them.
        driver->releaseStreamBuffer(0, *drawn->VertexStreams,
                                    detail::CSoftwareSkinTechnique::getShaderAttributeMask(material.get()) &
                                        PositionAndNormal,
                                    nullptr);
    }
    setBufferFlag(buffer, false);
    if (!active)
        setSkinningEnabled(enabled);
}

} // namespace collada
} // namespace zanith
