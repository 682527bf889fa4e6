// One AI frame: the World's AI manager refreshing 16 awareness tables (the
// player's and 15 soldiers', eight of each faction facing each other, line
// of sight through the World's cached ray casts on the physics world with a
// floor and a wall) plus the 15 soldiers' controllers walking their paths,
// beside the same frame whose ray casts answer "clear" without a physics
// world. The difference is the AI's own share of the frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "ai/AIController.h"
#include "ai/AIManager.h"
#include "characters/Character.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitNavigation.h"

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kPerSide = 8;
constexpr std::int32_t kFrameMs = 16;

struct AILevel
{
    AILevel()
    {
        floor.AddGrid(8, 8, 250.0f);
        level.world.m_pathFinding = &floor.search;
        ai = level.world.m_aiManager = new AIManager(&level.world);
        level.AddWall({-1000, -20, -1000}, {3000, 0, 3000});
        level.AddWall({900, 0, 900}, {1100, 300, 1100});
        // Friendly soldiers (the first of them the player) along z 200
        // facing +z, hostile ones along z 1800 facing -z.
        for (std::int32_t side = 0; side < 2; ++side)
            for (std::int32_t i = 0; i < kPerSide; ++i) {
                const vector3df at(200.0f + 230.0f * static_cast<float>(i), 0.0f, side == 0 ? 200.0f : 1800.0f);
                Character* c = side == 0 && i == 0 ? level.AddPlayer(at)
                                                   : level.AddCharacter("Soldier", side + 1, at);
                c->GetCharacterRecord()->words[Structs::Character::kFieldOfView] = 120;
                c->m_rotation.Y = side == 0 ? 0.0f : 3.1415927f;
                c->m_navNode = floor.At(at.X, at.Z);
                c->m_radius = 50.0f;
                ai->AssignAwareness(c);
                if (c->IsPlayer())
                    continue;
                AIController* controller = ai->AssignController(c, false);
                const vector3df goal(at.X, 0.0f, side == 0 ? 1700.0f : 300.0f);
                if (controller->ComputePath(goal))
                    controller->FollowPath(goal, 1.0f);
                controllers.push_back(controller);
            }
    }
    ~AILevel()
    {
        level.world.m_pathFinding = nullptr;
    }

    void Frame()
    {
        ai->ClearRequests();
        ai->Update(kFrameMs);
        for (AIController* controller : controllers)
            controller->Update(kFrameMs);
    }

    gametest::CombatLevel level;
    gametest::NavMeshKit floor;
    AIManager* ai = nullptr;
    std::vector<AIController*> controllers;
};

// Without the physics world every ray cast answers "clear" at once.
void Run(benchmark::State& state, bool physics)
{
    static AILevel level;
    level.level.world.m_physicsManager = physics ? level.level.physics.get() : nullptr;
    for (auto _ : state) {
        level.Frame();
        benchmark::DoNotOptimize(level.ai->GetTurnCursor());
    }
}

void CastFrame(benchmark::State& state) { Run(state, true); }
void ClearFrame(benchmark::State& state) { Run(state, false); }

const bool kRegistered = [] {
    // The clear-ray frame is this frame less its ray casts: our own path with part of its work left out, so a
    // self-check.
    benchsupport::RegisterCheck("AI/frame_16_cast_rays", CastFrame, "AI/frame_16_clear_rays", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("AI/frame_16_clear_rays", ClearFrame, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
