/*
 * Checks the two-button variant of the lobby play page: which button has the focus after a key,
 * and which movie calls the key makes, in order. Here a move repaints both buttons at once, their
 * title colours as well as their frames, instead of leaving that to the next tick. The focus and
 * page flags are held in the KeyNavigationState, so the second test can leave the page with back,
 * set its flag again and see the old focus lit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/LobbyPlayMode1.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyNavScene.h"
#include "support/KeyPairs.h"
#include "support/RecordingMenuMovie.h"

namespace lobbyplaymode1test {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

const std::string kCreate = "root.menu_playerLobbyPlay.createCustom_btn";
const std::string kSearch = "root.menu_playerLobbyPlay.searchCustom_btn";
// The title is a child clip coloured separately from the button's frame. These strings are built
// from the two above, so they must stay below them: constants in one file are initialised in
// order.
const std::string kCreateText = kCreate + ".txt_title";
const std::string kSearchText = kSearch + ".txt_title";
// Ends of log entries, hence the leading space: 16711680 is 0xFF0000 and 16777215 is 0xFFFFFF.
const std::string kRed = " textColor 16711680";
const std::string kWhite = " textColor 16777215";

void Build(RecordingMenuMovie& movie, const gametest::SceneTweaks& tweaks)
{
    gametest::BuildScene(movie, {kCreate.c_str(), kSearch.c_str(), kCreateText.c_str(), kSearchText.c_str()}, tweaks);
}

TEST(LobbyPlayMode1, KeysMoveAndPressTheTwoButtons)
{
    // A move first turns the old title white and sends its button to "focus_out", then turns the
    // new title red and its button to "29". A move off the end, such as right on 1, logs nothing
    // at all, so the focused button is not repainted. Focus 5 matches neither button: confirm and
    // tick both ignore it and leave it as it is.
    const gametest::FocusKeyRow rows[] = {
        {"right from create", 0, 22, {},
         {"set " + kCreateText + kWhite, Stop(kCreate, "focus_out"), "set " + kSearchText + kRed, Stop(kSearch, "29")}, 1},
        {"right on search", 1, 22, {}, {}, 1},
        {"left from search", 1, 21, {},
         {"set " + kSearchText + kWhite, Stop(kSearch, "focus_out"), "set " + kCreateText + kRed, Stop(kCreate, "29")}, 0},
        {"left on create", 0, 21, {}, {}, 0},
        {"up and down do nothing", 0, 19, {}, {}, 0},
        {"down does nothing", 1, 20, {}, {}, 1},
        {"confirm on create", 0, 23, {}, {Event(kCreate, "release")}, 0},
        {"confirm on search", 1, 23, {}, {Event(kSearch, "release")}, 1},
        {"confirm on an unknown focus", 5, 23, {}, {}, 5},
        // The frame tick lights only the focused button.
        {"tick on search", 1, 555, {}, {"set " + kSearchText + kRed, Stop(kSearch, "29")}, 1},
        {"tick on an unknown focus", 5, 555, {}, {}, 5},
        {"menu tick", 1, 666, {}, {}, 1},
    };
    gametest::CheckFocusKeyRowsWithPairs(
        rows, &KeyNavigationState::m_lobbyPlayFocusMode1, Build,
        [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { LobbyPlayMode1(s, h).NavigateMenuPlayerLobbyPlayMode1(k); });
}

// Back hands the keys to the lobby row: the page flag cleared, both buttons
// at rest, the focus kept, so that the next visit resumes on it. The other
// page flags of the row are left alone.
TEST(LobbyPlayMode1, BackHandsTheKeysToTheRowAndKeepsTheFocus)
{
    for (const std::int32_t code : {87, 123}) {
        SCOPED_TRACE(code);
        RecordingMenuMovie movie;
        Build(movie, {});
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        state.Init();
        // Shows that Init starts on create, so the 1 set next is a real change that back has to
        // preserve.
        EXPECT_EQ(0, state.m_lobbyPlayFocusMode1);
        state.m_lobbyPlayFocusMode1 = 1;
        state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kLobbyPlayPageMode1] = true;
        state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kArmoryPageMode1] = true;
        LobbyPlayMode1 page(state, host);
        page.NavigateMenuPlayerLobbyPlayMode1(code);
        // Back sends both frames to rest before it whitens both titles, whichever button had the
        // focus, so the order differs from that of a move.
        EXPECT_EQ((Log{Stop(kCreate, "focus_out"), Stop(kSearch, "focus_out"), "set " + kCreateText + kWhite,
                       "set " + kSearchText + kWhite}),
                  movie.Take());
        EXPECT_FALSE(state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kLobbyPlayPageMode1]);
        EXPECT_TRUE(state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kArmoryPageMode1]);
        EXPECT_EQ(1, state.m_lobbyPlayFocusMode1);

        // Entering again: the first tick lights the old focus.
        state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kLobbyPlayPageMode1] = true;
        page.NavigateMenuPlayerLobbyPlayMode1(555);
        // Add on a path that is already in the movie returns the existing clip with its label, so
        // this reads what the tick did. Create still shows the "focus_out" from back, as the tick
        // touches the focused button alone.
        EXPECT_EQ("29", movie.Add(kSearch).label);
        EXPECT_EQ("focus_out", movie.Add(kCreate).label);
    }
}

} // namespace lobbyplaymode1test
