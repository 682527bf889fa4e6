/*
 * Checks the input devices, from single buttons, sticks and touch pads up to whole keyboards, mice
 * and controllers. The Post calls only queue a record; DispatchEvents then applies it to the
 * device and hands it to the receivers, so tests look at device state after dispatching. Update
 * closes a frame, clearing the counts and remembering the current state as the previous one. Bad
 * indexes and touches are dropped on this path, some when raised and some when applied. The
 * Framework object provides the running app, the event queue and the devices, and each receiver is
 * removed before it goes away.
 */
#include "FileTestSupport.h"
#include "TestApp.h"

#include "brum/Console.h"

#include "brum/input/AnalogicStick.h"
#include "brum/input/Keyboard.h"
#include "brum/input/Mouse.h"
#include "brum/input/PlaybookController.h"
#include "brum/input/Rtti.h"
#include "brum/input/SimpleButton.h"
#include "brum/input/TouchPad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using brumtest::Framework;
using brumtest::RecordingReceiver;

TEST(SimpleButton, PressAndReleaseWithinOneFrame)
{
    brum::SimpleButton button;
    button.SetDown(true);
    button.SetDown(false);
    EXPECT_FALSE(button.IsDown());
    EXPECT_EQ(1u, button.GetPressCount());
    EXPECT_EQ(1u, button.GetReleaseCount());
    // The button is already up again, yet it counts as pressed because a press came within the
    // frame; a tap shorter than a frame is not lost. It does not count as released, since it was
    // up when the frame began.
    EXPECT_TRUE(button.IsPressed());
    EXPECT_FALSE(button.IsReleased());

    button.Update();
    EXPECT_EQ(0u, button.GetPressCount());
    EXPECT_EQ(0u, button.GetReleaseCount());
    // Update takes over the state at the end of the frame, which was up, so the tap leaves no
    // trace.
    EXPECT_FALSE(button.WasDown());
    EXPECT_FALSE(button.IsPressed());
}

TEST(SimpleButton, HeldAcrossFrames)
{
    brum::SimpleButton button;
    // SetDown answers the state before the call, here up.
    EXPECT_FALSE(button.SetDown(true));
    EXPECT_TRUE(button.IsPressed());
    button.Update();
    EXPECT_TRUE(button.IsDown());
    EXPECT_TRUE(button.WasDown());
    EXPECT_FALSE(button.IsPressed());
    // The two top bits hold the current and the previous state, both down here. The 14 bits below
    // them hold the counts, which Update has just cleared.
    EXPECT_EQ(0xC000, button.GetState());

    // Setting the state it has counts nothing.
    EXPECT_TRUE(button.SetDown(true));
    EXPECT_EQ(0u, button.GetPressCount());

    // Released after being held: released, not pressed.
    button.SetDown(false);
    EXPECT_TRUE(button.IsReleased());
    EXPECT_EQ(1u, button.GetReleaseCount());
    EXPECT_FALSE(button.IsPressed());
    // The button was up already, so the answer is false and the release is not counted a second
    // time.
    EXPECT_TRUE(button.SetDown(false) == false);
    EXPECT_EQ(1u, button.GetReleaseCount());
}

TEST(SimpleButton, ManyPressesStayInTheCount)
{
    brum::SimpleButton button;
    // 0x3FFF + 1 is 16384, or 2 to the power of 14, which brings a 14-bit count back to exactly 0.
    for (int i = 0; i < 0x3FFF + 1; ++i)
    {
        button.SetDown(true);
        button.SetDown(false);
    }
    // The count wraps inside its 14 bits and never reaches the state bits.
    EXPECT_EQ(0u, button.GetPressCount());
    EXPECT_FALSE(button.WasDown());
    EXPECT_FALSE(button.IsDown());
}

