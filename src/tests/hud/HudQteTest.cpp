#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hud/ClickableObject.h"
#include "hud/DraggableSWF.h"
#include "hud/HudEffectsFixture.h"
#include "shell/GyroscopeAndroid.h"
#include "support/ApplicationFixture.h"
#include "vantle/script/FunctionCall.h"

namespace {

using namespace gametest;
using Calls = std::vector<std::string>;
using Vector = HUDControl::Vector;

constexpr std::int32_t kUseFlag = 35;

// The quick-time controls of the layout, an application whose gyroscope
// the tests script (present or not, the option on or off), and the draggable
// clip's "setIcon" recorded with the other clip calls.
class HudQteTest : public HudEffectsFixture
{
protected:
    void SetUp() override
    {
        HudEffectsFixture::SetUp();
        // Made after the level's HUD, so that it is the current application.
        application = std::make_unique<TestApplication>();
        application->m_touchScreen = &tracker;
        application->m_gyroscope = new GyroscopeAndroid();
        vantle::ASValue record;
        record.setCppFunction([](const vantle::FunctionCall& fn) {
            s_clipCalls.push_back("drag setIcon " + std::to_string(static_cast<int>(fn.arg(0).toNumber())));
        });
        fx.find("drag").setMember(vantle::String("setIcon"), record);
        tap = dynamic_cast<ClickableObject*>(Control("ClickableQTE"));
        swipe = dynamic_cast<DraggableSWF*>(Control("DraggableQTE"));
        ASSERT_NE(tap, nullptr);
        ASSERT_NE(swipe, nullptr);
        // As the HUD's reset leaves them: hidden until an event starts.
        hud->HideHudControl(tap, false);
        hud->HideHudControl(swipe, false);
        TakeClipCalls();
    }
    void TearDown() override
    {
        HudEffectsFixture::TearDown();
        application->m_touchScreen = nullptr;
        application.reset();
    }
    void UseGyroscope(bool present, bool option)
    {
        application->m_gyroscopeAvailable = present;
        GameSettings::GetInstance()->gyroscopicAiming = option;
    }
    // One scripted reading of the device (radians), then the HUD's watch;
    // whether the frame raised the use flag (taken).
    bool Read(float first, float second)
    {
        application->m_gyroscope->SetAngles(first, second, 0.0f);
        hud->UpdateGyroQte();
        return hud->TestInputFlag(kUseFlag, true);
    }
    // The result animations the two controls' clips played.
    static Calls Results()
    {
        Calls out;
        for (const std::string& call : TakeClipCalls())
            if (call.find("Success") != std::string::npos || call.find("Fail") != std::string::npos)
                out.push_back(call);
        return out;
    }

    std::unique_ptr<TestApplication> application;
    ClickableObject* tap = nullptr;
    DraggableSWF* swipe = nullptr;
};

// Gyroscope kinds run only with a gyroscope and the option on; otherwise
// they are taps on the clickable control. Either way the world's event runs,
// pending.
TEST_F(HudQteTest, AGyroscopeKindWithoutAGyroscopeBecomesATap)
{
    struct Case
    {
        const char* label;
        bool present, option;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"no gyroscope", false, true, 0},
        {"the option off", true, false, 0},
        {"gyroscope and option", true, true, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UseGyroscope(c.present, c.option);
        world.m_promptActive = false;
        world.m_promptResult = 0;
        hud->StartQteAt(Vector(300, 200), 11);
        EXPECT_EQ(hud->m_qteKind, c.kind);
        EXPECT_TRUE(tap->m_active);
        EXPECT_TRUE(tap->m_visible);
        EXPECT_TRUE(tap->m_frozen);
        EXPECT_EQ(tap->m_frozenPosition, Vector(300, 200));
        EXPECT_FALSE(swipe->m_active);
        EXPECT_TRUE(world.m_promptActive);
        EXPECT_EQ(world.m_promptResult, -1);
        hud->CancelQte();
    }
}

// A swipe kind k shows the draggable control with direction mask 2^(k-1),
// the value 100 and icon k - 1, placed at the point.
TEST_F(HudQteTest, ASwipeKindShowsTheDraggableControlWithItsDirection)
{
    for (std::int32_t kind = 1; kind <= 8; ++kind) {
        SCOPED_TRACE(kind);
        hud->StartQteAt(Vector(100, 50), kind);
        EXPECT_TRUE(swipe->m_active);
        EXPECT_FALSE(tap->m_active);
        EXPECT_EQ(swipe->m_directionMask, 1 << (kind - 1));
        EXPECT_EQ(swipe->m_value, 100);
        EXPECT_EQ(swipe->GetAbsolutePosition(), Vector(100, 50));
        const Calls calls = TakeClipCalls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "drag setIcon " + std::to_string(kind - 1)), calls.end());
        hud->CancelQte();
    }
    hud->StartQteAt(Vector(0, 0), 3);
    EXPECT_EQ(swipe->m_directionMask, 4);
}

