#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hud/HudMovieFixture.h"
#include "settings/GameSettings.h"
#include "support/LevelKitMatch.h"

namespace {

using namespace gametest;
using Calls = std::vector<std::string>;
using Vector = HUDControl::Vector;

class HudClipControlTest : public HudMovieFixture
{
protected:
    // A root container over the fire button's clip.
    HUDControlSWF* LoadFire(HudControlSpec fire = Clip("fire"))
    {
        HudControlSpec layout = Named("root");
        layout.children = {fire, Named("unbound")};
        LoadKinds(layout);
        return Find("fire");
    }
};

TEST_F(HudClipControlTest, BindingShowsTheClipAndWritesItsScaleStateAndLook)
{
    HudControlSpec spec = Clip("fire");
    spec.scaleX = 150;
    spec.scaleY = 80;
    spec.startClipState = 2;
    spec.showsImageForm = 1;
    spec.keepScaleRatio = 1;
    fx.find("fire").setVisible(false);
    HUDControlSWF* fire = LoadFire(spec);
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->IsClipBound());
    EXPECT_TRUE(fx.find("fire").isVisible());
    EXPECT_NEAR(Member("fire", "_xscale"), 150.0, 1e-4);
    EXPECT_NEAR(Member("fire", "_yscale"), 80.0, 1e-4);
    EXPECT_TRUE(fx.find("fire").getMember(vantle::String("keepScaleRatio")).toBool());
    // The new animation shows the frame shown before (0 at first) again.
    EXPECT_EQ(TakeClipCalls(), (Calls{"fire setAnim Down", "fire setFrame 0", "fire setImageForm 0"}));
    EXPECT_EQ(fire->GetClipState(), 2);
    EXPECT_STREQ(fire->GetClipName(), "fire");
    // Away from home (more than 3 pixels), the away look; in dual-screen mode always 1.
    fire->SetPosition(Vector(10, 0));
    fire->ReturnHome();
    Menus().m_secondScreen = true;
    fire->ReturnHome();
    EXPECT_EQ(TakeClipCalls(), (Calls{"fire setImageForm 1", "fire setImageForm 0", "fire setImageForm 1"}));
    // The root's clip name is the last child's that answers.
    EXPECT_STREQ(root->GetClipName(), "fire");
}

TEST_F(HudClipControlTest, AControlWithoutItsClipKeepsItsTouchAndAutomaton)
{
    // Pressed, the automaton raises input flag 0.
    using namespace gametest::cond;
    constexpr std::int32_t kAutomaton = 2;
    Serve(kAutomaton, BuildHudAutomaton({{"idle", {to(var(405), 1)}}, {"held", {}, 0, -1, 0, 0, 238, 0}}));
    HudControlSpec missing = Clip("nowhere");
    missing.width = missing.height = 100;
    missing.automatonResource = kAutomaton;
    HudControlSpec layout = Named("root");
    layout.children = {missing};
    LoadKinds(layout);
    HUDControlSWF* control = Find("nowhere");
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->IsClipBound());
    EXPECT_EQ(control->GetRect(), HUDControl::Rect(0, 0, 0, 0));
    EXPECT_EQ(control->GetClipState(), 0);
    // Condition 22 (the clip's animation is over) holds without a clip.
    EXPECT_EQ(control->GetConditionValue(nullptr, 22), 1);
    control->SetClipState(2, 0);
    control->SetFrame(4);
    EXPECT_EQ(control->GetFrame(), 0);
    // The HUD's third layout shows the frame of an unbound clip.
    hud->m_layoutIndex = 1;
    EXPECT_EQ(control->GetFrame(), 0);
    hud->m_layoutIndex = 2;
    EXPECT_EQ(control->GetFrame(), 4);
    hud->m_layoutIndex = 0;
    Press(control, 1, 10, 10);
    Frame();
    EXPECT_TRUE(control->m_pressed);
    Frame();
    EXPECT_TRUE(hud->TestInputFlag(0, false));
    EXPECT_EQ(TakeClipCalls(), Calls{});
}

