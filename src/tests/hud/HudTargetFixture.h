#pragma once

// A level's HUD with the reticle's controls on the HUD test movie: the
// "Reticle" area, the "ReticleTargetter" (a reticle-targeter kind over the
// 50 x 50 "reticle" clip, centred on the 960 x 640 screen), its looks and the
// throwback button and the move stick; a player holding a rifle whose awareness table the test
// fills; a scene whose projection maps a point (x, y, z) to the screen point
// (x, y); and targets that are character doubles with settable screen
// rectangles, hit rectangle, body and legs boxes, aim position, aim size and
// lock distances.

#include <memory>
#include <vector>

#include "ai/AIAwareness.h"
#include "characters/Character.h"
#include "hud/Hud.h"
#include "hud/HudInputFixture.h"
#include "hud/HudMovieFixture.h"
#include "hud/VirtualFingers.h"
#include "random/GameRandom.h"
#include "settings/GameSettings.h"
#include "support/LevelKitAwareness.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitWeapons.h"
#include "hud/TargetDouble.h"
#include "support/RecordingSoundManager.h"
#include "support/TempHome.h"

namespace gametest {

// The input fixture's move stick, for a player who walks while aiming.
struct MoveStickSpec : HudInputFixture
{
    using HudInputFixture::Stick;
};

class HudTargetFixture : public HudMovieFixture
{
protected:
    static constexpr std::int32_t kLayoutId = 101;
    static constexpr float kCentreX = 480.0f;
    static constexpr float kCentreY = 320.0f;

    void SetUp() override
    {
        HudMovieFixture::SetUp();
        HudControlSpec targetter = Clip("reticle", 10);
        targetter.name = "ReticleTargetter";
        targetter.x = 455;
        targetter.y = 295;
        HudControlSpec reticle = Named("Reticle");
        reticle.x = 480;
        reticle.y = 320;
        HudControlSpec root = Named("HUD");
        root.children = {reticle, targetter, MoveStickSpec::Stick("Thumbstick_move", "stick", "tip", 150, 450)};
        std::int32_t x = 20;
        for (const char* name : {"ReticleBase", "ReticleBaseIronSightTransition", "ReticleBaseMeleeTransition",
                                 "ReticleTarget", "ReticleReturn", "GrenadeThrowback"}) {
            HudControlSpec look = Named(name);
            look.x = x;
            look.y = 20;
            look.width = look.height = 30;
            x += 40;
            root.children.push_back(look);
        }
        Serve(Hud::kHudListSD, BuildHudList({kLayoutId}, {kLayoutId}));
        Serve(kLayoutId, BuildHudLayout(root));
        Mount();
        App().SetScreenSize(960, 640);
        settings.aimAssist = true;
        NewHud();
        hud->InitForLevel(nullptr);
        fingers = std::make_unique<VirtualFingers>(&tracker, hud->GetEngine());
        fingers->SetScreen(zanith::core::recti(0, 0, 960, 640), HUDControl::Vector(960, 640));
        player = MakeCharacter("player", 1);
        ASSERT_NE(player, nullptr);
        player->awarenessManager = &awareness;
        weapon = MakeWeapon("rifle", {}, player.get());
        ASSERT_NE(weapon, nullptr);
        HandWeapon(player, weapon.get());
        hud->SetPlayer(player.get());
        ProjectFlat(scene);
        CustomSceneManager::s_instance = &scene;
        sounds.Reset();
    }
    void TearDown() override
    {
        GameRandom::Replace(nullptr);
        CustomSceneManager::s_instance = nullptr;
        if (player)
            player->awarenessManager = nullptr;
        fingers.reset();
        hud.reset();
        HudMovieFixture::TearDown();
    }

    // A living target that the player's awareness table tracks at the
    // knowledge level (in its next free record), whose screen rectangle is
    // (l, t, r, b), whose aim point projects to the rectangle's centre,
    // standing `distance` units from the player.
    TargetDouble* AddTarget(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, float distance = 100.0f,
                            std::int32_t knowledge = 2)
    {
        auto target = MakeTargetDouble("target" + std::to_string(targets.size()));
        if (!target)
            return nullptr;
        target->screenRect = zanith::core::rect<std::int32_t>(l, t, r, b);
        target->aimPosition =
            zanith::core::vector3df(0.5f * static_cast<float>(l + r), 0.5f * static_cast<float>(t + b), distance);
        target->SetPosition(zanith::core::vector3df(0.0f, 0.0f, distance));
        TargetDouble* raw = target.get();
        Know(awareness, raw, knowledge);
        targets.push_back(std::move(target));
        return raw;
    }
    // The targets leave the player's awareness and the lock.
    void ClearTargets()
    {
        for (const auto& target : targets)
            awareness.Forget(target.get());
        hud->ClearLock();
        targets.clear();
    }
    // Draws come from the values in order (then 0).
    static void ScriptDraws(std::vector<std::int32_t> values)
    {
        s_draws = std::move(values);
        s_drawIndex = 0;
        GameRandom::Replace([] { return s_drawIndex < s_draws.size() ? s_draws[s_drawIndex++] : 0; });
    }
    // A few frames of the control step with the move stick held.
    void HoldMoveStick(const HUDControl::Vector& deflection)
    {
        ASSERT_NE(fingers->PressStick("Thumbstick_move", deflection), -1);
        ControlFrames(6);
    }
    void ReleaseMoveStick()
    {
        fingers->ReleaseAll();
        ControlFrames(2);
    }
    void ControlFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            tracker.Update(m_now += 16);
            hud->UpdateControls(16, false);
        }
    }
    HUDControl* Control(const char* name) const { return hud->GetEngine()->FindControl(name); }
    std::size_t PlaysOf(std::int32_t id) const { return sounds.PlaysOf(id); }

    TempHome home;
    GameSettings settings;
    RecordingSoundManager& sounds = RecordingSoundManager::Get();
    ProjectingSceneManager scene;
    AIAwareness awareness;
    std::unique_ptr<VirtualFingers> fingers;
    std::unique_ptr<Character> player;
    std::unique_ptr<Weapon> weapon;
    std::vector<std::unique_ptr<TargetDouble>> targets;
    static inline std::vector<std::int32_t> s_draws;
    static inline std::size_t s_drawIndex = 0;

private:
    std::uint64_t m_now = 0;
};

} // namespace gametest
