/*
 * Feeds scripted platform events through the input pump and checks what comes out: events in the
 * app's log, calls to the app, and changed globals. In the fixture's tests, events queue up in a
 * ScriptedEventSource, InputManager::Update drains them, and EventManager::DispatchEvents then
 * delivers whatever was posted. Orientation, gyroscope angles, time stamp and keyboard text live
 * in namespace brum and outlive a test, so the fixture resets them first. The last two tests need
 * no pump and call the library functions directly.
 */
#include "ScriptedEventSource.h"
#include "TestApp.h"

#include "InputManagerImpl.h"

#include "brum/InputManager.h"
#include "brum/PlatformEvent.h"
#include "brum/VirtualKeyboard.h"
#include "brum/input/PlaybookController.h"
#include "brum/input/SimpleButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using brum::PlatformEvent;
using brumtest::ScriptedEventSource;

// The game as the pump sees it: it records pauses and keyboard calls.
class PumpApp : public brumtest::TestApp
{
public:
    using TestApp::TestApp;

    void OnPlatformPause(int state) override { pauses.push_back(state); }
    void OnKeyboardText(const char* text) override { texts.push_back(text); }
    void OnKeyboardClosed() override { ++closed; }

    // Keeps repeats and order, so a state reported twice shows up as two entries.
    std::vector<int> pauses;
    // Each entry is a copy of the characters, so later edits of the keyboard buffer do not change
    // what was recorded.
    std::vector<std::string> texts;
    int closed = 0;
};

class InputPump : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These globals survive from one test to the next in the same process. An angle left by an
        // earlier test would change the accelerometer results, and a leftover time stamp would
        // give the first gyroscope reading an elapsed time.
        brum::current_angle = 90;
        brum::angle[0] = brum::angle[1] = brum::angle[2] = 0.0f;
        brum::timestamp = 0;
        brum::gyroscopeReading = false;
        brum::ClearKeyboardText();
        app.SetRunning(true);
        events.AddEventReceiver(&app, 200);
        events.AddEventReceiver(&input, 200);
        input.SetPlatformEventSource(&source);
    }

    // Members are destroyed in reverse order, so the source goes before the manager. Detaching it
    // here keeps the manager from holding a pointer to a destroyed object.
    void TearDown() override { input.SetPlatformEventSource(nullptr); }

    // One frame of the framework: the pump, then the queue.
    void Frame()
    {
        // The pump must come first: events it posts are then delivered by the dispatch of the same
        // frame.
        input.Update();
        events.DispatchEvents();
    }

    // Picks the logged events of one type, in delivery order. The caller must pass an Event class
    // that matches the type. The pointers lead into the log, so use them before it is cleared.
    template <class Event>
    std::vector<const Event*> Delivered(int type) const
    {
        std::vector<const Event*> found;
        for (std::size_t i = 0; i < app.log.records.size(); ++i)
        {
            if (app.log.records[i].Get().type == type)
                found.push_back(&app.log.At<Event>(i));
        }
        return found;
    }

    // The manager objects must be declared before the app, which is built from their addresses.
    brum::EventManager events;
    brum::InputManager input;
    PumpApp app{&events, &input};
    ScriptedEventSource source;
};

TEST_F(InputPump, TouchesBecomeTouchPadEventsWithIdAndPosition)
{
    source.Touch(PlatformEvent::SCREEN_TOUCH, 7, 100, 50)
        .Touch(PlatformEvent::SCREEN_MOVE, 7, 120, 60)
        .Touch(PlatformEvent::SCREEN_RELEASE, 7, 130, 70)
        .Touch(55, 7, 1, 1); // not a touch: ignored
    Frame();

    // The unknown type is still taken from the source; it just produces no event.
    EXPECT_EQ(4, source.taken);
    ASSERT_EQ((std::vector<int>{brum::IET_TOUCHPAD_BEGAN, brum::IET_TOUCHPAD_MOVED, brum::IET_TOUCHPAD_ENDED}),
              app.log.Types());
    const auto& began = app.log.At<brum::TouchEvent>(0);
    EXPECT_EQ(0, began.touchPad);
    EXPECT_EQ(7, began.touchId);
    EXPECT_EQ(100, began.position.x);
    EXPECT_EQ(50, began.position.y);
    EXPECT_EQ(input.GetGamepad(0), began.GetDevice());
    EXPECT_EQ(130, app.log.At<brum::TouchEvent>(2).position.x);
}

TEST_F(InputPump, KeyDownEditsTheVirtualKeyboardTextAndTellsTheGame)
{
    // Traced key by key, the text goes "a", "aB", unchanged for the key going up, "aB" again for
    // '#', "a" after the backspace, then "aB". Five of the six keys reach the game, because '#'
    // reports the text although it adds nothing.
    source.Key('a').Key('B').Key('3', 0).Key('#').Key(PlatformEvent::KEY_BACKSPACE).Key('B');
    Frame();
    // '3' went up without going down: nothing; '#' is not a text key.
    EXPECT_STREQ("aB", brum::m_keyboardText);
    EXPECT_EQ(2, brum::m_textLength);
    EXPECT_EQ((std::vector<std::string>{"a", "aB", "aB", "a", "aB"}), app.texts);
    EXPECT_TRUE(app.log.records.empty()) << "platform keys post no key events";

    source.Key(PlatformEvent::KEY_RETURN);
    Frame();
    EXPECT_EQ(1, app.closed);
    EXPECT_FALSE(brum::kb_visible);
}

