#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/line3d.h"
#include "zanith/core/triangle3d.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace scene {

class ICameraSceneNode;
class ISceneNode;
class ITriangleSelector;

// The geometric questions the scene graph cannot answer by itself: the first
// hit of a segment on collision geometry, where a moving ellipsoid comes to
// rest sliding along it, screen points to rays and back, and which node a ray,
// a screen point or a camera's line of sight picks by bounding boxes. Screen
// positions are relative to the top-left corner of the driver's viewport.
class ISceneCollisionManager : public IReferenceCounted
{
public:
    // The nearest point strictly between the segment's ends where it meets a
    // triangle of the selector; outputs are written only on a hit.
    virtual bool findRayCollision(const core::line3df& ray, const boost::intrusive_ptr<ITriangleSelector>& selector,
                                  core::vector3df& outIntersection, core::triangle3df& outTriangle) = 0;
    // Where an ellipsoid moving by velocity comes to rest, sliding along the
    // selector's triangles, then falling by gravity; outFalling tells whether
    // the gravity pass touched nothing. The outputs are left untouched without
    // a selector or with a zero radius.
    virtual core::vector3df computeSlidingPosition(const boost::intrusive_ptr<ITriangleSelector>& selector,
                                                   const core::vector3df& position, const core::vector3df& radius,
                                                   const core::vector3df& velocity, core::triangle3df& outTriangle,
                                                   bool& outFalling, float slidingDistance,
                                                   const core::vector3df& gravity) = 0;
    // The ray from the camera (the active one when null) through a screen point
    // to the far plane; the zero segment when there is nothing to ask.
    virtual core::line3df screenPointToRay(const core::vector2di& position,
                                           const boost::intrusive_ptr<ICameraSceneNode>& camera) = 0;
    // (-1000, -1000) without driver or camera, (-10000, -10000) behind the camera.
    virtual core::vector2di worldPointToScreen(const core::vector3df& position,
                                               const boost::intrusive_ptr<ICameraSceneNode>& camera) = 0;
    virtual boost::intrusive_ptr<ISceneNode> pickNodeAtScreenPoint(const core::vector2di& position,
                                                                   std::int32_t idMask, bool noDebugObjects) = 0;
    // Searches the subtree of root (the scene's root when null).
    virtual boost::intrusive_ptr<ISceneNode> pickNodeAlongRay(const core::line3df& ray, std::int32_t idMask,
                                                              bool noDebugObjects,
                                                              const boost::intrusive_ptr<ISceneNode>& root) = 0;
    virtual boost::intrusive_ptr<ISceneNode> pickNodeInCameraView(const boost::intrusive_ptr<ICameraSceneNode>& camera,
                                                                  std::int32_t idMask, bool noDebugObjects) = 0;
};

} // namespace scene
} // namespace zanith