TEST_F(HudClipControlTest, ClipStatesPlayTheirLabels)
{
    struct Case
    {
        std::int32_t index;
        const char* call; // nullptr: nothing played
        std::int32_t stored;
    };
    // From state 1 ("Up"), or 2 for the "Up" case itself.
    for (const Case& c : std::vector<Case>{{0, "Inactive", 0},
                                           {9, "Inactive", 0},
                                           {1, "Up", 1},
                                           {2, "Down", 2},
                                           {3, nullptr, 1},
                                           {4, "Appearing", 4},
                                           {5, "Disappearing", 5},
                                           {6, "Special1", 6},
                                           {7, "Special2", 7},
                                           {-1, nullptr, 1}}) {
        SCOPED_TRACE(c.index);
        HUDControlSWF* fire = LoadFire();
        ASSERT_NE(fire, nullptr);
        fire->SetClipState(c.index == 1 ? 2 : 1, 0);
        const std::int32_t before = fire->m_clipState;
        fire->m_appearRequested = fire->m_disappearRequested = true;
        // No frame shown yet: an animation sends none.
        fire->m_frame = -1;
        TakeClipCalls();
        fire->SetClipState(c.index, 0);
        EXPECT_EQ(TakeClipCalls(), c.call ? Calls{std::string("fire setAnim ") + c.call} : Calls{});
        EXPECT_EQ(fire->m_clipState, c.call ? c.stored : before);
        const bool cleared = c.index == 4 || c.index == 5;
        EXPECT_EQ(fire->m_appearRequested, !cleared);
        EXPECT_EQ(fire->m_disappearRequested, !cleared);
    }
}

TEST_F(HudClipControlTest, RepeatsAndUnchangedFramesAreNotSentAgain)
{
    HUDControlSWF* fire = LoadFire();
    ASSERT_NE(fire, nullptr);
    fire->m_frame = -1;
    TakeClipCalls();
    // 9 maps to 0, which the second call finds stored.
    fire->SetClipState(9, 0);
    fire->SetClipState(9, 0);
    EXPECT_EQ(TakeClipCalls(), Calls{"fire setAnim Inactive"});
    fire->SetFrame(5);
    fire->SetFrame(5);
    EXPECT_EQ(TakeClipCalls(), Calls{"fire setFrame 5"});
    // A new animation shows the frame shown before again.
    fire->SetClipState(2, 1);
    EXPECT_EQ(TakeClipCalls(), (Calls{"fire setAnim Down", "fire setFrame 5"}));
    EXPECT_EQ(fire->m_clipArg, 1);
    // -1 keeps the state and only refreshes the visibility.
    fire->m_visible = false;
    fire->SetClipState(-1, 0);
    EXPECT_EQ(TakeClipCalls(), Calls{});
    EXPECT_EQ(fire->m_clipState, 2);
    EXPECT_FALSE(fx.find("fire").isVisible());
}

TEST_F(HudClipControlTest, OpacityIsAShareOfTheHudOptionInThirtyTwoBitProducts)
{
    struct Case
    {
        std::uint32_t option;
        std::int32_t ignoreHudOpacity;
        std::int32_t alpha;
        double written;
    };
    GameSettings settings;
    for (const Case& c : std::vector<Case>{{50, 0, 255, 49}, {100, 0, 255, 99}, {50, 1, 255, 100}, {50, 1, 128, 50}}) {
        SCOPED_TRACE(std::to_string(c.option) + " " + std::to_string(c.alpha));
        settings.controlOpacity = c.option;
        HudControlSpec spec = Clip("fire");
        spec.ignoreHudOpacity = c.ignoreHudOpacity;
        HUDControlSWF* fire = LoadFire(spec);
        ASSERT_NE(fire, nullptr);
        fire->SetAlpha(0);
        fire->SetAlpha(c.alpha);
        EXPECT_NEAR(Member("fire", "_alpha"), c.written, 1e-4);
    }
}

