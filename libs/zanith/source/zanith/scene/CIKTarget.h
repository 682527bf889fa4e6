#pragma once

#include "zanith/scene/IIKTarget.h"
#include "zanith/scene/ISceneNode.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace scene {

// IK targets by what they hold: a fixed point, or a scene node followed in
// world space.
template <class T>
class CIKTarget;

// A fixed point in world space; no rotation.
template <>
class CIKTarget<core::vector3df> : public IIKTarget
{
public:
    explicit CIKTarget(const core::vector3df& point) : m_point(point) {}

    core::vector3df getPosition() const override { return m_point; }
    bool hasPosition() const override { return true; }

private:
    core::vector3df m_point;
};

// A node's absolute position and rotation, read when the solver asks; the
// target keeps the node alive.
template <>
class CIKTarget<boost::intrusive_ptr<ISceneNode>> : public IIKTarget
{
public:
    explicit CIKTarget(const boost::intrusive_ptr<ISceneNode>& node) : m_node(node) {}

    core::vector3df getPosition() const override
    {
        return m_node ? m_node->getAbsolutePosition() : core::vector3df(0.0f, 0.0f, 0.0f);
    }
    core::quaternion getRotation() const override
    {
        core::quaternion rotation;
        if (m_node)
            rotation = m_node->getAbsoluteTransformation();
        return rotation;
    }
    bool hasPosition() const override { return true; }
    bool hasRotation() const override { return true; }

private:
    boost::intrusive_ptr<ISceneNode> m_node;
};

} // namespace scene
} // namespace zanith
