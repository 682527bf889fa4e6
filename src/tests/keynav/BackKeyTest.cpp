/*
 * Tests the two system-level back codes, 54 and 56, and the pages whose one control is a back
 * button. For the first, a table sets the HUD, the state type and the visible screens, sends one
 * key and compares the movie log, the pending touches, the pause request and the score board. A
 * separate test covers a host with no movie and a movie with no script classes. The pages share a
 * second table, which runs each handler through a member pointer and also checks the page flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/BackKey.h"
#include "keynav/KeyNavigationState.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {

using gametest::FakeKeyNavHost;
using gametest::FakeKeyNavHud;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

const std::string kSplashTest = "visible root.menu_splashScreen";
const std::string kHavokTest = "visible root.menu_havok";
const std::string kHijackRead = "get scriptsAKW.shared.Overlay _isHijackedDialog";
const std::string kTappedCall = "call scriptsAKW.shared.Overlay onBackTapped";
const std::string kQuitCall = "call scriptsAKW.ingamemenu.singleplayer.MenuDeath onQuit";
const std::string kResetLine = "set scriptsAKW.shared.Overlay _invalidBackKey false";

// What a handled key sends: the splash and havok tests (54 only), the
// hijack read, the calls of its rule, the reset.
Log Handled(std::int32_t key, const Log& calls)
{
    // Handled(54, {kTappedCall}) gives five entries: the splash test, the havok test, the hijack
    // read, the tapped call and the reset. Handled(56, {}) gives two, the hijack read and the
    // reset.
    Log log;
    if (key == 54)
        log = {kSplashTest, kHavokTest};
    log.push_back(kHijackRead);
    log.insert(log.end(), calls.begin(), calls.end());
    log.push_back(kResetLine);
    return log;
}

enum class Where { Menus, Play };

// Rows are filled by position, and the defaults let most of them stop after touchesCleared. A new
// field therefore belongs at the end with a default, or the existing rows shift.
struct BackCase
{
    const char* name;
    Where where;
    FakeKeyNavHud hud;
    std::int32_t key;
    Log log;
    // Whether the touches were cleared, the pause asked for and the score
    // board closed.
    bool touchesCleared;
    bool pause = false;
    bool scoreBoardClosed = false;
    bool hijacked = false;
    // The loading rows set 4 here; the other rows run with 9.
    std::int32_t stateType = 9;
    // Path of a clip to show before the key is sent; null leaves both the splash and the havok
    // screen hidden.
    const char* visible = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures, so it must
// stay in the same namespace as BackCase.
void PrintTo(const BackCase& c, std::ostream* out) { *out << c.name; }

class BackKeys : public testing::TestWithParam<BackCase>
{
};

TEST_P(BackKeys, FollowTheRulesOfTheStateAndTheHud)
{
    const BackCase& c = GetParam();
    RecordingMenuMovie movie;
    // Both screens start hidden, so that code 54 gets past them unless the row shows one.
    movie.Add("root.menu_splashScreen").visible = false;
    movie.Add("root.menu_havok").visible = false;
    if (c.visible != nullptr)
        movie.Add(c.visible).visible = true;
    movie.AddClass("scriptsAKW.shared", "Overlay").members["_isHijackedDialog"].setBool(c.hijacked);
    movie.AddClass("scriptsAKW.ingamemenu.singleplayer", "MenuDeath");
    FakeKeyNavHost host(&movie);
    // The parameter is const and the handler may close the score board, so it works on a copy. The
    // untouched c.hud then tells the last check whether the board was open beforehand.
    FakeKeyNavHud hud = c.hud;
    if (c.where == Where::Play)
        host.hud = &hud;
    host.stateType = c.stateType;
    // Any count but zero would do: a handled key must bring it to 0, an ignored one must leave it
    // at 3.
    host.touchesPending = 3;
    KeyNavigationState state;

    BackKey(state, host).HandleBackKey(c.key);

    EXPECT_EQ(c.log, movie.Take());
    EXPECT_EQ(c.touchesCleared ? 0 : 3, host.touchesPending);
    EXPECT_EQ(c.pause, host.pauseRequested);
    EXPECT_EQ(c.scoreBoardClosed, c.hud.scoreBoardShown && !hud.scoreBoardShown);
}

FakeKeyNavHud PlayHud(bool canPause, bool scoreBoard = false)
{
    FakeKeyNavHud hud;
    hud.canPause = canPause;
    hud.scoreBoardShown = scoreBoard;
    return hud;
}

// canPause keeps its default here, and the rows built with this helper expect no pause. The
// default of 100 frames lies far above the limit tested with Frames, so a long-shown HUD does not
// by itself override the cutscene or the menus.
FakeKeyNavHud Focused(bool pauseMenu, bool deathMenu, bool cutscene = false, std::int32_t frames = 100)
{
    FakeKeyNavHud hud;
    hud.pauseMenuFocused = pauseMenu;
    hud.deathMenuFocused = deathMenu;
    hud.inCutscene = cutscene;
    hud.shownFrames = frames;
    return hud;
}

// No menu has the focus, so the frame count decides: at 6 code 54 calls onBackTapped, at 5 it only
// resets.
FakeKeyNavHud Frames(std::int32_t frames) { return Focused(false, false, false, frames); }

// The order of the rules shows in the rows. A visible splash ends code 54 after one test, so havok
// is not asked; code 56 asks neither. The hijack read beats the HUD: with canPause set, a
// hijacking dialog gets the tapped call for 54 and no pause. An open score board is closed instead
// of pausing. A cutscene wins over both focused menus. In state 4 the log stays empty and the
// touches stay pending.
INSTANTIATE_TEST_SUITE_P(
    BackKey, BackKeys,
    testing::Values(
        // Codes other than the two back keys touch no class and no touches.
        BackCase{"DownInTheMenus", Where::Menus, {}, 20, {}, false},
        BackCase{"BackButtonKeyInPlay", Where::Play, PlayHud(true), 123, {}, false},
        BackCase{"SelectInPlay", Where::Play, PlayHud(true), 23, {}, false},
        // The splash screen and the havok screen keep the system back.
        BackCase{"SystemBackOverTheSplash", Where::Menus, {}, 54, {kSplashTest}, false, false, false, false, 9,
                 "root.menu_splashScreen"},
        BackCase{"SystemBackOverHavok", Where::Menus, {}, 54, {kSplashTest, kHavokTest}, false, false, false, false,
                 9, "root.menu_havok"},
        BackCase{"OverlayBackOverTheSplash", Where::Menus, {}, 56, Handled(56, {}), true, false, false, false, 9,
                 "root.menu_splashScreen"},
        // Play: a pause is possible.
        BackCase{"SystemBackClosesTheScoreBoard", Where::Play, PlayHud(true, true), 54, Handled(54, {}), true, false,
                 true},
        BackCase{"OverlayBackClosesTheScoreBoard", Where::Play, PlayHud(true, true), 56, Handled(56, {}), true, false,
                 true},
        BackCase{"SystemBackPauses", Where::Play, PlayHud(true), 54, Handled(54, {}), true, true},
        BackCase{"OverlayBackPauses", Where::Play, PlayHud(true), 56, Handled(56, {}), true, true},
        // Play: no pause possible.
        BackCase{"CutsceneTakesNothing", Where::Play, Focused(true, true, true), 54, Handled(54, {}), true},
        BackCase{"PauseMenuSystemBack", Where::Play, Focused(true, false), 54, Handled(54, {kTappedCall}), true},
        BackCase{"PauseMenuOverlayBack", Where::Play, Focused(true, false), 56, Handled(56, {kTappedCall}), true},
        BackCase{"DeathMenuSystemBackQuits", Where::Play, Focused(false, true), 54, Handled(54, {kQuitCall}), true},
        BackCase{"DeathMenuOverlayBackOnlyResets", Where::Play, Focused(false, true), 56, Handled(56, {}), true},
        BackCase{"SixFramesUpSystemBack", Where::Play, Frames(6), 54, Handled(54, {kTappedCall}), true},
        BackCase{"FiveFramesUpSystemBack", Where::Play, Frames(5), 54, Handled(54, {}), true},
        BackCase{"SixFramesUpOverlayBack", Where::Play, Frames(6), 56, Handled(56, {}), true},
        // The menus (no HUD), and a hijacking dialog in play.
        BackCase{"MenusSystemBack", Where::Menus, {}, 54, Handled(54, {kTappedCall}), true},
        BackCase{"MenusOverlayBack", Where::Menus, {}, 56, Handled(56, {}), true},
        BackCase{"HijackedSystemBackInPlay", Where::Play, PlayHud(true), 54, Handled(54, {kTappedCall}), true, false, false,
                 true},
        BackCase{"HijackedOverlayBackInPlay", Where::Play, PlayHud(true), 56, Handled(56, {}), true, false, false, true},
        // The loading state ignores both.
        BackCase{"LoadingSystemBack", Where::Play, PlayHud(true), 54, {}, false, false, false, false, 4},
        BackCase{"LoadingOverlayBack", Where::Menus, {}, 56, {}, false, false, false, false, 4}),
    [](const testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

// Without a component movie on top nothing happens; a movie without the
// script classes reads no hijacking dialog and still has its touches cleared.
TEST(BackKey, NoMovieIgnoresTheKeyAndAMovieWithoutClassesStillClearsTheTouches)
{
    FakeKeyNavHost host;
    host.touchesPending = 3;
    KeyNavigationState state;
    BackKey(state, host).HandleBackKey(54);
    // The key was dropped before the touches were cleared, so the count is still 3 for the second
    // half of the test.
    EXPECT_EQ(3, host.touchesPending);

    RecordingMenuMovie bare;
    // The same host now gets a movie without Overlay or MenuDeath; the missing dialog member must
    // read as false, or no pause would be requested below.
    host.top = &bare;
    FakeKeyNavHud hud = PlayHud(true);
    host.hud = &hud;
    BackKey(state, host).HandleBackKey(54);
    EXPECT_EQ(0, host.touchesPending);
    EXPECT_TRUE(host.pauseRequested) << "no hijacking dialog: the HUD's rules";
}

// The back-only pages: the back button keeps the focus.
struct PageCase
{
    const char* name;
    // A member pointer, so that one test body can run the three page handlers.
    void (BackKey::*page)(std::int32_t);
    std::int32_t key;
    Log log;
    bool flagAfter;
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

class BackOnlyPages : public testing::TestWithParam<PageCase>
{
};

TEST_P(BackOnlyPages, PressTheBackButtonAndShowItsFocus)
{
    const PageCase& c = GetParam();
    RecordingMenuMovie movie;
    movie.Add("root.back_btn");
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    // Set in each case, so that a page which clears it can be told from one which leaves it alone.
    state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kLobbyRowButton0PageMode1] = true;
    BackKey pages(state, host);

    (pages.*c.page)(c.key);

    EXPECT_EQ(c.log, movie.Take());
    EXPECT_EQ(c.flagAfter, state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kLobbyRowButton0PageMode1]);
    // Holds after each key in the table, including those that send nothing.
    EXPECT_EQ(123, state.m_historyFocus);
}

const Log kBackPressed = {"event root.back_btn release", "stop root.back_btn 24"};
const Log kBackShown = {"stop root.back_btn 29"};

// History and change name press the button on back, as history also does on select. The row page
// presses it on select, but back just stops the button at 24 and clears the page flag, with no
// release event.
INSTANTIATE_TEST_SUITE_P(
    BackKey, BackOnlyPages,
    testing::Values(PageCase{"HistorySelect", &BackKey::NavigateMenuHistory, 23, kBackPressed, true},
                    PageCase{"HistorySelectPad", &BackKey::NavigateMenuHistory, 55, kBackPressed, true},
                    PageCase{"HistoryBack", &BackKey::NavigateMenuHistory, 87, kBackPressed, true},
                    PageCase{"HistoryBackPad", &BackKey::NavigateMenuHistory, 123, kBackPressed, true},
                    PageCase{"HistoryFrameTick", &BackKey::NavigateMenuHistory, 555, kBackShown, true},
                    PageCase{"HistoryDown", &BackKey::NavigateMenuHistory, 20, {}, true},
                    PageCase{"ChangeNameBack", &BackKey::NavigateMenuChangeName, 123, kBackPressed, true},
                    PageCase{"ChangeNameFrameTick", &BackKey::NavigateMenuChangeName, 555, kBackShown, true},
                    PageCase{"RowPageSelect", &BackKey::NavigateBackOnlyPage, 23, kBackPressed, true},
                    PageCase{"RowPageBack", &BackKey::NavigateBackOnlyPage, 123, {"stop root.back_btn 24"}, false},
                    PageCase{"RowPageBackOther", &BackKey::NavigateBackOnlyPage, 87, {"stop root.back_btn 24"},
                             false},
                    PageCase{"RowPageMenuTick", &BackKey::NavigateBackOnlyPage, 666, {}, true}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

} // namespace
