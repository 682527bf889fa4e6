/*
 * Checks what the HUD's frame update does with the state it is given, from notification time and
 * health display to pause requests, sway and hints. A test writes fields of the HUD, the player or
 * the world directly, runs Update or the fixture's Frame, then reads back fields, logs or recorded
 * clip calls. Time enters as milliseconds, usually 16, so expected numbers follow from that step.
 * Several tests lend the HUD, player or gameplay a pointer to an object that lives in the test
 * body, and clear it at the end because the fixture outlives that object.
 */
#include "menus/MenuMultiMessage.h"
#include "support/MenuTestMovie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "characters/FPArms.h"
#include "support/LevelKitAwareness.h"
#include "ai/AIAwareness.h"
#include "hud/HudFrameFixture.h"
#include "hud/TargetDouble.h"
#include "multiplayer/WorldSynchronizer.h"
#include "menus/MenuHUD.h"
#include "menus/MenuBase.h"
#include "support/HudStatesMovie.h"
#include "support/ConsoleCapture.h"
#include "support/CallLog.h"

namespace {

using namespace gametest;

class HudUpdateTest : public HudFrameFixture
{
protected:
    // The host's movie also holds the message state's clip.
    MenuTestMovieSpec HostedMovie() const override
    {
        // Extends the base list instead of replacing it, so the fixture's own clips stay loaded.
        // The score widget test looks this clip up by the same state name.
        MenuTestMovieSpec spec = HudFrameFixture::HostedMovie();
        spec.clips.push_back(MenuMultiMessage::kStateName);
        return spec;
    }
};

TEST_F(HudUpdateTest, TheNotificationHidesInTheFrameItsTimeRunsOut)
{
    struct Case
    {
        std::int32_t timeLeft;
        std::int32_t after;
        bool hidden;
    };
    // With 16 ms per update, 40 leaves 24 and the alert stays. Both 16 and 10 run out and end at
    // -1, not at 0 or -6, so -1 marks a time that has been used up. Starting at 0 or -1 nothing is
    // counted down and the alert is left alone, which keeps an idle timer from hiding it again.
    for (const Case& c : {Case{16, -1, true}, Case{10, -1, true}, Case{40, 24, false}, Case{0, 0, false},
                          Case{-1, -1, false}}) {
        hud->m_notificationTimeLeft = c.timeLeft;
        // The alert shows the notification until its time is up.
        hud->m_alertState = 3;
        CallLog::Clear();
        hud->Update(16);
        EXPECT_EQ(hud->m_notificationTimeLeft, c.after) << c.timeLeft;
        EXPECT_EQ(hud->m_alertState, c.hidden ? 0 : 3) << c.timeLeft;
    }
}

TEST_F(HudUpdateTest, TheTargetHealthIndicatorShowsAPercentWithinZeroToHundred)
{
    std::unique_ptr<Character> target = MakeCharacter("target", 2);
    ASSERT_NE(target, nullptr);
    HUDControl* indicator = Control("health_bar_indicator");
    ASSERT_NE(indicator, nullptr);
    StartPlay();
    indicator->Release();
    hud->m_targetNameShown = true;
    hud->m_targetNameObject = target.get();
    struct Case
    {
        float health;
        std::int32_t maximum;
        // The clip frame equals the percent: 60 of 200 gives frame 30. Fractions are cut, not
        // rounded, so 37.9 of 100 gives 37. Health above the maximum stops at 100 and negative
        // health at 0.
        std::int32_t frame;
    };
    // A target without a maximum shows empty rather than dividing by zero.
    for (const Case& c : {Case{150, 100, 100}, Case{100, 100, 100}, Case{37.9f, 100, 37}, Case{60, 200, 30},
                          Case{-5, 100, 0}, Case{50, 0, 0}}) {
        target->health = c.health;
        target->maxHealthBase = c.maximum;
        hud->Update(16);
        EXPECT_TRUE(indicator->m_active);
        EXPECT_EQ(indicator->GetClipState(), 4);
        EXPECT_EQ(indicator->GetFrame(), c.frame) << c.health << " of " << c.maximum;
    }
    // Dropping the flag does not need the target to go away; the next update asks the indicator to
    // disappear by itself.
    hud->m_targetNameShown = false;
    hud->Update(16);
    EXPECT_TRUE(indicator->m_disappearRequested);
}

TEST_F(HudUpdateTest, TheControlsStepWaitsForALivingPlayerInARunningWorld)
{
    weapon->SetClipAmmo(10);
    // The finger goes down before the first frame and is not lifted in this test, so a trigger
    // that stays up is explained by the gate and not by missing input.
    fingers->PressControl("Fire");
    for (std::int32_t frame = 1; frame <= 5; ++frame) {
        Frame();
        EXPECT_FALSE(player->IsTriggerHeld()) << "frame " << frame << " of the running world";
    }
    // Frames six and seven both run before the check.
    Frame();
    Frame();
    EXPECT_TRUE(player->IsTriggerHeld()) << "from the sixth frame on";

    struct Gate
    {
        const char* what;
        float health;
        std::int32_t ticks;
    };
    // Each row breaks one condition and keeps the other good: zero health with 3 ticks, then full
    // health with 2 ticks. The second row also restores the health the first one took away.
    for (const Gate& gate : {Gate{"a dead player", 0.0f, 3}, Gate{"a world not running", 100.0f, 2}}) {
        // The finger still holds the fire control, so the trigger would go down again if the
        // controls step ran.
        player->ReleaseTrigger();
        player->health = gate.health;
        world.m_tickCount = gate.ticks;
        // A marker value: it survives the two frames only if the step that writes the aim state's
        // frame time is skipped.
        hud->m_aimState.frameTime = -1;
        Frame();
        Frame();
        EXPECT_FALSE(player->IsTriggerHeld()) << gate.what;
        EXPECT_EQ(hud->m_aimState.frameTime, -1) << gate.what;
    }
}

TEST_F(HudUpdateTest, TheFrameCountStartsOnTheFirstRunningFrameAndAResetClearsIt)
{
    // The count stands at 6 after this, which shows that starting play has already run counted
    // frames.
    StartPlay();
    EXPECT_EQ(hud->m_frameCounter, 6);
    hud->Reset();
    EXPECT_EQ(hud->m_frameCounter, 0) << "a reset starts the count again";
    // The first running frame drops what was pressed before play.
    hud->SetInputFlag(5);
    hud->Update(16);
    EXPECT_FALSE(hud->TestInputFlag(5, false));
    EXPECT_EQ(hud->m_frameCounter, 1);
}

TEST_F(HudUpdateTest, TheUpdateFindsTheScreenTargetsOnlyWhenTheDrawDoesNot)
{
    // A living target on screen, in the player's awareness table.
    std::unique_ptr<TargetDouble> target = MakeTargetDouble("target");
    ASSERT_NE(target, nullptr);
    target->screenRect = zanith::core::rect<std::int32_t>(400, 250, 560, 390);
    // Declared before the guard below and therefore destroyed after it, so the player's pointer is
    // cleared while the table still exists.
    AIAwareness awareness;
    player->awarenessManager = &awareness;
    // The table is the test's: the player lets go of it however the test ends.
    const std::unique_ptr<Character, void (*)(Character*)> release(
        player.get(), [](Character* c) { c->awarenessManager = nullptr; });
    gametest::Know(awareness, target.get(), 2);
    // The mask is static and shared with other tests, so its value is kept here and put back after
    // the loop.
    const std::int32_t mask = Application::s_drawMask;
    for (const bool inDraw : {true, false}) {
        Application::s_drawMask = inDraw ? (mask | Hud::kDrawMaskReticleInDraw) : (mask & ~Hud::kDrawMaskReticleInDraw);
        // Cleared for each round, so a count of 1 must come from the update that follows and not
        // from an earlier one.
        hud->m_screenTargetCount = 0;
        hud->Update(16);
        EXPECT_EQ(hud->m_screenTargetCount, inDraw ? 0 : 1) << (inDraw ? "targeting in the draw" : "in the update");
    }
    Application::s_drawMask = mask;
}

TEST_F(HudUpdateTest, OnlyTheSabotageAndBombModesRefreshTheirScoreWidgetsHere)
{
    // The synchronizer and the messages live in this test body, while the gameplay and the HUD
    // hold plain pointers to them. Those pointers are set to null at the end.
    WorldSynchronizer sync;
    sync.m_world = &world;
    gameplay.m_synchronizer = &sync;
    MenuMultiMessage messages;
    hud->m_menuMultiMessage = &messages;
    hud->m_progressBar2 = std::make_unique<ProgressBar>();
    hud->m_progressBar3 = std::make_unique<ProgressBar>();
    struct Case
    {
        std::int32_t mode;
        const char* widget;
        bool refreshed;
    };
    for (const Case& c : {Case{0, "deathMatchScores", false}, Case{1, "teamDeathMatchScores", false},
                          Case{2, "ctfScores", false}, Case{4, "conquestScores", false},
                          Case{5, "sabotageSetDevicePercent", true}, Case{6, "bombDefuseTimerHud", true}}) {
        settings.matchSettings.gameMode = c.mode;
        // A new recorder for each mode, so calls made under the previous mode cannot count for
        // this one.
        gametest::ClipCallRecorder widgets;
        ASSERT_TRUE(widgets.Install(texts.find(MenuMultiMessage::kStateName), {c.widget}));
        hud->Update(16);
        // The bracket ends the name, so a longer widget name that merely begins the same way does
        // not match. Searching backwards from position 0 tests whether the call starts with the
        // prefix.
        const std::string prefix = std::string(c.widget) + "(";
        bool called = false;
        for (const std::string& call : widgets.Calls())
            called = called || call.rfind(prefix, 0) == 0;
        EXPECT_EQ(called, c.refreshed) << "mode " << c.mode;
    }
    settings.matchSettings.gameMode = 0;
    hud->m_menuMultiMessage = nullptr;
    gameplay.m_synchronizer = nullptr;
}

TEST_F(HudUpdateTest, ThePauseSoundPlaysOnceOnTheThirdUpdateOfAPause)
{
    gameplay.m_paused = true;
    // Zero starts the wait for the sound; -1, checked at the end, means none is pending.
    hud->m_pauseSoundCountdown = 0;
    for (std::int32_t update = 1; update <= 6; ++update) {
        hud->Update(16);
        // The number of plays is a running total: 0 after updates one and two, then 1 from the
        // third to the sixth. A second play would raise it to 2.
        EXPECT_EQ(PlaysOf(1), update >= 3 ? 1u : 0u) << "update " << update;
    }
    EXPECT_EQ(hud->m_pauseSoundCountdown, -1);
}

TEST_F(HudUpdateTest, APauseThePlatformAsksForPausesFully)
{
    ConsoleCapture console;
    app().RequestPause();
    CallLog::Clear();
    hud->Update(16);
    const std::string printed = console.Take();
    EXPECT_FALSE(app().IsPauseRequested());
    // Zero or more means the countdown is under way, as in the pause sound test, where it goes to
    // -1 once the sound has played.
    EXPECT_GE(hud->m_pauseSoundCountdown, 0) << "a full pause of the campaign waits to play its sound";
    EXPECT_TRUE(gameplay.m_paused);
    EXPECT_NE(printed.find("pausing game as requested"), std::string::npos);
    // Emptied between the updates, so the log holds just what the second one calls. The first
    // update has already taken the request.
    CallLog::Clear();
    hud->Update(16);
    EXPECT_EQ(Logged("Hud::Pause true true true"), 0) << "the request is taken once";
}

TEST_F(HudUpdateTest, TheSwayOffsetFollowsLookMovementAndTheArmsRotation)
{
    std::unique_ptr<FPArms> arms = MakeArms(player.get());
    ASSERT_NE(arms, nullptr);
    player->fpArms = arms.get();
    struct Case
    {
        const char* what;
        float lookX, lookY;
        Hud::Vector3 move;
        zanith::core::quaternion rotation;
        std::int32_t scopeState;
        float drop;
        float x, y;
    };
    // A quaternion holds the sine and cosine of half the angle, so 0.05 here makes the turn of 0.1
    // radian.
    const float half = 0.05f;
    // The rows fix sign and scale. Look gives -15 pixels per unit on both axes, so (2, -1) becomes
    // (-30, 15). A turn gives 150 pixels per radian, so 0.1 becomes 15, negative across for yaw
    // and positive down the other axis for pitch. A drop of 0.1 gives -20.
    const Case cases[] = {
        {"at rest", 0, 0, {}, {0, 0, 0, 1}, 0, 0, 0, 0},
        {"look", 2, -1, {}, {0, 0, 0, 1}, 0, 0, -30, 15},
        {"movement over 16 ms", 0, 0, {1.6f, 0.8f, 2.4f}, {0, 0, 0, 1}, 0, 0, -2, 2},
        // A turn of 0.1 radian about the vertical axis, then about the side axis.
        {"yaw", 0, 0, {}, {0, std::sin(half), 0, std::cos(half)}, 0, 0, -15, 0},
        {"pitch", 0, 0, {}, {std::sin(half), 0, 0, std::cos(half)}, 0, 0, 0, 15},
        {"scoped arms do not turn the HUD", 0, 0, {}, {0, std::sin(half), 0, std::cos(half)}, 1, 0, 0, 0},
        {"the arms' drop", 0, 0, {}, {0, 0, 0, 1}, 0, 0.1f, 0, -20},
    };
    // Every input is written in each round, so no row inherits a value from the one before.
    for (const Case& c : cases) {
        hud->m_aimState.previousLookDeltaX = c.lookX;
        hud->m_aimState.previousLookDeltaY = c.lookY;
        player->moveVelocity = c.move;
        arms->shakeRotation = c.rotation;
        arms->scopeState = c.scopeState;
        arms->hudVerticalOffset = c.drop;
        const Hud::Vector2 offset = hud->ComputeSwayOffset(16);
        EXPECT_NEAR(offset.X, c.x, 0.01f) << c.what;
        EXPECT_NEAR(offset.Y, c.y, 0.01f) << c.what;
    }
    player->fpArms = nullptr;
}

TEST_F(HudUpdateTest, TheRootSwaysTowardTheOffsetAndAFrameWithoutTimeLeavesItStill)
{
    std::unique_ptr<FPArms> arms = MakeArms(player.get());
    ASSERT_NE(arms, nullptr);
    player->fpArms = arms.get();
    StartPlay();
    HUDControl* top = hud->GetEngine()->GetTop();
    ASSERT_NE(top, nullptr);
    const HUDControl::Vector before = top->m_swayOffset;
    // A quarter turn of the arms asks for about -118 pixels across.
    arms->shakeRotation = zanith::core::quaternion(0.0f, std::sin(0.3927f), 0.0f, std::cos(0.3927f));
    hud->Update(16);
    const Hud::Vector2 target = hud->ComputeSwayOffset(16);
    // The half angle 0.3927 makes a turn of about 0.785 radian, and at 150 pixels per radian that
    // is about 118. The target must lie far beyond one frame's step, or the speed limit would not
    // decide the next result.
    ASSERT_LT(target.X, -100.0f);
    // At most 0.1 pixel per millisecond toward it.
    EXPECT_NEAR(top->m_swayOffset.X, before.X - 1.6f, 0.001f);
    const HUDControl::Vector moved = top->m_swayOffset;
    hud->Update(0);
    // Comparing with a finite value catches a division by the frame's time, which is zero here.
    EXPECT_TRUE(std::isfinite(top->m_swayOffset.X) && std::isfinite(top->m_swayOffset.Y));
    EXPECT_EQ(top->m_swayOffset, moved) << "no time, no sway";
    player->fpArms = nullptr;
}

TEST_F(HudUpdateTest, TheDebugOverlayFramesTheHeadsOfHumanoidsUnderTheReticle)
{
    std::unique_ptr<Character> soldier = MakeCharacter("soldier", 2);
    std::unique_ptr<Character> drone = MakeMachine("drone", 0);
    ASSERT_TRUE(soldier && drone);
    // Eyes at the characters' places: no head bones.
    soldier->headBone = nullptr;
    player->headBone = nullptr;
    soldier->characterFlags |= Character::kCharacterPlayer;
    ASSERT_TRUE(soldier->IsHumanoid());
    ASSERT_FALSE(drone->IsHumanoid());
    // Both stand on the same spot and would get identical squares, so a count of one instead of
    // two proves the drone was passed over.
    for (Character* c : {soldier.get(), drone.get()})
        c->m_position = Hud::Vector3(300.0f, 0.0f, 500.0f);
    hud->m_screenTargets[0].object = soldier.get();
    hud->m_screenTargets[1].object = drone.get();
    // The hits point into the HUD's own target array, filled by hand here instead of by a search.
    // They are cleared at the end together with their count.
    hud->m_reticleHits[0] = &hud->m_screenTargets[0];
    hud->m_reticleHits[1] = &hud->m_screenTargets[1];
    hud->m_reticleHitCount = 2;
    // Seen from above: x across, z up the screen.
    scene->m_projection = [](const Hud::Vector3& point, std::int32_t& x, std::int32_t& y) {
        x = static_cast<std::int32_t>(point.X);
        y = static_cast<std::int32_t>(point.Z);
        return true;
    };
    // The head's square: the screen length of 15 units away from the player
    // (from (300, 500) to (307, 512) after the projection's rounding) as its
    // half size.
    const auto blueSquares = [this] {
        // The offset (7, 12) has a length of about 13.9, cut to 13. Around (300, 500) that gives
        // the corners (287, 487) and (313, 513).
        std::int32_t n = 0;
        for (const CustomSceneManager::DebugShape& shape : scene->m_debugShapes2D)
            n += shape.kind == 1 && shape.colour == 0xFF0000FFu && shape.values[0] == 287.0f &&
                         shape.values[1] == 487.0f && shape.values[3] == 313.0f && shape.values[4] == 513.0f
                     ? 1
                     : 0;
        return n;
    };
    hud->Update(16);
    EXPECT_EQ(blueSquares(), 0) << "the overlay is off";
    // On for a single update, and off again before the result is checked.
    app().m_debugOverlay = true;
    hud->Update(16);
    app().m_debugOverlay = false;
    EXPECT_EQ(blueSquares(), 1) << "one square, for the humanoid only";
    for (std::int32_t i = 0; i < 2; ++i)
        hud->m_reticleHits[i] = nullptr;
    hud->m_reticleHitCount = 0;
}

// The HUD's frame runs the hint's time: a shown hint closes after ten
// seconds of play.
TEST_F(HudUpdateTest, TheFrameRunsTheHintsTime)
{
    settings.hints = true;
    gametest::HudStatesMovie states(*MenuManager::GetInstance(), 5, false);
    hud->m_menuHud = states.hud;
    states.hud->ShowHintText("Take cover");
    ASSERT_EQ(states.hud->GetHintPhase(), MenuHUD::HINT_SHOWN);
    // The two updates add up to exactly the hint's duration. The hint must still be open 16 ms
    // before the end and start closing when the full time is reached, not one frame later.
    hud->Update(MenuHUD::kHintDuration - 16);
    EXPECT_EQ(states.hud->GetHintPhase(), MenuHUD::HINT_SHOWN);
    hud->Update(16);
    EXPECT_EQ(states.hud->GetHintPhase(), MenuHUD::HINT_CLOSING);
    hud->m_menuHud = nullptr;
}

} // namespace
