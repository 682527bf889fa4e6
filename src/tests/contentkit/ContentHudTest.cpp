// The HUD as the content tool makes it from assets/game/hud: both HUD lists
// name the one layout, the layout loads with the game's own control kinds
// and every control binds to its clip of the made HUD movie, the movies hold
// the states the HUD finds by name, and the HUD movie drawn through the
// engine's render handler lies over the frame: its crosshair and bars on top,
// the frame showing through everywhere else and under its hidden clips.

#include <gtest/gtest.h>

#include "contentkit/MadeContent.h"
#include "hud/HUDControlSWF.h"
#include "hud/HUDEngine.h"
#include "hud/HUDLayoutReader.h"
#include "hud/Hud.h"
#include "hud/ReticleTargetter.h"
#include "hud/StructsHUDList.h"
#include "hud/ThumbstickBase.h"
#include "hud/TouchPad.h"
#include "keynav/VantleMenuClipPort.h"
#include "makecontent/HudMovieMaker.h"
#include "records/RecordReader.h"
#include "render/engine/EngineHandlerFixture.h"
#include "resources/StringTable.h"
#include "menus/MenuBaseNatives.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "support/ApplicationFixture.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/MemoryFileHost.h"
#include "support/MovieSession.h"
#include "support/HandedMovie.h"
#include "vantle/display/Character.h"
#include "vantle/render/MenuFX.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/vantle.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class MadeHud : public gametest::MadeContent
{
protected:
    void SetUp() override
    {
        MadeContent::SetUp();
        if (HasFatalFailure())
            return;
        session.host.files["hud.swf"] = Resource("movie_hud_swf");
        session.host.files["menus.swf"] = Resource("movie_menus_swf");
        ASSERT_FALSE(session.host.files["hud.swf"].empty());
        ASSERT_FALSE(session.host.files["menus.swf"].empty());
    }
    void TearDown() override
    {
        // The controls let go of the movie's clips, the Hud unloads the
        // host's movies (the HUD movie's states among them), then the movie
        // goes.
        engine.reset();
        hud.reset();
        hudMovie.reset();
        MadeContent::TearDown();
    }

    // The layout resource both lists name for both hands.
    std::int32_t ListedLayout(std::int32_t listId)
    {
        ResStream stream(listId);
        RecordReader in(&stream);
        Structs::HUDList list;
        if (!list.Read(in))
            return -1;
        std::vector<std::int32_t> layouts;
        if (Hud::BuildLayoutTable(list, layouts) != 1 || layouts.size() != 2 || layouts[0] != layouts[1])
            return -1;
        return layouts[0];
    }

    // The made HUD movie on the menu host under a key of its own, with the
    // two states the Hud's movie set-up finds; a Hud that holds them, and
    // its engine.
    static constexpr std::int32_t kHudMovieKey = 9981;
    void HostHudMovie()
    {
        MenuManager& menus = *MenuManager::GetInstance();
        hudMovie = std::make_unique<gametest::HostedMenuMovie>(menus, kHudMovieKey, session.host.files["hud.swf"]);
        for (const char* state : {"menu_newHUD", "menu_always_visible"})
            menus.AddState(new MenuBase(state), kHudMovieKey);
        hud = std::make_unique<Hud>();
        hud->m_hudMovieIndex = kHudMovieKey;
        hud->m_menuNewHud = menus.FindState("menu_newHUD", kHudMovieKey);
        hud->m_menuAlwaysVisible = menus.FindState("menu_always_visible", kHudMovieKey);
        engine = std::make_unique<HUDEngine>(hud.get());
    }
    // The HUD movie hosted and its first frame run, as the game's host runs
    // it when the HUD's movies load, then the made layout read and pushed
    // on the engine, which binds every control to its clip.
    void PushMadeLayout()
    {
        const std::int32_t layout = ListedLayout(Hud::kHudListSD);
        ASSERT_GE(layout, 0);
        HostHudMovie();
        MenuManager::GetInstance()->Update(0);
        HUDControl* root = HUDLayoutReader::Load(layout, engine.get(), &HUDEngine::CreateControl);
        ASSERT_NE(root, nullptr);
        engine->PushLayout(root);
    }

    gametest::LogFilterScope filters;
    vantle_test::MovieSession session;
    std::unique_ptr<gametest::HostedMenuMovie> hudMovie;
    std::unique_ptr<Hud> hud;
    std::unique_ptr<HUDEngine> engine;
};

