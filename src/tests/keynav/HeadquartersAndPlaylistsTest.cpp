/*
 * Checks key handling on the headquarters panel and on the playlist selection menu against a
 * recording movie. Each test builds the clips, puts a focus into KeyNavigationState, sends keys
 * through HeadquartersAndPlaylists and reads back both the state and the movie's log. Taking the
 * log also empties it, so a test takes it before a step it wants to see alone. Moves change only
 * the focus; lighting clips and setting them back is the work of the tick, key 555.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "keynav/HeadquartersAndPlaylists.h"
#include "keynav/KeyNavigationState.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyNavScene.h"
#include "support/RecordingMenuMovie.h"

namespace headquartersandplayliststest {

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using gametest::SceneTweaks;
using namespace gametest::movielog;
using Log = std::vector<std::string>;

// The focus numbers the buttons in this order: 0 signature, 1 statistics, 2 challenges, 3 history.
// The moves treat them as a two by two grid, with signature and statistics above challenges and
// history.
const std::string kSignature = "root.menu_headquarters.signature_btn";
const std::string kStats = "root.menu_headquarters.stats_btn";
const std::string kChallenges = "root.menu_headquarters.challenges_btn";
const std::string kHistory = "root.menu_headquarters.history_btn";
// A script class and not a clip; the recording movie keeps it under its path all the same, with
// gameMode as a method.
const std::string kLobbyNavigation = "scriptsAKW.multiplayer.MPShared.LobbyNavigation";

vantle::ASValue Bool(bool value)
{
    vantle::ASValue result;
    result.setBool(value);
    return result;
}
vantle::ASValue Text(const char* text)
{
    vantle::ASValue result;
    result.setString(text);
    return result;
}
// Undefined by default, which BuildHeadquarters turns into a button without the "_disabled"
// member.
const vantle::ASValue kMissing;

// The panel with the "_disabled" members of the statistics and challenges
// buttons (undefined: no member).
void BuildHeadquarters(RecordingMenuMovie& movie, const vantle::ASValue& stats, const vantle::ASValue& challenges)
{
    movie.Add(kSignature);
    movie.Add(kHistory);
    auto& statsButton = movie.Add(kStats);
    // The member is left out rather than stored as undefined, so the row covers a movie that never
    // set it.
    if (!stats.isUndefined())
        statsButton.members["_disabled"] = stats;
    auto& challengesButton = movie.Add(kChallenges);
    if (!challenges.isUndefined())
        challengesButton.members["_disabled"] = challenges;
}

// Each row from a focus, with the two members, to the focus a key leaves.
TEST(Headquarters, MovesSkipTheButtonsTheMovieDisabled)
{
    // The two values are the "_disabled" members, so true means the button cannot be reached by a
    // move that checks it.
    struct Row
    {
        const char* name;
        vantle::ASValue stats;
        vantle::ASValue challenges;
        std::int32_t focus;
        std::int32_t key;
        std::int32_t end;
    };
    const vantle::ASValue yes = Bool(true), no = Bool(false);
    // A move tries its nearest button first and falls through to the next usable one. Right from
    // signature tries statistics, then challenges, then history: with statistics disabled it ends
    // on 2, with both disabled on 3. Signature and history have no such member here and serve as
    // the last resort. At an edge of the grid the focus stays.
    const Row rows[] = {
        {"stats disabled: right from signature to challenges", yes, no, 0, 22, 2},
        {"stats disabled: up from history to signature", yes, no, 3, 19, 0},
        {"both disabled: right from signature to history", yes, yes, 0, 37, 3},
        {"both disabled: left from history to signature", yes, yes, 3, 21, 0},
        {"both usable: right from signature to stats", no, no, 0, 22, 1},
        {"both usable: left from history to challenges", no, no, 3, 39, 2},
        {"challenges disabled: left from history to stats", no, yes, 3, 21, 1},
        {"challenges usable: down from signature", no, no, 0, 20, 2},
        {"challenges disabled: down from signature to history", no, yes, 0, 38, 3},
        // A missing member: statistics usable, challenges not.
        {"missing members: right from signature to stats", kMissing, kMissing, 0, 22, 1},
        {"missing members: down from signature skips challenges", kMissing, kMissing, 0, 20, 3},
        {"missing stats member: up from history to stats", kMissing, no, 3, 36, 1},
        // Challenges equal to false by the script's equality: 0 and "0".
        {"challenges 0 is usable", no, vantle::ASValue(0), 0, 20, 2},
        {"challenges \"0\" is usable", no, Text("0"), 0, 20, 2},
        {"challenges 1 is not", no, vantle::ASValue(1), 0, 20, 3},
        {"stats \"\" is usable", Text(""), no, 0, 22, 1},
        {"down from stats", yes, yes, 1, 20, 3},
        {"up from challenges", yes, yes, 2, 19, 0},
        {"right from challenges", no, no, 2, 22, 3},
        {"left from stats", no, no, 1, 21, 0},
        {"up on signature", no, no, 0, 19, 0},
        {"down on history", no, no, 3, 20, 3},
        {"right on stats", no, no, 1, 22, 1},
        {"left on challenges", no, no, 2, 21, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingMenuMovie movie;
        BuildHeadquarters(movie, row.stats, row.challenges);
        FakeKeyNavHost host(&movie);
        // Init is not called: the one field that the moves need is set by hand on the next line.
        KeyNavigationState state;
        state.m_headquartersFocus = row.focus;
        HeadquartersAndPlaylists(state, host).NavigateMenuHeadquarters(row.key);
        EXPECT_EQ(row.end, state.m_headquartersFocus);
        // Asking rfind to search from position 0 tests for a prefix only. Reading "_disabled" is
        // allowed, while an event, a write or a frame change would fail the row.
        for (const std::string& line : movie.Take())
            EXPECT_EQ(0u, line.rfind("get ", 0)) << "a move only reads: " << line;
    }
}

TEST(Headquarters, SelectPressesEvenADisabledButton)
{
    // Only the moves respect "_disabled". The log must hold the release alone, so select does not
    // even read the member, and a focus already on a disabled button still works.
    for (std::int32_t key : {23, 55}) {
        RecordingMenuMovie movie;
        BuildHeadquarters(movie, Bool(true), Bool(true));
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        state.m_headquartersFocus = 1;
        HeadquartersAndPlaylists(state, host).NavigateMenuHeadquarters(key);
        EXPECT_EQ((Log{Event(kStats, "release")}), movie.Take());
    }
}

// Back asks the movie's lobby navigation mode and clears that mode's flag
// only; a movie without the class counts as mode 0.
TEST(Headquarters, BackClearsTheFlagOfTheMovieMode)
{
    // The two flags are the values expected after the key; both start as true.
    struct Case
    {
        const char* name;
        bool hasClass;
        double mode;
        bool mode0Flag;
        bool mode1Flag;
    };
    // Mode 2 belongs to neither flag, so both stay set and the page still counts as entered.
    // Without the class the result is the same as for mode 0.
    const Case cases[] = {
        {"mode 0", true, 0, false, true},
        {"mode 1", true, 1, true, false},
        {"mode 2", true, 2, true, true},
        {"no class", false, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::int32_t key : {87, 123}) {
            RecordingMenuMovie movie;
            BuildHeadquarters(movie, kMissing, kMissing);
            if (c.hasClass) {
                // Copied so that the method stored in the movie holds its own number and no
                // reference to the table row.
                const double mode = c.mode;
                movie.Add(kLobbyNavigation).methods["gameMode"] = [mode](const vantle::ASValue*, std::int32_t) {
                    return vantle::ASValue(mode);
                };
            }
            FakeKeyNavHost host(&movie);
            KeyNavigationState state;
            state.m_headquartersFocus = 2;
            // Filling both arrays shows that one element is cleared and not the whole page list;
            // the armory flag below is the witness.
            state.m_lobbyRowPageEntered.fill(true);
            state.m_lobbyRowPageEnteredMode1.fill(true);
            HeadquartersAndPlaylists(state, host).NavigateMenuHeadquarters(key);
            // The call is logged even when the class is missing, so both kinds of case expect the
            // same single line.
            EXPECT_EQ((Log{"call " + kLobbyNavigation + " gameMode"}), movie.Take()) << "no event, no frame";
            EXPECT_EQ(c.mode0Flag, state.m_lobbyRowPageEntered[KeyNavigationState::kHeadquartersPage]);
            EXPECT_EQ(c.mode1Flag, state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kHeadquartersPageMode1]);
            EXPECT_TRUE(state.m_lobbyRowPageEntered[KeyNavigationState::kArmoryPage]);
            EXPECT_EQ(2, state.m_headquartersFocus);
        }
    }
}

// Two unfocused buttons away from frame 23: one tick sets back the first in
// panel order, the next tick the second, and the focus is lit on both.
TEST(Headquarters, OneTickSetsBackAtMostOneButton)
{
    RecordingMenuMovie movie;
    BuildHeadquarters(movie, kMissing, kMissing);
    // Adding a path again gives access to the clip that is already there. History now rests at
    // frame 23 and must not appear in the order; signature has the focus and is lit instead of set
    // back.
    movie.Add(kSignature).frame = 23;
    movie.Add(kHistory).frame = 23;
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.m_headquartersFocus = 0;
    HeadquartersAndPlaylists hq(state, host);
    const std::vector<std::string> order =
        gametest::SetBackOrder(movie, 3, "24", 23, kSignature, [&] { hq.NavigateMenuHeadquarters(555); });
    EXPECT_EQ((std::vector<std::string>{kStats, kChallenges}), order);
}

const std::string kPlaylists = "root.menu_lobbySelectPlaylist.holder_mc.modes_list";
const std::string kFindMatch = "root.menu_lobbySelectPlaylist.infos_mc.findMatch_btn";
const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
// Focus 0 to 7 stands for these eight items, 8 for the find match button and 123 for the back
// button. That last number is also the code of a back key, so in the rows below its column tells
// which is meant.
std::string Playlist(int n) { return kPlaylists + ".item_" + std::to_string(n); }

// The playlist menu; its list answers, for index 3, a clip that is not
// item_3 (the list shows playlists in its own order) and no clip for 5.
void BuildPlaylists(RecordingMenuMovie& movie, const SceneTweaks& tweaks)
{
    for (int n = 0; n < 8; ++n)
        movie.Add(Playlist(n));
    // Only index 3 gets an answer, the path of item 6. Code that built the clip's name from the
    // focus would send its events to item 3 and fail.
    movie.Add(kPlaylists).methods["getItemByDataIndex"] = [](const vantle::ASValue* arguments, std::int32_t count) {
        vantle::ASValue item;
        if (count == 1 && arguments[0].toInt() == 3)
            item.setString(Playlist(6).c_str());
        return item;
    };
    gametest::BuildScene(movie, {"root.menu_lobbySelectPlaylist.infos_mc.findMatch_btn", "root.back_btn",
                                 "root.back_btn.txt"},
                         tweaks);
}

TEST(PlaylistSelection, KeysAndSelect)
{
    // The button is released first and set back to "24" after it, whether it was pressed by select
    // or by a back key.
    const Log pressBack = {Event(kBack, "release"), Stop(kBack, "24")};
    // Right from any item goes to find match, and left from there goes to item 0, not to the item
    // it came from: 2 to 8, then 8 to 0. When the list answers no clip the three events are still
    // sent, and are logged against "undefined".
    const gametest::FocusKeyRow rows[] = {
        {"up from item 0 to back", 0, 19, {}, {}, 123},
        {"up from item 4", 4, 36, {}, {}, 3},
        {"up from find match to item 7", 8, 19, {}, {}, 7},
        {"up on back", 123, 19, {}, {}, 123},
        {"down from back", 123, 20, {}, {}, 0},
        {"down from item 7 to find match", 7, 38, {}, {}, 8},
        {"down on find match", 8, 20, {}, {}, 8},
        {"right from item 2", 2, 22, {}, {}, 8},
        {"right on back", 123, 37, {}, {}, 123},
        {"left from find match to item 0", 8, 21, {}, {}, 0},
        {"left on item 5", 5, 39, {}, {}, 5},
        {"select on item 3: the clip the list answers",
         3,
         23,
         {},
         {"call " + kPlaylists + " getItemByDataIndex 3", Event(Playlist(6), "tap"), Event(Playlist(6), "click"),
          Event(Playlist(6), "item_tap")},
         3},
        {"select on item 5: no clip",
         5,
         55,
         {},
         {"call " + kPlaylists + " getItemByDataIndex 5", Event("undefined", "tap"), Event("undefined", "click"),
          Event("undefined", "item_tap")},
         5},
        {"select on find match", 8, 23, {}, {Event(kFindMatch, "tap")}, 8},
        {"select on back", 123, 23, {}, pressBack, 123},
        {"back keeps the focus", 6, 87, {}, pressBack, 6},
        {"back button key on find match", 8, 123, {}, pressBack, 8},
    };
    gametest::CheckFocusKeyRows(rows, &KeyNavigationState::m_lobbySelectPlaylistFocus, BuildPlaylists,
                                [](KeyNavigationState& s, FakeKeyNavHost& h, std::int32_t k) {
                                    HeadquartersAndPlaylists(s, h).NavigateMenuLobbySelectPlaylist(k);
                                });
}

// Down walks every clip whatever the count, up walks back; one tick sets
// back every unfocused clip away from frame 23 and lights the focus.
TEST(PlaylistSelection, WalkAndTick)
{
    RecordingMenuMovie movie;
    BuildPlaylists(movie, {});
    // This item already rests at frame 23, so the tick must leave it alone and its label stays
    // empty.
    movie.Add(Playlist(4)).frame = 23;
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.Init();
    HeadquartersAndPlaylists playlists(state, host);
    std::vector<std::int32_t> walk;
    // The first step lands on 0, as it does from the back button. The ninth reaches find match at
    // 8 and the tenth stays there.
    for (int n = 0; n < 10; ++n) {
        playlists.NavigateMenuLobbySelectPlaylist(20);
        walk.push_back(state.m_lobbySelectPlaylistFocus);
    }
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 8}), walk);
    EXPECT_TRUE(movie.Take().empty());

    // Unlike the headquarters tick, a single one here sets back seven items and the back button
    // together.
    playlists.NavigateMenuLobbySelectPlaylist(555);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(n == 4 ? "" : "24", movie.Find(Playlist(n))->label) << n;
    EXPECT_EQ("29", movie.Find(kFindMatch)->label);
    EXPECT_EQ("24", movie.Find(kBack)->label);

    // Eight steps lead from 8 down to item 0, and the ninth goes on to the back button.
    for (int n = 0; n < 9; ++n)
        playlists.NavigateMenuLobbySelectPlaylist(19);
    EXPECT_EQ(123, state.m_lobbySelectPlaylistFocus);
    // Drops what the first tick and the moves logged, so that the next log holds one tick only.
    movie.Take();
    playlists.NavigateMenuLobbySelectPlaylist(555);
    const Log tick = movie.Take();
    // Lighting the focused clip must be the last thing a tick does, after the others are set back.
    // Find match was left on "29" by the first tick, so it has to be among them, once.
    EXPECT_EQ(Stop(kBack, "29"), tick.back());
    EXPECT_EQ(1, std::count(tick.begin(), tick.end(), Stop(kFindMatch, "24")));
}

} // namespace headquartersandplayliststest
