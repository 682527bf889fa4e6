#pragma once

#include "zanith/scene/ISceneNode.h"

#include <chrono>

namespace zanith {
namespace scene {
class CSceneManager;
}
} // namespace zanith

// The engine's demo scene, shown until the game has content of its own: a
// textured cube lit by one light, turning slowly in front of the camera.
// Built in the scene manager on the first step; says on standard output when
// the data folder holds no game content.
class DemoScene
{
public:
    // Builds the scene when the manager has no camera yet, and turns the cube.
    void Step(zanith::scene::CSceneManager& scene);
    void Draw(zanith::scene::CSceneManager& scene);

private:
    void Build(zanith::scene::CSceneManager& scene);

    zanith::scene::ISceneNode::Ptr m_cube;
    std::chrono::steady_clock::time_point m_start;
};