TEST_F(InputPump, WindowStatesPauseAndResumeTheGameEveryTime)
{
    source.Navigator(PlatformEvent::NAVIGATOR_WINDOW_STATE, PlatformEvent::WINDOW_THUMBNAIL)
        .Navigator(PlatformEvent::NAVIGATOR_WINDOW_STATE, PlatformEvent::WINDOW_THUMBNAIL)
        .Navigator(PlatformEvent::NAVIGATOR_WINDOW_STATE, PlatformEvent::WINDOW_FULLSCREEN)
        .Navigator(PlatformEvent::NAVIGATOR_WINDOW_STATE, PlatformEvent::WINDOW_INVISIBLE)
        .Navigator(PlatformEvent::NAVIGATOR_WINDOW_STATE, 9)
        .Navigator(17);
    Frame();
    // The repeated thumbnail state is reported again, not filtered out. State 9 and navigator code
    // 17 cause no call, which leaves four entries for six events.
    EXPECT_EQ((std::vector<int>{1, 1, 0, 1}), app.pauses);
}

TEST_F(InputPump, UprightOrientationsAreSentAtOnceSidewaysOnlyStored)
{
    source.Orientation(270);
    input.Update();
    EXPECT_EQ(270, brum::current_angle);
    EXPECT_TRUE(app.log.records.empty());

    source.Orientation(180);
    input.Update(); // no dispatch: the event is delivered inside the pump
    EXPECT_EQ(180, brum::current_angle);
    ASSERT_EQ(std::vector<int>{brum::AET_ORIENTATION}, app.log.Types());
    EXPECT_EQ(3, app.log.At<brum::AppEvent>(0).value);
    EXPECT_EQ(0, app.log.At<brum::AppEvent>(0).flags);
}

TEST_F(InputPump, AccelerometerReadingsInGByOrientation)
{
    // This is 1 / 9.81, so a reading of 9.81 along z comes out as 1. The sign of y follows the
    // orientation: 2.0 gives about -0.204 at 90 and +0.204 at 270, while 0 and 180 post nothing.
    const float k = 0.10193679f;
    struct Case
    {
        int angle;
        bool posts;
        float y;
    } cases[] = {{90, true, -2.0f * k}, {270, true, 2.0f * k}, {0, false, 0.0f}, {180, false, 0.0f}};
    for (const Case& c : cases)
    {
        // The log grows across frames, so each case starts from an empty one to count only its own
        // event.
        app.log.records.clear();
        brum::current_angle = c.angle;
        source.Sensor(PlatformEvent::SENSOR_ACCELEROMETER, 1.0f, 2.0f, 9.81f);
        Frame();
        const auto readings = Delivered<brum::GamepadSensorEvent>(brum::IET_GAMEPAD_SENSOR_ACCELEROMETER_CHANGED);
        ASSERT_EQ(c.posts ? 1u : 0u, readings.size()) << "angle " << c.angle;
        if (c.posts)
        {
            EXPECT_FLOAT_EQ(k, readings[0]->x);
            EXPECT_FLOAT_EQ(c.y, readings[0]->y);
            EXPECT_FLOAT_EQ(9.81f * k, readings[0]->z);
        }
    }
}

TEST_F(InputPump, GyroscopeIntegratesOverTimeWithDeadZones)
{
    const std::uint64_t second = 1000000000ull;
    // Ignored entirely while readings are off, time stamp included.
    source.Sensor(PlatformEvent::SENSOR_GYROSCOPE, 5.0f, 5.0f, 5.0f, 3 * second);
    Frame();
    EXPECT_EQ(0u, brum::timestamp);

    brum::SetGyroscopeReading(true);
    source.Sensor(PlatformEvent::SENSOR_GYROSCOPE, 5.0f, 5.0f, 5.0f, 10 * second);
    Frame();
    // With no earlier time stamp there is no elapsed time to integrate over, so the first accepted
    // reading only sets the stamp and posts nothing.
    EXPECT_EQ(10 * second, brum::timestamp);
    EXPECT_TRUE(Delivered<brum::GamepadSensorEvent>(brum::IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED).empty());

    // x and z turn; y lies inside its dead zone.
    source.Sensor(PlatformEvent::SENSOR_GYROSCOPE, 1.0f, 0.029f, 2.0f, 12 * second);
    // Every rate inside its dead zone: the same angles are posted again.
    source.Sensor(PlatformEvent::SENSOR_GYROSCOPE, 0.017f, -0.029f, 0.029f, 13 * second);
    Frame();
    // The angles are rate times elapsed seconds: 12 - 10 = 2 s, so x gives 1 * 2 = 2 and z gives 2
    // * 2 = 4. The reading one second later adds nothing, as 0.017 on x and 0.029 on y and z still
    // count as standing still.
    EXPECT_FLOAT_EQ(2.0f, brum::angle[0]);
    EXPECT_FLOAT_EQ(0.0f, brum::angle[1]);
    EXPECT_FLOAT_EQ(4.0f, brum::angle[2]);
    const auto readings = Delivered<brum::GamepadSensorEvent>(brum::IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED);
    ASSERT_EQ(2u, readings.size());
    // Degrees to radians. The event swaps axes: its x is the negated first angle and its y is the
    // third angle.
    const float d = 0.017453292f;
    for (const auto* reading : readings)
    {
        EXPECT_FLOAT_EQ(-2.0f * d, reading->x);
        EXPECT_FLOAT_EQ(4.0f * d, reading->y);
        EXPECT_FLOAT_EQ(0.0f, reading->z);
    }
}