TEST(AnalogicStick, Directions)
{
    // Directions count clockwise in steps of 45 degrees, starting with 0 for a positive y, so
    // (0.5, 0) gives 2. Small deflections around the centre give -1, which callers must not use as
    // an index.
    const struct
    {
        float x;
        float y;
        int direction;
    } cases[] = {
        {0.0f, 0.0f, -1}, {0.1f, 0.1f, -1}, {-0.1f, -0.1f, -1},
        {0.0f, 0.5f, 0},  {0.5f, 0.5f, 1},  {0.5f, 0.0f, 2},  {0.5f, -0.5f, 3},
        {0.0f, -0.5f, 4}, {-0.5f, -0.5f, 5}, {-0.5f, 0.0f, 6}, {-0.5f, 0.5f, 7},
    };
    for (const auto& c : cases)
    {
        brum::AnalogicStick stick;
        stick.Set(c.x, c.y);
        EXPECT_EQ(c.direction, stick.GetDirection()) << c.x << ", " << c.y;
    }
}

TEST(TouchPad, EleventhTouchIsRefused)
{
    brum::TouchPad pad;
    // The pad has room for ten touches. An eleventh is refused at its start, and its later move
    // and end must fail too, because nothing was recorded for it.
    for (int id = 0; id < 10; ++id)
        EXPECT_TRUE(pad.HandleTouch(brum::IET_TOUCHPAD_BEGAN, id, 0, 0));
    EXPECT_FALSE(pad.HandleTouch(brum::IET_TOUCHPAD_BEGAN, 10, 0, 0));
    EXPECT_FALSE(pad.HandleTouch(brum::IET_TOUCHPAD_MOVED, 10, 1, 1));
    EXPECT_FALSE(pad.HandleTouch(brum::IET_TOUCHPAD_ENDED, 10, 1, 1));
    EXPECT_EQ(10u, pad.GetTouchCount());
}

TEST(TouchPad, MovesAndEndsNeedAnActiveTouch)
{
    brum::TouchPad pad;
    EXPECT_FALSE(pad.HandleTouch(brum::IET_TOUCHPAD_MOVED, 1, 0, 0));
    pad.HandleTouch(brum::IET_TOUCHPAD_BEGAN, 1, 0, 0);
    // An end for an id that never began is refused and leaves touch 1 active.
    EXPECT_FALSE(pad.HandleTouch(brum::IET_TOUCHPAD_ENDED, 2, 0, 0));
    EXPECT_TRUE(pad.HandleTouch(brum::IET_TOUCHPAD_ENDED, 1, 5, 6));
    // Touch 1 can still be looked up, but it is no longer active, so a move for it is refused.
    EXPECT_FALSE(pad.HandleTouch(brum::IET_TOUCHPAD_MOVED, 1, 0, 0));

    // An ended touch is still found until its record is reused.
    const brum::Touch* ended = pad.FindTouch(1);
    ASSERT_NE(nullptr, ended);
    EXPECT_EQ(5, ended->GetLastPosition().x);
    EXPECT_EQ(nullptr, pad.FindTouch(2));
}

TEST(TouchPad, EndingTheFirstOfThreeMovesTheThirdIntoSlotZero)
{
    brum::TouchPad pad;
    pad.HandleTouch(brum::IET_TOUCHPAD_BEGAN, 11, 0, 0);
    pad.HandleTouch(brum::IET_TOUCHPAD_BEGAN, 22, 0, 0);
    pad.HandleTouch(brum::IET_TOUCHPAD_BEGAN, 33, 0, 0);
    // The last active touch fills the gap: 11, 22, 33 becomes 33, 22. A slot index is thus valid
    // only until the next end, and code that follows a finger must go by its id.
    pad.HandleTouch(brum::IET_TOUCHPAD_ENDED, 11, 0, 0);
    ASSERT_EQ(2u, pad.GetTouchCount());
    EXPECT_EQ(33, pad.GetTouch(0)->GetId());
    EXPECT_EQ(22, pad.GetTouch(1)->GetId());

    // The freed record serves the next touch.
    pad.HandleTouch(brum::IET_TOUCHPAD_BEGAN, 44, 7, 8);
    EXPECT_EQ(44, pad.GetTouch(2)->GetId());
    // Once the record serves touch 44, the ended touch 11 can no longer be found.
    EXPECT_EQ(nullptr, pad.FindTouch(11));
}