TEST_F(MadeHud, BothListsNameTheLayoutAndEveryControlBindsToItsClipOfTheMovie)
{
    const std::int32_t layout = ListedLayout(Hud::kHudListSD);
    ASSERT_GE(layout, 0);
    EXPECT_EQ(ListedLayout(Hud::kHudListHD), layout);
    EXPECT_EQ(layout, FileManager::s_mgr->FindFile("layout_main_hudl"));

    HostHudMovie();
    vantle::MenuFX& fx = hudMovie->fx;
    ASSERT_NE(fx.getRoot(), nullptr);
    ASSERT_NE(hud->m_menuNewHud, nullptr);
    ASSERT_NE(hud->m_menuAlwaysVisible, nullptr);
    EXPECT_EQ(hud->GetHudMovie(), &fx);
    EXPECT_TRUE(hud->IsTopLevelHudClip(fx.find("menu_newHUD")));
    EXPECT_TRUE(hud->IsTopLevelHudClip(fx.find("menu_always_visible")));

    HUDControl* root = HUDLayoutReader::Load(layout, engine.get(), &HUDEngine::CreateControl);
    ASSERT_NE(root, nullptr);
    engine->PushLayout(root);
    for (const HudSpec::Control& control : m_sources.hud.controls) {
        SCOPED_TRACE(control.name);
        const auto* bound = dynamic_cast<const HUDControlSWF*>(engine->FindControl(control.name.c_str()));
        ASSERT_NE(bound, nullptr);
        EXPECT_TRUE(bound->GetClip().isValid());
        EXPECT_EQ(bound->GetClip(), fx.find(HudMovieMaker::ClipPath(m_sources.hud, control.clip).c_str()));
        // Where its clip lies on the stage, within a parent control too.
        HUDControl::Vector stage(0.0f, 0.0f);
        for (std::string clip = control.clip; !clip.empty();) {
            const auto at = std::find_if(m_sources.hud.clips.begin(), m_sources.hud.clips.end(),
                                         [&](const HudSpec::Clip& c) { return c.id == clip; });
            ASSERT_NE(at, m_sources.hud.clips.end());
            stage += HUDControl::Vector(static_cast<float>(at->x), static_cast<float>(at->y));
            clip = at->parent;
        }
        EXPECT_EQ(bound->GetAbsolutePosition().X, stage.X);
        EXPECT_EQ(bound->GetAbsolutePosition().Y, stage.Y);
    }
    // The names the game binds its HUD's health, ammunition, crosshair, hit
    // and damage feedback, match clock, buttons and sticks by.
    for (const char* name : {"HUD", "Reticle", "player_health", "active_gun_ammo", "hit_success_x", "Timer",
                             "damage_overlay1", "damage_direction", "Fire", "crouch", "PauseButton",
                             "Thumbstick_move", "Thumbstick_camera"})
        EXPECT_NE(engine->FindControl(name), nullptr) << name;
    // The move stick is led by its tip, which the stick's finger moves; the
    // look control holds the touch pad that gives the finger's motion.
    const auto* stick = dynamic_cast<const ThumbstickBase*>(engine->FindControl("Thumbstick_move"));
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(stick->m_tip, nullptr);
    EXPECT_EQ(stick->m_tip->m_partner, stick);
    const HUDControl* look = engine->FindControl("Thumbstick_camera");
    ASSERT_EQ(look->GetChildCount(), 1);
    EXPECT_NE(dynamic_cast<const TouchPad*>(look->GetChild(0)), nullptr);
    // The player's shots go to the reticle targeter's middle: the crosshair's
    // centre, the reticle clip's origin.
    const HUDControl* targetter = engine->FindControl("ReticleTargetter");
    ASSERT_NE(dynamic_cast<const ReticleTargetter*>(targetter), nullptr);
    const HUDControl::Vector middle = targetter->GetAbsolutePosition() + targetter->m_size * 0.5f;
    const HUDControl::Vector crosshair = engine->FindControl("Reticle")->GetAbsolutePosition();
    EXPECT_EQ(middle.X, crosshair.X);
    EXPECT_EQ(middle.Y, crosshair.Y);
}

// Every clip a control binds answers the methods the controls drive their
// clips through: bound, a control's start state ("Up", the targeter's
// "OutOfRange"), a later state and a frame reach its clip; a clip placed
// shown stays shown, one placed hidden waits for the HUD to show it, and
// either shows once its control is shown, whatever its state.
TEST_F(MadeHud, EveryBoundClipTakesItsControlsStatesAndFrames)
{
    // On a touch screen, where the on-screen controls are drawn too.
    m_files.App().m_hasTouchScreen = true;
    ASSERT_NO_FATAL_FAILURE(PushMadeLayout());
    const auto member = [](const vantle::CharacterHandle& clip, const char* name) {
        return std::string(clip.getMember(vantle::String(name)).toString().c_str());
    };
    for (const HudSpec::Control& control : m_sources.hud.controls) {
        SCOPED_TRACE(control.name);
        auto* bound = dynamic_cast<HUDControlSWF*>(engine->FindControl(control.name.c_str()));
        ASSERT_NE(bound, nullptr);
        ASSERT_TRUE(bound->IsClipBound());
        const vantle::CharacterHandle clip = bound->GetClip();
        const bool targeter = dynamic_cast<ReticleTargetter*>(bound) != nullptr;
        // The look pad shares its clip with the look control above it.
        if (control.type != 8) {
            EXPECT_EQ(targeter ? "OutOfRange" : "Up", member(clip, "anim"));
        }
        bound->SetClipState(2, 0);
        EXPECT_EQ(targeter ? "Locking" : "Down", member(clip, "anim"));
        bound->SetFrame(3);
        EXPECT_EQ(3.0, clip.getMember(vantle::String("frame")).toNumber());
        // A clip placed hidden (the hit marker, the damage feedback, the
        // match clock) waits hidden for the HUD to show its control.
        const auto source = std::find_if(m_sources.hud.clips.begin(), m_sources.hud.clips.end(),
                                         [&](const HudSpec::Clip& c) { return c.id == control.clip; });
        ASSERT_NE(source, m_sources.hud.clips.end());
        EXPECT_EQ(source->visible, clip.isVisible());
        bound->SetVisible(true);
        EXPECT_TRUE(clip.isVisible());
        EXPECT_GT(clip.getMember(vantle::String("_alpha")).toNumber(), 90.0);
    }
}

