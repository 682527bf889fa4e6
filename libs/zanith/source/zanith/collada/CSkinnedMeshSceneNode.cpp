/*
 * Connects a skinned mesh to its scene node, so that drawing and culling use the mesh's render
 * transformation in place of the node's own matrix. Animation only marks the world box dirty; the
 * box is rebuilt when it is next asked for.
 */
#include "zanith/collada/CSkinnedMeshSceneNode.h"

namespace zanith {
namespace collada {

// The skinned mesh is also kept as a raw pointer that takes no reference, so the mesh handed to
// the base must stay alive as long as the node.
CSkinnedMeshSceneNode::CSkinnedMeshSceneNode(const boost::intrusive_ptr<ISkinnedMesh>& mesh,
                                             const res::SRecord& record, std::int32_t id,
                                             const core::vector3df& position, const core::quaternion& rotation,
                                             const core::vector3df& scale)
    : CMeshSceneNode(mesh, record, id, position, rotation, scale), m_skinnedMesh(mesh.get())
{
    setValuePair(0xFFFE, 0xFFFE);
}

CSkinnedMeshSceneNode::~CSkinnedMeshSceneNode() = default;

void CSkinnedMeshSceneNode::onAnimate(std::uint32_t timeMs)
{
    // Taken before the base animates, because a skinning update copies the enabled bit into the
    // previously-enabled one and would hide the switch.
    const std::uint32_t before = m_skinnedMesh ? m_skinnedMesh->getSkinningState() : 0;
    CMeshSceneNode::onAnimate(timeMs);
    if (!m_skinnedMesh)
        return;
    const bool switched = ((before & ISkinnedMesh::ESS_ENABLED) != 0) !=
                          ((before & ISkinnedMesh::ESS_PREVIOUSLY_ENABLED) != 0);
    if (m_skinnedMesh->isSkinningActive() || switched)
        setFlagBits(scene::ESNF_BOX_DIRTY);
}

const core::CMatrix4& CSkinnedMeshSceneNode::getAbsoluteTransformation() const
{
    const core::CMatrix4& own = scene::ISceneNode::getAbsoluteTransformation();
    // The result is stored in a member so a reference can be returned; the next call overwrites
    // it.
    m_renderTransformation = m_skinnedMesh ? m_skinnedMesh->getRenderTransformation(own) : own;
    return m_renderTransformation;
}

const core::aabbox3df& CSkinnedMeshSceneNode::getTransformedBoundingBox(std::uint32_t)
{
    if (getFlags() & scene::ESNF_BOX_DIRTY) {
        const core::aabbox3df& box = getBoundingBox(0);
        m_worldBox = box.isEmpty() ? box : getAbsoluteTransformation().transformBox(box);
        clearFlagBits(scene::ESNF_BOX_DIRTY);
    }
    return m_worldBox;
}

void CSkinnedMeshSceneNode::setSkinningEnabled(bool enabled)
{
    if (m_skinnedMesh)
        m_skinnedMesh->setSkinningEnabled(enabled);
}

} // namespace collada
} // namespace zanith
