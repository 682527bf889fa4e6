// The on-screen keyboard's state on a built menu movie over the level kit's
// application: what "showKeyboard" takes from the movie into the
// text-input settings, the keys typed on the platform keyboard, and the
// text written back once the keyboard closes.

#include "brum/PlatformEvent.h"
#include "brum/VirtualKeyboard.h"
#include "menus/MenuKeyboard.h"
#include "menus/MenuManager.h"
#include "shell/Application.h"
#include "shell/VirtualKeyboardRequest.h"
#include "support/GameplayFixture.h"
#include "support/MenuCommandStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace menukeyboardtest {

// Runs the keyboard state through whole inputs: a test sets layout members on the keyboard clip,
// sends "showKeyboard" through the movie, then types or hides the keyboard. The next movie update
// writes the field and pops the state, so results in the field are checked only after it. Members
// have to be in place before the command, which is when they are read. The typed text is global
// state shared with the application, so the fixture clears it on both sides of a test.
struct KeyboardState : testing::Test
{
    KeyboardState()
    {
        kit.Start();
        stack.HandTo(menus(), kMovie);
        menus().AddState(new MenuBase("menu_A"), kMovie);
        keyboard = new MenuKeyboard();
        menus().AddState(keyboard, kMovie);
        brum::ClearKeyboardText();
        fx().pushMenu("menu_A");
        // Pushed above menu_A, so the stack holds two states and a size of 1 later means that the
        // keyboard popped itself.
        fx().pushMenu("keyboard");
        // The member holds the path of a clip as text, here the same clip that Field() looks up.
        Layout("textControl", Text("menu_A.nameField"));
    }
    ~KeyboardState() override
    {
        // The destructor body runs before the members are destroyed, so the movie is still there
        // while the manager forgets it.
        stack.Forget(menus(), kMovie);
        brum::ClearKeyboardText();
        // These globals outlive the fixture, and a test may end with the keyboard still open.
        brum::kb_visible = false;
    }

    static constexpr std::int32_t kMovie = 42;
    static MenuManager& menus() { return *MenuManager::GetInstance(); }
    static Application& app() { return *Application::s_instance; }
    vantle::MenuFX& fx() { return stack.fx; }
    static vantle::ASValue Text(const char* text)
    {
        vantle::ASValue value;
        value.setString(vantle::String(text));
        return value;
    }
    static vantle::ASValue Num(double number)
    {
        vantle::ASValue value;
        value.setNumber(number);
        return value;
    }
    void Layout(const char* member, const vantle::ASValue& value)
    {
        fx().find("keyboard.keyboard").setMember(vantle::String(member), value);
    }
    vantle::CharacterHandle Field() { return fx().find("menu_A.nameField"); }
    // A key of the platform keyboard, as the input pump hands it on.
    static void Type(std::int32_t key)
    {
        // The key goes into the shared buffer first, then the application gets the whole buffer
        // and not the single key. Each call therefore hands over all that has been typed so far.
        brum::OnVirtualKeyboardKey(key);
        app().OnKeyboardText(brum::m_keyboardText);
    }
    // Looked up on each call, because a finished input is followed by a new record.
    TextInputSettings& Settings() { return *app().GetKeyboardRequest(); }

    // Declared before the stack, so it is destroyed after it.
    gametest::GameplayKit kit;
    gametest::MenuCommandStack stack;
    MenuKeyboard* keyboard = nullptr;
};

TEST_F(KeyboardState, TheKindSetsTheModeTheLengthAndTheMask)
{
    // Longer than the largest limit, so the length that is kept equals the limit of the kind.
    const std::string longName(300, 'n');
    struct Case
    {
        const char* kind;
        std::int32_t mode;
        std::size_t kept;
        bool masked;
    };
    // "Email" ends up with the same settings as "name": kinds compare exactly, and one that is not
    // known gets mode 0, 16 characters and no mask.
    for (const Case c : {Case{"email", 2, 256, false}, Case{"password", 1, 16, true}, Case{"name", 0, 16, false},
                         Case{"Email", 0, 16, false}}) {
        Field().setText(vantle::String(longName.c_str()));
        fx().onFSCommand("showKeyboard", c.kind);
        EXPECT_EQ(c.mode, Settings().textMode) << c.kind;
        EXPECT_EQ(c.kept, Settings().GetText().size()) << c.kind;
        EXPECT_EQ(c.masked, Settings().masked) << c.kind;
        EXPECT_TRUE(Settings().active);
        EXPECT_TRUE(keyboard->IsShown());
    }
}