// The gyroscope watch over scripted readings: a shake succeeds once the
// absolute changes of both readings add up past 30 degrees, each tilt past
// 3.5 degrees in its own sense only; while the movement goes on, a success
// raises the use flag every frame until the event is ended.
TEST_F(HudQteTest, TiltsAndShakesSucceedPastTheirThresholdsAndKeepRaisingTheFlag)
{
    UseGyroscope(true, true);
    // The change of each angle per reading (radians), repeated; a steady
    // 0.1 rad per reading reads as about 5.7 degrees once smoothed, and a
    // shake needs a rhythm the four-reading smoothing does not flatten.
    struct Case
    {
        const char* label;
        std::int32_t kind;
        std::vector<float> first, second;
        bool succeeds;
    };
    const std::vector<float> shake = {0.2f, -0.2f, 0.0f}, still = {0.0f};
    const Case cases[] = {
        {"shake", 9, shake, shake, true},
        {"a gentle shake", 9, {0.02f, -0.02f, 0.0f}, still, false},
        {"tilt 10 with the first angle falling", 10, {-0.1f}, still, true},
        {"tilt 10 the other way", 10, {0.1f}, still, false},
        {"tilt 11 with the first angle rising", 11, {0.1f}, still, true},
        {"tilt 11 too little", 11, {0.05f}, still, false},
        {"tilt 12 with the second angle falling", 12, still, {-0.1f}, true},
        {"tilt 12 on the first axis", 12, {-0.1f}, still, false},
        {"tilt 13 with the second angle rising", 13, still, {0.1f}, true},
        {"tilt 13 the other way", 13, still, {-0.1f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        delete application->m_gyroscope;
        application->m_gyroscope = new GyroscopeAndroid();
        hud->ClearInputFlags();
        hud->StartQte(c.kind);
        ASSERT_EQ(hud->m_qteKind, c.kind);
        float first = 0.0f, second = 0.0f;
        std::int32_t frame = 0;
        const auto read = [&] {
            first += c.first[static_cast<std::size_t>(frame) % c.first.size()];
            second += c.second[static_cast<std::size_t>(frame) % c.second.size()];
            ++frame;
            return Read(first, second);
        };
        bool success = false;
        while (!success && frame < 12)
            success = read();
        EXPECT_EQ(success, c.succeeds);
        if (!success)
            continue;
        for (std::int32_t more = 0; more < 3; ++more)
            EXPECT_TRUE(read()) << "raised again, frame " << frame;
        hud->SucceedQte();
        EXPECT_EQ(hud->m_qteKind, -1);
        EXPECT_EQ(world.m_promptResult, 1);
    }
}

// Finishing: a pending event counts as failed ("Fail", sound 12), a success
// shows "Success" with sound 13; cancelling releases the controls without a
// result animation.
TEST_F(HudQteTest, AnEventEndsWithItsResultOrIsCancelledQuietly)
{
    struct Case
    {
        const char* label;
        bool succeed;
        std::int32_t result, sound;
        Calls results;
    };
    const Case cases[] = {
        {"a pending event runs out", false, 0, 12, {"click setAnim Fail"}},
        {"a success", true, 1, 13, {"click setAnim Success"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        hud->StartQteAt(Vector(10, 10), 0);
        tap->m_clipState = -1;
        TakeClipCalls();
        sounds.Reset();
        c.succeed ? hud->SucceedQte() : hud->FinishQte();
        EXPECT_FALSE(world.m_promptActive);
        EXPECT_EQ(world.m_promptResult, c.result);
        EXPECT_EQ(PlaysOf(c.sound), 1u);
        EXPECT_EQ(Results(), c.results);
        EXPECT_EQ(hud->m_qteKind, -1);
    }

    hud->StartQteAt(Vector(10, 10), 0);
    TakeClipCalls();
    hud->CancelQte();
    EXPECT_FALSE(tap->m_active);
    EXPECT_FALSE(swipe->m_active);
    EXPECT_FALSE(world.m_promptActive);
    EXPECT_EQ(hud->m_qteKind, -1);
    EXPECT_EQ(Results(), Calls{});
}

// Before a checkpoint reload or a restart a running event ends (a pending
// one as a failure, with its sound), both controls are hidden and the
// event's kind and gyroscope sums start again.
TEST_F(HudQteTest, ARestartEndsTheEventAndClearsItsControlsAndSums)
{
    UseGyroscope(true, true);
    hud->StartQteAt(Vector(10, 10), 9);
    Read(0.2f, -0.2f);
    Read(-0.2f, 0.2f);
    ASSERT_NE(hud->m_aimState.gyroSumSecond, 0.0f);
    ASSERT_TRUE(tap->m_visible);
    TakeClipCalls();
    sounds.Reset();
    hud->PrepareRestart();
    EXPECT_FALSE(world.m_promptActive);
    EXPECT_EQ(world.m_promptResult, 0);
    EXPECT_EQ(PlaysOf(12), 1u);
    for (HUDControl* control : {static_cast<HUDControl*>(tap), static_cast<HUDControl*>(swipe)}) {
        EXPECT_FALSE(control->m_active);
        EXPECT_FALSE(control->m_visible);
    }
    EXPECT_EQ(hud->m_qteKind, -1);
    EXPECT_EQ(hud->m_aimState.gyroSumFirst, 0.0f);
    EXPECT_EQ(hud->m_aimState.gyroSumSecond, 0.0f);
    EXPECT_EQ(Results(), Calls{});

    // Without a running event nothing more is played.
    sounds.Reset();
    hud->PrepareRestart();
    EXPECT_EQ(PlaysOf(12), 0u);
}

// The game's prompts run as quick-time events: the prompt at a point puts
// up its kind's control, and its end shows the result there.
TEST_F(HudQteTest, TheGamesPromptsRunAsQuickTimeEvents)
{
    hud->ShowPromptAt(&world, 320, 200, 5);
    EXPECT_EQ(hud->m_qteKind, 5);
    EXPECT_TRUE(swipe->m_active);
    EXPECT_EQ(swipe->m_directionMask, 16);
    EXPECT_TRUE(world.m_promptActive);
    TakeClipCalls();
    world.m_promptResult = 1;
    hud->EndPrompt(&world);
    EXPECT_EQ(Results(), Calls{"drag setAnim Success"});
    EXPECT_EQ(PlaysOf(13), 1u) << "the world's success sound, once";
    EXPECT_EQ(hud->m_qteKind, -1);
}

} // namespace