// Played without a touch screen (keyboard, mouse or controller), the HUD
// draws none of its on-screen controls (the buttons, the move stick and its
// tip, the look pad and its frame), shown or not, and every other control's
// clip as on a touch screen.
TEST_F(MadeHud, WithoutATouchScreenTheOnScreenControlsAreNotDrawn)
{
    const std::set<std::string> onScreen = {"Fire",     "crouch",         "PauseButton",       "Thumbstick_move",
                                            "move_stick_tip", "Thumbstick_camera", "camera_pad", "reload",
                                            "sprint",   "iron_sight"};
    m_files.App().m_hasTouchScreen = false;
    ASSERT_NO_FATAL_FAILURE(PushMadeLayout());
    std::size_t undrawn = 0;
    for (const HudSpec::Control& control : m_sources.hud.controls) {
        SCOPED_TRACE(control.name);
        auto* bound = dynamic_cast<HUDControlSWF*>(engine->FindControl(control.name.c_str()));
        ASSERT_NE(bound, nullptr);
        bound->SetVisible(true);
        bound->SetClipState(2, 0);
        const bool drawn = bound->GetClip().isVisible();
        EXPECT_NE(onScreen.count(control.name) != 0, drawn);
        undrawn += drawn ? 0 : 1;
    }
    EXPECT_EQ(onScreen.size(), undrawn);
}

// A hit as the game shows it over a 16:9 window: the HUD moves the marker's
// clip to the reticle targeter's corner and stretches its clips across to
// the window, and the marker's pulse shows it at once, fades it out and in
// again over its period. Through the pulse its four corners stay centred on
// the crosshair's centre, as large as at rest, outside the crosshair's gap.
TEST_F(MadeHud, TheHitMarkerStaysCentredOnTheCrosshairThroughItsPulse)
{
    // The game files' application keeps the window's size, which the Hud
    // reads as it is made.
    m_files.App().SetScreenSize(1280, 720);
    ASSERT_NO_FATAL_FAILURE(PushMadeLayout());
    HUDEngine& controls = *engine;
    hud->m_hudEngine = std::move(engine);
    hud->ApplyHudScale();
    hud->m_ctlHitMarker = controls.FindControl("hit_success_x");
    hud->m_ctlReticleTargetter = controls.FindControl("ReticleTargetter");
    const auto* marker = dynamic_cast<const HUDControlSWF*>(hud->m_ctlHitMarker);
    const auto* reticle = dynamic_cast<const HUDControlSWF*>(controls.FindControl("Reticle"));
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(reticle, nullptr);
    controls.UpdateVisual();
    const vantle::CharacterHandle clip = marker->GetClip();
    EXPECT_FALSE(clip.isVisible()) << "no marker before a hit";
    const vantle::Point centre = reticle->GetClip().getWorldPosition();
    vantle::Rect crosshair;
    reticle->GetClip().getWorldBounds(&crosshair);
    // The window is wider than the stage: the HUD's clips are stretched
    // across, the crosshair with them.
    ASSERT_GT(crosshair.xMax - crosshair.xMin, crosshair.yMax - crosshair.yMin + 5.0f);
    vantle::Rect rest;
    clip.getWorldBounds(&rest);

    hud->ShowHitMarker();
    const auto alpha = [&] { return clip.getMember(vantle::String("_alpha")).toNumber(); };
    constexpr std::int32_t kStep = 50;
    for (std::int32_t ms = 0; ms <= 1000; ms += kStep) {
        SCOPED_TRACE(ms);
        if (ms > 0)
            controls.Update(kStep);
        controls.UpdateVisual();
        // Full at the hit and a period later, gone half way.
        if (ms == 0 || ms == 1000) {
            EXPECT_TRUE(clip.isVisible());
            EXPECT_GT(alpha(), 90.0);
        } else if (ms == 500) {
            EXPECT_FALSE(clip.isVisible());
        }
        vantle::Rect box;
        clip.getWorldBounds(&box);
        EXPECT_NEAR((box.xMin + box.xMax) * 0.5f, centre.x, 0.5f);
        EXPECT_NEAR((box.yMin + box.yMax) * 0.5f, centre.y, 0.5f);
        EXPECT_NEAR(box.xMax - box.xMin, rest.xMax - rest.xMin, 0.5f) << "the pulse does not grow it";
        EXPECT_NEAR(box.yMax - box.yMin, rest.yMax - rest.yMin, 0.5f) << "the pulse does not grow it";
        // Its corners around the crosshair's gap, within the crosshair's reach.
        EXPECT_GT(box.xMax - centre.x, 10.0f);
        EXPECT_GT(box.yMax - centre.y, 10.0f);
        EXPECT_LT(box.xMax, crosshair.xMax);
        EXPECT_LT(box.yMax, crosshair.yMax);
    }
}

