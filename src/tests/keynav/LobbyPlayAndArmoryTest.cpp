/*
 * Feeds key codes to the play page and armory handlers and compares the ordered log of movie
 * calls, the focus and the page flags with what is expected. Table rows go through shared helpers,
 * which take a pointer to the focus field, a scene builder and a function that runs one key. Tests
 * that need several keys in a row, or that look at page flags, build the movie, host and state by
 * hand. The focus and flags live in the KeyNavigationState, so they outlast the short-lived
 * handler objects. Reading the log with Take also empties it, so each check sees just the calls
 * made since the previous one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/LobbyPlayAndArmory.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyNavScene.h"
#include "support/RecordingMenuMovie.h"

namespace lobbyplayandarmorytest {

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using gametest::SceneTweaks;
using namespace gametest::movielog;
using Log = std::vector<std::string>;
using Row = gametest::FocusKeyRow;

// The index is the focus number kept in m_lobbyPlayFocus: 0 is match making, 1 create custom, 2
// search custom. The order matters, because the expected logs index this array by focus.
const std::string kPlay[] = {"root.menu_playerLobbyPlay.matchMaking_btn", "root.menu_playerLobbyPlay.createCustom_btn",
                             "root.menu_playerLobbyPlay.searchCustom_btn"};
// A loadout block is two clips. This one carries the look, so the ticks and back move its frames,
// while the press goes to the zone clip below. Picture(4) and Zone(4) therefore name the same
// block, focus 4.
std::string Picture(int n) { return "root.menu_armory.loadouts_mc.block" + std::to_string(n) + ".content_mc"; }
std::string Zone(int n) { return "root.menu_armory.loadouts_mc.block" + std::to_string(n) + ".zone_mc"; }
// The handlers ask whether a paging button is visible before they press it, so a hidden or missing
// button leaves a lone visibility query in the log and no "mouseUp".
const std::string kPrev = "root.menu_armory.nav.prev_btn";
const std::string kNext = "root.menu_armory.nav.next_btn";
const std::string kAccept = "root.menu_armory.accept_btn";

// Puts the clips of both pages into one movie, so that one builder serves every test here that has
// a movie. The play buttons and blocks are added before the tweaks are handed over, since rows
// tweak them too: the tick rows set frames on kPlay[2] and Picture(1).
void BuildLobbyScene(RecordingMenuMovie& movie, const SceneTweaks& tweaks)
{
    for (const std::string& button : kPlay)
        movie.Add(button);
    // Five blocks match focus 0 to 4: 0, 1 and 2 lie side by side, 3 is below them and 4 below
    // that.
    for (int n = 0; n < 5; ++n) {
        movie.Add(Picture(n));
        movie.Add(Zone(n));
    }
    gametest::BuildScene(movie, {"root.menu_armory.nav.prev_btn", "root.menu_armory.nav.next_btn",
                                 "root.menu_armory.accept_btn"},
                         tweaks);
}

// Makes a new handler for each key, so anything that must carry over to the next key has to be in
// state.
void RunLobbyPlay(KeyNavigationState& state, gametest::FakeKeyNavHost& host, std::int32_t key)
{
    LobbyPlayAndArmory(state, host).NavigateMenuPlayerLobbyPlay(key);
}

// Moves change only the focus and send nothing; the frame tick sets back
// the other buttons (unless their focus-out has played to frame 19) and
// lights the focus.
TEST(LobbyPlayPage, KeysMoveTheFocusAndTheTickShowsIt)
{
    // Columns are the name, starting focus, key, scene tweaks, expected log and final focus. Match
    // making (0) sits above the pair 1 and 2, so up from either lands on 0 and down moves only
    // from 0. In the tick row the focus is 1 and button 2 is already at frame 19: button 0 is read
    // and sent to "focus_out", button 2 is read and left, and button 1 goes to "29" last. Focus 5
    // matches no button, so select sends nothing and the value is not clamped.
    const Row rows[] = {
        {"up from create custom", 1, 19, {}, {}, 0},
        {"up from search custom", 2, 36, {}, {}, 0},
        {"up on match making", 0, 19, {}, {}, 0},
        {"down from match making", 0, 20, {}, {}, 1},
        {"down on create custom", 1, 38, {}, {}, 1},
        {"down on search custom", 2, 20, {}, {}, 2},
        {"left from search custom", 2, 21, {}, {}, 1},
        {"left on create custom", 1, 39, {}, {}, 1},
        {"right from create custom", 1, 22, {}, {}, 2},
        {"right on match making", 0, 37, {}, {}, 0},
        {"select", 2, 23, {}, {Event(kPlay[2], "release")}, 2},
        {"select outside the buttons", 5, 55, {}, {}, 5},
        {"tick",
         1,
         555,
         {{{kPlay[2], 19}}, {}, {}},
         {Frame(kPlay[0]), Stop(kPlay[0], "focus_out"), Frame(kPlay[2]), Stop(kPlay[1], "29")},
         1},
        {"unlisted code", 1, 40, {}, {}, 1},
    };
    gametest::CheckFocusKeyRows(rows, &KeyNavigationState::m_lobbyPlayFocus, BuildLobbyScene, RunLobbyPlay);
}

// Back hands the keys to the lobby row: only the play page's flag is
// cleared, all three buttons go out, and the focus is kept for the next
// visit.
TEST(LobbyPlayPage, BackClearsOnlyItsFlagAndKeepsTheFocus)
{
    for (std::int32_t key : {87, 123}) {
        RecordingMenuMovie movie;
        BuildLobbyScene(movie, {});
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        // Every flag starts set, so that clearing a neighbour's by mistake would show in the loop
        // below.
        state.m_lobbyRowPageEntered.fill(true);
        // A focus other than the default 0, otherwise a reset on back would go unnoticed.
        state.m_lobbyPlayFocus = 2;
        RunLobbyPlay(state, host, key);
        // Back does not read the frames first, unlike the tick, so no frame query appears in this
        // log.
        EXPECT_EQ((Log{Stop(kPlay[0], "focus_out"), Stop(kPlay[1], "focus_out"), Stop(kPlay[2], "focus_out")}),
                  movie.Take());
        for (std::size_t page = 0; page < state.m_lobbyRowPageEntered.size(); ++page)
            EXPECT_EQ(page != KeyNavigationState::kLobbyPlayPage, state.m_lobbyRowPageEntered[page]) << page;
        EXPECT_EQ(2, state.m_lobbyPlayFocus);
    }
}

// Both loadout handlers run every row, each on its own focus field.
const Row kLoadoutRows[] = {
    {"right from 0", 0, 22, {}, {}, 1},
    {"right from 1", 1, 37, {}, {}, 2},
    {"right on 2", 2, 22, {}, {}, 2},
    {"left from 2", 2, 21, {}, {}, 1},
    {"left from 1", 1, 39, {}, {}, 0},
    {"left on 0", 0, 21, {}, {}, 0},
    {"down from 0", 0, 20, {}, {}, 3},
    {"down from 2", 2, 38, {}, {}, 3},
    {"down from 3", 3, 20, {}, {}, 4},
    {"down on 4", 4, 20, {}, {}, 4},
    {"down on a negative focus", -1, 20, {}, {}, -1},
    {"up from 4", 4, 19, {}, {}, 3},
    {"up from 3 lands on 0", 3, 36, {}, {}, 0},
    {"up on 1", 1, 19, {}, {}, 1},
    {"select", 4, 23, {}, {Event(Zone(4), "mouseUp")}, 4},
    {"select outside the blocks", 7, 55, {}, {}, 7},
    {"next shown", 1, 11, {}, {Visible(kNext), Event(kNext, "mouseUp")}, 1},
    {"next hidden", 1, 103, {{}, {kNext}, {}}, {Visible(kNext)}, 1},
    {"previous shown", 1, 102, {}, {Visible(kPrev), Event(kPrev, "mouseUp")}, 1},
    {"previous missing", 1, 31, {{}, {}, {kPrev}}, {Visible(kPrev)}, 1},
    {"tick",
     3,
     555,
     {{{Picture(1), 23}}, {}, {}},
     {Frame(Picture(0)), Stop(Picture(0), "24"), Frame(Picture(1)), Frame(Picture(2)), Stop(Picture(2), "24"),
      Frame(Picture(4)), Stop(Picture(4), "24"), Stop(Picture(3), "19")},
     3},
};

// The rows above walk the block layout: left and right stay within 0 to 2, down from that row goes
// to 3 and then 4, and up from 3 goes to 0 whichever block the focus came from. A focus of -1
// stays put on down, so the step to 3 needs a focus of at least 0. In the tick row Picture(1) is
// already at 23 and is only read, the other unfocused blocks are sent to "24", and block 3 is lit
// with "19" after them.
TEST(ArmoryLoadouts, KeysMoveTheFocusInBothModes)
{
    gametest::CheckFocusKeyRows(kLoadoutRows, &KeyNavigationState::m_armoryLoadoutFocusMode0, BuildLobbyScene,
                                [](KeyNavigationState& s, gametest::FakeKeyNavHost& h, std::int32_t k) {
                                    LobbyPlayAndArmory(s, h).NavigateMenuArmoryLoadoutsMode0(k);
                                });
    // The same table again with the other field and handler, so a change to one mode that is not
    // made to the other fails here.
    gametest::CheckFocusKeyRows(kLoadoutRows, &KeyNavigationState::m_armoryLoadoutFocusMode1, BuildLobbyScene,
                                [](KeyNavigationState& s, gametest::FakeKeyNavHost& h, std::int32_t k) {
                                    LobbyPlayAndArmory(s, h).NavigateMenuArmoryLoadoutsMode1(k);
                                });
}

// A walk as a player makes it: the row's last block down to 3, then up to 0;
// no frame until the tick. Back clears only the mode's own flag.
TEST(ArmoryLoadouts, ModesKeepTheirOwnFocusAndFlag)
{
    RecordingMenuMovie movie;
    BuildLobbyScene(movie, {});
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    // Both modes' armory flags are set, so each back below can be seen to clear one and spare the
    // other.
    state.m_lobbyRowPageEntered[KeyNavigationState::kArmoryPage] = true;
    state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kArmoryPageMode1] = true;
    LobbyPlayAndArmory armory(state, host);
    // The focus goes 0, 1, 2 and then down to 3.
    for (std::int32_t key : {22, 22, 20})
        armory.NavigateMenuArmoryLoadoutsMode1(key);
    EXPECT_TRUE(movie.Take().empty());
    EXPECT_EQ(3, state.m_armoryLoadoutFocusMode1);
    armory.NavigateMenuArmoryLoadoutsMode1(19);
    EXPECT_EQ(0, state.m_armoryLoadoutFocusMode1);
    // Mode 0 starts from its own untouched 0, so one down takes it to 3 while mode 1 stays on 0.
    armory.NavigateMenuArmoryLoadoutsMode0(20);
    EXPECT_EQ(3, state.m_armoryLoadoutFocusMode0);

    armory.NavigateMenuArmoryLoadoutsMode1(123);
    Log rested;
    // All five blocks are put at rest in index order, the focused one included and without a frame
    // query.
    for (int n = 0; n < 5; ++n)
        rested.push_back(Stop(Picture(n), "24"));
    EXPECT_EQ(rested, movie.Take());
    EXPECT_FALSE(state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kArmoryPageMode1]);
    EXPECT_TRUE(state.m_lobbyRowPageEntered[KeyNavigationState::kArmoryPage]);
    armory.NavigateMenuArmoryLoadoutsMode0(87);
    EXPECT_FALSE(state.m_lobbyRowPageEntered[KeyNavigationState::kArmoryPage]);
    // Both focuses outlive their back key, so a later visit resumes where it left off.
    EXPECT_EQ(0, state.m_armoryLoadoutFocusMode1);
    EXPECT_EQ(3, state.m_armoryLoadoutFocusMode0);
}

// During a match the accept button is the only focus: select presses it,
// every tick lights it, the paging buttons work as in the lobby.
TEST(ArmoryInMatch, SelectAcceptsAndTheTickLightsAccept)
{
    // These rows have no focus column because the match armory has no focus to move. Up (19) and
    // back (123) are listed with empty logs to pin down that they send nothing to the movie.
    const gametest::KeyRow rows[] = {
        {23, {Event(kAccept, "release")}},
        {55, {Event(kAccept, "release")}},
        {555, {Stop(kAccept, "29")}},
        {103, {Visible(kNext), Event(kNext, "mouseUp")}},
        {11, {Visible(kNext), Event(kNext, "mouseUp")}},
        {31, {Visible(kPrev), Event(kPrev, "mouseUp")}},
        {102, {Visible(kPrev), Event(kPrev, "mouseUp")}},
        {19, {}},
        {123, {}},
    };
    gametest::CheckKeyRows(rows, BuildLobbyScene, [](KeyNavigationState& s, FakeKeyNavHost& h, std::int32_t k) {
        LobbyPlayAndArmory(s, h).NavigateMenuArmory(k);
    });
}

// With no movie on top every handler leaves state and flags alone.
TEST(LobbyPlayAndArmory, NothingWithoutATopMovie)
{
    FakeKeyNavHost host;
    KeyNavigationState state;
    // Set flags and zero focuses make a stray effect visible: 20 would move the play focus to 1
    // and the loadout focus to 3, and 123 would clear both page flags.
    state.m_lobbyRowPageEntered.fill(true);
    LobbyPlayAndArmory pages(state, host);
    for (std::int32_t key : {20, 22, 123, 555}) {
        pages.NavigateMenuPlayerLobbyPlay(key);
        pages.NavigateMenuArmoryLoadoutsMode0(key);
        pages.NavigateMenuArmory(key);
    }
    EXPECT_EQ(0, state.m_lobbyPlayFocus);
    EXPECT_EQ(0, state.m_armoryLoadoutFocusMode0);
    EXPECT_TRUE(state.m_lobbyRowPageEntered[KeyNavigationState::kLobbyPlayPage]);
    EXPECT_TRUE(state.m_lobbyRowPageEntered[KeyNavigationState::kArmoryPage]);
}

} // namespace lobbyplayandarmorytest
