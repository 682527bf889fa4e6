#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/HUDButtonPureSWF.h"
#include "hud/HudFixture.h"
#include "shell/Gameplay.h"
#include "world/World.h"

namespace {

using namespace gametest;
using namespace gametest::cond;

class HudControlTest : public HudFixture
{
};

TEST_F(HudControlTest, InitTakesTheDualScreenAlternatesExceptMinusOne)
{
    HudControlSpec layout = Named("root");
    layout.x = 10;
    layout.y = 20;
    layout.scaleX = 100;
    layout.scaleY = 90;
    layout.altX = 300;
    layout.altScaleY = 50;
    Menus().m_secondScreen = true;
    TestControl* control = Load(layout);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->m_homePosition, HUDControl::Vector(300, 20));
    EXPECT_EQ(control->m_layoutScale, HUDControl::Vector(100, 50));
    Menus().m_secondScreen = false;
    control = Load(layout);
    EXPECT_EQ(control->m_homePosition, HUDControl::Vector(10, 20));
    EXPECT_EQ(control->m_layoutScale, HUDControl::Vector(100, 90));
}

TEST_F(HudControlTest, ResetRestoresTheLayoutState)
{
    HudControlSpec layout = Named("root");
    layout.x = 100;
    layout.y = 50;
    HudControlSpec button = Named("button");
    button.x = 10;
    button.y = 5;
    button.resetAlpha = 255;
    button.startClipState = 2;
    button.startClipFlag = 1;
    button.partnerName = "other";
    button.links = {{"button", "other", 20, 0, 0}};
    HudControlSpec broken = Named("broken");
    broken.links = {{"broken", "other", 20, 0, 0}, {"broken", "missing", 20, 0, 0}};
    broken.partnerName = "missing";
    layout.children = {button, broken, Named("other")};
    Load(layout, false);
    ASSERT_NE(root, nullptr);
    TestControl* b = Control("button");
    b->Take();
    root->SetPosition(HUDControl::Vector(400, 300));
    b->m_position = HUDControl::Vector(77, 77);
    root->m_position = root->m_homePosition;
    root->Reset();
    // The alpha is written although it already was 255.
    EXPECT_EQ(b->Take(), (std::vector<std::string>{"BindClip", "SetAlpha 255", "SetClipState 2 1"}));
    EXPECT_EQ(b->m_position, HUDControl::Vector(10, 5));
    // The children were reset after the root passed its home origin on.
    EXPECT_EQ(b->m_parentOrigin, HUDControl::Vector(100, 50));
    EXPECT_EQ(b->GetAbsolutePosition(), HUDControl::Vector(110, 55));
    EXPECT_EQ(b->m_partner, Control("other"));
    EXPECT_EQ(b->m_linkCount, 1);
    EXPECT_EQ(b->m_linkSecond[0], Control("other"));
    // One missing name disables every link of the control.
    EXPECT_EQ(Control("broken")->m_linkCount, 0);
    EXPECT_EQ(Control("broken")->m_partner, nullptr);
}

// v = startVisible and visibilityEnabled and not visibleWhileTouched.
TEST_F(HudControlTest, ResetVisibilityTable)
{
    struct Case
    {
        std::int32_t startVisible, visibilityEnabled, visibleWhileTouched;
        bool visible;
    };
    for (const Case& c : std::vector<Case>{{1, 1, 0, true}, {0, 1, 0, false}, {1, 0, 0, false}, {1, 1, 1, false}}) {
        HudControlSpec layout = Named("root");
        layout.startVisible = c.startVisible;
        layout.visibilityEnabled = c.visibilityEnabled;
        layout.visibleWhileTouched = c.visibleWhileTouched;
        TestControl* control = Load(layout, false);
        ASSERT_NE(control, nullptr);
        control->m_visible = !c.visible && c.visibilityEnabled;
        control->Reset();
        EXPECT_EQ(control->m_visible, c.visible) << c.startVisible << c.visibilityEnabled << c.visibleWhileTouched;
    }
}

TEST_F(HudControlTest, ResetAndActivateRestartTheAutomaton)
{
    Serve(20, BuildHudAutomaton({{"first", {to(var(415), 1)}}, {"second", {}}}));
    HudControlSpec layout = Named("root");
    layout.automatonResource = 20;
    TestControl* control = Load(layout);
    ASSERT_NE(control->m_automat, nullptr);
    control->m_scriptValue = 1;
    Frame();
    Frame();
    control->m_scriptValue = 0;
    EXPECT_EQ(control->m_automat->GetCurrentState(), control->m_automat->GetState(1));
    control->Reset();
    EXPECT_EQ(control->m_automat->GetCurrentState(), control->m_automat->GetState(0));
    // Release stops it; Activate restarts it and ends a running pulse.
    control->Release();
    EXPECT_FALSE(control->m_automat->IsRunning());
    control->StartPulse(1, false);
    control->SetAlpha(40);
    control->Activate();
    EXPECT_TRUE(control->m_active);
    EXPECT_TRUE(control->m_automat->IsRunning());
    EXPECT_FALSE(control->IsPulsing());
    EXPECT_EQ(control->GetAlpha(), 255);
}