TEST_F(MadeHud, TheMoviesHoldTheStatesAndTextsTheHudAndThePauseMenuFind)
{
    vantle::RenderFX hud;
    hud.load("hud.swf", nullptr);
    ASSERT_NE(hud.getRoot(), nullptr);
    for (const char* path : {"menu_newHUD", "menu_always_visible", "menu_SkipAnim", "menu_checkpoint",
                             "menu_MissionStart", "menu_ProgressBar", "menu_ProgressBar.topHealthBar.Bar",
                             "menu_ProgressBar.topHealthBar.Text.lbl", "menu_ProgressBar.topHealthBar.lbl_shadow",
                             "menu_ProgressBar.topProgressBar", "menu_ProgressBar.RankPop", "HUD.mc_hint",
                             "HUD.mc_objective", "HUD.mc_checkpointSaved"})
        EXPECT_TRUE(hud.find(path).isValid()) << path;
    // The texts the HUD writes: health, ammunition, the objective, and in a
    // match the score and the clock.
    const struct
    {
        const char* path;
        const char* text;
    } texts[] = {{"menu_newHUD.health_bar_indicator.lbl", "100"},
                 {"menu_newHUD.active_gun_ammo.lbl", "30 / 90"},
                 {"HUD.text_objective", ""},
                 {"HUD.mc_hint.text_hint", ""},
                 {"HUD.mc_checkpointSaved.lbl", "Checkpoint saved"},
                 // A match's score and clock.
                 {"HUD.mc_score.lbl", ""},
                 {"menu_newHUD.timer.lbl", "0:00"}};
    for (const auto& t : texts) {
        const vantle::CharacterHandle field = hud.find(t.path);
        ASSERT_TRUE(field.isValid()) << t.path;
        EXPECT_EQ(std::string(field.getMember(vantle::String("text")).toString().c_str()), t.text) << t.path;
    }
    // The feedback clips start hidden, the crosshair shown.
    const auto alpha = [&](const char* path) { return hud.find(path).getMember(vantle::String("_alpha")).toNumber(); };
    EXPECT_EQ(alpha("menu_newHUD.hit_success_x"), 0.0);
    EXPECT_EQ(alpha("menu_newHUD.damage_overlay1"), 0.0);
    EXPECT_EQ(alpha("menu_newHUD.Reticle"), 100.0);
    // Outside a match the score's panel is not drawn: the HUD shows it when
    // a match writes a score.
    EXPECT_EQ(alpha("HUD.mc_score"), 0.0);
    // The hint panel, the objective's rule and the checkpoint notice rest
    // transparent, show at "show" and go again at "hide", the text the
    // game wrote kept.
    vantle::CharacterHandle hint = hud.find("HUD.mc_hint");
    hud.find("HUD.mc_hint.text_hint").setText(vantle::String("Take cover"));
    EXPECT_EQ(alpha("HUD.mc_hint.text_hint"), 0.0);
    ASSERT_TRUE(hint.gotoAndPlay("show"));
    EXPECT_EQ(alpha("HUD.mc_hint.text_hint"), 100.0);
    ASSERT_TRUE(hint.gotoAndPlay("hide"));
    EXPECT_EQ(alpha("HUD.mc_hint.text_hint"), 0.0);
    EXPECT_EQ(std::string(hud.find("HUD.mc_hint.text_hint").getText().c_str()), "Take cover");
    vantle::CharacterHandle notice = hud.find("HUD.mc_checkpointSaved");
    EXPECT_EQ(alpha("HUD.mc_checkpointSaved.lbl"), 0.0);
    ASSERT_TRUE(notice.gotoAndPlay("show"));
    EXPECT_EQ(alpha("HUD.mc_checkpointSaved.lbl"), 100.0);
    notice.gotoAndStop(0);
    EXPECT_EQ(alpha("HUD.mc_checkpointSaved.lbl"), 0.0);
    EXPECT_TRUE(hud.find("HUD.mc_objective").getLabelFrame("show") > 0);

    vantle::RenderFX menus;
    menus.load("menus.swf", nullptr);
    ASSERT_NE(menus.getRoot(), nullptr);
    // A movie with a script (its buttons' clicks) places its clips as its
    // first frame runs.
    menus.update(16, 0);
    for (const char* path : {"menu_pause", "btn0", "btn1", "menu_pause.lbl"})
        EXPECT_TRUE(menus.find(path).isValid()) << path;
    // The pause menu's resume calls the game's native, which the movie's
    // class Natives declares for the game to bind.
    vantle::weak_ptr<vantle::ASClass> natives = menus.findClass("", "Natives");
    ASSERT_NE(nullptr, natives.get());
    EXPECT_TRUE(vantle::ASClass::setNativeMethod(natives, vantle::String("NativeResumeGame"),
                                                 [](const vantle::FunctionCall&) {}));
}

// What the made pause row's presses did: resume's native called, the
// events raised on the stage.
std::int32_t s_resumed = 0;
std::vector<std::string> s_raised;
void Raised(const vantle::ASNativeEventState& state) { s_raised.push_back(state.type.c_str()); }

