/*
 * Checks fingers put down by code instead of by a hand, from the press to the control that reacts.
 * A press, release or key event goes to the fingers object; Step then lets the tracker apply it
 * and the engine hand it to the controls, so controls are read after a Step. Positions cross two
 * spaces, since touches are in screen pixels and controls in design units half as dense.
 * LoadStickAndFire must come first in a test, because it loads the layout and makes the fingers
 * for its engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brum/CoreEvent.h"
#include "hud/HudMovieFixture.h"
#include "hud/ThumbstickBase.h"
#include "hud/VirtualFingers.h"

namespace {

using namespace gametest;
using Vector = HUDControl::Vector;

// The HUD drawn at twice its 960 x 640 design size.
class HudVirtualFingersTest : public HudMovieFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the next line writes to the HUD it provides.
        HudMovieFixture::SetUp();
        hud->m_screenToDesignX = hud->m_screenToDesignY = 0.5f;
    }
    void LoadStickAndFire()
    {
        HudControlSpec fire = Clip("fire");
        fire.x = 200;
        fire.y = 150;
        HudControlSpec tip = Clip("tip", 7);
        // The tip follows the finger that presses its base, as stick layouts have it.
        tip.followFinger = 1;
        tip.returnHome = 1;
        tip.touchEnabled = 0;
        // The two controls name each other: the tip has the stick as its partner, and the stick's
        // text names the tip.
        tip.partnerName = "stick";
        tip.width = tip.height = 40;
        // Radius 100, no dead zone, linear curves, sensitivity 100 %.
        HudControlSpec stick = Clip("stick", 6);
        stick.x = 480;
        stick.y = 320;
        stick.kindText = "tip";
        stick.kindWords = {100, 0, 100, 0, 0, 64, 100, 0, 0, 64};
        stick.children = {tip};
        HudControlSpec layout = Named("root");
        layout.children = {fire, stick};
        ASSERT_NE(LoadKinds(layout), nullptr);
        // Built after the layout is loaded, since it takes the engine that load produced. Loading
        // again replaces it, so finger ids from an earlier layout must not be kept.
        fingers = std::make_unique<VirtualFingers>(&tracker, engine.get());
        // The screen is twice the design size in both directions, which matches the factor 0.5 set
        // in SetUp.
        fingers->SetScreen(zanith::core::recti(0, 0, 1920, 1280), Vector(960, 640));
    }
    // The tracker applies the frame's touch events, then the engine runs.
    void Step(std::int32_t ms = 16)
    {
        // The tracker is given a point in time and the engine a length of time, so the clock is
        // moved on first and its new value passed.
        tracker.Update(m_now += static_cast<std::uint64_t>(ms));
        engine->Update(ms);
    }
    void Key(std::uint16_t type, std::uint32_t code)
    {
        brum::KeyEvent key;
        key.type = type;
        key.keyCode = code;
        fingers->OnEvent(key);
    }

    // Made for each loaded layout's engine.
    std::unique_ptr<VirtualFingers> fingers;

private:
    // Keeps running when a layout is loaded again within a test, so the tracker's time does not go
    // backwards.
    std::uint64_t m_now = 0;
};

TEST_F(HudVirtualFingersTest, AFingerOnANamedControlIsARealTouch)
{
    LoadStickAndFire();
    const std::int32_t id = fingers->PressControl("fire");
    EXPECT_GE(id, VirtualFingers::kFirstId);
    Step();
    const TouchScreenBase::Touch* touch = tracker.GetTouch(id);
    ASSERT_NE(touch, nullptr);
    EXPECT_TRUE(touch->down);
    // The control sits at (200, 150) in the design, so the touch lands at (400, 300) on the
    // screen. The control itself reports the point in design units again.
    EXPECT_EQ(touch->position, Vector(400, 300));
    EXPECT_EQ(engine->GetTouchOwner(id), Find("fire"));
    EXPECT_TRUE(Find("fire")->m_pressed);
    EXPECT_EQ(Find("fire")->m_touchPosition, Vector(200, 150));
    EXPECT_EQ(fingers->PressControl("nowhere"), -1);
    EXPECT_TRUE(fingers->Release(id));
    Step();
    EXPECT_FALSE(Find("fire")->m_pressed);
    // A finger can be released once; a second release of the same id reports false.
    EXPECT_FALSE(fingers->Release(id));
}

TEST_F(HudVirtualFingersTest, AHeldKeyKeepsItsFingerDown)
{
    LoadStickAndFire();
    fingers->BindKey(32, "fire");
    Key(brum::IET_KEY_PRESSED, 32);
    Step();
    ASSERT_TRUE(Find("fire")->m_pressed);
    // The key's repeats are the same finger.
    for (int i = 0; i < 3; ++i) {
        Key(brum::IET_KEY_PRESSED, 32);
        Step();
    }
    EXPECT_EQ(fingers->GetFingerCount(), 1);
    EXPECT_TRUE(Find("fire")->m_pressed);
    EXPECT_FALSE(Find("fire")->m_justPressed);
    // The three repeat steps of 16 ms make 48 since the first press. Had a repeat lifted the
    // finger and pressed again, the held time would have started over and come out lower.
    EXPECT_GE(Find("fire")->m_heldTime, 48);
    Key(brum::IET_KEY_RELEASED, 32);
    Step();
    EXPECT_FALSE(Find("fire")->m_pressed);
    EXPECT_EQ(fingers->GetFingerCount(), 0);
    // Keys without a binding are left to others.
    brum::KeyEvent other;
    other.type = brum::IET_KEY_PRESSED;
    other.keyCode = 7;
    // False tells the caller that the event was not used.
    EXPECT_FALSE(fingers->OnEvent(other));
}

TEST_F(HudVirtualFingersTest, AStickFingerReproducesItsDeflection)
{
    for (const Vector deflection : {Vector(0.5f, 0.0f), Vector(0.0f, -0.5f), Vector(0.3f, 0.4f), Vector(-1, 0)}) {
        SCOPED_TRACE(std::to_string(deflection.X) + "," + std::to_string(deflection.Y));
        // Each deflection gets a newly loaded layout, so no stick state carries over from the
        // round before.
        LoadStickAndFire();
        const std::int32_t id = fingers->PressStick("stick", deflection);
        ASSERT_NE(id, -1);
        // The tracker smooths a move over 75 ms.
        for (int i = 0; i < 6; ++i)
            Step();
        // Six steps make 96 ms, past the smoothing time, so the stick has settled. Without a dead
        // zone and with linear curves the output equals the deflection asked for; other settings
        // in the layout would break this equality.
        const Vector out = ThumbstickBase::GetOutput(Find("stick"));
        EXPECT_NEAR(out.X, deflection.X, 1e-4f);
        EXPECT_NEAR(out.Y, deflection.Y, 1e-4f);
        fingers->ReleaseAll();
        Step();
        EXPECT_EQ(ThumbstickBase::GetOutput(Find("stick")), Vector(0.0f, 0.0f));
    }
}

TEST_F(HudVirtualFingersTest, AtMostFourFingersAreDown)
{
    LoadStickAndFire();
    for (std::int32_t i = 0; i < VirtualFingers::kMaxFingers; ++i)
        EXPECT_EQ(fingers->PressAt(Vector(10.0f * static_cast<float>(i), 10)), VirtualFingers::kFirstId + i);
    // With four fingers down a fifth is refused with -1, and none of the others is lifted to make
    // room.
    EXPECT_EQ(fingers->PressAt(Vector(500, 500)), -1);
    Step();
    EXPECT_EQ(tracker.GetTouchCount(), 4u);
    // A finger put down after one lifted has an id of its own.
    EXPECT_TRUE(fingers->Release(VirtualFingers::kFirstId + 1));
    const std::int32_t next = fingers->PressAt(Vector(500, 500));
    EXPECT_GE(next, VirtualFingers::kFirstId);
    // No Step runs between the release and this press, so the tracker has not yet handled the
    // lift. With the same id, the old touch's end and the new one's start would fall together.
    EXPECT_NE(next, VirtualFingers::kFirstId + 1);
    EXPECT_EQ(fingers->GetFingerCount(), VirtualFingers::kMaxFingers);
}

} // namespace