TEST_F(HudClipControlTest, FadingToZeroHidesTheClipAndBackShowsIt)
{
    HUDControlSWF* fire = LoadFire();
    ASSERT_NE(fire, nullptr);
    fire->FadeOut(100000);
    Frame();
    EXPECT_EQ(fire->GetAlpha(), 0);
    EXPECT_FALSE(fx.find("fire").isVisible());
    fire->FadeIn(1000);
    Frame();
    EXPECT_GT(fire->GetAlpha(), 0);
    EXPECT_TRUE(fx.find("fire").isVisible());
    // Hidden controls keep their clip hidden, except in the layout editor,
    // which shows a disappearing one in its "Up" look.
    fire->SetClipState(5, 0);
    fire->SetVisible(false);
    EXPECT_FALSE(fx.find("fire").isVisible());
    root->SetEditMode(true);
    EXPECT_TRUE(fx.find("fire").isVisible());
    TakeClipCalls();
    engine->UpdateVisual();
    EXPECT_EQ(TakeClipCalls().front(), "fire setAnim Up");
}

TEST_F(HudClipControlTest, ScreenScaleReachesTopLevelClipsOnly)
{
    HudControlSpec fire = Clip("fire");
    fire.keepScaleRatio = 1;
    HudControlSpec badge = Named("badge");
    badge.clipPath = "menu_newHUD.group.badge";
    HudControlSpec group = Clip("group");
    group.children = {badge};
    HudControlSpec layout = Named("root");
    layout.children = {fire, group};
    LoadKinds(layout);
    ASSERT_TRUE(Find("badge")->IsClipBound());
    Vector pair(1.5f, 1.2f);
    root->SetScreenScale(pair, true);
    // The ratio kept: the smaller value on both axes, left in the caller's pair.
    EXPECT_EQ(pair, Vector(1.2f, 1.2f));
    EXPECT_EQ(Find("fire")->m_screenScale, Vector(1.2f, 1.2f));
    EXPECT_FLOAT_EQ(static_cast<float>(Member("fire", "_xscale")), 120.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Member("group", "_xscale")), 120.0f);
    // Below another clip the screen scale stays 1: the parent clip is scaled.
    EXPECT_EQ(Find("badge")->m_screenScale, Vector(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(static_cast<float>(Member("badge", "_xscale")), 100.0f);
}

TEST_F(HudClipControlTest, ClipsMoveInMovieCoordinatesAndAnswerTheirRectAtTheirOrigin)
{
    // The HUD movie's stage starts at (10, 20) of the screen.
    hud->m_hudMovieRect[0] = 10;
    hud->m_hudMovieRect[1] = 20;
    hud->m_hudScaleX = hud->m_hudScaleY = 2;
    HudControlSpec badge = Named("badge");
    badge.clipPath = "menu_newHUD.group.badge";
    badge.x = 15;
    HudControlSpec group = Clip("group");
    group.x = 100;
    group.y = 50;
    group.width = group.height = -1;
    group.children = {badge};
    HudControlSpec layout = Named("root");
    layout.children = {group};
    LoadKinds(layout);
    engine->UpdateVisual();
    // Design (100, 50) → movie (10 + 2 × 100, 20 + 2 × 50); the badge at
    // design (115, 50) within the group's clip at movie (210, 120).
    const vantle::Point at = fx.find("group").getPosition();
    EXPECT_FLOAT_EQ(at.x, 210.0f);
    EXPECT_FLOAT_EQ(at.y, 120.0f);
    const vantle::Point inner = fx.find("badge").getPosition();
    EXPECT_FLOAT_EQ(inner.x, 30.0f);
    EXPECT_FLOAT_EQ(inner.y, 0.0f);
    EXPECT_EQ(Find("group")->MovieToHud(Find("group")->HudToMovie(Vector(115, 50))), Vector(115, 50));
    // The rect is the clip's bounds at its own origin, wherever it stands.
    const HUDControl::Rect rect = Find("group")->GetRect();
    EXPECT_FLOAT_EQ(rect.UpperLeftCorner.X, 0.0f);
    EXPECT_FLOAT_EQ(rect.UpperLeftCorner.Y, 0.0f);
    EXPECT_GT(rect.getWidth(), 0.0f);
    EXPECT_FLOAT_EQ(rect.getWidth(), rect.getHeight());
    // Sizes missing from the record come from the clip.
    EXPECT_EQ(Find("group")->m_size, Vector(rect.getWidth(), rect.getHeight()));
    EXPECT_EQ(Find("group")->m_hitSize, Find("group")->m_size);
}

TEST_F(HudClipControlTest, AContainerWithoutClipTakesTheBoxOfItsChildren)
{
    HudControlSpec a = Named("a");
    a.x = 10;
    a.width = 40;
    a.height = 20;
    HudControlSpec b = Named("b");
    b.x = -20;
    b.y = 30;
    b.width = 10;
    b.height = 10;
    HudControlSpec group = Named("group");
    group.width = group.height = -1;
    group.children = {a, b};
    HudControlSpec layout = Named("root");
    layout.children = {group};
    LoadKinds(layout);
    // x from -20 to 50, y from 0 to 40; the hit size follows.
    EXPECT_EQ(Find("group")->m_size, Vector(70, 40));
    EXPECT_EQ(Find("group")->m_hitSize, Vector(70, 40));
    // Its alpha goes to every child.
    Find("group")->SetAlpha(100);
    EXPECT_EQ(Find("a")->GetAlpha(), 100);
}

TEST_F(HudClipControlTest, ARootThatNamesAClipMovesItAtScreenScaleOneAndSaysSoOnce)
{
    HudControlSpec layout = Clip("fire");
    layout.x = 40;
    layout.y = 30;
    std::string log = CaptureLog(AKLP_HUD, 2, [&] {
        LoadKinds(layout);
        root->Reset();
        engine->UpdateVisual();
    });
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.find("root names clip"), log.rfind("root names clip")) << log;
    EXPECT_NE(log.find("root names clip menu_newHUD.fire"), std::string::npos) << log;
    const vantle::Point at = fx.find("fire").getPosition();
    EXPECT_FLOAT_EQ(at.x, 40.0f);
    EXPECT_FLOAT_EQ(at.y, 30.0f);
}

} // namespace