// The pause row as the game's key handler drives it (keynav/PauseMenu): its
// buttons stand on the in-game menu movie's root under the names the
// handler reads ("root.btn0", "root.btn1"), hidden with the pause menu and
// shown with it; a "release" on a shown button presses it (resume calls the
// game's native and closes the menu with its row at once, quit raises the
// game's way back to the main menu), on a hidden one nothing; and each
// button takes the handler's focus frames, resting at frame 50 (from 0).
TEST_F(MadeHud, ThePauseRowStandsWhereTheGamesKeyHandlerFindsItAndAnswersItsPresses)
{
    vantle::RenderFX menus;
    menus.load("menus.swf", nullptr);
    ASSERT_NE(menus.getRoot(), nullptr);
    for (int frame = 0; frame < 3; ++frame)
        menus.update(16, 0);
    VantleMenuClipPort port;
    port.SetMovie(&menus);
    vantle::weak_ptr<vantle::ASClass> natives = menus.findClass("", "Natives");
    ASSERT_NE(nullptr, natives.get());
    s_resumed = 0;
    s_raised.clear();
    ASSERT_TRUE(vantle::ASClass::setNativeMethod(natives, vantle::String("NativeResumeGame"),
                                                 [](const vantle::FunctionCall&) { ++s_resumed; }));
    menus.getStageHandle().addEventListener(vantle::String("RETURN_TO_MM_FROM_INGAME"), &Raised, nullptr, false, 0);

    for (const char* path : {"root.btn0", "root.btn1"}) {
        EXPECT_TRUE(port.Exists(path)) << path;
        EXPECT_FALSE(port.IsVisible(path)) << path;
    }
    port.DispatchEvent("root.btn1", "release");
    port.DispatchEvent("root.btn0", "release");
    EXPECT_TRUE(s_raised.empty()) << "a hidden row presses nothing";
    EXPECT_EQ(0, s_resumed);

    // The row follows the menu at the movie's next frame.
    menus.find("menu_pause").setVisible(true);
    menus.update(33, 0);
    for (const char* path : {"root.btn0", "root.btn1"})
        EXPECT_TRUE(port.IsVisible(path)) << path;
    port.GotoAndStop("root.btn1", "51");
    EXPECT_EQ(50, port.GetCurrentFrame("root.btn1"));
    port.GotoAndPlay("root.btn1", "43");
    menus.update(16, 0);
    EXPECT_EQ(42, port.GetCurrentFrame("root.btn1")) << "the focused frame stops";
    port.GotoAndPlay("root.btn1", "focus_out");
    menus.update(16, 0);
    EXPECT_EQ(51, port.GetCurrentFrame("root.btn1"));

    port.DispatchEvent("root.btn1", "release");
    EXPECT_EQ(std::vector<std::string>{"RETURN_TO_MM_FROM_INGAME"}, s_raised);
    port.DispatchEvent("root.btn0", "release");
    EXPECT_EQ(1, s_resumed);
    EXPECT_FALSE(menus.find("menu_pause").isVisible());
    for (const char* path : {"root.btn0", "root.btn1"})
        EXPECT_FALSE(port.IsVisible(path)) << path << " goes with the menu";
}

// The HUD movie's labels (the checkpoint notices, the mission's start) come
// from the string packs as the movie starts, in the language the game has
// loaded: French once it is chosen; a language the game has no strings of
// keeps the English they were made with. The texts of the HUD's own
// (health, ammunition, the clock) are left as they are.
TEST_F(MadeHud, TheHudsLabelsComeFromTheStringPacksInTheLanguageLoaded)
{
    RegisterMenuBaseNatives();
    const struct
    {
        std::int32_t language;
        const char* saved;
        const char* checkpoint;
        const char* start;
    } cases[] = {
        {StringTable::LANG_FR, "Point de contrôle enregistré", "Point de contrôle", "Début de la mission"},
        {StringTable::LANG_DE, "Checkpoint saved", "Checkpoint", "Mission start"},
    };
    for (const auto& c : cases) {
        StringTable strings;
        strings.LoadLanguage(c.language);
        vantle::RenderFX hud;
        hud.load("hud.swf", nullptr);
        ASSERT_NE(hud.getRoot(), nullptr);
        hud.update(33, 1);
        const auto text = [&](const char* path) { return std::string(hud.find(path).getText().c_str()); };
        EXPECT_EQ(c.saved, text("HUD.mc_checkpointSaved.lbl")) << c.language;
        EXPECT_EQ(c.checkpoint, text("menu_checkpoint.lbl")) << c.language;
        EXPECT_EQ(c.start, text("menu_MissionStart.lbl")) << c.language;
        EXPECT_EQ("100", text("menu_newHUD.health_bar_indicator.lbl")) << c.language;
        EXPECT_EQ("0:00", text("menu_newHUD.timer.lbl")) << c.language;
    }
}

// The hint panel's text wraps within its box: the match's waiting hint
// takes two lines of the box's 48 (stage pixels).
TEST_F(MadeHud, TheHintPanelHoldsTheWaitingHintInItsBox)
{
    StringTable strings;
    strings.LoadLanguage(StringTable::LANG_EN);
    vantle::RenderFX hud;
    hud.load("hud.swf", nullptr);
    ASSERT_NE(hud.getRoot(), nullptr);
    hud.update(33, 1);
    vantle::CharacterHandle field = hud.find("HUD.mc_hint.text_hint");
    ASSERT_TRUE(field.isValid());
    field.setHtmlText(vantle::String(strings.GetString(0x20065)));
    hud.update(33, 1);
    const double height = field.getMember(vantle::String("textHeight")).toNumber();
    EXPECT_GT(height, 0.0);
    EXPECT_LE(height, 48.0) << strings.GetString(0x20065);
}

