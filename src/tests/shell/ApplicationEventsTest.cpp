/*
 * Drives the application's event handler with hand-made key, touch, sensor, orientation, system
 * and display events, and calls its pause, keyboard and calibration entry points directly. Most
 * tests build one Events, which brings an application through start-up, then check three things:
 * the returned consumed flag, the application's own state and the text it printed. What reaches
 * other subsystems is read from CallLog, which is shared, so it is cleared before a part that
 * counts calls. Several tests also write globals or hand local objects to static managers, and
 * those must be put back before the locals go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brum/CoreEvent.h"
#include "brum/ImplAppBase.h"
#include "brum/InputManager.h"
#include "brum/input/Keyboard.h"
#include "brum/VirtualKeyboard.h"
#include "shell/TouchScreenAndroid.h"
#include "shell/VirtualKeyboardRequest.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/RecordingTransport.h"
#include "shell/GyroscopeAndroid.h"
#include "hud/Hud.h"
#include "world/World.h"
#include "support/ApplicationFixture.h"
#include "support/MenuTestMovie.h"
#include "support/CallLog.h"
#include "support/RecordingKinds.h"
#include "menus/MenuManager.h"
#include "vantle/render/RenderFX.h"

namespace {

using gametest::StandinScope;
using gametest::TestApplication;

using gametest::Logged;

// Leaves the device unset, which makes the event count as one of the navigation keys. A test that
// wants a key of a text keyboard calls SetDevice on the result.
brum::KeyEvent Key(std::uint16_t type, std::uint32_t code)
{
    brum::KeyEvent event;
    event.type = type;
    event.keyCode = code;
    return event;
}

// The value's meaning depends on the type: an orientation for AET_ORIENTATION, a system code for
// AET_SYSTEM.
brum::AppEvent App(std::uint16_t type, std::int32_t value)
{
    brum::AppEvent event;
    event.type = type;
    event.value = value;
    return event;
}

// An application through its start-up (initialised), console output kept.
struct Events
{
    Events()
    {
        testing::internal::CaptureStdout();
        gametest::StartUp(app);
        testing::internal::GetCapturedStdout();
        // Cleared after the start-up, so that the calls a test finds in the log are its own.
        CallLog::Clear();
    }
    // Handles the event; what it printed, the console on, goes to printed.
    bool Send(const brum::CoreEvent& event)
    {
        gametest::ConsoleCapture console;
        const bool consumed = app.OnEvent(event);
        // Replaced by every Send, so a test has to compare it before it sends the next event.
        printed = console.Take();
        return consumed;
    }
    // For direct calls rather than events. Googletest allows a single stdout capture at a time, so
    // f must not start another one.
    template <typename F> std::string Printed(F&& f)
    {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }

    // Declared before app, so it is set up before the application is built and outlives its
    // destruction. Swapping the two members would break that.
    StandinScope standins;
    TestApplication app;
    std::string printed;
};

TEST(ApplicationEvents, KeysAreRecordedAndReachTheMenus)
{
    Events e;
    // The handler answers false although it records the key: being recorded and being consumed are
    // separate results.
    EXPECT_FALSE(e.Send(Key(brum::IET_KEY_PRESSED, 12)));
    EXPECT_EQ("\nIET_KEY_PRESSED: 12", e.printed);
    EXPECT_TRUE(e.app.IsKeyDown(12));
    EXPECT_FALSE(e.Send(Key(brum::IET_KEY_RELEASED, 12)));
    EXPECT_FALSE(e.app.IsKeyDown(12));
    EXPECT_TRUE(e.app.IsKeyReleased(12));
    // No menu of the host took them.
    EXPECT_TRUE(CallLog::Calls().empty());

    // The next press clears every released flag.
    e.Send(Key(brum::IET_KEY_PRESSED, 40));
    EXPECT_FALSE(e.app.IsKeyReleased(12));

    // In game-key mode releases also drive the key navigation: down moves
    // the main menu on top from its first large button, its press alone
    // does not.
    gametest::HeldMenuMovie mainMenu({{}, {"menu_startThree", "menu_startThree.btn0", "menu_startThree.btn1"}, {}});
    MenuManager* menus = MenuManager::GetInstance();
    mainMenu.HandTo(*menus, 5);
    // The key navigation acts on the menu on top, so the movie is made a component and the current
    // one before any key is sent.
    menus->m_movies[5].component = true;
    menus->m_currentMovie = 5;
    e.app.m_xperiaDevice = 1;
    // The steps below are relative to this focus: the release of key 20 takes it from 2 to 3.
    ASSERT_EQ(2, e.app.m_keyNavigation.m_mainMenuFocus);
    e.Send(Key(brum::IET_KEY_PRESSED, 20));
    EXPECT_EQ(2, e.app.m_keyNavigation.m_mainMenuFocus);
    e.Send(Key(brum::IET_KEY_RELEASED, 20));
    EXPECT_EQ(3, e.app.m_keyNavigation.m_mainMenuFocus);
    e.app.m_xperiaDevice = 0;
    e.Send(Key(brum::IET_KEY_RELEASED, 19));
    EXPECT_EQ(3, e.app.m_keyNavigation.m_mainMenuFocus) << "not in game-key mode";
    e.app.m_xperiaDevice = 1;

    // Codes outside the arrays are not recorded, whatever their sign as a
    // 32-bit value; their release reaches the key navigation, which takes
    // none of them.
    for (const std::uint32_t code : {128u, 0xFFFFFFFFu, 0x80000000u}) {
        CallLog::Clear();
        e.Send(Key(brum::IET_KEY_PRESSED, code));
        e.Send(Key(brum::IET_KEY_RELEASED, code));
        EXPECT_TRUE(CallLog::Calls().empty()) << code;
        EXPECT_EQ(3, e.app.m_keyNavigation.m_mainMenuFocus) << code;
        // The queries take a signed code, so they need the same bounds as the recording.
        EXPECT_FALSE(e.app.IsKeyDown(static_cast<std::int32_t>(code)));
        EXPECT_FALSE(e.app.IsKeyReleased(static_cast<std::int32_t>(code)));
    }
}

TEST(ApplicationEvents, AnActiveKeyboardRequestLetsOnlyItsKeyThrough)
{
    Events e;
    e.app.GetKeyboardRequest()->active = true;
    e.Send(Key(brum::IET_KEY_PRESSED, 20));
    e.Send(Key(brum::IET_KEY_RELEASED, 20));
    EXPECT_TRUE(CallLog::Calls().empty());
    // The keys are dropped before they are recorded, not just kept from the menus, so no stale
    // flag is left once the request ends.
    EXPECT_FALSE(e.app.IsKeyDown(20));
    EXPECT_FALSE(e.app.IsKeyReleased(20));
    // The system back passes.
    e.Send(Key(brum::IET_KEY_PRESSED, 54));
    EXPECT_TRUE(e.app.IsKeyDown(54));
}

TEST(ApplicationEvents, WhileATextFieldHasTheKeyboardOnlyTheSystemBackActs)
{
    Events e;
    brum::InputManager* input = e.app.GetInputManager();
    brum::Keyboard* keyboard = input != nullptr ? input->GetKeyboard(0) : nullptr;
    // Stops the test here if the manager or its first keyboard is missing, as the lines below use
    // the pointer unchecked.
    ASSERT_NE(nullptr, keyboard);
    keyboard->SetTextInput(true);
    // A letter typed, or the keyboard's editing key 54 (erase before the
    // caret), moves no one and opens no menu.
    for (const std::uint32_t code : {32u, 54u}) {
        brum::KeyEvent press = Key(brum::IET_KEY_PRESSED, code);
        brum::KeyEvent release = Key(brum::IET_KEY_RELEASED, code);
        // The device decides what code 54 means: from the keyboard it edits text and is ignored
        // here, while the same code without a device is recorded below.
        press.SetDevice(keyboard);
        release.SetDevice(keyboard);
        e.Send(press);
        e.Send(release);
        EXPECT_FALSE(e.app.IsKeyDown(static_cast<std::int32_t>(code))) << code;
        EXPECT_FALSE(e.app.IsKeyReleased(static_cast<std::int32_t>(code))) << code;
    }
    EXPECT_TRUE(CallLog::Calls().empty());
    // The system back of the navigation keys (no device) acts.
    e.Send(Key(brum::IET_KEY_PRESSED, 54));
    EXPECT_TRUE(e.app.IsKeyDown(54));
    keyboard->SetTextInput(false);
    e.Send(Key(brum::IET_KEY_PRESSED, 32));
    EXPECT_TRUE(e.app.IsKeyDown(32));
}

TEST(ApplicationEvents, GyroscopeAndTouches)
{
    Events e;
    brum::GamepadSensorEvent motion;
    motion.type = brum::IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED;
    motion.x = 1.0f;
    ASSERT_NE(nullptr, e.app.m_gyroscope);
    EXPECT_TRUE(e.Send(motion));
    // The angle is kept just as read, so it compares exactly. The change passes through smoothing,
    // so the test asks only that it has left zero.
    EXPECT_EQ(1.0f, e.app.m_gyroscope->GetAngle(0));
    EXPECT_NE(0.0f, e.app.m_gyroscope->GetDelta1()) << "the reading's change is smoothed in";

    // Touches reach the tracker.
    ASSERT_NE(nullptr, e.app.m_touchScreen);
    brum::TouchEvent touch;
    touch.type = brum::IET_TOUCHPAD_BEGAN;
    touch.touchId = 3;
    touch.position.x = 100;
    // A negative coordinate does not keep the touch out of the queue.
    touch.position.y = -20;
    EXPECT_EQ(0, e.app.m_touchScreen->GetQueuedCount());
    // False does not mean the touch was ignored: the tracker queues it, and the event is still
    // left unconsumed.
    EXPECT_FALSE(e.Send(touch));
    EXPECT_EQ(1, e.app.m_touchScreen->GetQueuedCount());
}

TEST(ApplicationEvents, OrientationSystemAndDisplay)
{
    Events e;
    EXPECT_TRUE(e.Send(App(brum::AET_ORIENTATION, 2)));
    EXPECT_EQ("\nOnEventOrientation 2", e.printed);

    // System codes 0 and 2 pause, 1 resumes; 4 and 6 free video memory, 6
    // counting a memory warning; 5 drops the services' connection state.
    EXPECT_TRUE(e.Send(App(brum::AET_SYSTEM, 0)));
    EXPECT_TRUE(e.app.IsPaused());
    // Types 4 and 5 take the same system codes: value 1 resumes here, and value 2 pauses on the
    // next send.
    EXPECT_TRUE(e.Send(App(4, 1)));
    EXPECT_FALSE(e.app.IsPaused());
    EXPECT_TRUE(e.Send(App(5, 2)));
    EXPECT_TRUE(e.app.IsPaused());
    e.app.Resume();
    // Counted from the present value, so the test does not rely on where the counter starts: code
    // 4 leaves it alone, code 6 adds one.
    const std::int32_t warnings = e.app.m_memoryWarnings;
    EXPECT_TRUE(e.Send(App(brum::AET_SYSTEM, 4)));
    EXPECT_EQ(warnings, e.app.m_memoryWarnings);
    EXPECT_TRUE(e.Send(App(brum::AET_SYSTEM, 6)));
    EXPECT_EQ(warnings + 1, e.app.m_memoryWarnings);
    EXPECT_TRUE(e.Send(App(brum::AET_SYSTEM, 5)));
    EXPECT_EQ(0, e.app.m_onlineServices.connectionState);
    // Code 3 ends the game.
    e.app.SetRunning();
    EXPECT_TRUE(e.Send(App(brum::AET_SYSTEM, 3)));
    EXPECT_FALSE(e.app.IsRunning());
    // 7 and -1 lie just outside the handled codes 0 to 6 and are left unconsumed.
    EXPECT_FALSE(e.Send(App(brum::AET_SYSTEM, 7)));
    EXPECT_FALSE(e.Send(App(brum::AET_SYSTEM, -1)));

    // Display reports: external displays are taken without effect, a resize
    // rescales touches, guarded against an empty screen.
    brum::DisplayEvent display;
    display.type = brum::AET_DISPLAY;
    for (std::uint8_t sub : {0, 1, 2, 3}) {
        display.first = sub;
        EXPECT_TRUE(e.Send(display));
    }
    EXPECT_EQ(0, e.app.m_displayState);
    e.app.SetWindowSize(640, 360);
    display.first = 4;
    EXPECT_TRUE(e.Send(display));
    EXPECT_EQ(3, e.app.m_displayState);
    // The scale is window size over screen size on each axis. With a screen 1280 wide, for
    // example, 640 / 1280 gives 0.5.
    EXPECT_FLOAT_EQ(640.0f / static_cast<float>(e.app.GetScreenWidth()), e.app.m_scaleX);
    EXPECT_FLOAT_EQ(360.0f / static_cast<float>(e.app.GetScreenHeight()), e.app.m_scaleY);
    const float scaleX = e.app.m_scaleX;
    // An empty screen would make the scale a division by zero. The event is still consumed, but
    // the previous scale stays.
    e.app.SetScreenSize(0, 0);
    EXPECT_TRUE(e.Send(display));
    EXPECT_EQ(scaleX, e.app.m_scaleX);
    display.first = 5;
    EXPECT_FALSE(e.Send(display));

    // Kinds the application does not take.
    brum::MouseEvent mouse;
    mouse.type = brum::IET_MOUSE_MOVED;
    EXPECT_FALSE(e.Send(mouse));
}

// A platform layer that records the window orientations it is asked for.
class OrientationLayer : public brum::ImplAppBase
{
public:
    bool SetOrientation(unsigned int degrees) override
    {
        CallLog::Record("platform SetOrientation " + std::to_string(degrees));
        return true;
    }
};

// Builds the application by hand because Events offers no way to pass a platform layer, and skips
// the start-up. All three events are consumed, but a request is forwarded only while the loading
// mode is on.
TEST(ApplicationEvents, OrientationRequestsReachThePlatformWhileLoading)
{
    StandinScope standins;
    TestApplication app(new OrientationLayer());
    testing::internal::CaptureStdout();
    app.SetLoadingMode(true);
    EXPECT_TRUE(app.OnEvent(App(brum::AET_ORIENTATION, 2)));
    EXPECT_TRUE(app.OnEvent(App(brum::AET_ORIENTATION, 1)));
    app.SetLoadingMode(false);
    EXPECT_TRUE(app.OnEvent(App(brum::AET_ORIENTATION, 2)));
    testing::internal::GetCapturedStdout();
    // Orientation 2 becomes 270 degrees and orientation 1 becomes 90. The third event, sent after
    // loading mode ended, adds no entry.
    EXPECT_EQ((std::vector<std::string>{"platform SetOrientation 270", "platform SetOrientation 90"}),
              CallLog::Calls());
}

TEST(ApplicationEvents, PauseAndResume)
{
    // Before start-up nothing pauses.
    {
        // Kept in a block of its own so that this application and its scope are gone before Events
        // builds the next ones.
        StandinScope standins;
        TestApplication fresh;
        fresh.OnEvent(App(brum::AET_SYSTEM, 0));
        EXPECT_FALSE(fresh.IsPaused());
    }

    Events e;
    e.app.m_transport = new gametest::RecordingTransport();
    // The second Pause prints its line again but does no work: the log below holds one transport
    // update and one suspend, not two.
    EXPECT_EQ("\n[Pause] START\n[Pause] START", e.Printed([&] {
        e.app.Pause();
        e.app.Pause();
    }));
    EXPECT_EQ((std::vector<std::string>{"CWlanIPhone::update", "SoundManager::Suspend"}), CallLog::Calls());

    // Resuming inside a running level asks for the pause menu.
    Hud hud;
    Gameplay level;
    World world;
    auto player = gametest::MakeCharacter("Player", 1);
    player->health = 100.0f;
    world.m_mainCharacter = player.get();
    level.m_hud = &hud;
    level.m_world = &world;
    Gameplay::s_instance = &level;
    CallLog::Clear();
    // Cleared first, so that the true found afterwards is the resume's doing.
    updateMasterVolume = false;
    EXPECT_EQ("\n[Resume] Requesting pause", e.Printed([&] { e.app.ResumeIfInitialised(); }));
    EXPECT_TRUE(updateMasterVolume);
    EXPECT_TRUE(e.app.IsPauseRequested());
    // The request is a flag apart from the pause itself: the application is running again while
    // the level is asked to show its pause menu.
    EXPECT_FALSE(e.app.IsPaused());
    EXPECT_EQ((std::vector<std::string>{"CWlanIPhone::update", "SoundManager::Resume"}), CallLog::Calls());

    // Not for a dead player of a multiplayer game, nor outside a running level.
    // The start-up made a multiplayer manager; the cases say when one exists.
    MultiplayerManager* started = MultiplayerManager::s_instance;
    MultiplayerManager::s_instance = nullptr;
    struct Case
    {
        bool multiplayer;
        float health;
        bool paused;
        bool loaded;
        bool requested;
    };
    // Health matters only in multiplayer: 0 or -5 there gives no request, while 0 in a
    // single-player level still does. A level already paused, or one without a world, gets none
    // whatever the health.
    const Case cases[] = {
        {true, 0.0f, false, true, false},  {true, -5.0f, false, true, false},  {false, 0.0f, false, true, true},
        {true, 50.0f, false, true, true},  {false, 100.0f, true, true, false}, {false, 100.0f, false, false, false},
    };
    for (const Case& c : cases) {
        // The request stays set until it is cleared, so without this a case expecting true would
        // spoil a following one that expects false.
        e.app.ClearPauseRequest();
        world.m_isMultiplayer = c.multiplayer;
        player->health = c.health;
        level.m_paused = c.paused;
        level.m_world = c.loaded ? &world : nullptr;
        // No Pause comes before it: Resume decides about the request even when the application is
        // not paused.
        e.Printed([&] { e.app.Resume(); });
        EXPECT_EQ(c.requested, e.app.IsPauseRequested()) << c.multiplayer << c.health << c.paused << c.loaded;
    }
    // The locals are destroyed in reverse order, the player before the world and the world before
    // the level, so each pointer is dropped before its target dies.
    level.m_world = nullptr;
    world.m_mainCharacter = nullptr;
    // The pointer is static, so the manager made by the start-up has to be put back in it.
    MultiplayerManager::s_instance = started;
}

TEST(ApplicationEvents, WindowStateClosesTheKeyboardAndPauses)
{
    Events e;
    e.app.GetKeyboardRequest()->active = true;
    // An open keyboard is kept in two places, the request's active flag and this global, so the
    // test sets both.
    isKeyboardActive = true;
    EXPECT_EQ("\n Pause Game\n[Pause] START", e.Printed([&] { e.app.OnPlatformPause(1); }));
    EXPECT_FALSE(e.app.IsKeyboardRequestActive());
    EXPECT_FALSE(brum::kb_visible);
    EXPECT_TRUE(e.app.IsPaused());
    // Outside a level the resume prints only this line and asks for no pause menu.
    EXPECT_EQ("\n Resume Game", e.Printed([&] { e.app.OnPlatformPause(0); }));
    EXPECT_FALSE(e.app.IsPaused());
    isKeyboardActive = false;
}

TEST(ApplicationEvents, LoadingModeAndGyroscopeSwitches)
{
    Events e;
    e.app.SetLoadingMode(false);
    EXPECT_EQ(0, e.app.GetDisplayMode());
    EXPECT_FALSE(e.app.IsLoadingMode());
    e.app.SetLoadingMode(true);
    EXPECT_EQ(3, e.app.GetDisplayMode());
    EXPECT_TRUE(e.app.IsLoadingMode());
    // A fixed display stays in display mode 3 and keeps the loading mode.
    e.app.m_fixedDisplay = true;
    // With a fixed display the call changes neither value, so loading mode cannot be left this
    // way.
    e.app.SetLoadingMode(false);
    EXPECT_EQ(3, e.app.GetDisplayMode());
    EXPECT_TRUE(e.app.IsLoadingMode());

    e.app.SetGyroscopeAiming(true);
    EXPECT_TRUE(e.app.m_gyroscopeAiming);
    // The member and the framework's global switch follow each other; the test leaves the global
    // off.
    EXPECT_TRUE(brum::gyroscopeReading);
    e.app.SetGyroscopeAiming(false);
    EXPECT_FALSE(brum::gyroscopeReading);
}

TEST(ApplicationEvents, KeyboardTextAndTheTextFieldBridge)
{
    Events e;
    // Plain fields keep 16 characters, e-mail fields 256.
    const std::string longText(300, 'a');
    // 300 characters exceed both limits, so the sizes 16 and 256 show where the text was cut.
    e.app.SetKeyboardText(longText.c_str());
    EXPECT_EQ(16u, e.app.GetKeyboardRequest()->GetText().size());
    // The limit comes from the mode in force when text arrives, so the mode is set before the
    // longer text is sent.
    e.app.GetKeyboardRequest()->textMode = 2;
    e.app.OnKeyboardText(longText.c_str());
    EXPECT_EQ(256u, e.app.GetKeyboardRequest()->GetText().size());
    // Null is accepted and counts as empty text.
    e.app.SetKeyboardText(nullptr);
    EXPECT_EQ("", e.app.GetKeyboardRequest()->GetText());
    e.app.DeleteKeyboardRequest();
    EXPECT_FALSE(e.app.IsKeyboardRequestActive());

    // The keyboard opens for the focused field, carries the typing back and
    // gives the text over when it closes.
    // A password field of the top menu's movie (the current one) has the
    // focus.
    MenuManager* menus = MenuManager::GetInstance();
    gametest::HeldMenuMovie movie({{}, {}, {"field"}});
    movie.HandTo(*menus, 5);
    menus->m_currentMovie = 5;
    vantle::CharacterHandle field = movie.fx.find("field");
    field.setText(vantle::String("name"));
    vantle::ASValue password;
    password.setBool(true);
    // This member is what makes the request below open with text mode 1.
    field.setMember(vantle::String("displayAsPassword"), password);
    movie.fx.setFocus(field, 0, true);
    ASSERT_NE(nullptr, e.app.GetFocusedTextField());
    brum::kb_visible = true;
    // The bridge works by polling. This call opens the request with the field's text, the next
    // copies "name@x" into the field, and the one after OnKeyboardClosed is followed by "done" in
    // the field and no focus.
    e.app.UpdateVirtualKeyboard();
    EXPECT_TRUE(isKeyboardActive);
    // Fetched anew, because the earlier request was deleted above.
    VirtualKeyboardRequest* request = e.app.GetKeyboardRequest();
    EXPECT_TRUE(request->active);
    EXPECT_EQ(1, request->textMode);
    EXPECT_EQ("name", request->GetText());
    e.app.SetKeyboardText("name@x");
    e.app.UpdateVirtualKeyboard();
    EXPECT_STREQ("name@x", field.getText().c_str());
    e.app.SetKeyboardText("done");
    e.app.OnKeyboardClosed();
    e.app.UpdateVirtualKeyboard();
    EXPECT_STREQ("done", field.getText().c_str());
    EXPECT_FALSE(isKeyboardActive);
    // The field lost the focus when the keyboard closed.
    EXPECT_EQ(nullptr, movie.fx.getFocus(0));
    EXPECT_EQ(nullptr, e.app.GetFocusedTextField());
    brum::kb_visible = false;
    // The manager outlives the local movie, so its entry and the current index are dropped before
    // the movie is destroyed.
    menus->m_movies.clear();
    menus->m_currentMovie = -1;
}

// An enabled calibration runs 1000 steps, numbered 0 to 999; a disabled one prints nothing.
TEST(ApplicationEvents, CalibrationCountsItsSteps)
{
    Events e;
    EXPECT_EQ("", e.Printed([&] { e.app.Calibrate(false); }));
    const std::string printed = e.Printed([&] { e.app.Calibrate(true); });
    // A find result of 0 means the output starts with this text, which avoids comparing all
    // thousand lines.
    EXPECT_EQ(0u, printed.find("\nStarting Calibration\nCalibration enabled, Thread sleep 0\n"));
    EXPECT_NE(std::string::npos, printed.find("Thread sleep 999\nCalibration finished"));
    // Step 100 cannot match by accident, since its number is not followed by another 0.
    EXPECT_EQ(std::string::npos, printed.find("Thread sleep 1000"));
}

} // namespace