TEST_F(KeyboardState, LayoutMembersAreTruncatedAndOthersKeepTheDefaults)
{
    // A string is not converted, even when it reads as a number: "12" leaves the defaults 0, 0,
    // 100 and 60.
    for (const char* member : {"xPosition", "yPosition", "largeur", "hauteur"})
        Layout(member, Text("12"));
    fx().onFSCommand("showKeyboard", "name");
    EXPECT_EQ((std::vector<std::int32_t>{0, 0, 100, 60}),
              (std::vector<std::int32_t>{Settings().x, Settings().y, Settings().width, Settings().height}));
    // Fractions are cut towards zero, so 12.9 gives 12 and -3.5 gives -3. 1e30 does not fit and
    // stops at the largest 32-bit value, while NaN leaves the default height of 60.
    Layout("xPosition", Num(12.9));
    Layout("yPosition", Num(-3.5));
    Layout("largeur", Num(1e30));
    Layout("hauteur", Num(std::nan("")));
    fx().onFSCommand("showKeyboard", "name");
    EXPECT_EQ((std::vector<std::int32_t>{12, -3, 2147483647, 60}),
              (std::vector<std::int32_t>{Settings().x, Settings().y, Settings().width, Settings().height}));
}

TEST_F(KeyboardState, TheFieldsTextStartsTheInputAndTheFirstKeyReplacesIt)
{
    // Text from an earlier input, which must not reach this one.
    brum::SetKeyboardText("left over");
    Field().setText(vantle::String("Bob"));
    fx().onFSCommand("showKeyboard", "name");
    EXPECT_EQ("Bob", Settings().GetText());
    EXPECT_EQ(0, brum::m_textLength) << "the typed text starts empty";
    // The buffer holds only "x" now, and it replaces "Bob" as a whole instead of being appended to
    // it.
    Type('x');
    EXPECT_EQ("x", Settings().GetText());
    Type('y');
    Type(brum::PlatformEvent::KEY_RETURN);
    EXPECT_FALSE(Settings().active) << "Enter closes the keyboard";
    EXPECT_TRUE(keyboard->IsShown()) << "the text is written on the next frame";

    fx().update(16, 0);
    EXPECT_EQ("xy", std::string(Field().getHtmlText().c_str()));
    EXPECT_FALSE(keyboard->IsShown());
    EXPECT_EQ("menu_A", std::string(fx().getTopState()->name.c_str())) << "the state popped itself";
    EXPECT_EQ(fx().find("keyboard").getLabelFrame("hide"), fx().find("keyboard").getCurrentFrame());
    EXPECT_EQ(fx().find("menu_A").getLabelFrame("show"), fx().find("menu_A").getCurrentFrame());
    // The next input starts from a new record.
    EXPECT_EQ(0, Settings().textMode);
    EXPECT_FALSE(Settings().HasText());
}

TEST_F(KeyboardState, ClosingWithoutTypingGivesTheFieldItsTextBack)
{
    Field().setText(vantle::String("Bob"));
    fx().onFSCommand("showKeyboard", "name");
    fx().update(16, 0);
    EXPECT_TRUE(keyboard->IsShown()) << "open until the keyboard closes";
    // Nothing was typed, so the settings still hold the "Bob" they started with, and that is what
    // gets written.
    brum::HideVirtualKeyboard();
    fx().update(16, 0);
    EXPECT_EQ("Bob", std::string(Field().getHtmlText().c_str()));
    EXPECT_EQ(1, fx().getStackSize());
}

TEST_F(KeyboardState, WithoutATextControlTheTypedTextKeepsWhatItHeld)
{
    // A number names no clip, so there is no field to read from. The typed text is then not
    // emptied either, which is why 'c' gives "abc".
    Layout("textControl", Num(3));
    brum::SetKeyboardText("ab");
    fx().onFSCommand("showKeyboard", "name");
    EXPECT_TRUE(Settings().HasText());
    EXPECT_EQ("", Settings().GetText());
    Type('c');
    EXPECT_EQ("abc", Settings().GetText());
    brum::HideVirtualKeyboard();
    fx().update(16, 0);
    EXPECT_EQ("", std::string(Field().getHtmlText().c_str())) << "no control: nothing written";
    EXPECT_EQ(1, fx().getStackSize());
}

// Typing past what an e-mail field takes: the text stays terminated and no
// longer than the typed-text buffer holds.
TEST_F(KeyboardState, AnEmailAddressTypedPastItsLimitStaysWithinTheBuffer)
{
    fx().onFSCommand("showKeyboard", "email");
    // The keys run through the alphabet again and again, 300 in all, which is more than the buffer
    // takes.
    for (int i = 0; i < 300; ++i)
        Type('a' + i % 26);
    // One byte of the buffer stays reserved for the terminator.
    EXPECT_EQ(brum::kKeyboardTextSize - 1, brum::m_textLength);
    EXPECT_EQ('\0', brum::m_keyboardText[brum::kKeyboardTextSize - 1]);
    EXPECT_EQ(static_cast<std::size_t>(brum::kKeyboardTextSize - 1), Settings().GetText().size());
    Type(brum::PlatformEvent::KEY_RETURN);
    fx().update(16, 0);
    EXPECT_EQ(static_cast<std::size_t>(brum::kKeyboardTextSize - 1), Field().getHtmlText().length());
}

} // namespace menukeyboardtest
