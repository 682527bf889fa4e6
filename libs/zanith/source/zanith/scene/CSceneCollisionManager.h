#pragma once

#include "zanith/core/rect.h"
#include "zanith/scene/ISceneCollisionManager.h"

#include <vector>

namespace zanith {
namespace video {
class IVideoDriver;
}
namespace scene {

class CSceneManager;

// The state of one sliding computation, carried from step to step. Positions
// and velocities of a step are in ellipsoid space (every coordinate divided by
// the matching radius, so that the ellipsoid is the unit sphere); those of the
// pass are in world units.
struct SEllipsoidSweep
{
    core::vector3df radius;
    core::vector3df worldVelocity;
    core::vector3df worldPosition;
    core::vector3df velocity;
    core::vector3df normalizedVelocity;
    core::vector3df basePoint;
    bool foundCollision = false;
    float nearestDistance = 0.0f;
    core::vector3df intersectionPoint;
    core::triangle3df intersectionTriangle;
    std::int32_t triangleHits = 0;
    float slidingDistance = 0.0f;
    ITriangleSelector* selector = nullptr;
};

// The scene's collision queries. The scene manager makes one and keeps it for
// its life; the manager does not hold the scene manager, which tells it when it
// goes (detachSceneManager), so that a holder of the manager outliving the scene
// gets the neutral answers. All queries share one triangle list, so the manager
// serves one caller at a time.
class CSceneCollisionManager : public ISceneCollisionManager
{
public:
    CSceneCollisionManager(CSceneManager* sceneManager, video::IVideoDriver* driver);
    ~CSceneCollisionManager() override;

    bool findRayCollision(const core::line3df& ray, const boost::intrusive_ptr<ITriangleSelector>& selector,
                          core::vector3df& outIntersection, core::triangle3df& outTriangle) override;
    core::vector3df computeSlidingPosition(const boost::intrusive_ptr<ITriangleSelector>& selector,
                                           const core::vector3df& position, const core::vector3df& radius,
                                           const core::vector3df& velocity, core::triangle3df& outTriangle,
                                           bool& outFalling, float slidingDistance,
                                           const core::vector3df& gravity) override;
    core::line3df screenPointToRay(const core::vector2di& position,
                                   const boost::intrusive_ptr<ICameraSceneNode>& camera) override;
    core::vector2di worldPointToScreen(const core::vector3df& position,
                                       const boost::intrusive_ptr<ICameraSceneNode>& camera) override;
    boost::intrusive_ptr<ISceneNode> pickNodeAtScreenPoint(const core::vector2di& position, std::int32_t idMask,
                                                           bool noDebugObjects) override;
    boost::intrusive_ptr<ISceneNode> pickNodeAlongRay(const core::line3df& ray, std::int32_t idMask,
                                                      bool noDebugObjects,
                                                      const boost::intrusive_ptr<ISceneNode>& root) override;
    boost::intrusive_ptr<ISceneNode> pickNodeInCameraView(const boost::intrusive_ptr<ICameraSceneNode>& camera,
                                                          std::int32_t idMask, bool noDebugObjects) override;

    CSceneManager* getSceneManager() const { return m_sceneManager; }
    video::IVideoDriver* getVideoDriver() const { return m_driver.get(); }
    // Called by the scene manager as it is destroyed.
    void detachSceneManager() { m_sceneManager = nullptr; }
    // Triangles the shared list can hold without allocating.
    std::size_t getTriangleCapacity() const { return m_triangles.capacity(); }

private:
    core::vector3df slideStep(SEllipsoidSweep& sweep, std::int32_t depth, const core::vector3df& position,
                              const core::vector3df& velocity);
    static void sweepSphereAgainstTriangle(SEllipsoidSweep& sweep, const core::triangle3df& triangle);
    // The camera asked for, else the scene's active camera.
    ICameraSceneNode* cameraOrActive(ICameraSceneNode* camera) const;
    // The driver's current viewport; false when it has no render target.
    bool currentViewport(core::recti& out) const;

    CSceneManager* m_sceneManager;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    std::vector<core::triangle3df> m_triangles;
};

} // namespace scene
} // namespace zanith