// The objective markers answer the three methods the game calls on them:
// the label and the distance go into the marker's text, the carried flag and
// the edge pose are kept on the clip, and the icon kind picks the frame.
TEST_F(MadeHud, TheObjectiveMarkersTakeTheirLabelKindAndEdgePoseFromTheGamesCalls)
{
    vantle::RenderFX hud;
    hud.load("hud.swf", nullptr);
    ASSERT_NE(hud.getRoot(), nullptr);
    hud.update(33, 1);
    const auto text = [](const char* value) {
        vantle::ASValue v;
        v.setString(vantle::String(value));
        return v;
    };
    const auto number = [](double value) {
        vantle::ASValue v;
        v.setNumber(value);
        return v;
    };
    for (int index = 0; index < 5; ++index) {
        const std::string path = "ALLIESNAME.displayTarget" + std::to_string(index);
        SCOPED_TRACE(path);
        vantle::CharacterHandle marker = hud.find(path.c_str());
        const vantle::CharacterHandle label = hud.find((path + ".lbl").c_str());
        ASSERT_TRUE(marker.isValid());
        ASSERT_TRUE(label.isValid());
        const auto labelText = [&] { return std::string(label.getText().c_str()); };

        const vantle::ASValue plain[] = {text("Bomb site"), text("")};
        marker.invokeMethod(vantle::String("SetObjectiveString"), plain, 2);
        EXPECT_EQ(labelText(), "Bomb site");
        const vantle::ASValue distance[] = {text("Bomb site"), text("12 m")};
        marker.invokeMethod(vantle::String("SetObjectiveString"), distance, 2);
        EXPECT_EQ(labelText(), "Bomb site 12 m");
        // An objective without a text of its own shows the distance alone.
        const vantle::ASValue bare[] = {text(""), text("12 m")};
        marker.invokeMethod(vantle::String("SetObjectiveString"), bare, 2);
        EXPECT_EQ(labelText(), "12 m");
        const vantle::ASValue none[] = {text(""), text("")};
        marker.invokeMethod(vantle::String("SetObjectiveString"), none, 2);
        EXPECT_EQ(labelText(), "");

        const vantle::ASValue carried = number(1);
        marker.invokeMethod(vantle::String("SetObjectiveType"), &carried, 1);
        EXPECT_EQ(marker.getMember(vantle::String("carried")).toNumber(), 1.0);

        // Every kind has its frame; the frame call does not undo the label.
        EXPECT_EQ(marker.getFrameCount(), HudSpec::kMarkerKinds);
        marker.invokeMethod(vantle::String("SetObjectiveString"), distance, 2);
        for (const auto& [kind, edge] : {std::pair{2, 10}, {44, 20}, {0, 0}, {3, 35}}) {
            const vantle::ASValue frame[] = {number(kind), number(edge)};
            marker.invokeMethod(vantle::String("SetObjectiveFrame"), frame, 2);
            EXPECT_EQ(marker.getCurrentFrame(), kind) << kind;
            EXPECT_EQ(marker.getMember(vantle::String("edgeFrame")).toNumber(), edge) << kind;
            hud.update(33, 1);
            EXPECT_EQ(marker.getCurrentFrame(), kind) << "the marker stays at its kind's frame";
        }
        EXPECT_EQ(labelText(), "Bomb site 12 m");
    }
}

