/*
 * Fills the engine camera from a camera record once, at construction: identifier, projection, clip
 * distances, and an up vector chosen by the database's up axis rather than by the record. The
 * record is kept so that derived cameras can read its vectors later through recordVector.
 */
#include "zanith/collada/CCameraSceneNode.h"

namespace zanith {
namespace collada {

CCameraSceneNode::CCameraSceneNode(const CColladaDatabase& database, const res::SRecord& camera)
    : scene::CCameraTargetTrackerSceneNode(0, core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(0.0f, 0.0f, 100.0f),
                                           false, nullptr),
      IObject(database), m_record(camera)
{
    const char* uid = camera.string(0);
    m_identifier = uid ? uid : "";

    switch (database.getUpAxis()) {
    case 0:
        setUpVector(core::vector3df(1.0f, 0.0f, 0.0f));
        break;
    case 1:
        setUpVector(core::vector3df(0.0f, 1.0f, 0.0f));
        break;
    case 2:
        setUpVector(core::vector3df(0.0f, 0.0f, 1.0f));
        break;
    default:
        break; // the engine camera's own up vector stays
    }

    // The float at offset 8 has two meanings, so the projection kind must be tested first: a field
    // of view for kind 0, a magnification for the others.
    if (camera.u32(4) == 0) {
        setFOV(camera.f32(8));
    } else {
        m_isOrthogonal = true;
        setMagnification(camera.f32(8));
    }
    setAspectRatio(camera.f32(12));
    setNearValue(camera.f32(16));
    setFarValue(camera.f32(20));
}

core::vector3df CCameraSceneNode::recordVector(std::uint32_t offset) const
{
    return core::vector3df(m_record.f32(offset), m_record.f32(offset + 4), m_record.f32(offset + 8));
}

} // namespace collada
} // namespace zanith
