#pragma once

// Doubles for the scene-query tests: a triangle selector over a fixed list that
// records how it is asked, a scene over a recording driver with a 640x480
// viewport and an active camera, and wall and floor geometry.

#include "RecordingVideoDriver.h"
#include "SceneTestNodes.h"

#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CSceneCollisionManager.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ITriangleSelector.h"

#include <algorithm>
#include <vector>

namespace zanith {
namespace test {

// Hands out the triangles whose bounds meet the box, in list order, carried
// through the matrix when one is given, at most as many as the caller's array
// holds (or the cap, when set).
class ListSelector : public scene::ITriangleSelector
{
public:
    explicit ListSelector(std::vector<core::triangle3df> list) : triangles(std::move(list)) {}

    std::int32_t getTriangleCount() const override { return static_cast<std::int32_t>(triangles.size()); }
    void getTriangles(core::triangle3df* out, std::int32_t size, std::int32_t& count,
                      const core::CMatrix4* transform) override
    {
        getTriangles(out, size, count, core::aabbox3df(-1e30f, -1e30f, -1e30f, 1e30f, 1e30f, 1e30f), transform);
    }
    void getTriangles(core::triangle3df* out, std::int32_t size, std::int32_t& count, const core::aabbox3df& box,
                      const core::CMatrix4* transform) override
    {
        queries.push_back({box, transform != nullptr, transform ? *transform : core::CMatrix4(), size});
        count = 0;
        const std::int32_t limit = cap >= 0 ? std::min(cap, size) : size;
        for (const core::triangle3df& t : triangles) {
            if (count >= limit)
                break;
            core::aabbox3df bounds(t.pointA);
            bounds.addInternalPoint(t.pointB);
            bounds.addInternalPoint(t.pointC);
            if (bounds.MinEdge.X > box.MaxEdge.X || bounds.MaxEdge.X < box.MinEdge.X ||
                bounds.MinEdge.Y > box.MaxEdge.Y || bounds.MaxEdge.Y < box.MinEdge.Y ||
                bounds.MinEdge.Z > box.MaxEdge.Z || bounds.MaxEdge.Z < box.MinEdge.Z)
                continue;
            out[count++] = transform ? core::triangle3df(transform->transformVect(t.pointA),
                                                         transform->transformVect(t.pointB),
                                                         transform->transformVect(t.pointC))
                                     : t;
        }
    }
    void getTriangles(core::triangle3df*, std::int32_t, std::int32_t& count, const core::line3df&,
                      const core::CMatrix4*) override
    {
        count = 0;
    }

    struct Query
    {
        core::aabbox3df box;
        bool hasMatrix;
        core::CMatrix4 matrix;
        std::int32_t size;
    };
    std::vector<core::triangle3df> triangles;
    std::vector<Query> queries;
    std::int32_t cap = -1;
};

// A square of two triangles facing -X in the plane x = at, spanning ±half on y and z.
inline std::vector<core::triangle3df> wallX(float at, float half = 100.0f)
{
    return {core::triangle3df({at, -half, -half}, {at, -half, half}, {at, half, half}),
            core::triangle3df({at, -half, -half}, {at, half, half}, {at, half, -half})};
}

// The same facing -Z in the plane z = at.
inline std::vector<core::triangle3df> wallZ(float at, float half = 100.0f)
{
    return {core::triangle3df({-half, -half, at}, {-half, half, at}, {half, half, at}),
            core::triangle3df({-half, -half, at}, {half, half, at}, {half, -half, at})};
}

// A floor facing +Y in the plane y = at.
inline std::vector<core::triangle3df> floorY(float at, float half = 100.0f)
{
    return {core::triangle3df({-half, at, -half}, {-half, at, half}, {half, at, half}),
            core::triangle3df({-half, at, -half}, {half, at, half}, {half, at, -half})};
}

// A scene over a recording driver whose screen (and viewport) is 640x480, with
// an active camera at the origin looking along +Z.
struct QueryScene
{
    QueryScene()
    {
        driver = new videotest::RecordingDriver();
        video::SDriverLimits limits;
        video::IVideoDriver::resetLimits(limits);
        driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
        scene = new scene::CSceneManager(driver, nullptr, nullptr);
        camera = new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), false);
        camera->setAspectRatio(640.0f / 480.0f);
        scene->getRootSceneNode()->addChild(camera);
        scene->setActiveCamera(camera);
        camera->updateViewAndFrustum();
    }
    scene::CSceneCollisionManager& collisions() { return *scene->getSceneCollisionManager(); }

    boost::intrusive_ptr<videotest::RecordingDriver> driver;
    boost::intrusive_ptr<scene::CSceneManager> scene;
    boost::intrusive_ptr<scene::CCameraSceneNode> camera;
};

} // namespace test
} // namespace zanith
