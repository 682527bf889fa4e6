/*
 * Checks how key numbers and the 555 tick drive the challenge menu, the infos menu and the loading
 * pop-up, by comparing the exact list of movie calls and, where there is one, the focus left
 * behind. The table tests hand their rows, BuildScene and a small lambda to shared runners; the
 * lambda builds a ChallengesAndInfos over the given state and host and passes it one key. The
 * focus lives in KeyNavigationState, so a fresh menu object can carry on from it. A last test runs
 * these handlers, and those of other menus, with no top movie.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "keynav/ChallengesAndInfos.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/LoginMenu.h"
#include "keynav/ProfilePages.h"
#include "keynav/SocialMenu.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyNavScene.h"
#include "support/RecordingMenuMovie.h"

namespace challengesandinfostest {

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using gametest::SceneTweaks;
using Log = std::vector<std::string>;

const std::string kBack = "root.back_btn";
// The challenge tick reads the frame of this label but sends the stop to the button itself; a
// label at 23 means the button is already at rest and gets no stop.
const std::string kBackText = "root.back_btn.txt";
// The index is also the focus value. The buttons form a square numbered clockwise: 0 top left, 1
// top right, 2 bottom right, 3 bottom left.
const std::string kChallenge[] = {"root.menu_challenge.btn0", "root.menu_challenge.btn1", "root.menu_challenge.btn2",
                                  "root.menu_challenge.btn3"};
const std::string kInfos[] = {"root.menu_infos.btn0", "root.menu_infos.btn1", "root.menu_infos.btn2"};
// Has the focus when m_infosFocus is 111; the back button is 123 in both menus.
const std::string kCredits = "root.right_infos.credits_mc";
const std::string kClose = "root.mc_notifications.pop_loading.close_btn";

// Has the signature the row runners take, so it can be passed by name. In the tweaks the first
// part sets clip frames and the second hides clips.
void BuildScene(RecordingMenuMovie& movie, const SceneTweaks& tweaks)
{
    gametest::BuildScene(movie,
                         {"root.back_btn", "root.back_btn.txt", "root.menu_challenge.btn0", "root.menu_challenge.btn1",
                          "root.menu_challenge.btn2", "root.menu_challenge.btn3", "root.menu_infos.btn0",
                          "root.menu_infos.btn1", "root.menu_infos.btn2", "root.right_infos.credits_mc",
                          "root.mc_notifications.pop_loading.close_btn"},
                         tweaks);
}

using Row = gametest::FocusKeyRow;

// The square's moves change only the focus; the tick repaints.
TEST(ChallengesMenu, KeysMoveThePressAndTheRefresh)
{
    const Log pressBack = {"event " + kBack + " release", "stop " + kBack + " 24"};
    // The columns are name, starting focus, key, scene tweaks, expected log and final focus. A
    // button rests at 19. In "tick on btn1" the back label is not at 23, so the back button is
    // sent to 24; btn0 is at 5, so it gets focus_out and the search ends there, with btn2 and btn3
    // unread; last, btn1 is stopped at 29. With all four at 19 the tick reads each frame and stops
    // nothing but the focused back button.
    const Row rows[] = {
        {"right from btn0", 0, 22, {}, {}, 1},
        {"right from btn3", 3, 37, {}, {}, 2},
        {"right on btn1", 1, 22, {}, {}, 1},
        {"left from btn1", 1, 21, {}, {}, 0},
        {"left from btn2", 2, 39, {}, {}, 3},
        {"left on the back button", 123, 21, {}, {}, 123},
        {"up from btn0", 0, 19, {}, {}, 123},
        {"up from btn3", 3, 36, {}, {}, 0},
        {"up from btn2", 2, 19, {}, {}, 1},
        {"up on btn1 keeps it", 1, 36, {}, {}, 1},
        {"up on the back button", 123, 19, {}, {}, 123},
        {"down from the back button", 123, 20, {}, {}, 0},
        {"down from btn0", 0, 38, {}, {}, 3},
        {"down from btn1", 1, 20, {}, {}, 2},
        {"down on btn2", 2, 38, {}, {}, 2},
        {"select btn2", 2, 23, {}, {"event " + kChallenge[2] + " release"}, 2},
        {"select on the back button", 123, 55, {}, pressBack, 123},
        {"back keeps the focus", 1, 87, {}, pressBack, 1},
        {"back button key", 123, 123, {}, pressBack, 123},
        {"other keys do nothing", 1, 103, {}, {}, 1},
        {"tick on btn1",
         1,
         555,
         {{{kChallenge[0], 5}}, {}, {}},
         {"frame " + kBackText, "stop " + kBack + " 24", "frame " + kChallenge[0],
          "stop " + kChallenge[0] + " focus_out", "stop " + kChallenge[1] + " 29"},
         1},
        {"tick on the back button, buttons at rest",
         123,
         555,
         {{{kChallenge[0], 19}, {kChallenge[1], 19}, {kChallenge[2], 19}, {kChallenge[3], 19}}, {}, {}},
         {"frame " + kChallenge[0], "frame " + kChallenge[1], "frame " + kChallenge[2], "frame " + kChallenge[3],
          "stop " + kBack + " 29"},
         123},
        {"tick with the back label at 23",
         0,
         555,
         {{{kBackText, 23}, {kChallenge[1], 19}, {kChallenge[2], 19}}, {}, {}},
         {"frame " + kBackText, "frame " + kChallenge[1], "frame " + kChallenge[2], "frame " + kChallenge[3],
          "stop " + kChallenge[3] + " focus_out", "stop " + kChallenge[0] + " 29"},
         0},
    };
    gametest::CheckFocusKeyRows(rows, &KeyNavigationState::m_challengeFocus, BuildScene,
                                [](KeyNavigationState& state, FakeKeyNavHost& host, std::int32_t key) {
                                    ChallengesAndInfos(state, host).NavigateMenuChallenge(key);
                                });
}

// Moved from btn0 to btn1 with btn0, btn2 and btn3 lit: the ticks unfocus
// one button each, btn0 first, while btn1 keeps "29".
TEST(ChallengesMenu, TicksUnfocusOneButtonEach)
{
    RecordingMenuMovie movie;
    // Btn1 starts at its resting frame because the focus has not reached it yet.
    BuildScene(movie, {{{kChallenge[0], 29}, {kChallenge[1], 19}, {kChallenge[2], 29}, {kChallenge[3], 29}}, {}, {}});
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.m_challengeFocus = 0;
    ChallengesAndInfos menu(state, host);
    menu.NavigateMenuChallenge(22);
    // The order below holds only with the focus on btn1, so a failed move ends the test here.
    ASSERT_EQ(1, state.m_challengeFocus);
    // A tick sends the first unfocused button that is not at 19 to focus_out, in index order. Once
    // btn0 rests, the next tick gets as far as btn2, and the one after that to btn3. Btn1 is
    // passed over because it has the focus.
    EXPECT_EQ((Log{kChallenge[0], kChallenge[2], kChallenge[3]}),
              gametest::SetBackOrder(movie, 4, "focus_out", 19, kChallenge[1], [&] { menu.NavigateMenuChallenge(555); }));
}

// The ring moves repaint at once: the old item's unfocused frame, then the
// new item's focused one.
TEST(InfosMenu, KeysMoveAndRepaintAtOnce)
{
    // Leaving btn0 colours the back label red (16711680 is 0xFF0000) and sends the back button no
    // frame, while leaving btn1 or btn2 stops that button at 29.
    const Log toBackFromBtn0 = {"stop " + kInfos[0] + " 29", "set " + kBackText + " textColor 16711680"};
    // Frame numbers change meaning by clip: an infos button is focused at 22 and unfocused at 29,
    // while the back button and the credits are focused at 29 and unfocused at 24. Up from the
    // back button first asks whether the credits are visible; if they are hidden, the focus goes
    // to btn0 instead of 111. The tick does not unfocus the infos buttons, so a move that failed
    // to repaint the old one would leave it lit.
    const Row rows[] = {
        {"right from btn2 wraps", 2, 22, {}, {"stop " + kInfos[2] + " 29", "stop " + kInfos[0] + " 22"}, 0},
        {"right from btn0", 0, 37, {}, {"stop " + kInfos[0] + " 29", "stop " + kInfos[1] + " 22"}, 1},
        {"left from btn0 wraps", 0, 21, {}, {"stop " + kInfos[0] + " 29", "stop " + kInfos[2] + " 22"}, 2},
        {"left from btn1", 1, 39, {}, {"stop " + kInfos[1] + " 29", "stop " + kInfos[0] + " 22"}, 0},
        {"right on the back button", 123, 22, {}, {}, 123},
        {"left on the credits", 111, 21, {}, {}, 111},
        {"up from btn0 reddens the back label", 0, 19, {}, toBackFromBtn0, 123},
        {"down from btn0 does the same", 0, 38, {}, toBackFromBtn0, 123},
        {"up from btn1", 1, 36, {}, {"stop " + kInfos[1] + " 29", "stop " + kBack + " 29"}, 123},
        {"down from btn2", 2, 20, {}, {"stop " + kInfos[2] + " 29", "stop " + kBack + " 29"}, 123},
        {"up from the back button to the credits",
         123,
         19,
         {},
         {"visible " + kCredits, "stop " + kBack + " 24", "play " + kCredits + " 29"},
         111},
        {"up from the back button, credits hidden",
         123,
         36,
         {{}, {kCredits}, {}},
         {"visible " + kCredits, "stop " + kBack + " 24", "stop " + kInfos[0] + " 22"},
         0},
        {"up on the credits", 111, 19, {}, {}, 111},
        {"down from the credits", 111, 20, {}, {"play " + kCredits + " 24", "stop " + kBack + " 29"}, 123},
        {"down from the back button", 123, 38, {}, {"stop " + kBack + " 24", "stop " + kInfos[0] + " 22"}, 0},
        {"select on the back button", 123, 23, {}, {"stop " + kBack + " 24", "event " + kBack + " release"}, 123},
        {"select on the credits", 111, 55, {}, {"event " + kCredits + " tap"}, 111},
        {"select btn1", 1, 23, {}, {"event " + kInfos[1] + " release"}, 1},
        {"back keeps the focus", 2, 87, {}, {"event " + kBack + " release"}, 2},
        {"back button key", 111, 123, {}, {"event " + kBack + " release"}, 111},
        {"other keys do nothing", 0, 11, {}, {}, 0},
        {"tick on the back button",
         123,
         555,
         {},
         {"frame " + kCredits, "stop " + kCredits + " 24", "stop " + kBack + " 29"},
         123},
        {"tick on the credits",
         111,
         555,
         {},
         {"frame " + kBack, "stop " + kBack + " 24", "stop " + kCredits + " 29"},
         111},
        {"tick on btn0, the others at 23",
         0,
         555,
         {{{kCredits, 23}, {kBack, 23}}, {}, {}},
         {"frame " + kCredits, "frame " + kBack, "stop " + kInfos[0] + " 22"},
         0},
    };
    gametest::CheckFocusKeyRows(rows, &KeyNavigationState::m_infosFocus, BuildScene,
                                [](KeyNavigationState& state, FakeKeyNavHost& host, std::int32_t key) {
                                    ChallengesAndInfos(state, host).NavigateMenuInfos(key);
                                });
}

// The pop-up has a single target and so no focus column. The back keys 87 and 123 are expected to
// cause no movie call at all; select is what presses the close button.
TEST(LoadingPopUp, OnlySelectAndTheTickReachTheCloseButton)
{
    const gametest::KeyRow rows[] = {
        {23, {"event " + kClose + " release"}},
        {55, {"event " + kClose + " release"}},
        {555, {"stop " + kClose + " 29"}},
        {87, {}},
        {123, {}},
        {54, {}},
        {19, {}},
        {666, {}},
    };
    gametest::CheckKeyRows(rows, BuildScene, [](KeyNavigationState& state, FakeKeyNavHost& host, std::int32_t key) {
        ChallengesAndInfos(state, host).NavigatePopLoading(key);
    });
}

// Without a component movie on top, no key of these menus moves a focus or
// an area (the movie is kept aside to show nothing reaches it either).
TEST(FocusFollowsTheTickMenus, NoTopMovieNoChange)
{
    RecordingMenuMovie movie;
    BuildScene(movie, {});
    FakeKeyNavHost host(nullptr);
    for (std::int32_t key : {19, 20, 21, 22, 23, 11, 31, 87, 555}) {
        SCOPED_TRACE(key);
        // A new state for each key keeps a change made by one key from spoiling the checks of the
        // next.
        KeyNavigationState state;
        state.m_signatureFocus = 2;
        state.m_statsFocus = 0;
        state.m_socialArea = 1;
        state.m_socialFocus = 2;
        state.m_loginFocus = 1;
        state.m_challengeFocus = 1;
        state.m_infosFocus = 1;
        state.m_lobbyRowPageEntered[KeyNavigationState::kSocialPage] = true;
        ProfilePages(state, host).NavigateMenuSignature(key);
        ProfilePages(state, host).NavigateMenuStats(key);
        // No focus is checked for this handler, nor for the pop-up's below; the empty movie log is
        // what covers them.
        ProfilePages(state, host).NavigateMenuChallengeDetails(key);
        SocialMenu(state, host).NavigateMenuSocial(key);
        LoginMenu(state, host).NavigateMenuLogin(key);
        // With a movie on top, focus 1 would go to 0 on key 21 and to 2 on key 20, so a handler
        // that moved without one would show up.
        ChallengesAndInfos(state, host).NavigateMenuChallenge(key);
        ChallengesAndInfos(state, host).NavigateMenuInfos(key);
        ChallengesAndInfos(state, host).NavigatePopLoading(key);
        EXPECT_EQ(2, state.m_signatureFocus);
        EXPECT_EQ(0, state.m_statsFocus);
        EXPECT_EQ(1, state.m_socialArea);
        EXPECT_EQ(2, state.m_socialFocus);
        EXPECT_EQ(1, state.m_loginFocus);
        EXPECT_EQ(1, state.m_challengeFocus);
        EXPECT_EQ(1, state.m_infosFocus);
        EXPECT_TRUE(state.m_lobbyRowPageEntered[KeyNavigationState::kSocialPage]);
        EXPECT_TRUE(movie.Take().empty());
    }
}

} // namespace challengesandinfostest
