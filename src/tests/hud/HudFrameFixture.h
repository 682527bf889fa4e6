#pragma once

// The HUD's whole frame, as the in-game state runs it: the input fixture's
// controls plus the display controls ("Reticle", "weapon_lock_on",
// "mc_weapons", "weapon_selector", "alertMessage", "num_grenades",
// "grenade_sel", "armor", "health_bar_indicator", "Timer" with its text child,
// "ReticleTargetter", the direction indicators and two overlays), a running
// world with a camera, its scene as the game's one scene, and the in-game
// state.
// The display clips record every script method they are asked with all its
// arguments, so that a test can count the movie calls of a frame: those and
// the texts that changed in the text fields the menu host holds for the
// HUD movie.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/FPArms.h"
#include "hud/HudInputFixture.h"
#include "level/CustomSceneManager.h"
#include "shell/Gameplay.h"
#include "support/CallLog.h"
#include "shell/Application.h"
#include "support/LevelSceneFixture.h"
#include "world/World.h"

namespace gametest {

class HudFrameFixture : public HudInputFixture
{
protected:
    // The display clips below "menu_newHUD" (the timer's text sits in its clip).
    static constexpr const char* kDisplayClips[] = {"wlock",  "weapons",   "selector", "grenades",
                                                    "gsel",   "armor",     "healthbar", "targetter"};

    // The clips of the overlays drawn while dead and in a cutscene.
    static constexpr const char* kOverlayClips[] = {"overlay", "recording"};

    std::vector<HudClip> MovieClips() const override
    {
        std::vector<HudClip> clips = HudTestClips();
        for (const char* name : kDisplayClips)
            clips.push_back({name, "", 40, 20, 0, 0});
        clips.push_back({"timetext", "timer", 40, 20, 0, 0});
        for (const char* name : kOverlayClips)
            clips.push_back({name, "", 40, 20, 0, 0});
        return clips;
    }

    void AddControls(HudControlSpec& root) override
    {
        // The root sways fully, so the sway offset shows on it.
        root.swayPercent = 100;
        const auto add = [&root](const char* name, const char* clip, std::int32_t type, std::int32_t x) {
            HudControlSpec spec = Clip(clip, type);
            spec.name = name;
            spec.x = x;
            spec.y = 300;
            root.children.push_back(spec);
            return &root.children.back();
        };
        add("Reticle", "reticle", 3, 480);
        // The lock-on marker starts out of its locked state (1), as the
        // game's layout has it.
        add("weapon_lock_on", "wlock", 9, 400)->startClipState = 0;
        add("mc_weapons", "weapons", 11, 700)->kindWords = {10, 100, 4 | 64};
        add("weapon_selector", "selector", 3, 760);
        add("alertMessage", "alert", 3, 480);
        add("num_grenades", "grenades", 3, 820);
        add("grenade_sel", "gsel", 3, 860);
        add("armor", "armor", 3, 60);
        add("health_bar_indicator", "healthbar", 3, 480)->animatedShowHide = 1;
        add("ReticleTargetter", "targetter", 3, 480);
        HudControlSpec text = Clip("timetext");
        text.clipPath = "menu_newHUD.timer.timetext";
        add("Timer", "timer", 3, 480)->children = {text};
        add("damage_overlay1", "overlay", 3, 480);
        add("recording_hud", "recording", 3, 480);
        // The direction indicators: one child per event.
        for (const char* name : {"damage_direction", "aim_direction"}) {
            HudControlSpec indicator = Named(name);
            for (std::int32_t i = 0; i < 4; ++i)
                indicator.children.push_back(Named(std::string(name) + std::to_string(i)));
            root.children.push_back(indicator);
        }
        root.children.push_back(Named("grenade_direction"));
    }

    void SetUp() override
    {
        HudInputFixture::SetUp();
        ASSERT_NE(Application::s_instance, nullptr);
        for (const char* name : kDisplayClips)
            InstallFullRecorders(fx.find(name));
        InstallFullRecorders(fx.find("alert"));
        scene = new ProjectingSceneManager();
        camera = PlaceCamera(*scene, {0, 0, 0});
        world.m_sceneManager = scene.get();
        CustomSceneManager::s_instance = scene.get();
        world.m_tickCount = 3;
        gameplay.m_world = &world;
        gameplay.m_hud = hud.get();
        Gameplay::s_instance = &gameplay;
        player->health = 100.0f;
        player->maxHealthBase = 100;
        HostTexts(menus, kHudKey);
        menus.m_currentMovie = kHudKey;
        TakeMovieCalls();
    }
    void TearDown() override
    {
        Gameplay::s_instance = nullptr;
        CustomSceneManager::s_instance = nullptr;
        world.m_sceneManager = nullptr;
        HudInputFixture::TearDown();
    }

