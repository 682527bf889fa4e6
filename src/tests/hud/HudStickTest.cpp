/*
 * Drives the HUD's thumbstick, touch pad and reticle controls through a movie built in memory and
 * checks the values they report. A test describes its controls as specs, loads them below one
 * "root" control, and then either places a stick's tip directly or plays finger presses and moves,
 * with Frame() letting the controls take the input in. Outputs are read from the single control
 * and, where sums matter, from the root as their container. The reticle tests work the other way
 * round: they set a state or a weapon value and compare the clip calls and frame that result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "hud/HudMovieFixture.h"
#include "hud/ReticleTargetter.h"
#include "hud/ThumbstickBase.h"
#include "hud/ThumbstickTip.h"
#include "hud/TouchPad.h"
#include "support/LevelKitObjects.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

using namespace gametest;
using Vector = HUDControl::Vector;

// A stick base's kind words: radius, dead zone, sensitivity x, two spares,
// curve x, sensitivity y, two spares, curve y.
HudControlSpec StickBase(const std::string& name, std::int32_t radius, std::int32_t deadZone, std::int32_t curve,
                         std::int32_t sensitivity, const std::string& tip)
{
    HudControlSpec base = Clip(name, 6);
    base.kindText = tip;
    // Both axes get the same sensitivity and curve, so a test that moves the tip along one axis
    // describes the other equally well.
    base.kindWords = {radius, deadZone, sensitivity, 0, 0, curve, sensitivity, 0, 0, curve};
    HudControlSpec tipSpec = Clip(tip, 7);
    tipSpec.clipPath = "menu_newHUD.tip";
    base.children = {tipSpec};
    return base;
}

// A pad's kind words: history length, a spare, sensitivity x max and min, a
// spare, sensitivity y max and min.
HudControlSpec Pad(std::int32_t historyLength)
{
    HudControlSpec pad = Clip("pad", 8);
    pad.width = pad.height = 200;
    pad.kindText = "inner";
    // With a maximum of 200 and a minimum of 0, a settings share of 0.5 lands on 100 %, a factor
    // of 1.0.
    pad.kindWords = {historyLength, 0, 200, 0, 0, 200, 0};
    HudControlSpec inner = Clip("inner");
    inner.width = inner.height = 20;
    inner.x = 50;
    pad.children = {inner};
    return pad;
}

class HudStickTest : public HudMovieFixture
{
protected:
    // Puts the controls below a fresh "root". Tests that load once per case must look their
    // controls up again afterwards, since pointers from the previous load belong to the previous
    // layout.
    HUDControl* LoadUnderRoot(std::vector<HudControlSpec> children)
    {
        HudControlSpec layout = Named("root");
        layout.children = std::move(children);
        return LoadKinds(layout);
    }
};

TEST_F(HudStickTest, StickOutputFollowsDeadZoneRadiusCurveAndSensitivity)
{
    struct Case
    {
        float tipX;
        std::int32_t deadZone;
        std::int32_t radius;
        std::int32_t curve;
        std::int32_t sensitivity;
        float x;
    };
    // With curve 64 the output is (tip - dead zone) / (radius - dead zone): 60 gives 40 / 80 =
    // 0.5, and 10 lies inside the dead zone. Curve 65 squares that to 0.25 and keeps the sign for
    // -60. Sensitivity 50 halves 0.5 to 0.25. At 130 the plain formula would give 110 / 80 =
    // 1.375, but the expected 1.25 shows an upper bound above 1.
    for (const Case& c : std::vector<Case>{{10, 20, 100, 64, 100, 0.0f},
                                           {60, 20, 100, 64, 100, 0.5f},
                                           {60, 20, 100, 65, 100, 0.25f},
                                           {-60, 20, 100, 65, 100, -0.25f},
                                           {130, 20, 100, 64, 100, 1.25f},
                                           {100, 20, 100, 64, 100, 1.0f},
                                           {60, 20, 100, 0, 50, 0.25f},
                                           // No range: no output.
                                           {60, 50, 50, 64, 100, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.tipX) + " " + std::to_string(c.curve));
        ASSERT_NE(LoadUnderRoot({StickBase("stick", c.radius, c.deadZone, c.curve, c.sensitivity, "tipA")}),
                  nullptr);
        auto* base = Find<ThumbstickBase>("stick");
        ASSERT_NE(base, nullptr);
        // The base finds its tip by the name given in its kind text.
        ASSERT_EQ(base->m_tip, engine->FindControl("tipA"));
        Frame();
        // The tip is placed after the frame, so the output is computed from exactly this offset
        // and no finger is involved.
        base->m_tip->m_position = Vector(c.tipX, 0);
        EXPECT_FLOAT_EQ(ThumbstickBase::GetOutput(base).X, c.x);
        EXPECT_FLOAT_EQ(ThumbstickBase::GetOutput(base).Y, 0.0f);
    }
}

TEST_F(HudStickTest, ContainersSumTheirSticksAndAReleasedFollowingTipGivesNothing)
{
    // Radius 100, no dead zone and sensitivity 100 make the output the tip's offset divided by
    // 100: 50 reads as 0.5 and 100 as 1.0.
    HudControlSpec left = StickBase("stick", 100, 0, 0, 100, "tipA");
    HudControlSpec right = StickBase("slider", 100, 0, 0, 100, "tipB");
    right.clipPath = "menu_newHUD.slider";
    right.children[0].followFinger = 1;
    ASSERT_NE(LoadUnderRoot({left, right}), nullptr);
    Frame();
    engine->FindControl("tipA")->m_position = Vector(50, 0);
    engine->FindControl("tipB")->m_position = Vector(0, 100);
    // The released finger-following tip adds nothing, even away from home.
    EXPECT_EQ(HUDControl::GetStickContainerOutput(root), Vector(0.5f, 0.0f));
    // Being pressed is what makes a finger-following tip count; its position has not changed since
    // the check above.
    engine->FindControl("tipB")->m_pressed = true;
    EXPECT_EQ(HUDControl::GetStickContainerOutput(root), Vector(0.5f, 1.0f));
    // A base reads its own tip alone; an inactive container gives nothing.
    EXPECT_EQ(ThumbstickBase::GetOutput(Find("stick")), Vector(0.5f, 0.0f));
    root->m_active = false;
    EXPECT_EQ(HUDControl::GetStickContainerOutput(root), Vector(0.0f, 0.0f));
}

TEST_F(HudStickTest, AStickWithoutRadiusTakesHalfItsHitWidth)
{
    // The -1 values leave radius and dead zone unset: the radius becomes 180 / 2 = 90 and the dead
    // zone 0.
    HudControlSpec base = StickBase("stick", -1, -1, 0, 100, "tipA");
    base.hitWidth = 180;
    base.hitHeight = 180;
    base.children.push_back(Pad(3));
    ASSERT_NE(LoadUnderRoot({base}), nullptr);
    auto* stick = Find<ThumbstickBase>("stick");
    EXPECT_EQ(stick->m_radius, 90);
    EXPECT_EQ(stick->m_deadZone, 0);
    // The settings' pair reaches the bases and, as a range share, the pads below.
    ThumbstickBase::SetSensitivity(root, 0.5f, 1.0f);
    EXPECT_EQ(stick->m_sensitivityInput, Vector(0.5f, 1.0f));
    // The pad maps a share onto its own range of 0 to 200 %, so 0.5 becomes 1.0 and 1.0 becomes
    // 2.0, while the stick above keeps the pair as given.
    EXPECT_EQ(Find<TouchPad>("pad")->m_sensitivity, Vector(1.0f, 2.0f));
}

TEST_F(HudStickTest, PadOutputIsTheMeanRecentFingerSpeed)
{
    ASSERT_NE(LoadUnderRoot({Pad(3)}), nullptr);
    auto* pad = Find<TouchPad>("pad");
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->m_inner, engine->FindControl("inner"));
    // Sensitivity 1.0 from the settings' middle of 0 to 200 %.
    pad->SetSensitivity(0.5f, 0.5f);
    EXPECT_EQ(pad->m_sensitivity, Vector(1.0f, 1.0f));
    Press(pad, 1, 0, 0);
    // This frame separates the press from the first move. Without it that move would fall into the
    // press's own frame and count a quarter, as the next test shows.
    Frame();
    for (int i = 1; i <= 3; ++i) {
        Move(1, 6.0f * static_cast<float>(i), 0);
        Frame();
    }
    // 3 × (1.0 × 0.01 × 6) × 1.0 / 4.
    EXPECT_FLOAT_EQ(pad->GetOutput().X, 0.045f);
    EXPECT_EQ(HUDControl::GetStickContainerOutput(root).X, pad->GetOutput().X);
    // The inner control follows the finger.
    EXPECT_EQ(engine->FindControl("inner")->GetAbsolutePosition(), Vector(18, 0));
    // A frame without movement ends the history.
    Move(1, 18, 0);
    Frame();
    EXPECT_EQ(pad->GetOutput(), Vector(0.0f, 0.0f));
}

TEST_F(HudStickTest, APressBegunAloneCountsAQuarterOfItsFirstMove)
{
    struct Case
    {
        bool otherFingerDown;
        float x;
    };
    // A move of 8 at sensitivity 1.0 is 8 × 0.01 = 0.08, and over the four history slots 0.02.
    // When the finger is the only one down, a quarter of that is left: 0.005.
    for (const Case& c : std::vector<Case>{{false, 0.005f}, {true, 0.02f}}) {
        SCOPED_TRACE(c.otherFingerDown);
        ASSERT_NE(LoadUnderRoot({Pad(3)}), nullptr);
        auto* pad = Find<TouchPad>("pad");
        if (c.otherFingerDown)
            Press(nullptr, 9, 900, 600);
        Press(pad, 1, 0, 0);
        Move(1, 8, 0);
        Frame();
        EXPECT_FLOAT_EQ(pad->GetOutput().X, c.x);
        // Lifts the fingers of this case, so that the next one starts with none down; a leftover
        // finger would decide whether the press counts as begun alone.
        tracker.ClearTouches();
    }
}

TEST_F(HudStickTest, HistoryLengthsFromTheRecordAreBounded)
{
    // A layout's length past the bound is cut to it.
    ASSERT_NE(LoadUnderRoot({Pad(1 << 30)}), nullptr);
    // The ring has one slot more than the history length, which is why a length of 3 divides by 4
    // in the speed tests.
    EXPECT_EQ(Find<TouchPad>("pad")->GetHistorySize(), TouchPad::kMaxHistoryLength + 1);
    // A negative length keeps one entry.
    ASSERT_NE(LoadUnderRoot({Pad(-5)}), nullptr);
    auto* pad = Find<TouchPad>("pad");
    EXPECT_EQ(pad->GetHistorySize(), 1);
    Press(pad, 1, 0, 0);
    Move(1, 8, 0);
    Frame();
    // The one entry is also the end mark: a ring of one reads nothing.
    EXPECT_EQ(pad->GetOutput(), Vector(0.0f, 0.0f));
}

TEST_F(HudStickTest, APressOnTheInnerControlIsReportedOnlyInItsFirstFrame)
{
    ASSERT_NE(LoadUnderRoot({Pad(0)}), nullptr);
    auto* pad = Find<TouchPad>("pad");
    // The inner control sits at x = 50 in the pad, so this press lands on it and not just on the
    // pad.
    Press(pad, 1, 50, 0);
    Frame();
    // Condition 427 is true for the frame in which the press began; the finger is still down when
    // it reads 0 a frame later.
    EXPECT_EQ(pad->GetConditionValue(nullptr, 427), 1);
    Frame();
    EXPECT_EQ(pad->GetConditionValue(nullptr, 427), 0);
    // Action 257 hides the inner control, 256 makes it inactive and 255 active again.
    pad->ExecuteAction(257, 0, nullptr);
    EXPECT_FALSE(engine->FindControl("inner")->m_visible);
    pad->ExecuteAction(256, 0, nullptr);
    EXPECT_FALSE(engine->FindControl("inner")->m_active);
    pad->ExecuteAction(255, 0, nullptr);
    EXPECT_TRUE(engine->FindControl("inner")->m_active);
}

TEST_F(HudStickTest, ReticleStatesPlayTheLockLabels)
{
    HudControlSpec reticle = Clip("reticle", 10);
    ASSERT_NE(LoadUnderRoot({reticle}), nullptr);
    auto* control = Find<ReticleTargetter>("reticle");
    ASSERT_NE(control, nullptr);
    // The position in this list is the state number; states 0 and 7 share the label "Idle".
    const std::vector<std::string> labels = {"Idle",    "OutOfRange", "Locking", "Locked",
                                             "Allies",  "drone_0",    "drone_1", "Idle"};
    for (std::int32_t index = 0; index <= 7; ++index) {
        control->m_frame = -1;
        // Drops calls recorded so far, so the comparison below proves that a state change makes
        // exactly one clip call.
        TakeClipCalls();
        control->SetClipState(index, 0);
        const std::string label = labels[static_cast<std::size_t>(index)];
        EXPECT_EQ(TakeClipCalls(), std::vector<std::string>{"reticle setAnim " + label}) << index;
        EXPECT_EQ(control->m_clipState, index);
    }
}

TEST_F(HudStickTest, ReticleShowsItsWeaponsLockValueAsTheClipFrame)
{
    HudControlSpec reticle = Clip("reticle", 10);
    ASSERT_NE(LoadUnderRoot({reticle}), nullptr);
    auto* control = Find<ReticleTargetter>("reticle");
    ASSERT_NE(control, nullptr);

    World world;
    gametest::BasicFields basic;
    basic.type = GameObject::kTypeWeapon;
    basic.name = "Launcher";
    gametest::RecordBytes bytes;
    // The basic record has to come first, followed by the weapon's own fields, because the reader
    // takes the bytes in that order.
    bytes.Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildWeaponFields({}));
    std::unique_ptr<Structs::GameObjectBasic> record = gametest::ReadObjectRecord(bytes.Get());
    ASSERT_TRUE(record);
    Weapon launcher(GameObject::kTypeWeapon, record.release(), nullptr, &world);

    // Without a weapon the frame is left as it is.
    control->SetFrame(7);
    control->Update(16);
    EXPECT_EQ(control->m_frame, 7);

    control->m_target = &launcher;
    struct Case
    {
        float lock;
        std::int32_t frame;
    };
    // The lock value is cut towards zero, so 3.9 shows frame 3 and -2.5 frame -2. NaN and values
    // outside the 32-bit range, such as 1e10, have no integer to convert to and show frame 0.
    const Case cases[] = {{3.9f, 3}, {0.0f, 0}, {-2.5f, -2}, {12.0f, 12},
                          {std::numeric_limits<float>::quiet_NaN(), 0}, {1e10f, 0}, {-1e10f, 0}};
    for (const Case& c : cases) {
        launcher.m_lockValue = c.lock;
        TakeClipCalls();
        control->Update(16);
        EXPECT_EQ(control->m_frame, c.frame) << c.lock;
    }
    launcher.m_lockValue = 5.0f;
    TakeClipCalls();
    control->Update(16);
    const std::vector<std::string> calls = TakeClipCalls();
    // Searches the list instead of comparing it whole, so other clip calls made by the update
    // don't matter.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "reticle setFrame 5"), calls.end());
    // The control outlives this function but the launcher does not, so the pointer has to be
    // cleared before the launcher is destroyed.
    control->m_target = nullptr;
}

} // namespace
