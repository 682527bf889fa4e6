/*
 * Puts a mesh on screen in two steps: registration hands the scene manager's registerer an entry
 * for each mesh buffer, and render later receives an entry's number and draws that one buffer. The
 * number is the buffer index plus one, so both methods must keep the same shift. The mesh may be
 * null, and the methods here test it before use.
 */
#include "zanith/scene/CMeshSceneNode.h"

#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/renderLists.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/IVideoDriver.h"

namespace zanith {
namespace scene {

CMeshSceneNode::CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, std::int32_t id,
                               const core::vector3df& position, const core::quaternion& rotation,
                               const core::vector3df& scale)
    : IMeshSceneNode(id, position, rotation, scale), m_mesh(mesh), m_culling(EAC_FRUSTUM_BOX)
{
}

bool CMeshSceneNode::onRegisterSceneNode(std::uint32_t part)
{
    CSceneManager* sceneManager = getSceneManager();
    if (!m_mesh || !sceneManager)
        return true;
    INodeRegisterer* registerer = sceneManager->getNodeRegisterer();
    // The count is asked again on every step.
    for (std::uint32_t i = 0; i < m_mesh->getMeshBufferCount(); ++i) {
        // This local pointer keeps the material alive across both registrations, which are given
        // only the bare pointer.
        const boost::intrusive_ptr<video::CMaterial> material = m_mesh->getMaterial(i);
        registerer->registerNodeForRendering(this, part, material.get(), i + 1, ERP_AUTOMATIC, nullptr,
                                             INodeRegisterer::NodeRenderingLayer);
        if (getMeshNodeFlag())
            registerer->registerNodeForRendering(this, part, material.get(), i + 1, ERP_RENDER_TARGET, nullptr,
                                                 INodeRegisterer::NodeRenderingLayer);
    }
    return true;
}

void CMeshSceneNode::render(std::uint32_t part)
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
    if (!m_mesh || !driver)
        return;
    // The world transformation, then the material with its attribute map, must be set before the
    // draw call, which is given nothing but the buffer.
    driver->setTransformWithBounds(video::ETS_WORLD, getAbsoluteTransformation(), getTransformedBoundingBox(0));
    // Render data 0 wraps to an index no mesh has: nothing is drawn.
    const std::uint32_t index = part - 1;
    const boost::intrusive_ptr<CMeshBuffer> buffer = m_mesh->getMeshBuffer(index);
    if (!buffer)
        return;
    driver->setMaterial(m_mesh->getMaterial(index), m_mesh->getMaterialVertexAttributeMap(index));
    driver->drawMeshBuffer(buffer);
}

const core::aabbox3df& CMeshSceneNode::getBoundingBox(std::uint32_t) const
{
    // Static because the method returns a reference, which has to outlive the call.
    static const core::aabbox3df Empty;
    return m_mesh ? m_mesh->getBoundingBox() : Empty;
}

boost::intrusive_ptr<video::CMaterial> CMeshSceneNode::getMaterial(std::uint32_t index) const
{
    return m_mesh ? m_mesh->getMaterial(index) : nullptr;
}

ISceneNode::Ptr CMeshSceneNode::clone()
{
    boost::intrusive_ptr<CMeshSceneNode> copy(
        new CMeshSceneNode(m_mesh ? m_mesh->clone() : nullptr, getID(), getPosition(), getRotation(), getScale()));
    copy->cloneMembers(this);
    // The constructor has set the copy to EAC_FRUSTUM_BOX, so a changed culling setting would be
    // lost without this line.
    copy->m_culling = m_culling;
    return copy;
}

} // namespace scene
} // namespace zanith
