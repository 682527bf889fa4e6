#pragma once

#include "zanith/scene/CCameraSceneNode.h"

namespace zanith {
namespace scene {

constexpr std::uint32_t ESNT_CAMERA_TARGET_TRACKER = makeTypeCode('c', 'a', 'm', 'T');

// A camera that keeps looking at another node: at every registration its target
// point becomes the tracked node's absolute position, and the node turns so
// that its -Z axis points there. Without a tracked node it looks 100 units
// ahead along its own -Z axis. The tracked node is fixed for the camera's life
// and held by it.
class CCameraTargetTrackerSceneNode : public CCameraSceneNode
{
public:
    CCameraTargetTrackerSceneNode(std::int32_t id, const core::vector3df& position, const core::vector3df& target,
                                  bool infiniteFar, const Ptr& trackedNode);

    bool onRegisterSceneNode(std::uint32_t part) override;
    std::uint32_t getType() const override { return ESNT_CAMERA_TARGET_TRACKER; }
    Ptr getTargetNode() const override { return m_trackedNode; }
    // A camera built before the node it tracks gets it once the scene exists.
    void setTrackedNode(const Ptr& node) { m_trackedNode = node; }

private:
    // Turns the node so that its -Z axis points along the world direction,
    // with its Y axis as close to the camera's up vector as the direction allows.
    void aimAlong(const core::vector3df& direction);

    Ptr m_trackedNode;
};

} // namespace scene
} // namespace zanith