TEST_F(HudControlTest, ActivateNeedsActivatableAndReleaseClearsTheTouch)
{
    HudControlSpec layout = Named("root");
    layout.activatable = 0;
    layout.startActive = 1;
    TestControl* control = Load(layout);
    EXPECT_FALSE(control->m_active);
    control->Activate();
    EXPECT_FALSE(control->m_active);

    layout.activatable = 1;
    control = Load(layout);
    Press(control, 1, 10, 10);
    Frame();
    ASSERT_TRUE(control->m_pressed);
    control->StartPulse(3, false);
    control->Release();
    EXPECT_FALSE(control->m_active);
    EXPECT_FALSE(control->m_pressed);
    EXPECT_EQ(control->m_touchPosition, HUDControl::Vector(-1, -1));
    EXPECT_FALSE(control->IsPulsing());
}

// An inactive control is not updated and its pulse is undone, unless the
// editor is on and it belongs to the game kind being played.
TEST_F(HudControlTest, InactiveControlsAreSkippedOutsideTheEditor)
{
    HudControlSpec layout = Named("root");
    HudControlSpec child = Named("child");
    child.startActive = 0;
    child.inMultiplayer = 0;
    layout.children = {child};
    Load(layout);
    TestControl* c = Control("child");
    ASSERT_FALSE(c->m_active);
    c->StartPulse(1, false);
    c->m_pulseScale = 1.2f;
    c->m_scale = c->m_layoutScale * 1.2f;
    c->m_size = c->m_size * 1.2f;
    Press(c, 1, 0, 0);
    Frame();
    EXPECT_FALSE(c->IsPulsing());
    EXPECT_FLOAT_EQ(c->m_scale.X, 100.0f);
    EXPECT_FALSE(c->m_pressed);

    // In the editor, for the single-player game it belongs to, it runs.
    c->m_editable = true;
    root->SetEditMode(true);
    Frame();
    EXPECT_TRUE(c->m_pressed);
    // In a multiplayer game it does not belong to, it is skipped again.
    World world;
    world.m_isMultiplayer = true;
    Gameplay gameplay;
    gameplay.m_world = &world;
    Gameplay::s_instance = &gameplay;
    c->ClearTouch();
    Frame();
    EXPECT_FALSE(c->m_pressed);
    EXPECT_EQ(root->HitTest(HUDControl::Vector(0, 0), false, -1), nullptr);
    Gameplay::s_instance = nullptr;
}

