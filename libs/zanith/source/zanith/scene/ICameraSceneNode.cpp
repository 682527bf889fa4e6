/*
 * Builds the base of a camera node, turning Euler angles in radians into the quaternion that
 * ISceneNode takes, and passes the camera to a culling consumer as part 0 without any test of its
 * own.
 */
#include "zanith/scene/ICameraSceneNode.h"

#include "zanith/scene/ICullingDataConsumer.h"

namespace zanith {
namespace scene {

namespace {
core::quaternion fromEulerRadians(const core::vector3df& rotation)
{
    core::quaternion q;
    q.set(rotation.X, rotation.Y, rotation.Z);
    return q;
}
} // namespace

ICameraSceneNode::ICameraSceneNode(std::int32_t id, const core::vector3df& position, const core::vector3df& rotation,
                                   const core::vector3df& scale)
    : ISceneNode(id, position, fromEulerRadians(rotation), scale)
{
    SetEnabled(true);
}

void ICameraSceneNode::registerNode(ICullingDataConsumer& consumer) { consumer.process(this, 0); }

} // namespace scene
} // namespace zanith