TEST(TouchPad, HistoryKeepsTheLastSixtyMoves)
{
    brum::TouchPad pad;
    pad.HandleTouch(brum::IET_TOUCHPAD_BEGAN, 5, 100, 200);
    // The record stays in place while the touch moves, so the pointer can be used for the whole
    // test.
    const brum::Touch* touch = pad.GetTouch(0);
    EXPECT_EQ(1u, touch->GetPositionCount());
    EXPECT_EQ(100, touch->GetLastPosition().x);

    for (int i = 1; i <= 61; ++i)
        pad.HandleTouch(brum::IET_TOUCHPAD_MOVED, 5, static_cast<std::int16_t>(i), static_cast<std::int16_t>(-i));
    // The start position is kept apart from the moves: 1 + 60 = 61 entries. After 61 moves the
    // first is gone, so index 0 is still the start at 100, index 1 is move 2 and index 60 is move
    // 61.
    EXPECT_EQ(61u, touch->GetPositionCount());
    EXPECT_EQ(100, touch->GetPosition(0).x);
    EXPECT_EQ(2, touch->GetPosition(1).x); // the first move was overwritten
    EXPECT_EQ(61, touch->GetPosition(60).x);
    EXPECT_EQ(-61, touch->GetLastPosition().y);
}

TEST(TouchPad, DuplicateIdsGoToTheEarlierSlot)
{
    brum::TouchPad pad;
    pad.HandleTouch(brum::IET_TOUCHPAD_BEGAN, 7, 1, 1);
    pad.HandleTouch(brum::IET_TOUCHPAD_BEGAN, 7, 2, 2);
    // The search stops at the first match, so the move goes to slot 0 and the second touch keeps
    // its single position.
    pad.HandleTouch(brum::IET_TOUCHPAD_MOVED, 7, 9, 9);
    EXPECT_EQ(2u, pad.GetTouch(0)->GetPositionCount());
    EXPECT_EQ(1u, pad.GetTouch(1)->GetPositionCount());
    pad.HandleTouch(brum::IET_TOUCHPAD_ENDED, 7, 9, 9);
    ASSERT_EQ(1u, pad.GetTouchCount());
    // Ending id 7 removes the earlier touch, and the later one, which started at 2, moves into
    // slot 0.
    EXPECT_EQ(2, pad.GetTouch(0)->GetStartPosition().x);
}

