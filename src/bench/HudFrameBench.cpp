// One steady HUD frame, as the in-game state runs it (Hud::Update then
// Hud::Draw), on a 60-control layout with every display control the draw
// step feeds, a player holding a rifle and twelve characters around it, and
// no value changing between frames: after the first frame the draw step only
// compares. Its peer is the control tree's own share of that frame, the same
// engine's HUDEngine::Update and HUDEngine::UpdateVisual alone; the ratio is
// what the HUD's logic and display steps add on top of the controls.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "characters/Character.h"
#include "hud/HUDEngine.h"
#include "hud/Hud.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/TouchScreenAndroid.h"
#include "support/HudLayoutBuilder.h"
#include "support/LevelKit.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitWeapons.h"
#include "support/LevelSceneFixture.h"
#include "support/ShellServicesInstalled.h"
#include "support/TempHome.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kLayout = 101;
constexpr std::int32_t kControls = 60;
constexpr std::int32_t kCharacters = 12;

// The controls the frame reads and writes by name; the rest of the 60 are
// plain buttons.
const char* const kDisplayControls[] = {"Fire",         "Reticle",      "weapon_lock_on", "mc_weapons",
                                        "weapon_selector", "alertMessage", "num_grenades", "grenade_sel",
                                        "armor",        "health_bar_indicator", "Timer", "ReticleTargetter",
                                        "crouch",       "radar_control", "perk",          "PauseButton"};

struct HudFrameScene
{
    HudFrameScene()
    {
        gametest::HudControlSpec root;
        root.name = "HUD";
        root.swayPercent = 100;
        std::int32_t i = 0;
        for (const char* name : kDisplayControls) {
            gametest::HudControlSpec control;
            control.name = name;
            control.x = 40 + 55 * (i % 16);
            control.y = 40 + 60 * (i / 16);
            root.children.push_back(control);
            ++i;
        }
        for (; i < kControls - 1; ++i) {
            gametest::HudControlSpec button;
            button.name = "button" + std::to_string(i);
            button.x = 40 + 55 * (i % 16);
            button.y = 40 + 60 * (i / 16);
            button.swayPercent = 50;
            root.children.push_back(button);
        }
        resources.Set(Hud::kHudListSD, gametest::BuildHudList({kLayout}, {kLayout}));
        resources.Set(kLayout, gametest::BuildHudLayout(root));
        resources.Mount();
        resources.App().m_touchScreen = &tracker;
        hud = std::make_unique<Hud>();
        hud->InitForLevel(nullptr);

        scene = gametest::MakeSceneManager();
        gametest::PlaceCamera(*scene, {0, 0, 0});
        world.m_sceneManager = scene.get();
        world.m_tickCount = 3;
        gameplay.m_world = &world;
        gameplay.m_hud = hud.get();
        Gameplay::s_instance = &gameplay;

        player = gametest::MakeCharacter("player", 0);
        weapon = gametest::MakeWeapon("rifle", {}, player.get());
        weapon->GetWeaponDescriptor().clipCapacity = 30;
        weapon->SetClipAmmo(30);
        player->SetReserveAmmo(weapon->GetWeaponDescriptor().ammoType, 60);
        gametest::HandWeapon(player, weapon.get());
        player->health = 100.0f;
        hud->SetPlayer(player.get());
        for (std::int32_t c = 0; c < kCharacters; ++c) {
            others.push_back(gametest::MakeCharacter("other" + std::to_string(c), 1 + c % 2));
            others.back()->m_position = Hud::Vector3(300.0f * static_cast<float>(c % 4), 0.0f,
                                                     400.0f * static_cast<float>(c / 4 + 1));
        }
        // The world starts running: past the frames the controls wait.
        for (std::int32_t f = 0; f < 8; ++f)
            Frame();
    }
    ~HudFrameScene()
    {
        Gameplay::s_instance = nullptr;
        world.m_sceneManager = nullptr;
        hud.reset();
        // The application deletes a tracker it still holds.
        resources.App().m_touchScreen = nullptr;
    }
    void Frame()
    {
        tracker.Update(m_clock += 16);
        hud->Update(16);
        hud->Draw();
    }

    gametest::TempHome home;
    gametest::ShellServicesInstalled services;
    GameSettings settings;
    gametest::LevelResources resources;
    TouchScreenAndroid tracker;
    std::unique_ptr<Hud> hud;
    boost::intrusive_ptr<CustomSceneManager> scene;
    World world;
    Gameplay gameplay;
    std::unique_ptr<Character> player;
    std::unique_ptr<Weapon> weapon;
    std::vector<std::unique_ptr<Character>> others;

private:
    std::uint64_t m_clock = 0;
};

void HudFrame(benchmark::State& state)
{
    HudFrameScene scene;
    if (!scene.hud->GetEngine() || !scene.hud->GetEngine()->GetTop())
        state.SkipWithError("the layout did not load");
    for (auto _ : state)
        scene.Frame();
    benchmark::DoNotOptimize(scene.hud->m_shownWeaponValues[2]);
    state.SetItemsProcessed(state.iterations());
}

void EngineFrame(benchmark::State& state)
{
    HudFrameScene scene;
    HUDEngine* engine = scene.hud->GetEngine();
    if (!engine || !engine->GetTop())
        state.SkipWithError("the layout did not load");
    for (auto _ : state) {
        engine->Update(16);
        engine->UpdateVisual();
    }
    benchmark::DoNotOptimize(engine->GetFrameCounter());
    state.SetItemsProcessed(state.iterations());
}

const bool kRegistered = [] {
    // The engine's update and visual pass are part of the HUD frame's own
    // work: a reference for scale, not a peer.
    benchsupport::RegisterCheck("HudFrame/Update_Draw_60_controls_steady", HudFrame,
                                "HudFrame/HUDEngine_Update_UpdateVisual_60_controls", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("HudFrame/HUDEngine_Update_UpdateVisual_60_controls", EngineFrame, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
