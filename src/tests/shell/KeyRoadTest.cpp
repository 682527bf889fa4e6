// The menus' keys in the running game: SDL's keyboard and a virtual game
// controller, read by the platform layer's event pump in the frame, reach
// the application as key events with the navigation codes and drive the
// main menu on top; the game-pad mode follows the player's last input
// kind, and the frame's tick follows the game-pad mode.

#include "SdlEventSource.h"
#include "menus/MenuManager.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingStates.h"
#include "support/CallLog.h"

#include "brum/InputManager.h"
#include "brum/input/Keyboard.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct KeyRoadTest : testing::Test
{
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER)) << SDL_GetError();
        testing::internal::CaptureStdout();
        gametest::StartUp(app);
        testing::internal::GetCapturedStdout();
        MenuManager* menus = MenuManager::GetInstance();
        mainMenu.HandTo(*menus, 5);
        menus->m_movies[5].component = true;
        menus->m_currentMovie = 5;
        state = new gametest::RecordingState(&app);
        app.SetCurrentState(state);
        app.SetRunning();
        input = app.GetInputManager();
        ASSERT_NE(nullptr, input);
        source.SetDevices(input->GetKeyboard(0), input->GetMouse(0));
        input->SetPlatformEventSource(&source);
        Frame();
    }
    void TearDown() override
    {
        input->SetPlatformEventSource(nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }

    // One frame, the call log cleared before it; what it printed.
    std::string Frame()
    {
        CallLog::Clear();
        gametest::StandinScope::SetTime(time += 20);
        SDL_GameControllerUpdate();
        // Each key pressed is a line of the console's.
        gametest::ConsoleCapture console;
        app.Frame();
        return console.Take();
    }
    void Push(Uint32 type, SDL_Keycode key)
    {
        SDL_Event sdl = {};
        sdl.type = type;
        sdl.key.keysym.sym = key;
        ASSERT_EQ(1, SDL_PushEvent(&sdl)) << SDL_GetError();
    }

    // Starting the application loads the log's filters, which may switch
    // categories on; they go back as they were when the test ends.
    gametest::LogFilterScope filters{false, 0};
    gametest::StandinScope standins;
    gametest::HeldMenuMovie mainMenu{
        {{}, {"menu_startThree", "menu_startThree.btn0", "menu_startThree.btn1"}, {}}};
    gametest::TestApplication app;
    gametest::RecordingState* state = nullptr;
    brum::InputManager* input = nullptr;
    brum::platform::SdlEventSource source;
    std::uint32_t time = 1000;
};

// Before any key only the menu tick runs: it took the main menu's focus
// away in the first frame. Down pressed prints its code and, game-pad mode
// on, the frame tick lights the first large button; let go, it reaches the
// main menu (the back handler leaves it alone) and moves the focus down;
// from then on the frame tick runs every frame, until a mouse click brings
// the menu tick back.
TEST_F(KeyRoadTest, KeysTurnGamePadModeOnAndTheMouseTurnsItOff)
{
    KeyNavigationState& keys = app.m_keyNavigation;
    EXPECT_EQ(0, app.m_xperiaDevice);
    EXPECT_EQ(-1, keys.m_mainMenuFocus);
    Frame();
    EXPECT_EQ(-1, keys.m_mainMenuFocus);

    Push(SDL_KEYDOWN, SDLK_DOWN);
    EXPECT_NE(std::string::npos, Frame().find("\nIET_KEY_PRESSED: 20"));
    EXPECT_EQ(1, app.m_xperiaDevice);
    EXPECT_TRUE(app.m_gameKeysActive);
    EXPECT_TRUE(app.IsKeyDown(20));
    EXPECT_EQ(2, keys.m_mainMenuFocus) << "a press does not move the menu";
    Push(SDL_KEYUP, SDLK_DOWN);
    Frame();
    EXPECT_EQ(3, keys.m_mainMenuFocus);
    EXPECT_TRUE(app.IsKeyReleased(20));
    for (int frame = 0; frame < 3; ++frame) {
        keys.m_mainMenuFocus = -1;
        Frame();
        EXPECT_EQ(2, keys.m_mainMenuFocus) << frame;
    }

    SDL_Event click = {};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    ASSERT_EQ(1, SDL_PushEvent(&click));
    Frame();
    EXPECT_EQ(0, app.m_xperiaDevice);
    EXPECT_FALSE(app.m_gameKeysActive);
    EXPECT_EQ(-1, keys.m_mainMenuFocus) << "the menu tick";
    Frame();
    EXPECT_EQ(-1, keys.m_mainMenuFocus) << "no frame tick";
}

// A game controller plugged in is the external controller; its A button is
// select; pulled out, the external controller is gone.
TEST_F(KeyRoadTest, AControllerIsTheExternalControllerAndItsButtonsAreKeys)
{
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(nullptr, joystick) << SDL_GetError();
    Frame();
    EXPECT_EQ(1, app.m_mogaState);

    // Select on the first large button opens the campaign page on its
    // first item.
    app.m_keyNavigation.m_campaignMenuFocus = 123;
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_NE(std::string::npos, Frame().find("\nIET_KEY_PRESSED: 23"));
    EXPECT_EQ(1, app.m_xperiaDevice);
    EXPECT_EQ(123, app.m_keyNavigation.m_campaignMenuFocus);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    Frame();
    EXPECT_EQ(0, app.m_keyNavigation.m_campaignMenuFocus);

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    Frame();
    EXPECT_EQ(0, app.m_mogaState);
}

// While a text field has the keyboard, "j" and Down post nothing; Escape
// still posts the system back.
TEST_F(KeyRoadTest, WhileATextFieldHasTheKeyboardOnlyEscapePosts)
{
    input->GetKeyboard(0)->SetTextInput(true);
    for (const SDL_Keycode key : {SDLK_j, SDLK_DOWN}) {
        Push(SDL_KEYDOWN, key);
        EXPECT_EQ(std::string::npos, Frame().find("IET_KEY_PRESSED")) << key;
        Push(SDL_KEYUP, key);
        Frame();
    }
    EXPECT_FALSE(app.IsKeyDown(19));
    EXPECT_FALSE(app.IsKeyReleased(20));
    EXPECT_EQ(0, app.m_xperiaDevice);
    Push(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_NE(std::string::npos, Frame().find("\nIET_KEY_PRESSED: 54"));
    Push(SDL_KEYUP, SDLK_ESCAPE);
    Frame();
    input->GetKeyboard(0)->SetTextInput(false);
}

} // namespace