// A press of exactly longPressTime is not yet long; the frame after is.
TEST_F(HudControlTest, LongPressBeginsAfterTheLongPressTime)
{
    HudControlSpec layout = Named("root");
    layout.longPressTime = 48;
    TestControl* control = Load(layout);
    Press(control, 1, 5, 5);
    Frame(16); // just pressed: held 0
    EXPECT_TRUE(control->m_justPressed);
    std::vector<bool> longs;
    for (int i = 0; i < 5; ++i) {
        Frame(16);
        longs.push_back(control->m_longPress);
    }
    // Held 0, 16, 32 and 48 (exactly the long-press time) at the touch
    // updates of frames 2 to 5, 64 at frame 6.
    EXPECT_EQ(longs, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_FALSE(control->m_justPressed);
    Lift(1);
    Frame(16);
    EXPECT_FALSE(control->m_pressed);
    EXPECT_TRUE(control->m_wasPressed);
    EXPECT_FALSE(control->m_longPress);
    EXPECT_EQ(control->m_heldTime, 0);
}

TEST_F(HudControlTest, TouchesAreScaledToDesignPixels)
{
    hud->m_screenToDesignX = 0.5f;
    hud->m_screenToDesignY = 2.0f;
    TestControl* control = Load(Named("root"));
    Press(control, 1, 100, 10);
    Frame();
    EXPECT_EQ(control->m_touchPosition, HUDControl::Vector(50, 20));
    Move(1, 120, 20);
    Frame();
    EXPECT_EQ(control->m_touchDelta, HUDControl::Vector(10, 20));
    EXPECT_EQ(control->m_touchStart, HUDControl::Vector(50, 20));
    // A resized window takes effect at the next touch update.
    hud->m_screenToDesignX = 1.0f;
    Move(1, 120, 20);
    Frame();
    EXPECT_FLOAT_EQ(control->m_touchPosition.X, 120.0f);
}

// Dragging: with keepGrabOffset the grab point stays under the finger,
// without it the origin jumps to the finger; at most 15 pixels of the
// rectangle leave the design area.
TEST_F(HudControlTest, DraggingFollowsTheFingerWithinTheDesignArea)
{
    for (std::int32_t keep : {1, 0}) {
        HudControlSpec layout = Named("root");
        HudControlSpec knob = Named("knob");
        knob.followFinger = 1;
        knob.keepGrabOffset = keep;
        knob.x = 200;
        knob.y = 200;
        layout.x = 10;
        layout.children = {knob};
        Load(layout);
        TestControl* k = Control("knob");
        Press(k, 1, 220, 190); // 10 right of and 10 above the knob's absolute (210, 200)
        Frame();
        Move(1, 320, 290);
        Frame();
        if (keep)
            EXPECT_EQ(k->GetAbsolutePosition(), HUDControl::Vector(310, 300));
        else
            EXPECT_EQ(k->GetAbsolutePosition(), HUDControl::Vector(320, 290));
        EXPECT_EQ(k->m_position, k->GetAbsolutePosition() - HUDControl::Vector(10, 0));
        // At the screen's corners: 15 of the 100 x 100 box may leave on each side.
        Move(1, 1, 639);
        Frame();
        EXPECT_EQ(k->GetAbsolutePosition(), HUDControl::Vector(50 - 15, 640 - 50 + 15)) << keep;
        Move(1, 959, 1);
        Frame();
        EXPECT_EQ(k->GetAbsolutePosition(), HUDControl::Vector(960 - 50 + 15, 50 - 15)) << keep;
    }
}

// In the editor an editable control is dragged while the HUD finds the
// place free; a refused place drops the drag for that frame.
TEST_F(HudControlTest, EditorDragsAskThePlacementCheck)
{
    HudControlSpec layout = Named("root");
    HudControlSpec icon = Named("icon");
    icon.x = 200;
    icon.y = 200;
    icon.width = icon.height = 60;
    icon.returnHome = 1;
    // The HUD's pause button, 100 pixels wide at (330, 200): its box less
    // its 30-pixel margins spans x 310 to 350.
    HudControlSpec pause = Named("pause");
    pause.x = 330;
    pause.y = 200;
    pause.width = pause.height = 100;
    layout.children = {icon, pause};
    Load(layout);
    TestControl* c = Control("icon");
    hud->m_ctlPause = Control("pause");
    ASSERT_TRUE(hud->m_ctlPause->m_visible);
    c->m_editable = true;
    root->SetEditMode(true);
    Press(c, 1, 200, 200);
    Frame();
    // Free: the icon's box (less 15 pixels) ends at 275.
    Move(1, 260, 200);
    Frame();
    EXPECT_EQ(c->GetAbsolutePosition(), HUDControl::Vector(260, 200));
    // Taken: at 300 it would reach 315, over the pause button.
    Move(1, 300, 200);
    Frame();
    EXPECT_EQ(c->GetAbsolutePosition(), HUDControl::Vector(260, 200));
    // Released in the editor, an editable control stays where it was put
    // (outside it, returnHome would take it home).
    Lift(1);
    Frame();
    EXPECT_EQ(c->GetAbsolutePosition(), HUDControl::Vector(260, 200));
}

TEST_F(HudControlTest, ReturnHomeOnReleaseAndVisibleWhileTouched)
{
    HudControlSpec layout = Named("root");
    HudControlSpec knob = Named("knob");
    knob.followFinger = 1;
    knob.returnHome = 1;
    knob.visibleWhileTouched = 1;
    knob.x = 200;
    knob.y = 200;
    layout.children = {knob};
    Load(layout);
    TestControl* k = Control("knob");
    EXPECT_FALSE(k->m_visible);
    Press(k, 1, 300, 300);
    Frame();
    EXPECT_TRUE(k->m_visible);
    EXPECT_EQ(k->GetAbsolutePosition(), HUDControl::Vector(300, 300));
    Lift(1);
    Frame();
    EXPECT_FALSE(k->m_visible);
    EXPECT_EQ(k->GetAbsolutePosition(), HUDControl::Vector(200, 200));
}

TEST_F(HudControlTest, PartnerTouchPressesTheControl)
{
    HudControlSpec layout = Named("root");
    HudControlSpec pad = Named("pad");
    pad.x = 100;
    pad.y = 100;
    HudControlSpec shadow = Named("shadow");
    shadow.partnerName = "pad";
    shadow.children = {Named("inner")};
    layout.children = {pad, shadow};
    Load(layout);
    Press(Control("pad"), 1, 110, 90);
    Frame();
    Frame();
    EXPECT_TRUE(Control("shadow")->m_pressed);
    EXPECT_EQ(Control("shadow")->m_touchStart, HUDControl::Vector(110, 90));
    EXPECT_EQ(Control("inner")->m_touchStart, HUDControl::Vector(110, 90));
}

// Children first, in order: a later sibling needs a higher priority (or
// slideIn) to beat an earlier hit; a hit child always beats its parent.
TEST_F(HudControlTest, HitTestPriorityAndSlideIn)
{
    struct Case
    {
        std::int32_t secondPriority;
        std::int32_t secondSlideIn;
        const char* winner;
    };
    for (const Case& c : std::vector<Case>{{5, 0, "first"}, {6, 0, "second"}, {5, 1, "second"}, {4, 1, "second"}}) {
        HudControlSpec layout = Named("root");
        layout.priority = 100;
        HudControlSpec first = Named("first");
        first.priority = 5;
        HudControlSpec second = Named("second");
        second.priority = c.secondPriority;
        second.slideIn = c.secondSlideIn;
        layout.children = {first, second};
        Load(layout);
        HUDControl* hit = root->HitTest(HUDControl::Vector(0, 0), false, -1);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit, Control(c.winner)) << c.secondPriority << " " << c.secondSlideIn;
    }
    // A tracked touch needs slideIn; an untouchable or inactive control is not hit.
    HudControlSpec layout = Named("root");
    HudControlSpec off = Named("off");
    off.touchEnabled = 0;
    layout.children = {off};
    Load(layout);
    EXPECT_EQ(root->HitTest(HUDControl::Vector(0, 0), false, -1), root);
    EXPECT_EQ(root->HitTest(HUDControl::Vector(0, 0), true, -1), nullptr);
    root->Release();
    EXPECT_EQ(root->HitTest(HUDControl::Vector(0, 0), false, -1), nullptr);
}

