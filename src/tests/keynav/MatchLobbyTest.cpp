#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/MatchLobby.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyNavScene.h"
#include "support/RecordingMenuMovie.h"

namespace matchlobbytest {

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using gametest::SceneTweaks;
using namespace gametest::movielog;
using Log = std::vector<std::string>;
using Row = gametest::FocusKeyRow;

const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
const std::string kOptions = "root.menu_matchLobby.options_btn";
const std::string kAccept = "root.menu_matchLobby.accept_btn";
const std::string kBadge = "mc_moga";
const Log kPressBack = {Event(kBack, "release"), Stop(kBack, "24")};

// The menu without a badge: the rows' ticks look for it in the top movie
// (no loading screen loaded) and find none.
void BuildMatchLobby(RecordingMenuMovie& movie, const SceneTweaks& tweaks)
{
    gametest::BuildScene(movie,
                         {"root.back_btn", "root.back_btn.txt", "root.menu_matchLobby.options_btn",
                          "root.menu_matchLobby.accept_btn"},
                         tweaks);
}

void RunMatchLobby(KeyNavigationState& state, FakeKeyNavHost& host, std::int32_t key)
{
    MatchLobby(state, host).NavigateMenuMatchLobby(key);
}

TEST(MatchLobby, KeysMoveAndRepaintAtOnce)
{
    const SceneTweaks optionsHidden{{}, {kOptions}, {}};
    const SceneTweaks acceptHidden{{}, {kAccept}, {}};
    const Row rows[] = {
        {"down from back", 123, 20, {}, {Visible(kOptions), Stop(kBack, "24"), Stop(kOptions, "29")}, 0},
        {"down from back, options hidden", 123, 38, optionsHidden, {Visible(kOptions)}, 123},
        {"down from options", 0, 20, {}, {Visible(kAccept), Stop(kOptions, "24"), Stop(kAccept, "29")}, 1},
        {"down from options, accept hidden", 0, 20, acceptHidden, {Visible(kAccept)}, 0},
        {"down on accept", 1, 38, {}, {}, 1},
        // Up moves without asking whether the target is shown.
        {"up from accept, options hidden", 1, 19, optionsHidden, {Stop(kAccept, "24"), Stop(kOptions, "29")}, 0},
        {"up from options", 0, 36, {}, {Stop(kOptions, "24"), Stop(kBack, "29")}, 123},
        {"up on back", 123, 19, {}, {}, 123},
        {"left does nothing", 1, 21, {}, {}, 1},
        {"select on back", 123, 23, {}, kPressBack, 123},
        {"select on hidden options", 0, 55, optionsHidden, {Event(kOptions, "release")}, 0},
        {"select on accept", 1, 23, {}, {Event(kAccept, "release")}, 1},
        {"back from accept", 1, 87, {}, kPressBack, 1},
        {"back key on back", 123, 123, {}, kPressBack, 123},
        // The tick: the back button set back unless it has the focus or its
        // text rests on frame 23, the focus lit when shown, then the badge.
        {"tick on back", 123, 555, {}, {Stop(kBack, "29"), Visible(kBadge)}, 123},
        {"tick on options",
         0,
         555,
         {},
         {Frame(kBackText), Stop(kBack, "24"), Visible(kOptions), Stop(kOptions, "29"), Visible(kBadge)},
         0},
        {"tick on accept, back text at 23",
         1,
         555,
         {{{kBackText, 23}}, {}, {}},
         {Frame(kBackText), Visible(kAccept), Stop(kAccept, "29"), Visible(kBadge)},
         1},
        {"tick on hidden accept",
         1,
         555,
         acceptHidden,
         {Frame(kBackText), Stop(kBack, "24"), Visible(kAccept), Visible(kBadge)},
         1},
    };
    gametest::CheckFocusKeyRows(rows, &KeyNavigationState::m_matchLobbyFocus, BuildMatchLobby, RunMatchLobby);
}

// The badge is hidden in the loading-screen movie: the top movie while none
// is loaded, else the movie under the loading-screen index; an index with
// no movie behind it hides nothing.
TEST(MatchLobby, TheTickHidesTheGamePadBadgeOfTheLoadingScreen)
{
    struct Case
    {
        const char* name;
        std::int32_t index;
        bool topBadgeHidden;
        bool loadingBadgeHidden;
    };
    const Case cases[] = {
        {"no loading screen: the top movie's badge", -1, true, false},
        {"loading screen loaded: its badge", 7, false, true},
        {"loading-screen entry without a player", 9, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMenuMovie top;
        BuildMatchLobby(top, {});
        top.Add(kBadge);
        RecordingMenuMovie loading;
        loading.Add(kBadge);
        FakeKeyNavHost host(&top);
        host.movies[7] = &loading;
        host.loadingScreenIndex = c.index;
        KeyNavigationState state;
        RunMatchLobby(state, host, 555);
        EXPECT_EQ(c.topBadgeHidden, !top.Find(kBadge)->visible);
        EXPECT_EQ(c.loadingBadgeHidden, !loading.Find(kBadge)->visible);
        // A hidden badge is not hidden again.
        top.Take();
        loading.Take();
        RunMatchLobby(state, host, 555);
        const Log topAgain = top.Take();
        const Log loadingAgain = loading.Take();
        EXPECT_EQ(0, std::count(topAgain.begin(), topAgain.end(), "hide " + kBadge));
        EXPECT_EQ(0, std::count(loadingAgain.begin(), loadingAgain.end(), "hide " + kBadge));
    }
}

} // namespace matchlobbytest