TEST_F(InputPump, GyroscopeAnglesWrapWithTheSignOfTheSum)
{
    const std::uint64_t second = 1000000000ull;
    brum::SetGyroscopeReading(true);
    // Presetting the stamp makes the next reading a full second long instead of a first one that
    // is only stored.
    brum::timestamp = second;
    brum::angle[0] = 350.0f;
    brum::angle[1] = -350.0f;
    source.Sensor(PlatformEvent::SENSOR_GYROSCOPE, 20.0f, -20.0f, 0.0f, 2 * second);
    Frame();
    // 350 + 20 = 370 wraps to 10, and -350 - 20 = -370 wraps to -10: the remainder keeps its sign
    // and is not shifted into 0 to 360.
    EXPECT_FLOAT_EQ(10.0f, brum::angle[0]);
    EXPECT_FLOAT_EQ(-10.0f, brum::angle[1]);
}

TEST_F(InputPump, PendingButtonPressLastsOneFrame)
{
    auto* controller = static_cast<brum::PlaybookController*>(input.GetGamepad(0));
    controller->SetButton(0, true);
    ASSERT_TRUE(controller->GetButton(0)->IsPressed());
    // Only the pump runs here, not the whole Update, so the release checked next is the pump's
    // doing.
    input.GetImpl()->PumpEvents(); // nothing pending on the platform
    EXPECT_FALSE(controller->GetButton(0)->IsDown());

    // A button held since an earlier frame is left down.
    controller->SetButton(0, true);
    // The button's own update turns the fresh press into a held one, which the pump then leaves
    // alone.
    controller->GetButton(0)->Update();
    input.GetImpl()->PumpEvents();
    EXPECT_TRUE(controller->GetButton(0)->IsDown());
}

TEST_F(InputPump, ExitRequestEndsTheProcessWithStatusZeroInsideThePump)
{
    source.Navigator(PlatformEvent::NAVIGATOR_EXIT).Navigator(PlatformEvent::NAVIGATOR_WINDOW_STATE, 1);
    // The statement runs in a child process, so the exit does not end the test run. If the pump
    // returned, the abort would end the child by a signal and the status check would fail.
    EXPECT_EXIT(
        {
            input.Update();
            std::abort(); // the pump must not return
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(InputManagerGlobals, AccelerometerIntervalQuantisation)
{
    // Intervals up to 0.025 s give 25 ms and those above 1 s give 1000 ms. Between them the result
    // is in whole hundreds, so 0.35 s becomes 400 ms.
    const struct
    {
        float seconds;
        std::uint32_t milliseconds;
    } cases[] = {{0.0f, 25}, {0.02f, 25}, {0.025f, 25}, {0.3f, 300}, {0.35f, 400}, {0.9f, 900}, {1.0f, 1000}, {5.0f, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(c.milliseconds, brum::QuantizeAccelerometerInterval(c.seconds)) << c.seconds;
}

TEST(VirtualKeyboard, TextStaysWithin255Characters)
{
    brum::ClearKeyboardText();
    for (int i = 0; i < 300; ++i)
        brum::OnVirtualKeyboardKey('x');
    EXPECT_EQ(255, brum::m_textLength);
    // The last place in the buffer is kept for the terminating zero, so 45 of the 300 keys are
    // dropped.
    EXPECT_EQ(0, brum::m_keyboardText[255]);

    brum::SetKeyboardText(std::string(400, 'y').c_str());
    EXPECT_EQ(255, brum::m_textLength);
    EXPECT_EQ(std::string(255, 'y'), brum::m_keyboardText);

    brum::m_maxTextLength = 3;
    brum::ClearKeyboardText();
    for (int i = 0; i < 5; ++i)
        brum::OnVirtualKeyboardKey('z');
    EXPECT_STREQ("zzz", brum::m_keyboardText);
    // The limit is a global that the fixture above does not reset, so it has to be put back here.
    brum::m_maxTextLength = brum::kKeyboardTextSize;
    brum::ClearKeyboardText();
}

} // namespace
