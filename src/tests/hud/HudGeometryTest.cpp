#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hud/HudFixture.h"
#include "settings/GameSettings.h"
#include "shell/iFPS.h"

namespace {

using namespace gametest;
using Vector = HUDControl::Vector;

class HudGeometryTest : public HudFixture
{
};

TEST_F(HudGeometryTest, ImageFormTurnsAwayPastThreePixelsAndOnlyReturnHomeRestoresIt)
{
    HudControlSpec layout = Named("root");
    layout.showsImageForm = 1;
    layout.x = 100;
    layout.y = 100;
    TestControl* control = Load(layout);
    control->Take();
    control->SetPosition(Vector(103, 100));
    EXPECT_TRUE(control->imageAtHome);
    control->SetPosition(Vector(103.01f, 100));
    EXPECT_FALSE(control->imageAtHome);
    // Back within 3 pixels: still away.
    control->SetAbsolutePosition(Vector(100, 101));
    EXPECT_FALSE(control->imageAtHome);
    control->ReturnHome();
    EXPECT_TRUE(control->imageAtHome);
    EXPECT_EQ(control->Take(), (std::vector<std::string>{"SetImageForm away", "SetImageForm home"}));
}

TEST_F(HudGeometryTest, ScaleByIsBoundedToTwiceTheLayoutScale)
{
    HudControlSpec layout = Named("root");
    layout.children = {Named("child")};
    Load(layout);
    float factor = 4.0f;
    root->ScaleBy(factor, true, true);
    EXPECT_FLOAT_EQ(factor, 2.0f);
    EXPECT_EQ(root->m_scale, Vector(200, 200));
    EXPECT_EQ(root->m_size, Vector(200, 200));
    EXPECT_EQ(Control("child")->m_scale, Vector(200, 200));
    factor = 4.0f;
    root->ScaleBy(factor, true, true);
    EXPECT_FLOAT_EQ(factor, 1.0f);
    EXPECT_EQ(root->m_scale, Vector(200, 200));
    EXPECT_EQ(root->m_size, Vector(200, 200));
    // And to half of it.
    factor = 0.1f;
    root->ScaleBy(factor, true, true);
    EXPECT_FLOAT_EQ(factor, 0.25f);
    EXPECT_EQ(root->m_scale, Vector(50, 50));
    root->ReturnHomeAndUnscale();
    EXPECT_EQ(root->m_scale, Vector(100, 100));
}

TEST_F(HudGeometryTest, ScaleKeepsMarginGrowsTheHitSizeByTheSameAmount)
{
    for (std::int32_t keep : {1, 0}) {
        HudControlSpec layout = Named("root");
        layout.width = 100;
        layout.hitWidth = 120;
        layout.hitHeight = 120;
        layout.scaleKeepsMargin = keep;
        Load(layout);
        float factor = 1.5f;
        root->ScaleBy(factor, true, false);
        EXPECT_FLOAT_EQ(root->m_size.X, 150.0f);
        EXPECT_FLOAT_EQ(root->m_hitSize.X, keep ? 170.0f : 180.0f);
        root->RestoreLayout(true);
        EXPECT_FLOAT_EQ(root->m_hitSize.X, 120.0f);
    }
}

// Period 1000: alpha 0 and the layout size in the middle, the full pulse
// alpha and 1 + pulseScale / 100 of the size at both ends.
TEST_F(HudGeometryTest, PulseBlinksAndBreathesOverItsPeriod)
{
    HudControlSpec layout = Named("root");
    layout.pulsePeriod = 1000;
    layout.pulseAlpha = 100;
    layout.pulseScale = 20;
    TestControl* control = Load(layout);
    control->StartPulse(7, false);
    EXPECT_EQ(control->m_pulseTimer, 1000);
    struct Point
    {
        std::int32_t timer;
        std::int32_t alpha;
        float width;
    };
    for (const Point& p : std::vector<Point>{{500, 0, 100}, {0, 255, 120}, {1000, 255, 120}, {750, 127, 110}}) {
        control->m_pulseTimer = p.timer;
        control->UpdateVisual();
        EXPECT_NEAR(control->GetAlpha(), p.alpha, 1) << p.timer;
        EXPECT_NEAR(control->m_size.X, p.width, 0.01f) << p.timer;
    }
    control->StopPulse();
    EXPECT_NEAR(control->m_size.X, 100.0f, 0.01f);
    EXPECT_EQ(control->GetAlpha(), 255);
    EXPECT_FALSE(control->IsPulsing());

    // The frame update counts the timer down and starts a new period below 0.
    control->StartPulse(7, false);
    Frame(600);
    Frame(600);
    EXPECT_EQ(control->m_pulseTimer, -200);
    Frame(16);
    EXPECT_EQ(control->m_pulseTimer, 1000);

    // A period below 2 ms has no middle to divide by: k is 0.
    layout.pulsePeriod = 1;
    control = Load(layout);
    control->StartPulse(1, false);
    control->UpdateVisual();
    EXPECT_EQ(control->GetAlpha(), 0);
    EXPECT_FLOAT_EQ(control->m_size.X, 100.0f);
}

TEST_F(HudGeometryTest, PulseWithHintCheckWaitsForTheHintSetting)
{
    TestControl* control = Load(Named("root"));
    GameSettings settings;
    settings.hints = false;
    control->StartPulse(2, true);
    EXPECT_FALSE(control->IsPulsing());
    settings.hints = true;
    control->StartPulse(2, true);
    EXPECT_TRUE(control->IsPulsing());
}

TEST_F(HudGeometryTest, FadeStepsInWholeAlphaUnits)
{
    TestControl* control = Load(Named("root"));
    control->SetAlpha(0);
    control->FadeIn(100);
    for (int i = 0; i < 3; ++i)
        Frame(16);
    // 100 × 16 / 1000 truncates to 1 per frame.
    EXPECT_EQ(control->GetAlpha(), 3);
    control->FadeOut(1000);
    Frame(16);
    EXPECT_EQ(control->GetAlpha(), 0);
    Frame(16);
    EXPECT_EQ(control->GetAlpha(), 0);
    EXPECT_EQ(control->m_fadeSpeed, -1000);
}

// Links of a root at (0, 0) over children a and b.
class HudLinkTest : public HudGeometryTest
{
protected:
    TestControl* LoadLinked(const HudLink& link, Vector b, std::int32_t hitShape = 1)
    {
        HudControlSpec layout = Named("root");
        layout.links = {link};
        HudControlSpec a = Named("a");
        a.hitShape = hitShape;
        HudControlSpec second = Named("b");
        second.x = static_cast<std::int32_t>(b.X);
        second.y = static_cast<std::int32_t>(b.Y);
        layout.children = {a, second};
        return Load(layout);
    }
};

TEST_F(HudLinkTest, FollowLinkMovesBySpeedTimesFrameFactor)
{
    LoadLinked({"a", "b", 0, 50, 0}, Vector(100, 0));
    Frame();
    // At a frame factor of 1.0 (no application), speed 50 is 0.5 pixel.
    EXPECT_FLOAT_EQ(Control("b")->GetAbsolutePosition().X, 99.5f);
    EXPECT_EQ(Control("a")->GetAbsolutePosition(), Vector(0, 0));
    {
        // The application's frame factor: one 36 ms frame is 1.08.
        iFPS application(nullptr);
        application.UpdateFrameFactor(36);
        Frame();
        EXPECT_NEAR(Control("b")->GetAbsolutePosition().X, 99.5f - 0.54f, 0.0001f);
    }
    // Kind 1: the first follows the second, before the children update.
    LoadLinked({"a", "b", 0, 100, 1}, Vector(100, 0));
    Frame();
    EXPECT_FLOAT_EQ(Control("a")->GetAbsolutePosition().X, 1.0f);
    EXPECT_FLOAT_EQ(Control("b")->GetAbsolutePosition().X, 100.0f);
    // Speed 0 keeps the second within the distance.
    LoadLinked({"a", "b", 30, 0, 0}, Vector(0, 100));
    Frame();
    EXPECT_EQ(Control("b")->GetAbsolutePosition(), Vector(0, 30));
    // Suspended links leave the second control alone.
    LoadLinked({"a", "b", 30, 0, 0}, Vector(0, 100));
    Control("b")->m_linksSuspended = true;
    Frame();
    EXPECT_EQ(Control("b")->GetAbsolutePosition(), Vector(0, 100));
}

TEST_F(HudLinkTest, ControlsWithoutChildrenNeverApplyTheirLinks)
{
    HudControlSpec layout = Named("root");
    HudControlSpec holder = Named("holder");
    holder.links = {{"a", "b", 0, 0, 0}};
    layout.children = {holder, Named("a"), Named("b", [] {
                           HudControlSpec b;
                           b.x = 50;
                           return b;
                       }())};
    Load(layout);
    ASSERT_EQ(Control("holder")->m_linkCount, 1);
    Frame();
    EXPECT_EQ(Control("b")->GetAbsolutePosition(), Vector(50, 0));
}

TEST_F(HudLinkTest, DistanceLinkBetweenCoincidentControlsKeepsTheirOffset)
{
    LoadLinked({"a", "b", 20, 0, 3}, Vector(0, 0));
    Frame();
    EXPECT_EQ(Control("b")->GetAbsolutePosition(), Vector(0, 0));
    EXPECT_FALSE(std::isnan(Control("b")->m_position.X));
}

// Circle: inside keeps the centre within half the visual width, outside
// pushes it to at least that; rectangle: per axis on the half-size box.
TEST_F(HudLinkTest, ShapeLinksKeepTheSecondInsideOrOutside)
{
    struct Case
    {
        std::int32_t shape;
        std::int32_t kind;
        Vector from;
        Vector to;
    };
    const std::vector<Case> cases = {
        {1, 2, Vector(0, 80), Vector(0, 50)},   {1, 3, Vector(0, 20), Vector(0, 50)},
        {1, 2, Vector(0, 30), Vector(0, 30)},   {0, 2, Vector(80, -70), Vector(50, -50)},
        {0, 3, Vector(10, 40), Vector(10, 50)}, {0, 3, Vector(60, 10), Vector(60, 10)},
        {2, 2, Vector(80, 0), Vector(80, 0)},
    };
    for (const Case& c : cases) {
        LoadLinked({"a", "b", 0, 0, c.kind}, c.from, c.shape);
        Frame();
        EXPECT_EQ(Control("b")->GetAbsolutePosition(), c.to) << c.shape << " " << c.kind << " " << c.from.X << ","
                                                             << c.from.Y;
    }
}

// The offset moves toward the sway vector by ms × 0.1 per axis, before the
// control's share; zero while the device draws a second output.
TEST_F(HudGeometryTest, SwayOffsetStepsTowardTheVector)
{
    HudControlSpec layout = Named("root");
    layout.swayPercent = 50;
    HudControlSpec child = Named("child");
    child.swayPercent = 100;
    layout.children = {child};
    TestControl* control = Load(layout);
    control->ApplySwayOffset(16, Vector(50, 0));
    EXPECT_NEAR(control->m_swayOffset.X, 1.6f * 0.5f, 0.0001f);
    EXPECT_NEAR(Control("child")->m_swayOffset.X, 1.6f, 0.0001f);
    // The child's origin follows the root's offset.
    EXPECT_NEAR(Control("child")->m_parentOrigin.X, 0.8f, 0.0001f);
    control->ApplySwayOffset(16, Vector(50, 0));
    EXPECT_NEAR(control->m_swayOffset.X, 3.2f * 0.5f, 0.0001f);
    // Landing on the vector when closer than a step.
    control->ApplySwayOffset(1000, Vector(50, -2));
    EXPECT_EQ(control->m_swayOffset, Vector(25, -1));
    App().m_secondOutputs[1] = true;
    control->ApplySwayOffset(16, Vector(50, 0));
    EXPECT_EQ(control->m_swayOffset, Vector(0, 0));
    EXPECT_EQ(Control("child")->m_swayOffset, Vector(0, 0));
    App().m_secondOutputs[1] = false;
    control->SetSwayEnabled(false);
    control->ApplySwayOffset(16, Vector(50, 0));
    EXPECT_EQ(Control("child")->m_swayOffset, Vector(0, 0));
}

} // namespace