// The on-screen controls (a button, a stick with its tip, a pad's frame
// around its pad) are drawn only where the platform has a touch screen;
// without one a shown, pressed or re-shown control stays undrawn (the fire
// button also when the frame shows the buttons), and the HUD's other clips
// show at their places either way.
TEST_F(HudClipControlTest, OnScreenControlsShowOnlyOnATouchScreenAndTheRestKeepsItsPlaces)
{
    std::vector<std::pair<float, float>> places;
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch);
        touchScreen = touch;
        HudControlSpec reticle = Clip("reticle");
        reticle.touchEnabled = 0;
        HudControlSpec stick = Clip("stick");
        HudControlSpec tip = Clip("tip");
        tip.touchEnabled = 0;
        stick.children = {tip};
        HudControlSpec frame = Clip("pad");
        frame.touchEnabled = 0;
        frame.children = {Clip("inner")};
        // The HUD's root is a display, as the made layout's.
        HudControlSpec layout = Named("root");
        layout.touchEnabled = 0;
        layout.children = {Clip("fire"), reticle, stick, frame};
        LoadKinds(layout);
        ASSERT_NE(Find("fire"), nullptr);
        for (const char* name : {"fire", "stick", "tip", "pad", "inner"})
            EXPECT_EQ(touch, fx.find(name).isVisible()) << name;
        EXPECT_TRUE(fx.find("reticle").isVisible());
        const auto place = fx.find("reticle").getPosition();
        places.emplace_back(place.x, place.y);
        // Pressed, hidden and shown again: still only on a touch screen.
        Find("fire")->SetClipState(2, 0);
        Find("fire")->SetVisible(false);
        Find("fire")->SetVisible(true);
        EXPECT_EQ(touch, fx.find("fire").isVisible());
        EXPECT_TRUE(fx.find("reticle").isVisible());
        // The frame's buttons shown, the fire button's clip set directly.
        hud->m_ctlFire = Find("fire");
        Find("fire")->Activate();
        hud->SetButtonsVisible(true);
        EXPECT_EQ(touch, fx.find("fire").isVisible());
        hud->m_ctlFire = nullptr;
    }
    ASSERT_EQ(2u, places.size());
    EXPECT_EQ(places[0], places[1]);
}