// The message, trophy and ammunition states' clips answer the methods the
// game calls on them: each writes its arguments into its text and shows it;
// an ammunition pop-up plays once shown, then rests transparent and free.
TEST_F(MadeHud, TheMessageTrophyAndAmmunitionClipsShowWhatTheGamesCallsHandThem)
{
    vantle::RenderFX hud;
    hud.load("hud.swf", nullptr);
    ASSERT_NE(hud.getRoot(), nullptr);
    hud.update(33, 1);
    const auto text = [](const char* value) {
        vantle::ASValue v;
        v.setString(vantle::String(value));
        return v;
    };
    const auto number = [](double value) {
        vantle::ASValue v;
        v.setNumber(value);
        return v;
    };
    const auto alpha = [&](const char* path) { return hud.find(path).getMember(vantle::String("_alpha")).toNumber(); };
    struct Case
    {
        const char* clip;
        const char* method;
        std::vector<vantle::ASValue> arguments;
        const char* shown; // the clip that shows the text
        const char* written;
    };
    const Case cases[] = {
        {"MultiMessages", "showKilledLabel",
         {text("<font color='#5ad2f0'>Rook</font>"), number(3), text("Vega"), number(1)}, "MultiMessages.killFeed",
         "Rook Vega"},
        {"MultiMessages", "showGameEventLabel", {text("Flag taken")}, "MultiMessages.gameEvent", "Flag taken"},
        {"MultiMessages", "rewardsEventMsg", {number(2), number(4), text("Challenge"), text("100 XP"), text("(X3)")},
         "MultiMessages.rewards", "Challenge 100 XP (X3)"},
        {"MultiMessages", "StartGameObjective", {text("Hold the outpost")}, "MultiMessages.ShowGameMode.objective",
         "Hold the outpost"},
        // The match's intro: the mode's name, the side, the side's goal.
        {"MultiMessages", "introGameModeAndTeam", {text("FFA"), number(0), text("Kill the enemies.")},
         "MultiMessages.mode_intro", "Kill the enemies."},
        {"ACHIEVEMENTS", "setAchievement", {number(7), text("First blood\nWin a fight")}, "pop_achievement",
         "First blood\nWin a fight"},
        {"AMMO.ammo2", "showAmmo", {number(30), number(90)}, "AMMO.ammo2", "30 90"},
        {"allyName1", "setHUDPlayerIcon", {number(3)}, "allyName1.rank", "3"},
        {"allyName5", "setHUDPlayerIcon", {number(1)}, "allyName5.rank", "1"},
        // A match's names, which the game's names take in a match.
        {"allyNameMulti1", "setHUDPlayerIcon", {number(2)}, "allyNameMulti1.rank", "2"},
        {"allyNameMulti9", "setHUDPlayerIcon", {number(7)}, "allyNameMulti9.rank", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        vantle::CharacterHandle clip = hud.find(c.clip);
        const vantle::CharacterHandle field = hud.find((std::string(c.shown) + ".lbl").c_str());
        ASSERT_TRUE(clip.isValid());
        ASSERT_TRUE(field.isValid());
        EXPECT_EQ(alpha(c.shown), 0.0) << "hidden until its first message";
        clip.invokeMethod(vantle::String(c.method), c.arguments.data(), static_cast<int>(c.arguments.size()));
        EXPECT_EQ(std::string(field.getText().c_str()), c.written);
        EXPECT_EQ(alpha(c.shown), 100.0);
    }
    // The game mode's card plays its labels; its objective line stays.
    vantle::CharacterHandle mode = hud.find("MultiMessages.ShowGameMode");
    mode.gotoAndPlay("show");
    hud.update(33, 1);
    EXPECT_EQ(std::string(hud.find("MultiMessages.ShowGameMode.objective.lbl").getText().c_str()), "Hold the outpost");

    // A pop-up plays while the others rest stopped, then stops transparent.
    vantle::CharacterHandle played = hud.find("AMMO.ammo2");
    EXPECT_TRUE(played.isPlaying());
    EXPECT_FALSE(hud.find("AMMO.ammo1").isPlaying());
    EXPECT_FALSE(hud.find("AMMO.ammo3").isPlaying());
    for (int frame = 0; frame < 60; ++frame)
        hud.update(33, 1);
    EXPECT_FALSE(played.isPlaying());
    EXPECT_EQ(alpha("AMMO.ammo2"), 0.0);
    const vantle::ASValue again[] = {number(5), number(0)};
    played.invokeMethod(vantle::String("showAmmo"), again, 2);
    EXPECT_TRUE(played.isPlaying()) << "a freed pop-up plays again";
    EXPECT_EQ(std::string(hud.find("AMMO.ammo2.lbl").getText().c_str()), "5 0");
}

// The made HUD movie through the engine's render handler on the EGL pbuffer,
// over a frame cleared to the level's colour.
// The game's movie host over the made index: the HUD's font is the TrueType
// file the tool copied, movie files open by their base names, and nothing
// outside the data folder opens, whatever a movie names.
TEST_F(MadeHud, TheHostFindsTheMadeFontAndOpensMovieFilesOnlyInsideTheDataFolder)
{
    MenuManager host;
    vantle::HostInterface::FontFile font;
    ASSERT_TRUE(host.getFontFile(vantle::String("DejaVu Sans Bold"), &font));
    EXPECT_STREQ("data/2d/fonts/dejavu_sans_bold.ttf", font.fileName.c_str());
    const auto firstBytes = [&](const char* name) {
        std::unique_ptr<brum::IOStream> stream(host.openFile(name));
        std::string bytes(4, '\0');
        if (!stream || !stream->IsOpen() || stream->Read(bytes.data(), 4) != 4)
            return std::string();
        return bytes;
    };
    EXPECT_EQ(std::string("\0\1\0\0", 4), firstBytes(font.fileName.c_str()));
    EXPECT_EQ("CWS", firstBytes("anywhere/Movie_HUD.swf").substr(0, 3));
    for (const char* name : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "../movie_hud.swf",
                             "data/../../movie_hud.swf", "no_such_movie.swf"})
        EXPECT_EQ("", firstBytes(name)) << name;
}

class MadeHudDrawn : public vantle_test::EngineHandlerTest
{
protected:
    void SetUp() override
    {
        EngineHandlerTest::SetUp();
        if (HasFatalFailure())
            return;
        made.Make();
        ASSERT_FALSE(made.hud.empty());
        vantle::shutdown();
        vantle::setRenderHandlerMaker(&vantle::render_handler_zanith::make);
        host.files["hud.swf"] = made.hud;
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        params.videoDriver = driver.get();
        vantle::init(&params);
        ASSERT_NE(vantle::s_render_handler, nullptr);
        fx.reset(new vantle::RenderFX());
        fx->load("hud.swf", nullptr);
        ASSERT_NE(fx->getRoot(), nullptr);
        fx->update(0, 1);
    }
    void TearDown() override
    {
        fx.reset();
        vantle::shutdown();
        vantle::setRenderHandlerMaker(nullptr);
        vantle::init(nullptr);
        EngineHandlerTest::TearDown();
    }

    // The frame, then the HUD over the whole of it: the 960 x 640 stage
    // shrunk onto the 64 x 64 pbuffer (x / 15, y / 10).
    void Draw()
    {
        clear(kLevel);
        fx->setViewport(0, 0, kWidth, kHeight, 0);
        fx->display(0);
    }

