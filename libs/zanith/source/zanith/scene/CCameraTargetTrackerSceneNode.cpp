/*
 * Keeps a camera aimed at another node, or straight ahead along its own rotation when there is
 * none. The aim is refreshed at each registration, before the base class builds the view from
 * position and target. A target set from outside is therefore overwritten.
 */
#include "zanith/scene/CCameraTargetTrackerSceneNode.h"

#include <cmath>

namespace zanith {
namespace scene {

CCameraTargetTrackerSceneNode::CCameraTargetTrackerSceneNode(std::int32_t id, const core::vector3df& position,
                                                             const core::vector3df& target, bool infiniteFar,
                                                             const Ptr& trackedNode)
    : CCameraSceneNode(id, position, target, infiniteFar), m_trackedNode(trackedNode)
{
}

bool CCameraTargetTrackerSceneNode::onRegisterSceneNode(std::uint32_t part)
{
    if (m_trackedNode) {
        setTarget(m_trackedNode->getAbsolutePosition());
        // Must come before the direction is taken, which reads the absolute position.
        refreshAbsolutePosition(false);
        aimAlong(getTarget() - getAbsolutePosition());
    } else {
        const core::CMatrix4& m = getAbsoluteTransformation();
        // Places the target 100 times the node's Z axis behind it: unrotated at (5, 0, 0) gives
        // (5, 0, -100).
        setTarget(m.getTranslation() + core::vector3df(m[8], m[9], m[10]) * -100.0f);
    }
    return CCameraSceneNode::onRegisterSceneNode(part);
}

void CCameraTargetTrackerSceneNode::aimAlong(const core::vector3df& direction)
{
    // Without a direction the previous rotation stays.
    if (direction.getLengthSQ() == 0.0f)
        return;
    // The rotation is relative to the parent: bring the direction and the up
    // vector into the parent's space first.
    core::vector3df forward = direction;
    core::vector3df up = getUpVector();
    if (ISceneNode* parent = getParent()) {
        core::CMatrix4 inverse;
        if (parent->getAbsoluteTransformation().getInverse(inverse)) {
            forward = inverse.rotateVect(forward);
            up = inverse.rotateVect(up);
        }
    }
    // The node's Z axis points away from what it looks at.
    core::vector3df z = -forward;
    // Normalised only now, because a scaled parent changes lengths in the conversion above.
    z.normalize();
    up.normalize();
    const float along = std::fabs(up.dotProduct(z));
    // Picks an axis that cannot be parallel to z: a z of (0, 1, 0) selects the X axis.
    if (up.getLengthSQ() == 0.0f || (along >= 0.999999f && along <= 1.000001f))
        up = std::fabs(z.Y) < 0.9f ? core::vector3df(0.0f, 1.0f, 0.0f) : core::vector3df(1.0f, 0.0f, 0.0f);
    core::vector3df x = up.crossProduct(z);
    x.normalize();
    const core::vector3df y = z.crossProduct(x);
    core::CMatrix4 basis;
    // Axes fill consecutive elements here, the transpose of the view matrix layout, because this
    // rotates the node itself.
    basis[0] = x.X;
    basis[1] = x.Y;
    basis[2] = x.Z;
    basis[4] = y.X;
    basis[5] = y.Y;
    basis[6] = y.Z;
    basis[8] = z.X;
    basis[9] = z.Y;
    basis[10] = z.Z;
    setRotation(core::quaternion(basis));
}

} // namespace scene
} // namespace zanith
