#pragma once

// A level's HUD on the HUD test movie: its one layout holds every named
// control that the buttons, control sets, visibility, pause and custom
// layouts reach; the weapon selector and the credits counter record the clip
// methods the HUD calls on them, the alert and the timer are bound to clips
// with a child of their own ("text", "nukeIcon").

#include <memory>
#include <string>
#include <vector>

#include "hud/Hud.h"
#include "hud/HudMovieFixture.h"
#include "settings/GameSettings.h"
#include "support/TempHome.h"
#include "vantle/script/ASValue.h"

namespace gametest {

class HudLayoutFixture : public HudMovieFixture
{
protected:
    static constexpr std::int32_t kLayoutId = 101;

    void SetUp() override
    {
        HudMovieFixture::SetUp();
        HudControlSpec root = Named("HUD");
        for (const char* name :
             {"Thumbstick_move", "Thumbstick_camera", "PauseButton", "crouch", "iron_sight", "Fire", "grenade_sel",
              "armor", "sprint", "radar_control", "perk", "military_shop", "recording_hud", "mask_vignet", "Action0",
              "Action1", "Weapon0", "Weapon1", "Weapon2", "turret_heat", "active_gun_ammo", "AC130_text", "killchain1",
              "killchain2", "killchain3", "airstrike_selector", "skip_cutscene_screen", "hit_success_x",
              "flash_overlay", "ClickableObject", "killchainSelector", "show_mp_stats", "lottery", "EnhancedVisor",
              "grenadeThrow"})
            root.children.push_back(Named(name));
        // Controls bound to clips of the HUD movie: the alert and the timer
        // with a child each, the selector and the counter recording calls.
        const auto bound = [&root](const char* clip, const char* name) {
            HudControlSpec spec = Clip(clip);
            spec.name = name;
            root.children.push_back(spec);
        };
        bound("alert", "alertMessage");
        bound("timer", "Timer");
        bound("icons", "weapon_selector");
        bound("click", "credits_counter");
        HudControlSpec fading = Named("fading");
        fading.animatedShowHide = 1;
        root.children.push_back(fading);
        root.children.push_back(Named("plain"));
        Serve(Hud::kHudListSD, BuildHudList({kLayoutId}, {kLayoutId}));
        Serve(kLayoutId, BuildHudLayout(root));
        Mount();
        // The Hud first: the one it replaces unloads the host's movies, and
        // the HUD movie is loaded again for it.
        NewHud();
        for (const char* clip : {"icons", "click"})
            InstallCalls(clip);
        hud->InitForLevel(nullptr);
        s_calls.clear();
    }
    void TearDown() override
    {
        hud.reset();
        HudMovieFixture::TearDown();
        s_calls.clear();
    }

    HUDControl* Control(const char* name) const { return hud->GetEngine()->FindControl(name); }
    static std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(s_calls);
        return calls;
    }

    // Custom layout files go to a save folder of the test's own.
    TempHome home;
    GameSettings settings;

    static inline std::vector<std::string> s_calls;

private:
    static void Record(const vantle::FunctionCall& fn, const char* method)
    {
        const auto* self = static_cast<vantle::Character*>(fn.thisPtr);
        const vantle::ASValue& argument = fn.arg(0);
        s_calls.push_back(std::string(self->getName().c_str()) + " " + method + " " +
                          (argument.isBool() ? (argument.toBool() ? "true" : "false")
                                             : std::to_string(static_cast<int>(argument.toNumber()))));
    }
    // The clip methods the HUD calls, recorded as "<clip> <method> <argument>".
    void InstallCalls(const char* clip)
    {
        const auto install = [this, clip](const char* name, vantle::NativeFunction function) {
            vantle::ASValue value;
            value.setCppFunction(function);
            fx.find(clip).setMember(vantle::String(name), value);
        };
        install("turretMode", [](const vantle::FunctionCall& fn) { Record(fn, "turretMode"); });
        install("setValue", [](const vantle::FunctionCall& fn) { Record(fn, "setValue"); });
    }
};

} // namespace gametest
