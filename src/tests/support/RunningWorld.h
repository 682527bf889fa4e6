#pragma once

// A world that runs, for a level in play without loading one: a scene with an
// active camera, ticked past its start (World::IsReady). PlayIn lends it and a
// HUD to a gameplay state, the HUD up for more than its first five frames, so
// that the HUD can pause (Hud::CanPause) while nothing else stops it.

#include <boost/intrusive_ptr.hpp>

#include "hud/Hud.h"
#include "shell/Gameplay.h"
#include "support/LevelSceneFixture.h"
#include "world/World.h"

namespace gametest {

class RunningWorld
{
public:
    // The frames of play after which a HUD lets the game pause.
    static constexpr std::int32_t kFramesUp = 6;

    RunningWorld() : scene(new ProjectingSceneManager())
    {
        PlaceCamera(*scene, {0, 0, 0});
        world.m_sceneManager = scene.get();
        world.m_tickCount = 3;
    }
    ~RunningWorld() { world.m_sceneManager = nullptr; }
    RunningWorld(const RunningWorld&) = delete;
    RunningWorld& operator=(const RunningWorld&) = delete;

    void PlayIn(Gameplay& level, Hud& hud)
    {
        level.m_world = &world;
        level.m_hud = &hud;
        hud.m_frameCounter = kFramesUp;
    }

    boost::intrusive_ptr<ProjectingSceneManager> scene;
    World world;
};

} // namespace gametest