TEST_F(HudControlTest, HitShapes)
{
    struct Case
    {
        std::int32_t shape;
        float x, y;
        bool hit;
    };
    // A 100 x 40 hit area around (0, 0).
    const std::vector<Case> cases = {
        {0, 50, 20, true},  {0, 50.01f, 0, false}, {0, 0, 20.01f, false}, {0, -50, -20, true},
        {1, 0, 50, true},   {1, 35, 35, true},     {1, 36, 36, false},    {1, 0, 21, true},
        {2, 0, 0, false},
    };
    for (const Case& c : cases) {
        HudControlSpec layout = Named("root");
        layout.hitShape = c.shape;
        layout.hitWidth = 100;
        layout.hitHeight = 40;
        TestControl* control = Load(layout);
        EXPECT_EQ(control->HitTestPoint(HUDControl::Vector(c.x, c.y)), c.hit) << c.shape << " " << c.x << "," << c.y;
    }
}

TEST_F(HudControlTest, TreeQueries)
{
    HudControlSpec layout = Named("root");
    HudControlSpec a = Named("a");
    a.type = 5;
    HudControlSpec a1 = Named("a1");
    a1.type = 8;
    a.children = {a1};
    HudControlSpec b = Named("b");
    b.type = 8;
    layout.children = {a, b};
    Load(layout);
    EXPECT_EQ(root->FindByType(8), Control("a1"));
    EXPECT_EQ(root->FindByName(nullptr), nullptr);
    EXPECT_EQ(Control("a1")->GetRoot(), root);
    EXPECT_TRUE(Control("a1")->IsSelfOrAncestor(Control("a")));
    EXPECT_TRUE(Control("a1")->IsSelfOrAncestor(Control("a1")));
    // The topmost control never matches.
    EXPECT_FALSE(Control("a1")->IsSelfOrAncestor(root));
    EXPECT_FALSE(Control("b")->IsSelfOrAncestor(Control("a")));
    while (root->GetChildCount() < HUDControl::kMaxChildren)
        EXPECT_TRUE(root->AddChild(new TestControl(3, new Structs::HUDButtonPureSWF, engine.get(), root)));
    auto* extra = new TestControl(3, new Structs::HUDButtonPureSWF, engine.get(), root);
    EXPECT_FALSE(root->AddChild(extra));
    delete extra;
}

} // namespace
