#pragma once

// The HUD tests' movie: a 960 x 640 HUD movie written as the content tool
// writes the game's, whose root holds the HUD's two state clips "menu_newHUD" and
// "menu_always_visible"; below "menu_newHUD" the named clips the tests bind
// (each a sprite over a filled rectangle of its size), two of them holding a
// clip of their own. The clips' script methods "setAnim", "setFrame",
// "setImageForm" and "setTargetName" are recording natives installed as
// members. The fixture hosts it on the menu host under a key of its own,
// with the two state clips as states of the host, and gives it to the
// fixture's Hud as the HUD movie set-up does; it loads layouts with the
// game's own control kinds.

#include <cstdint>
#include <string>
#include <vector>

#include "hud/HUDControlSWF.h"
#include "hud/HUDEngine.h"
#include "hud/HudFixture.h"
#include "makecontent/HudMovieMaker.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "support/MenuTestMovie.h"
#include "support/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/HandedMovie.h"
#include "vantle/display/Character.h"
#include "vantle/render/MenuFX.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/FunctionCall.h"

namespace gametest {

// One clip of the HUD movie: its instance name, its parent clip's name
// ("" for "menu_newHUD") and its rectangle's size and place in pixels.
struct HudClip
{
    std::string name;
    std::string parent;
    std::int32_t width = 40;
    std::int32_t height = 20;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Frames of the clip's timeline, all alike.
    std::int32_t frames = 1;
};

// The clips every HUD movie test finds.
inline std::vector<HudClip> HudTestClips()
{
    return {{"fire", "", 80, 40, 0, 0},  {"slider", "", 60, 60, 0, 0}, {"stick", "", 100, 100, 0, 0},
            {"tip", "", 30, 30, 0, 0},   {"pad", "", 200, 200, 0, 0},  {"inner", "", 20, 20, 0, 0},
            {"icons", "", 40, 40, 0, 0}, {"reticle", "", 50, 50, 0, 0}, {"click", "", 80, 40, 0, 0},
            {"drag", "", 100, 20, 0, 0}, {"group", "", 50, 50, 100, 60}, {"badge", "group", 10, 10, 5, 5},
            {"radar", "", 60, 60, 0, 0}, {"stroke", "radar", 60, 60, 0, 0}, {"alert", "", 80, 20, 0, 0},
            {"text", "alert", 80, 20, 0, 0}, {"timer", "", 60, 20, 0, 0},  {"nukeIcon", "timer", 10, 10, 0, 0}};
}

// The movie the content tool writes for a HUD of these clips: each a red
// rectangle of its size at its place.
inline vantle_test::Bytes BuildHudMovie(const std::vector<HudClip>& clips)
{
    HudSpec hud;
    hud.movies.push_back({"hud", -1, 960, 640});
    hud.clips.push_back({"menu_newHUD", "menu_newHUD", "hud", "", 0, 0, true, {}, false, "", "lbl", {}});
    for (const HudClip& clip : clips) {
        HudSpec::Clip made;
        made.id = made.name = clip.name;
        made.movie = "hud";
        made.parent = clip.parent.empty() ? "menu_newHUD" : clip.parent;
        made.x = clip.x;
        made.y = clip.y;
        made.frames = clip.frames;
        made.rects.push_back({0, 0, clip.width, clip.height, {{255, 0, 0, 255}}});
        hud.clips.push_back(made);
    }
    hud.clips.push_back({"menu_always_visible", "menu_always_visible", "hud", "", 0, 0, true, {}, false, "", "lbl", {}});
    return HudMovieMaker::BuildMovie(hud, "hud");
}

class HudMovieFixture : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        session.host.files["hud.swf"] = BuildHudMovie(MovieClips());
        AttachHudMovie(*hud);
        session.host.files["texts.swf"] = BuildMenuTestMovie(HostedMovie());
        texts.load("texts.swf", nullptr);
    }
    void TearDown() override
    {
        // The controls let go of the movie's clips, the Hud unloads the
        // host's movies; the movie leaves the host's map if it is still
        // there.
        HudFixture::TearDown();
        Menus().UnloadMovie(kHudMovieKey);
        s_clipCalls.clear();
    }

    void OnNewHud(Hud& made) override { AttachHudMovie(made); }

    // The key of the HUD movie on the menu host, above the other test
    // movies' keys: a search of every movie, lower key first, meets a
    // test's own movies before it.
    static constexpr std::int32_t kHudMovieKey = 29980;
    // The HUD movie as the Hud's movie set-up leaves it: the host's states
    // "menu_newHUD" and "menu_always_visible" (the Hud's movie key stays its
    // own: the tests of the set-up load the movies themselves). A Hud that
    // went unloads every movie of the host: the movie is then loaded and
    // hosted again (its clips' calls recorded afresh).
    void AttachHudMovie(Hud& target)
    {
        if (!Menus().GetMovie(kHudMovieKey)) {
            fx.reset();
            fx.load("hud.swf", nullptr);
            for (const HudClip& clip : MovieClips())
                InstallRecorders(fx.find(clip.name.c_str()));
            s_clipCalls.clear();
            MenuManager::Movie& entry = Menus().m_movies[kHudMovieKey];
            gametest::HandMovie(entry, fx);
            entry.menuMovie = &fx;
            for (const char* state : {"menu_newHUD", "menu_always_visible"})
                Menus().AddState(new MenuBase(state), kHudMovieKey);
        }
        target.m_menuNewHud = Menus().FindState("menu_newHUD", kHudMovieKey);
        target.m_menuAlwaysVisible = Menus().FindState("menu_always_visible", kHudMovieKey);
    }

    // The movie's clips: a fixture that binds more controls adds its own.
    virtual std::vector<HudClip> MovieClips() const { return HudTestClips(); }
    // The movie the host is given (HostTexts): the text fields, and what a
    // fixture adds.
    virtual MenuTestMovieSpec HostedMovie() const { return {{}, {}, {std::begin(kHudTexts), std::end(kHudTexts)}}; }
    // The control of a layout loaded with the game's own kinds.
    template <typename T = HUDControlSWF>
    T* Find(const char* name)
    {
        return dynamic_cast<T*>(engine->FindControl(name));
    }
    HUDControl* LoadKinds(const HudControlSpec& layout) { return LoadWith(layout, &HUDEngine::CreateControl); }
    // The clip calls since the last take, as "<clip> <method> <argument>".
    static std::vector<std::string> TakeClipCalls()
    {
        std::vector<std::string> calls;
        calls.swap(s_clipCalls);
        return calls;
    }
    double Member(const char* clip, const char* member)
    {
        return fx.find(clip).getMember(vantle::String(member)).toNumber();
    }

    static inline std::vector<std::string> s_clipCalls;

    // The text fields the HUD writes through the menu host by path, in a
    // movie of their own that a test gives the host under a key.
    static constexpr const char* kHudTexts[] = {
        "menu_newHUD.grenades", "menu_newHUD.alert.text", "menu_newHUD.timer.timetext",
        "menu_objectives.labels1.lblObjective", "menu_objectives.labels2.lblObjective",
        "menu_objectives.labels3.lblObjective"};
    // A menu movie: its state clips become states of the host, as a loaded
    // movie's do.
    void HostTexts(MenuManager& menus, std::int32_t key)
    {
        MenuManager::Movie& entry = menus.m_movies[key];
        gametest::HandMovie(entry, texts);
        entry.menuMovie = &texts;
        for (const std::string& state : HostedMovie().states)
            menus.AddState(new MenuBase(state.c_str()), key);
    }
    // A text field's text, and its text as HTML.
    std::string TextAt(const char* path) { return texts.find(path).getText().c_str(); }
    std::string HtmlAt(const char* path) { return texts.find(path).getHtmlText().c_str(); }

    vantle_test::MovieSession session;
    vantle::MenuFX fx;
    vantle::MenuFX texts;

