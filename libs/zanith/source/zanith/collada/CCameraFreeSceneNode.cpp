#include "zanith/collada/CCameraFreeSceneNode.h"

namespace zanith {
namespace collada {

CCameraFreeSceneNode::CCameraFreeSceneNode(const CColladaDatabase& database, const res::SRecord& camera)
    : CCameraSceneNode(database, camera)
{
}

bool CCameraFreeSceneNode::onRegisterSceneNode(std::uint32_t part)
{
    const core::CMatrix4& m = getAbsoluteTransformation();

    // The record's up vector turned with the node, left unnormalised.
    const core::vector3df u = recordVector(24);
    setUpVector(core::vector3df(u.X * m[0] + u.Y * m[4] + u.Z * m[8], u.X * m[1] + u.Y * m[5] + u.Z * m[9],
                                u.X * m[2] + u.Y * m[6] + u.Z * m[10]));

    // The reach is the largest of x, y, 1 and z of the position, compared in
    // that order with their signs.
    float reach = m[12];
    if (m[13] > reach)
        reach = m[13];
    if (1.0f > reach)
        reach = 1.0f;
    if (m[14] > reach)
        reach = m[14];

    const core::vector3df d = recordVector(36) * reach;
    setTarget(core::vector3df(d.X * m[0] + d.Y * m[4] + d.Z * m[8] + m[12],
                              d.X * m[1] + d.Y * m[5] + d.Z * m[9] + m[13],
                              d.X * m[2] + d.Y * m[6] + d.Z * m[10] + m[14]));

    // The engine camera's registration, without the tracker's target step.
    return scene::CCameraSceneNode::onRegisterSceneNode(part);
}

} // namespace collada
} // namespace zanith
