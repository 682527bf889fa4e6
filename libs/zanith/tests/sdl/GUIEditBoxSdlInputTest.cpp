// An edit box typed into as in the game: SDL's text and editing keys, read by
// the platform layer's event source while the keyboard takes text, become the
// framework's key records, which the event manager delivers to the GUI.

#include "GuiElementsRig.h"
#include "SdlEventSource.h"

#include "zanith/gui/IGUIEditBox.h"
#include "zanith/gui/IGUIListBox.h"

#include "brum/App.h"
#include "brum/InputManager.h"
#include "brum/input/Keyboard.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zanith {
namespace test {
namespace {

// Devices post only while the application runs.
struct RunningApp : brum::App
{
    RunningApp(brum::EventManager* events, brum::InputManager* input) : App(events, input, nullptr, nullptr)
    {
        mRunning = true;
    }
    bool OnEvent(const brum::CoreEvent&) override { return false; }
};

class GUIEditBoxSdlInputTest : public GuiElementsRig
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
        // What the platform's text input switches on; there is no window to ask.
        SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
        source.SetDevices(input.GetKeyboard(0), input.GetMouse(0));
        input.GetKeyboard(0)->SetTextInput(true);
    }
    void TearDown() override
    {
        input.GetKeyboard(0)->SetTextInput(false);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    void pushText(const char* text)
    {
        SDL_Event sdl = {};
        sdl.type = SDL_TEXTINPUT;
        std::snprintf(sdl.text.text, sizeof(sdl.text.text), "%s", text);
        ASSERT_EQ(1, SDL_PushEvent(&sdl)) << SDL_GetError();
    }
    void pushKey(SDL_Keycode key)
    {
        for (const Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event sdl = {};
            sdl.type = type;
            sdl.key.keysym.sym = key;
            ASSERT_EQ(1, SDL_PushEvent(&sdl)) << SDL_GetError();
        }
    }
    // One frame's pump: what SDL holds read by the platform layer, then the
    // framework's events delivered.
    void pump()
    {
        brum::PlatformEvent event;
        while (source.GetEvent(event)) {
        }
        rig.events.DispatchEvents();
    }

    brum::InputManager input;
    RunningApp app{&rig.events, &input};
    brum::platform::SdlEventSource source;
};

TEST_F(GUIEditBoxSdlInputTest, TypedTextAndEditingKeysReachTheFocusedBox)
{
    const gui::IGUIEditBoxPtr box = rig.environment->addEditBox(L"", core::recti(10, 10, 210, 40), true, parent);
    rig.environment->setFocus(box);

    pushText("hello wor");
    pushText("ld");
    pump();
    EXPECT_EQ(std::wstring(box->getText()), L"hello world");

    // Left twice, backspace, then the end and a deletion that finds nothing.
    pushKey(SDLK_LEFT);
    pushKey(SDLK_LEFT);
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_END);
    pushKey(SDLK_DELETE);
    pushText("!");
    pump();
    EXPECT_EQ(std::wstring(box->getText()), L"hello wold!");

    // Return confirms a single-line box to its parent.
    pushKey(SDLK_RETURN);
    pump();
    EXPECT_EQ(heard(gui::EGET_EDITBOX_ENTER, box.get()), 1u);
    EXPECT_EQ(std::wstring(box->getText()), L"hello wold!");
    // The box takes the presses; only the releases go on to the parent.
    for (std::uint16_t type : parent->inputTypes())
        EXPECT_EQ(type, brum::IET_KEY_RELEASED);
}

// The same path into a list box: typed letters search its rows, home moves
// the selection and return chooses the row again.
using GUIListBoxSdlInputTest = GUIEditBoxSdlInputTest;

TEST_F(GUIListBoxSdlInputTest, TypedLettersAndHomeMoveTheSelection)
{
    const gui::IGUIListBoxPtr box = rig.environment->addListBox(core::recti(10, 10, 210, 110), parent);
    for (const wchar_t* row : {L"Arena", L"Bunker", L"Bridge", L"Canyon"})
        box->addItem(row);
    rig.environment->setFocus(box);

    rig.setTime(1000);
    pushText("b");
    pump();
    EXPECT_EQ(box->getSelected(), 1);
    pushText("r");
    pump();
    EXPECT_EQ(box->getSelected(), 2);
    pushKey(SDLK_HOME);
    pump();
    EXPECT_EQ(box->getSelected(), 0);
    pushKey(SDLK_RETURN);
    pump();
    EXPECT_EQ(heard(gui::EGET_LISTBOX_CHANGED, box.get()), 3u);
    EXPECT_EQ(heard(gui::EGET_LISTBOX_SELECTED_AGAIN, box.get()), 1u);
}

} // namespace
} // namespace test
} // namespace zanith
