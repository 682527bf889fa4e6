#pragma once

#include "zanith/collada/CCameraSceneNode.h"

namespace zanith {
namespace collada {

constexpr std::uint32_t ESNT_DAE_CAMERA_FREE = scene::makeTypeCode('d', 'a', 'e', 'C');

// The camera the scene-database factory builds: its up vector and target
// follow its own absolute transformation at every registration, so animating
// the node's position and rotation steers the view. A target set in between
// lasts until the next registration; a tracked node is never followed.
class CCameraFreeSceneNode : public CCameraSceneNode
{
public:
    CCameraFreeSceneNode(const CColladaDatabase& database, const res::SRecord& camera);

    bool onRegisterSceneNode(std::uint32_t part) override;
    std::uint32_t getType() const override { return ESNT_DAE_CAMERA_FREE; }
};

} // namespace collada
} // namespace zanith