private:
    static void Record(const vantle::FunctionCall& fn, const char* method)
    {
        const auto* self = static_cast<vantle::Character*>(fn.thisPtr);
        std::string line = std::string(self ? self->getName().c_str() : "?") + " " + method;
        if (fn.nargs > 0) {
            const vantle::ASValue& argument = fn.arg(0);
            line += " " + (argument.isNumber() ? std::to_string(static_cast<int>(argument.toNumber()))
                                               : std::string(argument.toString().c_str()));
        }
        s_clipCalls.push_back(line);
    }
    static void InstallRecorders(vantle::CharacterHandle clip)
    {
        const auto install = [&clip](const char* name, vantle::NativeFunction function) {
            vantle::ASValue value;
            value.setCppFunction(function);
            clip.setMember(vantle::String(name), value);
        };
        install("setAnim", [](const vantle::FunctionCall& fn) { Record(fn, "setAnim"); });
        install("setFrame", [](const vantle::FunctionCall& fn) { Record(fn, "setFrame"); });
        install("setImageForm", [](const vantle::FunctionCall& fn) { Record(fn, "setImageForm"); });
        install("setTargetName", [](const vantle::FunctionCall& fn) { Record(fn, "setTargetName"); });
    }
};

// A control bound to a clip of the HUD movie, under the layout's root.
inline HudControlSpec Clip(const std::string& name, std::int32_t type = 3, HudControlSpec spec = {})
{
    spec.type = type;
    spec.name = name;
    spec.clipPath = "menu_newHUD." + name;
    return spec;
}

} // namespace gametest
