#pragma once

#include "zanith/collada/IObject.h"
#include "zanith/scene/CCameraTargetTrackerSceneNode.h"

namespace zanith {
namespace collada {

constexpr std::uint32_t ESNT_DAE_CAMERA = scene::makeTypeCode('d', 'a', 'e', 'c');

// A camera set up once from a scene database's camera record (52 bytes, read
// in place and kept for the camera's life):
//   0 unique id (string), 4 projection kind (0 perspective, else orthographic),
//   8 field of view or magnification, 12 aspect ratio, 16 near plane,
//   20 far plane, 24 up vector, 36 viewing direction (3 floats each, in the
//   camera's own space).
// It follows no node; the database handle it holds keeps the record loaded.
class CCameraSceneNode : public scene::CCameraTargetTrackerSceneNode, public IObject
{
public:
    CCameraSceneNode(const CColladaDatabase& database, const res::SRecord& camera);

    // The record's unique id; "" when it has none.
    const char* getUID() const override { return m_identifier; }
    std::uint32_t getType() const override { return ESNT_DAE_CAMERA; }

    const res::SRecord& getRecord() const { return m_record; }

protected:
    core::vector3df recordVector(std::uint32_t offset) const;

private:
    res::SRecord m_record;
};

} // namespace collada
} // namespace zanith
