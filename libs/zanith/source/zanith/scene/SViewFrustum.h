#pragma once

#include "zanith/core/aabbox3d.h"
#include "zanith/core/plane3d.h"
#include "zanith/core/vector3d.h"

namespace zanith {
namespace scene {

// The volume a camera sees: its position, six planes with normals pointing
// out of the volume (a point p is inside a plane when Normal · p + D <= 0) and
// the axis-aligned box around the camera and the far corners.
struct SViewFrustum
{
    enum E_PLANE { VF_FAR_PLANE = 0, VF_NEAR_PLANE, VF_LEFT_PLANE, VF_RIGHT_PLANE, VF_BOTTOM_PLANE, VF_TOP_PLANE,
                   VF_PLANE_COUNT };

    core::vector3df cameraPosition{0.0f, 0.0f, 0.0f};
    core::plane3df planes[VF_PLANE_COUNT];
    core::aabbox3df boundingBox;
};

} // namespace scene
} // namespace zanith