    // One frame of the in-game state: the touches, the update, the draw.
    void Frame(std::int32_t ms = 16)
    {
        tracker.Update(m_clock += static_cast<std::uint64_t>(ms));
        hud->Update(ms);
        hud->Draw();
    }
    // Frames until the controls step runs (the world has just started).
    void StartPlay()
    {
        for (std::int32_t i = 0; i < 6; ++i)
            Frame();
        TakeMovieCalls();
    }

    // The movie calls since the last take: the clips' script methods
    // ("<clip> <method> <arguments>") and the texts that changed
    // ("text <path> \"<text>\"", as HTML: the HUD writes its texts so).
    std::vector<std::string> TakeMovieCalls()
    {
        std::vector<std::string> calls = TakeClipCalls();
        for (const char* path : kHudTexts) {
            const std::string now = HtmlAt(path);
            std::string& was = m_takenTexts[path];
            if (now != was)
                calls.push_back(std::string("text ") + path + " \"" + now + "\"");
            was = now;
        }
        CallLog::Clear();
        return calls;
    }
    // A text field given a text as HTML (empty: as a fresh field), taken as
    // seen.
    void PresetText(const char* path, const char* text = "")
    {
        texts.find(path).setHtmlText(vantle::String(text));
        m_takenTexts[path] = HtmlAt(path);
    }
    // How often the call log holds the call.
    static std::int32_t Logged(const std::string& call)
    {
        std::int32_t n = 0;
        for (const std::string& c : CallLog::Calls())
            n += c == call ? 1 : 0;
        return n;
    }
    static bool Has(const std::vector<std::string>& calls, const std::string& call)
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    // The application the HUD fixture runs under.
    Application& app() const { return *Application::s_instance; }
    // The menu host, whose current movie holds the HUD's text fields.
    static constexpr std::int32_t kHudKey = 14212;
    MenuManager menus;
    World world;
    Gameplay gameplay;
    // Projects every point to (0, 0) until a test sets a projection.
    boost::intrusive_ptr<ProjectingSceneManager> scene;
    zanith::scene::ICameraSceneNode* camera = nullptr;

private:
    static void RecordAll(const vantle::FunctionCall& fn, const char* method)
    {
        const auto* self = static_cast<vantle::Character*>(fn.thisPtr);
        std::string line = std::string(self ? self->getName().c_str() : "?") + " " + method;
        for (std::int32_t i = 0; i < fn.nargs; ++i) {
            const vantle::ASValue& argument = fn.arg(i);
            if (argument.isBool())
                line += argument.toBool() ? " true" : " false";
            else if (argument.isNumber())
                line += " " + std::to_string(static_cast<int>(argument.toNumber()));
            else
                line += " " + std::string(argument.toString().c_str());
        }
        s_clipCalls.push_back(line);
    }
    static void InstallFullRecorders(vantle::CharacterHandle clip)
    {
        const auto install = [&clip](const char* name, vantle::NativeFunction function) {
            vantle::ASValue value;
            value.setCppFunction(function);
            clip.setMember(vantle::String(name), value);
        };
        install("setAnim", [](const vantle::FunctionCall& fn) { RecordAll(fn, "setAnim"); });
        install("setFrame", [](const vantle::FunctionCall& fn) { RecordAll(fn, "setFrame"); });
        install("setWeapons", [](const vantle::FunctionCall& fn) { RecordAll(fn, "setWeapons"); });
        install("setExtendedMag", [](const vantle::FunctionCall& fn) { RecordAll(fn, "setExtendedMag"); });
        install("setAmmos", [](const vantle::FunctionCall& fn) { RecordAll(fn, "setAmmos"); });
        install("setArmorInfos", [](const vantle::FunctionCall& fn) { RecordAll(fn, "setArmorInfos"); });
        install("setDistance", [](const vantle::FunctionCall& fn) { RecordAll(fn, "setDistance"); });
    }

    std::uint64_t m_clock = 0;
    std::map<std::string, std::string> m_takenTexts;
};

} // namespace gametest
