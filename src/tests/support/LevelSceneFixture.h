#pragma once

// The level scene manager in the game's tests: one made without a driver
// (held by a counted pointer, as the engine holds it), a real camera placed
// at a point looking along +z, and the debug shapes of a frame read back as
// lines and boxes.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "level/CustomSceneManager.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/video/IVideoDriver.h"

namespace gametest {

// A scene manager whose screen projection answers what tests set: the
// projection function when there is one, else the point and answer given;
// and whose screen ray is the test's own when it gives one.
class ProjectingSceneManager : public CustomSceneManager
{
public:
    ProjectingSceneManager() : CustomSceneManager(nullptr, nullptr) {}
    // Over a driver, for the kit's rooms drawn through the frame.
    explicit ProjectingSceneManager(const boost::intrusive_ptr<zanith::video::IVideoDriver>& driver)
        : CustomSceneManager(driver, nullptr)
    {
    }

    bool ProjectToScreen(const zanith::core::vector3df& point, float out[2], bool) const override
    {
        std::int32_t x = m_projectedPoint[0];
        std::int32_t y = m_projectedPoint[1];
        const bool answer = m_projection ? m_projection(point, x, y) : m_projectable;
        out[0] = static_cast<float>(x);
        out[1] = static_cast<float>(y);
        return answer;
    }
    using CustomSceneManager::ProjectToScreen;
    // The screen point each ray was asked for is kept, in order; a test's
    // own ray, when it gives one, answers every point.
    bool GetRayFromScreen(float x, float y, zanith::core::vector3df& start, zanith::core::vector3df& end) override
    {
        m_rayPoints.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
        if (!m_hasScreenRay)
            return CustomSceneManager::GetRayFromScreen(x, y, start, end);
        start = m_screenRay[0];
        end = m_screenRay[1];
        return true;
    }
    bool m_hasScreenRay = false;
    zanith::core::vector3df m_screenRay[2];

    bool m_projectable = true;
    std::int32_t m_projectedPoint[2] = {};
    std::function<bool(const zanith::core::vector3df&, std::int32_t&, std::int32_t&)> m_projection;
    std::vector<std::array<std::int32_t, 2>> m_rayPoints;
};

inline boost::intrusive_ptr<CustomSceneManager> MakeSceneManager()
{
    return new CustomSceneManager(nullptr, nullptr);
}

// A camera at the origin whose view is the identity and whose projection
// keeps x and y and divides z by 10,000 (w stays 1): a node at (x, y, d)
// projects to (x, y, d / 10000) at distance |(x, y, d)|.
class KnownCamera : public zanith::scene::CCameraSceneNode
{
public:
    KnownCamera() : CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 1}, false) { m_projection.M[10] = 1.0f / 10000.0f; }
    const zanith::core::CMatrix4& getProjectionMatrix() override { return m_projection; }
    const zanith::core::CMatrix4& getViewMatrix() const override { return m_identity; }

private:
    zanith::core::CMatrix4 m_projection;
    zanith::core::CMatrix4 m_identity;
};

// A camera at the position looking along +z, active and registered (its
// view and frustum computed).
inline zanith::scene::ICameraSceneNode* PlaceCamera(CustomSceneManager& scene, const zanith::core::vector3df& at)
{
    boost::intrusive_ptr<zanith::scene::ICameraSceneNode> camera(
        new zanith::scene::CCameraSceneNode(-1, at, at + zanith::core::vector3df(0, 0, 100), false));
    scene.getRootSceneNode()->addChild(camera);
    camera->updateAbsolutePosition();
    scene.SetActiveCamera(camera);
    camera->onRegisterSceneNode(0);
    return camera.get();
}

inline void RemoveCamera(CustomSceneManager& scene)
{
    if (zanith::scene::ICameraSceneNode* camera = scene.getActiveCamera()) {
        scene.SetActiveCamera(nullptr);
        camera->remove();
    }
}

struct DebugLine
{
    zanith::core::vector3df from;
    zanith::core::vector3df to;
    std::uint32_t colour;
};

inline std::vector<DebugLine> DebugLines(const CustomSceneManager& scene)
{
    std::vector<DebugLine> lines;
    for (const CustomSceneManager::DebugShape& shape : scene.m_debugShapes)
        if (shape.kind == 2) {
            const float* v = shape.values;
            lines.push_back({{v[6], v[7], v[8]}, {v[9], v[10], v[11]}, shape.colour});
        }
    return lines;
}

inline std::vector<zanith::core::aabbox3df> DebugBoxes(const CustomSceneManager& scene)
{
    std::vector<zanith::core::aabbox3df> boxes;
    for (const CustomSceneManager::DebugShape& shape : scene.m_debugShapes)
        if (shape.kind == 0) {
            const float* v = shape.values;
            boxes.emplace_back(v[0], v[1], v[2], v[3], v[4], v[5]);
        }
    return boxes;
}

} // namespace gametest
