// One frame of the HUD's reticle targeting with 26 characters on screen
// around the reticle and target assistance on: the targets projected, the
// lock chosen among their aim points, the aimed target, the pull toward the
// lock and the reticle looks. Its peer is the collection of the same 26
// screen targets alone (Hud::CollectScreenTargets), the first part of that
// frame, so the difference shows what the choice and the pull add.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "ai/AIAwareness.h"
#include "hud/Hud.h"
#include "hud/TargetDouble.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "support/HudLayoutBuilder.h"
#include "support/LevelKit.h"
#include "support/LevelKitAwareness.h"
#include "support/LevelKitWeapons.h"
#include "support/ShellServicesInstalled.h"
#include "support/TempHome.h"

namespace {

constexpr std::int32_t kLayout = 101;
// The case names carry this number as text, so they have to change with it.
constexpr std::int32_t kTargets = 26;

struct ReticleScene
{
    ReticleScene()
    {
        gametest::HudControlSpec reticle;
        reticle.name = "Reticle";
        reticle.x = 480;
        reticle.y = 320;
        // The targetter is 50 wide and high from 455, 295, so its middle is 480, 320: the
        // reticle's position and the middle of the 960 by 640 screen set below.
        gametest::HudControlSpec targetter;
        targetter.name = "ReticleTargetter";
        targetter.type = 10;
        targetter.x = 455;
        targetter.y = 295;
        targetter.width = targetter.height = 50;
        gametest::HudControlSpec root;
        root.name = "HUD";
        root.children = {reticle, targetter};
        for (const char* name : {"ReticleBase", "ReticleBaseIronSightTransition", "ReticleBaseMeleeTransition",
                                 "ReticleTarget", "ReticleReturn"}) {
            gametest::HudControlSpec look;
            look.name = name;
            root.children.push_back(look);
        }
        // The list refers to the layout by id, so both calls use kLayout.
        resources.Set(Hud::kHudListSD, gametest::BuildHudList({kLayout}, {kLayout}));
        resources.Set(kLayout, gametest::BuildHudLayout(root));
        resources.Mount();
        resources.App().SetScreenSize(960, 640);
        settings.aimAssist = true;
        hud = std::make_unique<Hud>();
        hud->InitForLevel(nullptr);
        player = gametest::MakeCharacter("player", 1);
        player->awarenessManager = &awareness;
        weapon = gametest::MakeWeapon("rifle", {}, player.get());
        weapon->GetWeaponDescriptor().featureC = 1;
        gametest::HandWeapon(player, weapon.get());
        hud->SetPlayer(player.get());
        gametest::ProjectFlat(scene);
        CustomSceneManager::s_instance = &scene;
        // A ring of overlapping targets around the screen centre.
        for (std::int32_t i = 0; i < kTargets; ++i) {
            auto target = gametest::MakeTargetDouble("target" + std::to_string(i));
            // Targets start 13 apart and are 60 wide, so neighbours overlap by 47. The aim point
            // is the middle of the rectangle: for i = 12, l = 456 and t = 250 + 5 * 2 = 260, which
            // gives 486, 320, six to the right of the reticle.
            const std::int32_t l = 300 + 13 * i;
            const std::int32_t t = 250 + 5 * (i % 5);
            target->screenRect = zanith::core::rect<std::int32_t>(l, t, l + 60, t + 120);
            target->aimPosition = zanith::core::vector3df(static_cast<float>(l + 30), static_cast<float>(t + 60),
                                                          200.0f + 10.0f * static_cast<float>(i));
            target->SetPosition(zanith::core::vector3df(0.0f, 0.0f, 200.0f + 10.0f * static_cast<float>(i)));
            target->hitRect = gametest::TargetDouble::Box(static_cast<float>(l + 10), static_cast<float>(t),
                                                          static_cast<float>(l + 50), static_cast<float>(t + 120));
            // The raw pointer handed over here stays good after the move below, which passes on
            // ownership and leaves the object where it is.
            gametest::Know(awareness, target.get(), 2);
            targets.push_back(std::move(target));
        }
    }
    // The HUD is destroyed by hand because members go in reverse order of declaration: targets,
    // weapon and player would otherwise be gone before the HUD that refers to them.
    ~ReticleScene()
    {
        CustomSceneManager::s_instance = nullptr;
        player->awarenessManager = nullptr;
        hud.reset();
    }

    gametest::TempHome home;
    gametest::LevelResources resources;
    gametest::ShellServicesInstalled services;
    GameSettings settings;
    gametest::ProjectingSceneManager scene;
    AIAwareness awareness;
    std::unique_ptr<Hud> hud;
    std::unique_ptr<Character> player;
    std::unique_ptr<Weapon> weapon;
    std::vector<std::unique_ptr<gametest::TargetDouble>> targets;
};

void ReticleTargeting(benchmark::State& state)
{
    ReticleScene scene;
    // The target count and the lock are results of a targeting frame, so one has to run before
    // they can be checked. If the check fails, SkipWithError keeps the timed loop from running.
    scene.hud->UpdateReticleTargeting(16);
    if (scene.hud->m_screenTargetCount != kTargets || !scene.hud->HasLockTarget())
        state.SkipWithError("the targets are not all on screen, or none is locked");
    for (auto _ : state) {
        // Puts the player back to the same rotation, so that a turn made by the pull does not add
        // up and every iteration starts from the same aim.
        scene.player->SetRotation(zanith::core::vector3df(0.0f, 0.0f, 0.0f));
        scene.hud->UpdateReticleTargeting(16);
    }
    benchmark::DoNotOptimize(scene.hud->m_lockTarget);
    state.SetItemsProcessed(state.iterations());
}

void CollectTargets(benchmark::State& state)
{
    ReticleScene scene;
    for (auto _ : state)
        scene.hud->CollectScreenTargets();
    benchmark::DoNotOptimize(scene.hud->m_screenTargetCount);
    state.SetItemsProcessed(state.iterations());
}

const bool kRegistered = [] {
    // The collection of the targets is the first part of the frame's work: a self-check.
    benchsupport::RegisterCheck("Hud/UpdateReticleTargeting_26_targets", ReticleTargeting,
                                "Hud/CollectScreenTargets_26_targets", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Hud/CollectScreenTargets_26_targets", CollectTargets, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
