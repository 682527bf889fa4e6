#pragma once

// A level's HUD with the scheme-0 controls that play needs, on the HUD test
// movie: "Fire" (its automaton raises input flag 0 each frame it is held),
// the move stick "Thumbstick_move" and the camera stick "Thumbstick_camera"
// (linear, radius 100), "crouch", "sprint", "reload", "PauseButton", the
// context buttons, the killchain, perk and lottery buttons. The controls'
// input flags go to the Hud that owns them, and the
// fingers are virtual ones on the test's touch tracker, so a frame runs
// exactly as in play: the tracker, then Hud::UpdateControls.

#include <memory>
#include <string>
#include <tuple>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "hud/HudMovieFixture.h"
#include "hud/VirtualFingers.h"
#include "settings/GameSettings.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitWeapons.h"
#include "support/RecordingSoundManager.h"
#include "support/TempHome.h"

namespace gametest {

class HudInputFixture : public HudMovieFixture
{
protected:
    static constexpr std::int32_t kLayoutId = 101;
    static constexpr std::int32_t kFireAutomaton = 102;

    void SetUp() override
    {
        HudMovieFixture::SetUp();
        using namespace cond;
        // Held: flag 0 every frame; lifted: back to idle.
        Serve(kFireAutomaton, BuildHudAutomaton({{"idle", {to(var(405), 1)}},
                                                 {"held", {to(not_(var(405)), 0)}, 0, -1, 0, 0, -1, 0, -1, 0, 238, 0}}));
        HudControlSpec fire = Clip("fire");
        fire.name = "Fire";
        fire.x = 800;
        fire.y = 400;
        fire.automatonResource = kFireAutomaton;
        HudControlSpec root = Named("HUD");
        root.children = {fire, Stick("Thumbstick_move", "stick", "tip", 150, 450),
                         Stick("Thumbstick_camera", "pad", "inner", 700, 200)};
        std::int32_t x = 20;
        for (const char* name : {"crouch", "sprint", "reload", "PauseButton", "Action0", "Action1",
                                 "skip_cutscene_screen", "GrenadeThrowback", "EnhancedVisor", "killchain1",
                                 "killchain2", "killchain3"}) {
            HudControlSpec button = Named(name);
            button.x = x;
            button.y = 20;
            button.width = button.height = 30;
            x += 40;
            root.children.push_back(button);
        }
        // The perk and lottery buttons show their item by frame: clips.
        for (const auto& [name, clip, bx] : {std::tuple{"perk", "icons", 620}, std::tuple{"lottery", "click", 680}}) {
            HudControlSpec button = Clip(clip);
            button.name = name;
            button.x = bx;
            button.y = 20;
            root.children.push_back(button);
        }
        AddControls(root);
        Serve(Hud::kHudListSD, BuildHudList({kLayoutId}, {kLayoutId}));
        Serve(kLayoutId, BuildHudLayout(root));
        Mount();
        settings.aimAssist = false;
        NewHud();
        hud->InitForLevel(nullptr);
        fingers = std::make_unique<VirtualFingers>(&tracker, hud->GetEngine());
        fingers->SetScreen(zanith::core::recti(0, 0, 960, 640), HUDControl::Vector(960, 640));
        player = MakeCharacter("player", 0);
        ASSERT_NE(player, nullptr);
        weapon = MakeWeapon("rifle", {}, player.get());
        ASSERT_NE(weapon, nullptr);
        weapon->GetWeaponDescriptor().clipCapacity = 30;
        player->SetReserveAmmo(weapon->GetWeaponDescriptor().ammoType, 60);
        HandWeapon(player, weapon.get());
        hud->SetPlayer(player.get());
        sounds.Reset();
    }
    void TearDown() override
    {
        fingers.reset();
        hud.reset();
        HudMovieFixture::TearDown();
    }

    // More controls of the layout, for fixtures that bind them.
    virtual void AddControls(HudControlSpec& root) {}
    // A linear stick base over clip `base` with its tip: radius 100, no dead
    // zone, full sensitivity.
    static HudControlSpec Stick(const char* name, const char* base, const char* tipClip, std::int32_t x,
                                std::int32_t y)
    {
        HudControlSpec tip = Clip(tipClip, 7);
        tip.followFinger = 1;
        tip.returnHome = 1;
        tip.touchEnabled = 0;
        tip.partnerName = name;
        tip.width = tip.height = 40;
        HudControlSpec stick = Clip(base, 6);
        stick.name = name;
        stick.x = x;
        stick.y = y;
        stick.kindText = tipClip;
        stick.kindWords = {100, 0, 100, 0, 0, 64, 100, 0, 0, 64};
        stick.children = {tip};
        return stick;
    }

    // The tracker applies the frame's touch events, then the HUD's frame.
    void Step(std::int32_t ms = 16, bool inCutscene = false)
    {
        tracker.Update(m_now += static_cast<std::uint64_t>(ms));
        hud->UpdateControls(ms, inCutscene);
    }
    HUDControl* Control(const char* name) const { return hud->GetEngine()->FindControl(name); }
    bool Raised(std::int32_t flag) { return hud->TestInputFlag(flag, false); }
    std::size_t PlaysOf(std::int32_t id) const { return sounds.PlaysOf(id); }

    TempHome home;
    GameSettings settings;
    RecordingSoundManager& sounds = RecordingSoundManager::Get();
    std::unique_ptr<VirtualFingers> fingers;
    std::unique_ptr<Character> player;
    std::unique_ptr<Weapon> weapon;

private:
    std::uint64_t m_now = 0;
};

} // namespace gametest