TEST(Keyboard, CharacterTable)
{
    brum::Keyboard keyboard;
    // Several codes share a character, such as 0 and 56 for '0' or 66 and 74 for '+', so a
    // character does not tell which key was used. A key without a character gives 0, and so does
    // 96, the first code past the table.
    const struct
    {
        std::uint32_t key;
        char character;
    } cases[] = {
        {0, '0'}, {9, '9'}, {10, 'a'}, {35, 'z'}, {36, 0}, {55, 0}, {56, '0'}, {65, '9'},
        {66, '+'}, {67, '-'}, {68, '/'}, {69, '*'}, {70, 0}, {71, '.'}, {72, 0}, {73, ' '},
        {74, '+'}, {75, '-'}, {76, '.'}, {77, '/'}, {78, '#'}, {79, '='}, {80, 0}, {95, 0}, {96, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(c.character), keyboard.GetCharacter(c.key)) << c.key;
}

TEST(Keyboard, KeyEventsCarryCharacterAndModifiers)
{
    Framework framework;
    RecordingReceiver receiver(&framework.events);
    framework.events.AddEventReceiver(&receiver, 100);
    brum::Keyboard* keyboard = framework.input.GetKeyboard(0);

    // Key 86 carries modifier bit 1, key 89 bit 2 and key 93 bit 4. Key 12 is the third letter, as
    // letters start at 10.
    keyboard->PostKeyEvent(86, true);
    keyboard->PostKeyEvent(12, true);
    keyboard->PostKeyEvent(86, false);
    keyboard->PostKeyEvent(89, true);
    keyboard->PostKeyEvent(93, true);
    framework.events.DispatchEvents();

    ASSERT_EQ(5u, receiver.log.records.size());
    const brum::KeyEvent& first = receiver.log.At<brum::KeyEvent>(0);
    EXPECT_EQ(brum::IET_KEY_PRESSED, first.type);
    EXPECT_EQ(keyboard, first.GetDevice());
    EXPECT_EQ(86u, first.keyCode);
    // A modifier's own press already has its bit set and its own release has it cleared, so the
    // five records carry 1, 1, 0, 2 and 2 + 4 = 6.
    EXPECT_EQ(1, first.modifiers);
    EXPECT_EQ(static_cast<std::uint32_t>('c'), receiver.log.At<brum::KeyEvent>(1).character);
    EXPECT_EQ(1, receiver.log.At<brum::KeyEvent>(1).modifiers);
    EXPECT_EQ(brum::IET_KEY_RELEASED, receiver.log.At<brum::KeyEvent>(2).type);
    EXPECT_EQ(0, receiver.log.At<brum::KeyEvent>(2).modifiers);
    EXPECT_EQ(2, receiver.log.At<brum::KeyEvent>(3).modifiers);
    EXPECT_EQ(6, receiver.log.At<brum::KeyEvent>(4).modifiers);
    // The receiver is destroyed before the framework, so it is taken off the list while both still
    // exist.
    framework.events.RemoveEventReceiver(&receiver);
}

TEST(Keyboard, KeyCodesOutsideTheTableAreRefused)
{
    Framework framework;
    // The last valid code is 95. Both calls are refused when raised, so the queue stays empty and
    // nothing has to be dispatched.
    framework.input.GetKeyboard(0)->PostKeyEvent(96, true);
    framework.input.GetKeyboard(0)->PostKeyEvent(0xFFFFFFFFu, true);
    EXPECT_EQ(0u, framework.events.GetQueuedEventCount());
}

TEST(InputDevice, RaisingPostsNothingWithoutARunningApp)
{
    // No App at all.
    {
        // These devices live outside any framework, so raising an event has to cope with there
        // being no app to take it.
        brum::Keyboard keyboard;
        brum::Mouse mouse;
        brum::PlaybookController pad;
        keyboard.PostKeyEvent(1, true);
        mouse.PostWheelEvent(1.0f);
        pad.PostTouchEvent(0, brum::IET_TOUCHPAD_BEGAN, 1, 2.0f, 3.0f, true);
        pad.PostGyroscopeEvent(1, 2, 3);
    }
    // An App that is not running.
    Framework framework;
    // The devices and the queue exist here; the running flag alone must stop the events.
    framework.app.SetRunning(false);
    brum::Keyboard* keyboard = framework.input.GetKeyboard(0);
    brum::Mouse* mouse = framework.input.GetMouse(0);
    brum::Gamepad* pad = framework.input.GetGamepad(0);
    keyboard->PostKeyEvent(1, true);
    mouse->PostButtonEvent(0, true);
    mouse->PostMoveEvent(1.0f, 2.0f, false);
    mouse->PostWheelEvent(1.0f);
    pad->PostButtonEvent(0, true);
    pad->PostCursorEvent(0, true, 1, 2);
    pad->PostCursorMoveEvent(0, 1, 2);
    pad->PostStickEvent(-1, 1.0f, 1.0f);
    pad->PostAccelerometerEvent(1, 2, 3);
    pad->PostGyroscopeEvent(1, 2, 3);
    pad->PostTouchEvent(0, brum::IET_TOUCHPAD_BEGAN, 1, 2.0f, 3.0f, true);
    EXPECT_EQ(0u, framework.events.GetQueuedEventCount());

    // Raising never changes the device itself.
    EXPECT_FALSE(keyboard->GetButton(1)->IsDown());
    EXPECT_EQ(0.0f, mouse->GetWheel());
}

TEST(Mouse, HooksWriteTheCursorIntoButtonAndWheelRecords)
{
    Framework framework;
    RecordingReceiver receiver(&framework.events);
    framework.events.AddEventReceiver(&receiver, 100);
    brum::Mouse* mouse = framework.input.GetMouse(0);

    // Fractions are cut towards zero: 30.9 becomes 30 and -40.9 becomes -40, not -41.
    mouse->PostMoveEvent(30.9f, -40.9f, false);
    mouse->PostButtonEvent(1, true);
    mouse->PostWheelEvent(2.5f);
    mouse->PostWheelEvent(-1.0f);
    framework.events.DispatchEvents();

    ASSERT_EQ(4u, receiver.log.records.size());
    const brum::MouseEvent& move = receiver.log.At<brum::MouseEvent>(0);
    // A button of -1 marks a record that is not about a button; wheel records use it too.
    EXPECT_EQ(-1, move.button);
    EXPECT_EQ(30, move.position.x);
    EXPECT_EQ(-40, move.position.y);
    EXPECT_EQ(0.0f, move.wheel);
    const brum::MouseEvent& button = receiver.log.At<brum::MouseEvent>(1);
    EXPECT_EQ(1, button.button);
    // The button call passes no position. The record gets the cursor position that the earlier
    // move left behind, so the order of the events matters.
    EXPECT_EQ(30, button.position.x);
    EXPECT_EQ(-40, button.position.y);
    const brum::MouseEvent& wheel = receiver.log.At<brum::MouseEvent>(2);
    EXPECT_EQ(-1, wheel.button);
    // The record holds its own step, while the mouse adds the steps up over the frame: 2.5 - 1.0 =
    // 1.5.
    EXPECT_EQ(2.5f, wheel.wheel);
    EXPECT_EQ(30, wheel.position.x);

    EXPECT_TRUE(mouse->GetButton(1)->IsDown());
    EXPECT_EQ(1.5f, mouse->GetWheel());
    EXPECT_TRUE(mouse->GetCursor(0)->IsInside());

    // The frame step forgets presses, the cursor's last position and the wheel.
    framework.input.Update();
    EXPECT_EQ(0.0f, mouse->GetWheel());
    EXPECT_FALSE(mouse->GetButton(1)->IsPressed());
    // Update has made the current position the last one, so both are now 30.
    EXPECT_EQ(30, mouse->GetCursor(0)->GetLastPosition().x);
    EXPECT_EQ(3, mouse->GetCursor(0)->GetFlags());
    framework.events.RemoveEventReceiver(&receiver);
}

TEST(Gamepad, EventsApplyToTheController)
{
    Framework framework;
    RecordingReceiver receiver(&framework.events);
    framework.events.AddEventReceiver(&receiver, 100);
    brum::Gamepad* pad = framework.input.GetGamepad(0);

    pad->PostButtonEvent(0, true);
    // Index 1 lies past the single button, so this record does not reach the receiver.
    pad->PostButtonEvent(1, true); // the controller has one button
    pad->PostCursorEvent(2, true, 5, 6);
    pad->PostCursorMoveEvent(2, 7, 8);
    // The position given here is thrown away in favour of where the cursor last was, (7, 8).
    pad->PostCursorEvent(2, false, 99, 99);
    pad->PostAccelerometerEvent(1.0f, 2.0f, 3.0f);
    pad->PostGyroscopeEvent(4.0f, 5.0f, 6.0f);
    // With false at the end the position is taken as it is, apart from cutting off the fraction.
    pad->PostTouchEvent(0, brum::IET_TOUCHPAD_BEGAN, 42, 10.6f, 20.6f, false);
    framework.events.DispatchEvents();

    // Eight events are raised and seven arrive, in the order in which they were raised. The
    // indexes used below depend on this: 3 is the cursor leaving and 6 is the touch.
    EXPECT_EQ((std::vector<int>{206, 208, 209, 210, 212, 213, 214}), receiver.log.Types());
    EXPECT_TRUE(pad->GetButton(0)->IsDown());
    const brum::Cursor* cursor = pad->GetCursor(2);
    EXPECT_FALSE(cursor->IsInside());
    // The out record carries the cursor's last position.
    const brum::GamepadCursorEvent& out = receiver.log.At<brum::GamepadCursorEvent>(3);
    EXPECT_EQ(7, out.position.x);
    EXPECT_EQ(8, out.position.y);
    EXPECT_EQ(3.0f, pad->GetAccelerometer().z);
    EXPECT_EQ(5.0f, pad->GetGyroscope().y);
    const brum::TouchEvent& touch = receiver.log.At<brum::TouchEvent>(6);
    EXPECT_EQ(42, touch.touchId);
    EXPECT_EQ(10, touch.position.x);
    EXPECT_EQ(20, touch.position.y);
    EXPECT_EQ(1u, pad->GetTouchPad(0)->GetTouchCount());
    framework.events.RemoveEventReceiver(&receiver);
}

TEST(Gamepad, TouchesTheTouchPadRefusesAreNotDelivered)
{
    Framework framework;
    RecordingReceiver receiver(&framework.events);
    framework.events.AddEventReceiver(&receiver, 100);
    brum::Gamepad* pad = framework.input.GetGamepad(0);

    // Raising checks nothing about touches, since the touch pad changes only on dispatch. The
    // eleventh start, the move and end of that touch, and the move of the unknown id 77 are
    // dropped there, before the receiver sees them.
    for (int id = 0; id < 11; ++id)
        pad->PostTouchEvent(0, brum::IET_TOUCHPAD_BEGAN, id, 0.0f, 0.0f, false);
    pad->PostTouchEvent(0, brum::IET_TOUCHPAD_MOVED, 10, 1.0f, 1.0f, false);
    pad->PostTouchEvent(0, brum::IET_TOUCHPAD_ENDED, 10, 1.0f, 1.0f, false);
    pad->PostTouchEvent(0, brum::IET_TOUCHPAD_MOVED, 77, 1.0f, 1.0f, false);
    pad->PostTouchEvent(0, brum::IET_TOUCHPAD_ENDED, 3, 1.0f, 1.0f, false);
    framework.events.DispatchEvents();

    EXPECT_EQ(11u, receiver.log.records.size()); // ten began and the end of touch 3
    // Ten touches were accepted and one of them ended.
    EXPECT_EQ(9u, pad->GetTouchPad(0)->GetTouchCount());
    framework.events.RemoveEventReceiver(&receiver);
}

TEST(Gamepad, TouchPositionsAreConvertedByTheApp)
{
    Framework framework;
    framework.app.SetWindowSize(640, 480);
    // Orientation 2 turns the picture by half a turn, so each coordinate is measured from the
    // opposite edge: 640 - 40 = 600 and 480 - 30 = 450. The true passed with the touch asks for
    // this conversion.
    framework.app.SetOrientation(2);
    RecordingReceiver receiver(&framework.events);
    framework.events.AddEventReceiver(&receiver, 100);
    framework.input.GetGamepad(0)->PostTouchEvent(0, brum::IET_TOUCHPAD_BEGAN, 1, 40.0f, 30.0f, true);
    framework.events.DispatchEvents();
    ASSERT_EQ(1u, receiver.log.records.size());
    EXPECT_EQ(600, receiver.log.At<brum::TouchEvent>(0).position.x);
    EXPECT_EQ(450, receiver.log.At<brum::TouchEvent>(0).position.y);
    framework.events.RemoveEventReceiver(&receiver);
}

// The console writes its file into the test's own home folder.
using InputDeviceConsole = filetest::FolderTest;

TEST_F(InputDeviceConsole, BadIndexesAreReportedOncePerKindAndChangeNothing)
{
    Framework framework;
    RecordingReceiver receiver(&framework.events);
    framework.events.AddEventReceiver(&receiver, 100);
    brum::Gamepad* pad = framework.input.GetGamepad(0);
    // The former setting is kept and put back after the test, as it is shared by the whole
    // process.
    const bool wasOn = brum::SetOutputDebugString(true);

    // A kind is reported once until this reset, so reports made by earlier tests would otherwise
    // hide the ones counted here.
    brum::ResetInputIndexReports();
    testing::internal::CaptureStdout();
    // The second round repeats the same mistakes and must add no further lines.
    for (int round = 0; round < 2; ++round)
    {
        // Cursor 4 is refused when raised; stick -1 and touch pad -1 get
        // through and are reported when applied.
        pad->PostStickEvent(-1, 1.0f, 1.0f);
        pad->PostTouchEvent(-1, brum::IET_TOUCHPAD_BEGAN, 1, 0.0f, 0.0f, false);
        framework.events.DispatchEvents();
        pad->PostCursorEvent(4, true, 1, 1);
        // Cursors run from 0 to 3; asking for the next one gives null rather than a neighbouring
        // object.
        EXPECT_EQ(nullptr, pad->GetCursor(4));
    }
    const std::string output = testing::internal::GetCapturedStdout();
    brum::SetOutputDebugString(wasOn);

    // The text is the same for sticks, touch pads and cursors, so only the number of its
    // occurrences can show that the kinds are tracked separately.
    const std::string line = "libs/brum/include/brum/input/inputDevice(234): operator[] - idx >= mNum\n";
    std::size_t count = 0;
    // Each search starts one character after the last hit, which finds every occurrence and moves
    // on after each one.
    for (std::size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
        ++count;
    // Sticks, touch pads and cursors: once each.
    EXPECT_EQ(3u, count) << output;
    // Events with a bad index are reported but not delivered, and touch pad 0 must not take the
    // touch meant for pad -1.
    EXPECT_TRUE(receiver.log.records.empty());
    EXPECT_EQ(0u, pad->GetTouchPad(0)->GetTouchCount());
    framework.events.RemoveEventReceiver(&receiver);
}

TEST(InputDevice, TypeRecords)
{
    // Entry i here belongs to entry i in the names below, and the loop runs to a fixed 20, so a
    // new type has to be added to both lists and to the bound.
    const brum::Rtti* records[] = {
        &brum::InputDevice::sRtti,        &brum::Keyboard::sRtti,           &brum::Mouse::sRtti,
        &brum::Gamepad::sRtti,            &brum::Ps3Controller::sRtti,      &brum::XboxController::sRtti,
        &brum::OpenKodeController::sRtti, &brum::WiiExtension::sRtti,       &brum::WiiNunchuk::sRtti,
        &brum::WiiClassicController::sRtti, &brum::WiiRemote::sRtti,        &brum::DsController::sRtti,
        &brum::IPhoneController::sRtti,   &brum::OspController::sRtti,      &brum::GameCubeController::sRtti,
        &brum::PlaybookController::sRtti, &brum::SdlController::sRtti,      &brum::CTRController::sRtti,
        &brum::PSP2Controller::sRtti,     &brum::DuoController::sRtti,
    };
    const char* names[] = {
        "InputDevice", "Keyboard", "Mouse", "Gamepad", "Ps3Controller", "XboxController",
        "OpenKodeController", "WiiExtension", "WiiNunchuk", "WiiClassicController", "WiiRemote",
        "DsController", "IPhoneController", "OspController", "GameCubeController", "PlaybookController",
        "SdlController", "CTRController", "PSP2Controller", "DuoController",
    };
    for (int i = 0; i < 20; ++i)
    {
        // Compared as four raw bytes, so the check does not need a terminator after the tag.
        EXPECT_EQ(0, std::memcmp(records[i]->tag, "ittr", 4)) << i;
        EXPECT_STREQ(names[i], records[i]->name);
        // The base record has a null link, and the other records point to themselves. Code that
        // follows links until null would not come to an end on them.
        EXPECT_EQ(i == 0 ? nullptr : records[i], records[i]->link) << i;
    }

    brum::Keyboard keyboard;
    brum::Mouse mouse;
    brum::PlaybookController pad;
    // Types are told apart by the address of their record, so GetRtti must return the static
    // object itself and not a copy.
    EXPECT_EQ(&brum::Keyboard::sRtti, &keyboard.GetRtti());
    EXPECT_EQ(&brum::Mouse::sRtti, &mouse.GetRtti());
    EXPECT_EQ(&brum::PlaybookController::sRtti, &pad.GetRtti());
    // These counts set the index limits used above: 96 keys make 95 the last key code, one
    // controller button makes index 1 invalid, and four cursors make cursor 4 the first bad one.
    // This controller has no sticks at all.
    EXPECT_EQ(96u, keyboard.GetButtonCount());
    EXPECT_EQ(9u, mouse.GetButtonCount());
    EXPECT_EQ(1u, mouse.GetCursorCount());
    EXPECT_EQ(1u, pad.GetButtonCount());
    EXPECT_EQ(4u, pad.GetCursorCount());
    EXPECT_EQ(1u, pad.GetTouchPadCount());
    EXPECT_EQ(0u, pad.GetStickCount());
}

TEST(InputDevice, EventsOutliveTheirDevice)
{
    // The event must not hold on to a plain pointer, because it can wait in the queue longer than
    // its device exists. It stores a number, and GetDevice looks the device up again on each call.
    brum::InputEvent event;
    {
        brum::Keyboard keyboard;
        event.SetDevice(&keyboard);
        EXPECT_EQ(&keyboard, event.GetDevice());
    }
    // The keyboard was destroyed at the end of the block, so the stored number now leads to null
    // instead of to freed memory.
    EXPECT_EQ(nullptr, event.GetDevice());
    // A number that belongs to no device is answered with null as well, so callers have to check
    // the result before using it.
    event.device = 0xFFFFFFFFu;
    EXPECT_EQ(nullptr, event.GetDevice());
}

} // namespace