    // A dark blue level: ABGR.
    static constexpr std::uint32_t kLevel = 0xFF503010u;
    static constexpr int kLevelR = 0x10, kLevelG = 0x30, kLevelB = 0x50;

    // The HUD movie made from the repository's sources.
    struct Made
    {
        void Make()
        {
            std::vector<std::string> errors;
            ContentSources sources;
            ASSERT_TRUE(sources.Read(ARKWARDEN_ASSETS_DIR "/game", errors)) << errors.front();
            hud = HudMovieMaker::BuildMovie(sources.hud, "hud");
        }
        contentkit::Bytes hud;
    } made;
    vantle_test::MemoryFileHost host;
    std::unique_ptr<vantle::RenderFX> fx;
};

TEST_F(MadeHudDrawn, TheHudsPanelsLieOverTheFrameWhichShowsThroughElsewhereAndUnderHiddenClips)
{
    Draw();
    const auto isLevel = [&](int x, int y) {
        const vantle_test::Pixel p = probe(x, y);
        return near(p, kLevelR, kLevelG, kLevelB, 6);
    };
    // The health bar's green, bottom left.
    const vantle_test::Pixel health = probe(8, 60);
    EXPECT_GT(health.g, 150);
    EXPECT_LT(health.r, 100);
    // The ammunition's and the objective's dark panels, the fire button's
    // light one: the HUD's colours blended over the frame's.
    for (const auto& [x, y] : {std::pair{56, 59}, {10, 4}, {59, 48}})
        EXPECT_FALSE(isLevel(x, y)) << x << "," << y;
    // The frame between them, and under the hidden damage overlay (the
    // screen's left edge) and the hidden mission-start card.
    for (const auto& [x, y] : {std::pair{32, 32}, {20, 45}, {0, 30}, {30, 26}})
        EXPECT_TRUE(isLevel(x, y)) << x << "," << y;
}

// The made HUD movie as the game's host lays it over a window at the
// pbuffer's top left: on the 3:2 stage from the window's corner, the movie
// told the window's size, its edge clips at the window's edges.
class MadeHudOnTheWindow : public MadeHudDrawn
{
protected:
    static constexpr std::int32_t kHudKey = 14212;

    void SetUp() override
    {
        MadeHudDrawn::SetUp();
        if (HasFatalFailure())
            return;
        // The application keeps the window's size; made once the pbuffer's
        // thread is registered, whose queue draws.
        standins = std::make_unique<gametest::StandinScope>();
        app = std::make_unique<gametest::TestApplication>();
        menus = std::make_unique<MenuManager>(driver.get(), true);
        gametest::HandMovie(menus->m_movies[kHudKey], *fx);
        // The movie has run its first frame, which sets up its script.
        menus->Update(0);
    }
    void TearDown() override
    {
        menus.reset();
        app.reset();
        standins.reset();
        MadeHudDrawn::TearDown();
    }
    // The frame, then the HUD over a window of that size.
    void DrawWindow(int width, int height)
    {
        app->SetScreenSize(width, height);
        clear(kLevel);
        menus->DisplayMovies(0, 0, width, height, false, false, false);
    }
    bool IsLevel(int x, int y) { return near(probe(x, y), kLevelR, kLevelG, kLevelB, 6); }
    bool IsBar(int x, int y)
    {
        const vantle_test::Pixel p = probe(x, y);
        return p.g > 150 && p.r < 110;
    }

    std::unique_ptr<gametest::StandinScope> standins;
    std::unique_ptr<gametest::TestApplication> app;
    std::unique_ptr<MenuManager> menus;
};

TEST_F(MadeHudOnTheWindow, TheHealthBarAndTheAmmunitionKeepToTheWindowsEdges)
{
    // 16:9, 64 x 36: a stage of 54 x 36 (0.05625 pixels a movie unit), the
    // window 177.8 units wider. The bar (movie x 26 to 226, y 586 to 610)
    // keeps to the left on row 33, at the stage's scale; the ammunition
    // panel (776 to 936 across) goes right by the window's extra width,
    // into the strip beyond the stage, and leaves its place on the stage.
    DrawWindow(64, 36);
    for (const int x : {2, 7, 11})
        EXPECT_TRUE(IsBar(x, 33)) << x;
    EXPECT_FALSE(IsBar(14, 33)) << "the bar is drawn at the stage's scale, not stretched";
    bool ammunition = false;
    for (int x = 54; x < 64; ++x)
        ammunition = ammunition || !IsLevel(x, 33);
    EXPECT_TRUE(ammunition) << "no ammunition panel right of the stage";
    EXPECT_TRUE(IsLevel(48, 33)) << "the ammunition stays where the stage ends";

    // 4:3, 64 x 48: a stage of 64 x 42, the window 91.4 units higher: both
    // go down by that, the bar from rows 38 to 39 to rows 44 to 45, the
    // panel below the stage's bottom (row 42).
    DrawWindow(64, 48);
    for (const int x : {2, 8, 14})
        EXPECT_TRUE(IsBar(x, 45)) << x;
    EXPECT_FALSE(IsBar(8, 39)) << "the bar stays at the stage's bottom";
    ammunition = false;
    for (int x = 52; x < 63; ++x)
        ammunition = ammunition || !IsLevel(x, 45);
    EXPECT_TRUE(ammunition) << "no ammunition panel below the stage";
}

} // namespace
