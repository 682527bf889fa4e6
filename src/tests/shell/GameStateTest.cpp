/*
 * Checks what a game state answers when nothing overrides it, how the application passes its
 * per-frame questions on to the current state, and how accelerometer samples add up between two
 * updates. The application test swaps in a state that writes each call to a shared log, so the log
 * gives both the calls and their order. The accelerometer test feeds samples by hand, reads the
 * range they span, then runs an update and reads it again.
 */
#include <gtest/gtest.h>

#include "shell/AccelerometerAndroid.h"
#include "shell/AccelerometerIPhone.h"
#include "support/ApplicationFixture.h"
#include "support/RecordingStates.h"
#include "support/CallLog.h"

namespace {

TEST(GameState, APlainStateDoesNothingAsksNoClearAndRendersEveryFrame)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    GameState state(&app, nullptr);
    state.OnEnter();
    state.Update(33);
    state.PrepareRender();
    state.OnExit();
    EXPECT_EQ(nullptr, state.m_record);
    EXPECT_FALSE(state.DrawScene(0));
    EXPECT_FALSE(state.DrawOverlay(0));
    // A pattern rather than zero, so that a write of any ordinary default colour would show.
    std::uint32_t colour = 0x12345678;
    EXPECT_FALSE(state.GetClearColor(colour));
    EXPECT_EQ(0x12345678u, colour) << "the colour is left alone";
    EXPECT_FALSE(state.UsesPostEffects(0));
    EXPECT_TRUE(state.ShouldRender());
    const std::pair<int, bool> screens[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& [screen, drawn] : screens)
        EXPECT_EQ(drawn, state.DrawsSceneOnScreen(screen)) << screen;
}

TEST(GameState, TheGameApplicationAsksItsCurrentState)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    EXPECT_EQ(nullptr, app.GetCurrentState());
    EXPECT_EQ(-1, app.GetCurrentStateType());
    EXPECT_TRUE(app.NeedsRendering());

    auto* state = new gametest::RecordingState(&app);
    app.SetCurrentState(state);
    EXPECT_EQ(state, app.GetCurrentState());
    std::uint32_t colour = 0;
    EXPECT_TRUE(app.GetClearColor(colour));
    EXPECT_EQ(0xFF203040u, colour);
    EXPECT_TRUE(app.HasSceneLayer(0));
    EXPECT_TRUE(app.DrawScene(0));
    EXPECT_TRUE(app.DrawOverlay(0));
    app.UpdateStates(16);
    app.SetCurrentState(nullptr);
    // HasSceneLayer appears here as UsesPostEffects: the application answers it by asking the
    // state. Taking the state away with a null one runs its OnExit, the last entry.
    const std::vector<std::string> expected = {"state OnEnter",       "state GetClearColor", "state UsesPostEffects",
                                               "state DrawScene 0",   "state DrawOverlay 0", "state Update 16",
                                               "state OnExit"};
    EXPECT_EQ(expected, CallLog::Calls());
}

TEST(Accelerometer, KeepsTheLatestSampleThePreviousOneAndTheRangeBetweenUpdates)
{
    AccelerometerAndroid accelerometer;
    EXPECT_EQ(0.0f, accelerometer.GetPrevious().x);
    accelerometer.OnSample(0.5f, -1.0f, 2.0f);
    accelerometer.OnSample(-0.25f, 1.0f, 1.5f);
    EXPECT_EQ(-0.25f, accelerometer.GetCurrent().x);
    EXPECT_EQ(1.0f, accelerometer.GetCurrent().y);
    EXPECT_EQ(1.5f, accelerometer.GetCurrent().z);
    // The samples for x are 0.5 and -0.25 and the start is 0, so x ranges from -0.25 to 0.5.
    EXPECT_EQ(-0.25f, accelerometer.GetMinimum().x);
    EXPECT_EQ(-1.0f, accelerometer.GetMinimum().y);
    EXPECT_EQ(0.0f, accelerometer.GetMinimum().z) << "the range starts at the sample of the last update";
    EXPECT_EQ(0.5f, accelerometer.GetMaximum().x);
    EXPECT_EQ(2.0f, accelerometer.GetMaximum().z);
    EXPECT_EQ(0.0f, accelerometer.GetPrevious().x);

    // Update makes the latest sample the previous one and shrinks the range to it: minimum and
    // maximum of y are both 1.0 afterwards.
    accelerometer.Update();
    EXPECT_EQ(-0.25f, accelerometer.GetPrevious().x);
    EXPECT_EQ(1.0f, accelerometer.GetPrevious().y);
    EXPECT_EQ(1.5f, accelerometer.GetPrevious().z);
    EXPECT_EQ(1.0f, accelerometer.GetMinimum().y);
    EXPECT_EQ(1.0f, accelerometer.GetMaximum().y);
    EXPECT_FALSE(accelerometer.GetMode());

    AccelerometerIPhone phone;
    // This device's axes come out negated: 0.1, -0.2, 0.3 is kept as -0.1, 0.2, -0.3.
    phone.OnSample(0.1f, -0.2f, 0.3f);
    EXPECT_EQ(-0.1f, phone.GetCurrent().x);
    EXPECT_EQ(0.2f, phone.GetCurrent().y);
    EXPECT_EQ(-0.3f, phone.GetCurrent().z);
}

} // namespace
