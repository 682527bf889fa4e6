// Typing into a movie's text field in the running game: SDL's typed text
// and editing keys, read by the platform layer's event pump, reach the
// framework keyboard as key events, the application hands them to the menu
// host, and the host to every movie, whose focused field edits its text.

#include "SdlEventSource.h"
#include "menus/MenuManager.h"
#include "support/RecordingRenderHandler.h"
#include "support/HandedMovie.h"
#include "text/TextFixture.h"

#include "brum/App.h"
#include "brum/CoreEvent.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "vantle/display/Character.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/EditTextCharacterDef.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A running framework application whose key events go to the menu host, as
// the game's application hands them on; the key codes that reach it are
// kept, for what would act in the game.
struct KeyRoutingApp : brum::App
{
    KeyRoutingApp(brum::EventManager* events, brum::InputManager* input, MenuManager& menus)
        : App(events, input, nullptr, nullptr), m_menus(menus)
    {
        mRunning = true;
    }
    bool OnEvent(const brum::CoreEvent& event) override
    {
        if (event.type != brum::IET_KEY_PRESSED && event.type != brum::IET_KEY_RELEASED)
            return false;
        // The system back (posted without a device) is no editing key: while
        // a field has the keyboard the application keeps it from the movies.
        const auto& pressed = static_cast<const brum::KeyEvent&>(event);
        const bool systemBack = pressed.keyCode == 54 && pressed.device == 0;
        const brum::Keyboard* keyboard = GetInputManager()->GetKeyboard(0);
        if (!(systemBack && keyboard->IsTextInput()))
            m_menus.OnEvent(event);
        const auto& key = static_cast<const brum::KeyEvent&>(event);
        if (event.type == brum::IET_KEY_PRESSED && key.keyCode != brum::Keyboard::KEY_TYPED)
            keysPressed.push_back(std::int32_t(key.keyCode));
        return false;
    }
    MenuManager& m_menus;
    std::vector<std::int32_t> keysPressed;
};

struct MenuTextEntryTest : vantle_test::TextFixture<vantle_test::RecordingRenderHandler>
{
    MenuManager menus;
    brum::EventManager events;
    brum::InputManager input;
    KeyRoutingApp app{&events, &input, menus};
    brum::platform::SdlEventSource source;
    // Made and dropped while the movie player runs.
    std::unique_ptr<vantle::RenderFX> movie;
    vantle::SmartPtr<vantle::Character> parent;
    vantle::SmartPtr<vantle::EditTextCharacter> field;

    void SetUp() override
    {
        TextFixture::SetUp();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
        // What the platform's text input switches on while a field has the
        // keyboard; this test has no platform window to ask.
        SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
        events.AddEventReceiver(&app, 200);
        events.AddEventReceiver(&input, 200);
        source.SetDevices(input.GetKeyboard(0), input.GetMouse(0));
        host.fonts["Times New Roman"] = {"fonts/DejaVuSans.ttf"};
        movie = std::make_unique<vantle::RenderFX>();
        movie->setPlayer(player.get());
        player->setRenderFX(movie.get());
        parent = new vantle::Character(player.get());
        vantle::SmartPtr<vantle::EditTextCharacterDef> def(new vantle::EditTextCharacterDef(player.get(), 200, 60));
        def->m_readOnly = 0;
        def->m_textHeight = 16.0f;
        field = new vantle::EditTextCharacter(player.get(), parent.get(), def.get(), 1);
        // The field is one movie's; another movie without a field gets the
        // same keys and does nothing with them.
        gametest::HandMovie(menus.m_movies[4], *movie);
        menus.m_movies[9].movie = std::make_shared<vantle::RenderFX>();
    }
    void TearDown() override
    {
        menus.m_movies.clear();
        field = nullptr;
        parent = nullptr;
        player->setRenderFX(nullptr);
        movie.reset();
        events.RemoveEventReceiver(&input);
        events.RemoveEventReceiver(&app);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        TextFixture::TearDown();
    }

    bool textEntry() { return input.GetKeyboard(0)->IsTextInput(); }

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
        events.DispatchEvents();
    }
    const char* text() const { return field->m_text.c_str(); }
};

TEST_F(MenuTextEntryTest, TypedTextAndEditingKeysReachTheFocusedField)
{
    movie->setFocus(vantle::CharacterHandle(field.get()), 0, true);
    ASSERT_TRUE(textEntry());

    // A '<' stays a character, and a character beyond 16 bits arrives whole.
    pushText("a<b");
    pushText("\xF0\x9F\x98\x80");
    pump();
    EXPECT_STREQ("a<b\xF0\x9F\x98\x80", text());

    const struct
    {
        std::vector<SDL_Keycode> keys;
        const char* typed;
        const char* after;
    } edits[] = {
        {{SDLK_LEFT, SDLK_LEFT, SDLK_BACKSPACE}, "", "ab\xF0\x9F\x98\x80"},
        {{SDLK_DELETE}, "", "a\xF0\x9F\x98\x80"},
        {{SDLK_END, SDLK_BACKSPACE}, "", "a"},
        {{SDLK_HOME}, "\xC3\xA9", "\xC3\xA9"
                                  "a"},
        {{SDLK_RIGHT}, "!", "\xC3\xA9"
                            "a!"},
    };
    for (const auto& edit : edits) {
        for (const SDL_Keycode key : edit.keys)
            pushKey(key);
        if (*edit.typed != 0)
            pushText(edit.typed);
        pump();
        EXPECT_STREQ(edit.after, text()) << edit.after;
    }
}

TEST_F(MenuTextEntryTest, GameKeysWaitWhileTheFieldHasTheKeyboardButEscape)
{
    movie->setFocus(vantle::CharacterHandle(field.get()), 0, true);
    ASSERT_TRUE(textEntry());
    // SDL reports the key of a typed letter as well as its text: the letter
    // is typed once and moves no one.
    pushKey(SDLK_w);
    pushText("w");
    pushKey(SDLK_SPACE);
    pushText(" ");
    pushKey(SDLK_ESCAPE);
    pump();
    EXPECT_STREQ("w ", text());
    EXPECT_EQ(std::vector<std::int32_t>{54}, app.keysPressed) << "Escape alone of the game's keys, as the system back";

    // Enter gives the single-line field's keyboard up: the keys are the
    // game's again.
    app.keysPressed.clear();
    pushKey(SDLK_RETURN);
    pump();
    EXPECT_FALSE(textEntry());
    pushKey(SDLK_w);
    pushText("w");
    pump();
    EXPECT_STREQ("w ", text());
    EXPECT_EQ((std::vector<std::int32_t>{55, 32}), app.keysPressed);
}

} // namespace
