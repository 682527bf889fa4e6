/*
 * Drives a HUD engine frame by frame and checks which control ends up with each finger. A test
 * loads a layout, places fingers in the tracker without giving them an owner, and runs the
 * engine's Update, which has to do the assigning itself. The results are then read from three
 * places: the engine's touch slots, the controls' press state, and the marks and movie controllers
 * that tell whether the HUD or the movie has the finger. Moves and lifts only change the tracker,
 * so they show in the controls after the next Update.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "hud/ClickableObject.h"
#include "hud/DraggableSWF.h"
#include "hud/HudMovieFixture.h"
#include "hud/HudRandomIconsSWF.h"
#include "hud/ReticleTargetter.h"
#include "hud/ThumbstickBase.h"
#include "hud/ThumbstickTip.h"
#include "hud/TouchPad.h"
#include "support/LevelKitMatch.h"

namespace {

using namespace gametest;
using Vector = HUDControl::Vector;

class HudEngineTest : public HudMovieFixture
{
protected:
    // Buttons on their clips, side by side 200 pixels apart from x = 100.
    void LoadButtons(const std::vector<std::string>& names, HudControlSpec first = {})
    {
        HudControlSpec layout = Named("root");
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Only the first button takes the caller's spec; the others start from a default one.
            HudControlSpec spec = Clip(names[i], 3, i == 0 ? first : HudControlSpec{});
            // The second button is at x = 300 and the third at 500, so tests place finger i at 100
            // + 200 * i to hit button i.
            spec.x = 100 + 200 * static_cast<std::int32_t>(i);
            spec.y = 100;
            layout.children.push_back(spec);
        }
        // A fatal assertion in a helper returns from the helper only; the calling test goes on.
        ASSERT_NE(LoadKinds(layout), nullptr);
    }
    // A finger of the tracker that no control owns yet.
    void Down(std::int32_t id, float x, float y) { Press(nullptr, id, x, y); }
    // The finger must have been placed before, as the tracker's entry is dereferenced unchecked.
    bool Marked(std::int32_t id, std::size_t mark) { return tracker.GetTouch(id)->marks[mark] != 0; }
};

TEST_F(HudEngineTest, TheFactoryMakesTheKindOfEachTag)
{
    HudControlSpec layout = Named("root");
    for (std::int32_t tag = 1; tag <= 11; ++tag) {
        HudControlSpec spec = Named("tag" + std::to_string(tag));
        spec.type = tag;
        layout.children.push_back(spec);
    }
    ASSERT_NE(LoadKinds(layout), nullptr);
    // Indexed by tag - 1, so the order of the entries is the expected mapping.
    const std::vector<const std::type_info*> kinds = {
        &typeid(HUDControlSWF), &typeid(HudRandomIconsSWF), &typeid(HUDControlSWF), &typeid(HUDControlSWF),
        &typeid(Thumbstick),    &typeid(ThumbstickBase),    &typeid(ThumbstickTip), &typeid(TouchPad),
        &typeid(ClickableObject), &typeid(ReticleTargetter), &typeid(DraggableSWF)};
    for (std::int32_t tag = 1; tag <= 11; ++tag) {
        HUDControl* control = engine->FindControl(("tag" + std::to_string(tag)).c_str());
        ASSERT_NE(control, nullptr) << tag;
        // typeid of the dereferenced pointer gives the dynamic type, so a class derived from the
        // expected one fails too.
        EXPECT_EQ(typeid(*control), *kinds[static_cast<std::size_t>(tag - 1)]) << tag;
        // The root is a button (tag 3) itself.
        EXPECT_EQ(engine->FindControlByType(tag), tag == 3 ? root : control);
    }
}

TEST_F(HudEngineTest, PushingResetsScalesAndAsksForARescale)
{
    struct Case
    {
        Vector factors;
        Vector screenScale;
    };
    for (const Case& c : std::vector<Case>{{{1.0f, 1.0f}, {1.0f, 1.0f}}, {{1.5f, 1.2f}, {1.5f, 1.2f}}}) {
        App().m_hudScaleFactors = c.factors;
        // Cleared in each round, or the 3 left by the first push could satisfy the check of the
        // second.
        App().m_pendingRescale = 0;
        LoadButtons({"fire"});
        EXPECT_TRUE(Find("fire")->IsClipBound());
        EXPECT_EQ(Find("fire")->m_screenScale, c.screenScale);
        EXPECT_EQ(App().m_pendingRescale, 3);
    }
    // Loading from the resource (without a level's HUD, whose movies it
    // would make current around the load).
    engine->PopAllLayouts();
    EXPECT_TRUE(engine->PushLayoutFromResource(kLayout));
    EXPECT_EQ(engine->GetLayoutCount(), 1);
    // Replacing drops the layout pushed just before, so the count stays at 1 instead of reaching
    // 2.
    EXPECT_TRUE(engine->ReplaceLayouts(kLayout));
    EXPECT_EQ(engine->GetLayoutCount(), 1);
}

TEST_F(HudEngineTest, TheStackHoldsSixteenLayoutsAndEmptyingItRestartsTheFrameCount)
{
    LoadButtons({"fire"});
    // Starts at 1 because LoadButtons has already pushed one layout; the loop fills the rest of
    // the stack.
    for (std::int32_t i = 1; i < HUDEngine::kMaxLayouts; ++i)
        EXPECT_TRUE(engine->PushLayout(engine->LoadLayout(kLayout)));
    const std::string log =
        CaptureLog(AKLP_HUD, 3, [&] { EXPECT_FALSE(engine->PushLayout(engine->LoadLayout(kLayout))); });
    EXPECT_NE(log.find("HUD layout refused"), std::string::npos) << log;
    EXPECT_EQ(engine->GetLayoutCount(), HUDEngine::kMaxLayouts);
    engine->Update(16);
    engine->Update(16);
    EXPECT_EQ(engine->GetFrameCounter(), 2);
    engine->PopAllLayouts();
    EXPECT_TRUE(engine->IsEmpty());
    EXPECT_EQ(engine->GetFrameCounter(), 0);
    // An empty engine still counts frames, from 0 again, and its lookups answer null.
    engine->Update(16);
    EXPECT_EQ(engine->GetFrameCounter(), 1);
    EXPECT_EQ(engine->HitTest(0, 0, false), nullptr);
    EXPECT_EQ(engine->FindControl("fire"), nullptr);
}

TEST_F(HudEngineTest, AFingerOnAFocusedMovieButtonIsReleasedTheSameFrame)
{
    LoadButtons({"fire"});
    HUDControlSWF* fire = Find("fire");
    // A finger that owns the fire button.
    Down(1, 100, 100);
    engine->Update(16);
    ASSERT_TRUE(fire->m_pressed);
    EXPECT_TRUE(Marked(1, HUDEngine::kMarkOwnedByHud));
    EXPECT_FALSE(fx.isControllerEnabled(0));
    // The movie gives its controller the focus of a button under the finger.
    fx.setControllerEnabled(0, true);
    fx.setFocus(fx.find("slider"), 0, false);
    engine->Update(16);
    EXPECT_FALSE(fire->m_pressed);
    EXPECT_FALSE(engine->IsTouchTracked(1));
    EXPECT_TRUE(Marked(1, HUDEngine::kMarkOnMovie));
    EXPECT_FALSE(Marked(1, HUDEngine::kMarkOwnedByHud));
    EXPECT_TRUE(fx.isControllerEnabled(0));
    // Without the HUD movie (its state not found) no finger is on it, and
    // the controls take it.
    hud->m_menuNewHud = nullptr;
    engine->Update(16);
    // The finger was never lifted, so the press comes back without a new touch.
    EXPECT_TRUE(fire->m_pressed);
}

TEST_F(HudEngineTest, AFingerSlidesOntoASlideInControlWithoutEnding)
{
    LoadButtons({"fire", "slider"});
    Find("slider")->GetDescriptor()->slideIn = 1;
    HUDControlSWF* button = Find("fire");
    HUDControlSWF* slider = Find("slider");
    Down(1, 100, 100);
    engine->Update(16);
    ASSERT_TRUE(button->m_pressed);
    // x = 300 is the centre of the second button, the one marked for sliding in.
    Move(1, 300, 100);
    engine->Update(16);
    EXPECT_EQ(engine->GetTouchOwner(1), slider);
    EXPECT_TRUE(slider->m_pressed);
    EXPECT_TRUE(slider->m_justPressed);
    EXPECT_FALSE(button->m_pressed);
    // The tracker's finger is still down: ownership changed hands without the touch being ended.
    EXPECT_TRUE(tracker.GetTouch(1)->down);
    // Still on it, the finger stays with it: its press goes on.
    engine->Update(16);
    EXPECT_TRUE(slider->m_pressed);
    EXPECT_FALSE(slider->m_justPressed);
}

TEST_F(HudEngineTest, ANewFingerGoesToTheHigherPriority)
{
    // Neither spec sets a position, so both clips share the default one and only the priorities
    // differ.
    HudControlSpec layout = Named("root");
    HudControlSpec high = Clip("fire");
    high.priority = 5;
    HudControlSpec low = Clip("slider");
    low.priority = 1;
    layout.children = {high, low};
    LoadKinds(layout);
    Down(1, 0, 0);
    engine->Update(16);
    EXPECT_EQ(engine->GetTouchOwner(1), Find("fire"));
}

TEST_F(HudEngineTest, OwnedFingersDisableTheirMovieControllersUntilTheyLift)
{
    for (const bool secondController : {false, true}) {
        SCOPED_TRACE(secondController);
        Menus().m_secondController = secondController;
        LoadButtons({"fire", "slider", "stick", "pad"});
        for (std::int32_t i = 0; i < 4; ++i) {
            // Enabled beforehand, so that finding them disabled after Update can only come from
            // the owned fingers.
            fx.setControllerEnabled(i, true);
            Down(i + 1, 100.0f + 200.0f * static_cast<float>(i), 100);
        }
        engine->Update(16);
        for (std::int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(tracker.GetTouch(i + 1)->index, i);
            EXPECT_FALSE(fx.isControllerEnabled(i)) << i;
        }
        for (std::int32_t i = 0; i < 4; ++i)
            Lift(i + 1);
        engine->Update(16);
        EXPECT_TRUE(fx.isControllerEnabled(0));
        // After the lift controller 0 always comes back, controller 1 only with the
        // second-controller switch on, and 2 and 3 stay off.
        EXPECT_EQ(fx.isControllerEnabled(1), secondController);
        EXPECT_FALSE(fx.isControllerEnabled(2));
        EXPECT_FALSE(fx.isControllerEnabled(3));
        // The next round reuses ids 1 to 4 and expects them at indices 0 to 3 again.
        tracker.ClearTouches();
    }
}

TEST_F(HudEngineTest, TouchesFollowTheScreenToDesignFactorsOfEachFrame)
{
    LoadButtons({"fire", "slider"});
    // At screen (600, 200): the slider at design 300 while the screen is
    // twice the design, nothing after the window shrinks to the design size.
    hud->m_screenToDesignX = hud->m_screenToDesignY = 0.5f;
    Down(1, 600, 200);
    engine->Update(16);
    EXPECT_EQ(engine->GetTouchOwner(1), Find("slider"));
    hud->m_screenToDesignX = hud->m_screenToDesignY = 1.0f;
    // A new finger is used because the first already has an owner, which would hide the changed
    // factors.
    Down(2, 600, 200);
    engine->Update(16);
    EXPECT_FALSE(engine->IsTouchTracked(2));
    EXPECT_TRUE(engine->HasTouchScreen());
}

TEST_F(HudEngineTest, AFifthFingerOwnsNothingButCountsAsTheHuds)
{
    LoadButtons({"fire", "slider", "stick", "pad", "drag"});
    for (std::int32_t i = 0; i < 5; ++i)
        Down(i + 1, 100.0f + 200.0f * static_cast<float>(i), 100);
    engine->Update(16);
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(engine->GetSlot(i).touchId, i + 1);
    // The fifth finger is at x = 900, right on "drag", so it goes without an owner because the
    // four slots are taken, not because it missed.
    EXPECT_EQ(engine->GetTouchOwner(5), nullptr);
    EXPECT_FALSE(Find("drag")->m_pressed);
    EXPECT_TRUE(Marked(5, HUDEngine::kMarkOwnedByHud));
}

TEST_F(HudEngineTest, TwoFingersSpreadingInTheEditorScaleThePickedControl)
{
    hud->m_customizeMode = true;
    LoadButtons({"fire"});
    HUDControlSWF* fire = Find("fire");
    Down(1, 90, 100);
    Down(2, 110, 100);
    // The first frame with both fingers down picks the control and leaves its scale at 100; only
    // later changes of the distance count.
    engine->Update(16);
    EXPECT_EQ(engine->GetPickedControl(), fire);
    EXPECT_FLOAT_EQ(fire->m_scale.X, 100.0f);
    // 20 pixels apart, then 30: a factor of 1.1.
    Move(1, 85, 100);
    Move(2, 115, 100);
    engine->Update(16);
    // The factor follows the 10 pixels gained, not the ratio of the distances: 30 / 20 would have
    // given 150.
    EXPECT_FLOAT_EQ(fire->m_scale.X, 110.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Member("fire", "_xscale")), 110.0f);
    // Two fingers in the editor hand no control a touch.
    EXPECT_FALSE(engine->IsTouchTracked(1));
    Lift(2);
    engine->Update(16);
    // One finger left is not enough to keep the control picked.
    EXPECT_EQ(engine->GetPickedControl(), nullptr);
}

} // namespace
