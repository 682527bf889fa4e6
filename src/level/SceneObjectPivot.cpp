// The pivot node carries the animation's travel: each step takes its motion
// out of the tree (the node goes back to the origin) and hands it to the
// owner as a position and heading change, so that the animation moves the
// game object itself.

#include <cmath>

#include "level/SceneObject.h"
#include "resources/Angles.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSnapShot.h"

using zanith::core::quaternion;
using zanith::core::vector3df;

namespace {

const vector3df kVertical(0.0f, 1.0f, 0.0f);

// The heading of a rotation about the vertical axis, as the tracking
// measures it.
float Heading(const quaternion& q)
{
    return std::atan2(2.0f * (q.X * q.Z - q.W * q.Y), 1.0f - 2.0f * (q.Y * q.Y + q.Z * q.Z));
}

// The rotation whose heading is h.
quaternion HeadingRotation(float h)
{
    quaternion q;
    q.fromAngleAxis(-h, kVertical);
    return q;
}

} // namespace

void SceneObject::TrackPivot(bool apply)
{
    if (!m_pivotNode || IsReferenceBlending())
        return;
    zanith::scene::ISceneNode* node = m_pivotNode.get();
    const vector3df position = node->getPosition();
    RefreshNodeChain(node);
    const vector3df absolute = node->getAbsolutePosition();
    const quaternion rotation = node->getRotation();
    const float heading = Heading(rotation) - m_pivotValue;
    if (apply) {
        m_pivotDelta = position - m_pivotLastPosition;
        if (m_pivotFlag) {
            const float degrees = m_pivotYaw * -57.295776f;
            const float angle = static_cast<float>(degrees * 0.017453292519943295);
            quaternion turn;
            turn.fromAngleAxis(angle, kVertical);
            m_pivotDelta = turn * m_pivotDelta;
            m_pivotYawDelta = Angles::DeltaRadians(m_pivotYaw, heading);
        }
    }
    m_pivotLastPosition = position;
    m_pivotAbsolutePosition = absolute;
    m_pivotLastRotation = rotation;
    m_pivotYaw = heading;
    node->setPosition(vector3df(0.0f, 0.0f, 0.0f));
    if (m_pivotFlag)
        node->setRotation(HeadingRotation(heading).getInverse() * rotation);
}

void SceneObject::ResetPivotOnChange()
{
    // The selector's hold is the object's own switch: the application with
    // time 0 shows the pose the change gave.
    const bool hold = m_holdSelector;
    m_holdSelector = true;
    const bool applied = ApplyAnimation(0);
    m_holdSelector = hold;
    if (!applied) {
        m_pivotLastPosition = m_pivotPosition;
        m_pivotNode->setPosition(vector3df(0.0f, 0.0f, 0.0f));
        RefreshNodeChain(m_pivotNode.get());
        m_pivotAbsolutePosition = m_pivotNode->getAbsolutePosition();
    } else {
        TrackPivot(false);
    }
}

void SceneObject::CapturePose(bool withRotation)
{
    if (m_transitionTime < 1)
        return;
    if (m_pivotNode) {
        m_pivotNode->setPosition(m_pivotLastPosition);
        if (withRotation)
            m_pivotNode->setRotation(m_pivotLastRotation);
    }
    if (auto* snapshot =
            dynamic_cast<zanith::collada::CSceneNodeAnimatorSnapShot*>(m_animatorTreeSelector.m_snapshotAnimator))
        snapshot->takeSnapShot();
}

void SceneObject::GetPivotOrientation(float& yaw, quaternion& rotation) const
{
    yaw = m_pivotYaw;
    rotation = m_pivotLastRotation;
}

void SceneObject::SetPivotPosition(const vector3df& position)
{
    if (!m_pivotNode)
        return;
    m_pivotNode->setPosition(position);
    RefreshNodeChain(m_pivotNode.get());
    m_pivotLastPosition = position;
    m_pivotAbsolutePosition = m_pivotNode->getAbsolutePosition();
}

void SceneObject::SetPivotYaw(float yaw)
{
    if (!m_pivotNode)
        return;
    const quaternion rotation = HeadingRotation(yaw - m_pivotYaw) * m_pivotNode->getRotation();
    m_pivotNode->setRotation(rotation);
    m_pivotYaw = yaw;
    m_pivotLastRotation = rotation;
}
