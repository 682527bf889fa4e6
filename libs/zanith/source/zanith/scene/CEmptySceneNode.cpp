/*
 * Builds an untransformed grouping node and clones it.
 */
#include "zanith/scene/CEmptySceneNode.h"

namespace zanith {
namespace scene {

CEmptySceneNode::CEmptySceneNode(std::int32_t id)
    : ISceneNode(id, core::vector3df(0.0f, 0.0f, 0.0f), core::quaternion(0.0f, 0.0f, 0.0f, 1.0f),
                 core::vector3df(1.0f, 1.0f, 1.0f)),
      m_box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f)
{
}

ISceneNode::Ptr CEmptySceneNode::clone()
{
    boost::intrusive_ptr<CEmptySceneNode> copy(new CEmptySceneNode(getID()));
    copy->cloneMembers(this);
    // The box is a private member of this class, so the clone copies it in its own step.
    copy->m_box = m_box;
    return copy;
}

} // namespace scene
} // namespace zanith
