/*
 * Checks the splash screen, which goes on at a key and keeps its hint text current, and the
 * two-button dialog for customising the HUD. The splash tests look at the movie log alone, while
 * the dialog tests also check the focus, which is kept in the state and not in the handler object.
 * For the dialog's back keys the host is wired to the real BackKey, so the expected log covers
 * both classes. Code 555 is the frame tick in either screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/BackKey.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/SplashAndHudDialog.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

// Each key that goes on taps the stage once; the other back key, the move
// keys and the rest send nothing.
TEST(SplashScreen, TheGoOnKeysTapTheStageOnce)
{
    // Of the two back codes, 123 goes on and 87 does not.
    const struct
    {
        std::int32_t key;
        bool tap;
    } cases[] = {{23, true},  {55, true},  {82, true},  {99, true},  {100, true}, {102, true}, {103, true},
                 {108, true}, {109, true}, {123, true}, {87, false}, {19, false}, {20, false}, {21, false},
                 {22, false}, {54, false}, {56, false}, {666, false}, {36, false}, {31, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // No clip is added: the tap goes to the stage itself, so the log entry needs none.
        RecordingMenuMovie movie;
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        SplashAndHudDialog(state, host).NavigateMenuSplashScreen(c.key);
        EXPECT_EQ(c.tap ? Log{"event stage mouseUp"} : Log{}, movie.Take());
    }
}

// The frame tick writes the hint of the input mode, every tick, copied from
// the string table; a string the table lacks writes "".
TEST(SplashScreen, TheFrameTickWritesTheHintOfTheInputMode)
{
    // The hint is chosen in order: xperia set to 1 gives "keys" with game keys active and "tap"
    // without them, even when moga is 1. Otherwise moga set to 1 gives "pad", and what is left
    // gives "tap". Game keys alone, with xperia at 0, therefore change nothing.
    const struct
    {
        const char* name;
        std::int32_t xperia;
        bool gameKeys;
        std::int32_t moga;
        bool withControllerHint;
        const char* text;
    } cases[] = {
        {"game keys in game-pad mode", 1, true, 0, true, "keys"},
        {"game-pad mode without game keys", 1, false, 0, true, "tap"},
        {"game-pad mode wins over a controller", 1, false, 1, true, "tap"},
        {"a controller", 0, false, 1, true, "pad"},
        {"a controller, its hint missing", 0, false, 1, false, ""},
        {"nothing", 0, false, 0, true, "tap"},
        {"game keys outside game-pad mode", 0, true, 0, true, "tap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMenuMovie movie;
        movie.Add("root.menu_splashScreen.ts_anim.mc_ts.tf");
        FakeKeyNavHost host(&movie);
        host.strings = {{0x40038, "tap"}, {0x40224, "keys"}};
        // Leaving the entry out tests the fallback: the controller hint is still the one chosen,
        // and the missing string is written as empty text instead of "tap".
        if (c.withControllerHint)
            host.strings[0x40233] = "pad";
        host.mode.xperiaDevice = c.xperia;
        host.mode.gameKeysActive = c.gameKeys;
        host.mode.mogaState = c.moga;
        KeyNavigationState state;
        SplashAndHudDialog splash(state, host);
        splash.NavigateMenuSplashScreen(555);
        // The second tick must write again although the text has not changed, so two equal lines
        // are expected.
        splash.NavigateMenuSplashScreen(555);
        const std::string write =
            std::string("set root.menu_splashScreen.ts_anim.mc_ts.tf text ") + c.text;
        EXPECT_EQ((Log{write, write}), movie.Take());
    }
}

struct DialogCase
{
    const char* name;
    std::int32_t focus;
    std::int32_t key;
    Log log;
    std::int32_t endFocus;
};

// GoogleTest finds this function through the parameter's type and prints the case name in its
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }

class HudDialogKeys : public testing::TestWithParam<DialogCase>
{
};

// The dialog's back keys reach the back handler as the system back: here
// the real one, in the menus, which taps the overlay's back.
TEST_P(HudDialogKeys, MoveThePressAndTheBack)
{
    const DialogCase& c = GetParam();
    RecordingMenuMovie movie;
    movie.Add("root.menu_customizeHudDialog.btn_reset");
    movie.Add("root.menu_customizeHudDialog.btn_accept");
    movie.AddClass("scriptsAKW.shared", "Overlay");
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    // The handler refers to state and host, so both must outlive the key press; it has to be set
    // before the key is sent.
    host.backHandler = [&](std::int32_t key) { BackKey(state, host).HandleBackKey(key); };
    state.m_customizeHudDialogFocus = c.focus;

    // The state is passed on to a temporary object, so the focus checked below can be read after
    // the object is gone.
    SplashAndHudDialog(state, host).NavigateMenuCustomizeHudDialog(c.key);

    EXPECT_EQ(c.log, movie.Take());
    EXPECT_EQ(c.endFocus, state.m_customizeHudDialogFocus);
}

const std::string kResetButton = "root.menu_customizeHudDialog.btn_reset";
const std::string kAcceptButton = "root.menu_customizeHudDialog.btn_accept";
// What the real back handler sends, in order: two visibility questions, the hijack flag, then the
// call of the overlay's back and the reset of its flag. Codes 87 and 123 must both give this log.
const Log kDialogBack = {"visible root.menu_splashScreen", "visible root.menu_havok",
                   "get scriptsAKW.shared.Overlay _isHijackedDialog", "call scriptsAKW.shared.Overlay onBackTapped",
                   "set scriptsAKW.shared.Overlay _invalidBackKey false"};

// Focus 0 is the reset button and 1 the accept button. A move stops the old button on "24" and the
// new one on "29"; at the end of the row, or with a focus such as 7, nothing is sent. The tick
// lights the focused button and does not touch the other. Case names become parts of test names,
// so they must be unique and hold letters, digits or underscores alone.
INSTANTIATE_TEST_SUITE_P(
    HudDialog, HudDialogKeys,
    testing::Values(DialogCase{"RightFromReset", 0, 22, {"stop " + kResetButton + " 24", "stop " + kAcceptButton + " 29"}, 1},
                    DialogCase{"RightFromResetPad", 0, 37, {"stop " + kResetButton + " 24", "stop " + kAcceptButton + " 29"}, 1},
                    DialogCase{"RightFromAccept", 1, 22, {}, 1},
                    DialogCase{"LeftFromAccept", 1, 21, {"stop " + kAcceptButton + " 24", "stop " + kResetButton + " 29"}, 0},
                    DialogCase{"LeftFromAcceptPad", 1, 39, {"stop " + kAcceptButton + " 24", "stop " + kResetButton + " 29"}, 0},
                    DialogCase{"LeftFromReset", 0, 21, {}, 0},
                    DialogCase{"SelectReset", 0, 23, {"event " + kResetButton + " release"}, 0},
                    DialogCase{"SelectAcceptPad", 1, 55, {"event " + kAcceptButton + " release"}, 1},
                    DialogCase{"SelectOutsideTheDialog", 7, 23, {}, 7},
                    DialogCase{"BackKeepsTheFocus", 1, 87, kDialogBack, 1},
                    DialogCase{"BackButtonKeepsTheFocus", 0, 123, kDialogBack, 0},
                    DialogCase{"FrameTickShowsTheFocus", 1, 555, {"stop " + kAcceptButton + " 29"}, 1},
                    DialogCase{"FrameTickOutsideTheDialog", 7, 555, {}, 7},
                    DialogCase{"UpDoesNothing", 0, 19, {}, 0}),
    [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// The dialog opens again with the focus it was left with.
TEST(HudDialog, AReopenedDialogKeepsItsFocus)
{
    RecordingMenuMovie movie;
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    // Right puts the focus on the accept button, 1.
    SplashAndHudDialog(state, host).NavigateMenuCustomizeHudDialog(22);
    host.top = nullptr; // the dialog gone: keys do nothing
    // With a dialog on screen this left key would bring the focus back to 0; the final check for 1
    // shows that it was ignored.
    SplashAndHudDialog(state, host).NavigateMenuCustomizeHudDialog(21);
    host.top = &movie;
    // Drops what the first move logged, so that the last check sees the tick alone.
    movie.Take();
    SplashAndHudDialog(state, host).NavigateMenuCustomizeHudDialog(555);
    EXPECT_EQ(Log{"stop " + kAcceptButton + " 29"}, movie.Take());
    EXPECT_EQ(1, state.m_customizeHudDialogFocus);
}

} // namespace
