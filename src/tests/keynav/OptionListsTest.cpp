/*
 * Checks how OptionLists answers keys on the sounds and cheats pages, by comparing the ordered log
 * of movie calls, the focus and the page flag after one key. An OptionPage value names a page's
 * clips, its focus field, its flag and the handler to run; an OptionPageCase row gives the start
 * state, the key and the expected outcome, and each fixture class ties one page to its table. The
 * same list handlers serve both menus' fields, and the in-game wrappers check that the main menu's
 * stay put. Plain tests cover key sequences and a missing menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/OptionLists.h"
#include "support/FakeKeyNavHost.h"
#include "support/OptionPageTable.h"
#include "support/RecordingMenuMovie.h"

namespace optionliststest {
namespace {

using gametest::OptionPage;
using gametest::OptionPageCase;
using Log = std::vector<std::string>;

// The log spells colours in decimal: 16711680 is 0xFF0000, the focused row's red, and 16777215 is
// 0xFFFFFF, the white of a row at rest. The leading space lets Paint append either one straight to
// a clip path.
const std::string kRed = " textColor 16711680";
const std::string kWhite = " textColor 16777215";

const std::string kSoundsTitle = "root.menu_sounds.mc_title.title_lbl.tf";
// Spells the same path as SoundsRow(2). It has its own name because it is the one row whose
// visibility the logs below expect to be asked.
const std::string kSoundsRow2 = "root.menu_sounds.options_list.item_2";

std::string SoundsRow(int n) { return "root.menu_sounds.options_list.item_" + std::to_string(n); }
// Colours go to this text field inside the row, while visibility is asked of the row clip itself.
std::string SoundsLabel(int n) { return SoundsRow(n) + ".name_mc.tf"; }
std::string Paint(const std::string& label, const std::string& color) { return "set " + label + color; }
// One slider step is a press and then a release on the same button, so a single key gives two log
// entries in this order. Press(1, "btn_dec") expects "event
// root.menu_sounds.options_list.item_1.slider.btn_dec press" and then the same path with release.
Log Press(int row, const char* button)
{
    const std::string path = SoundsRow(row) + ".slider." + button;
    return {"event " + path + " press", "event " + path + " release"};
}

// The flag is reached through a function because a pointer to member cannot name one element of an
// array, as it can name the plain focus field. The clip paths are copied in during start-up, and
// objects of one source file are initialised from top to bottom, so this must stay below
// kSoundsTitle.
const OptionPage kSounds = {
    {SoundsRow(0), SoundsRow(1), SoundsRow(2), kSoundsTitle},
    &KeyNavigationState::m_soundsListFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_optionPageEntered[KeyNavigationState::kSoundsPage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { OptionLists(s, h).NavigateMenuSounds(k); }};

// What leaving the main menu's page logs: the title first, then rows 0 to 2 from the top. Logs are
// compared entry by entry, so the order is part of the expectation.
const Log kSoundsBack = {Paint(kSoundsTitle, kWhite), Paint(SoundsLabel(0), kWhite), Paint(SoundsLabel(1), kWhite),
                         Paint(SoundsLabel(2), kWhite)};

class SoundsPageKeys : public testing::TestWithParam<OptionPageCase>
{
};

TEST_P(SoundsPageKeys, MoveThePressAndTheHighlight) { gametest::ExpectOptionPageRow(kSounds, GetParam()); }

// A row reads: name, starting focus, starting flag, hidden clips, missing clips, key, expected
// log, final focus, final flag. Most actions have two key codes and the rows cover both: 19 and 36
// go up, 20 and 38 down, 21 and 39 left, 22 and 37 right, 23 and 55 select, 87 and 123 go back.
// 555 is the frame tick and 109 is exit, which this page ignores. The list does not wrap: up on
// row 0 and down on row 2 log nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, SoundsPageKeys,
    testing::Values(
        OptionPageCase{"UpFromRow1", 1, true, {}, {}, 19,
                       {Paint(SoundsLabel(1), kWhite), Paint(SoundsLabel(0), kRed)}, 0, true},
        OptionPageCase{"UpFromRow2Pad", 2, true, {}, {}, 36,
                       {Paint(SoundsLabel(2), kWhite), Paint(SoundsLabel(1), kRed)}, 1, true},
        OptionPageCase{"UpOnRow0", 0, true, {}, {}, 19, {}, 0, true},
        // Only the third row asks whether it is shown.
        OptionPageCase{"DownFromRow0Untested", 0, true, {SoundsRow(1)}, {}, 20,
                       {Paint(SoundsLabel(0), kWhite), Paint(SoundsLabel(1), kRed)}, 1, true},
        OptionPageCase{"DownOntoShownRow2", 1, true, {}, {}, 20,
                       {"visible " + kSoundsRow2, Paint(SoundsLabel(1), kWhite), Paint(SoundsLabel(2), kRed)}, 2,
                       true},
        OptionPageCase{"DownOntoHiddenRow2Pad", 1, true, {kSoundsRow2}, {}, 38, {"visible " + kSoundsRow2}, 1, true},
        OptionPageCase{"DownOntoMissingRow2", 1, true, {}, {kSoundsRow2}, 20, {"visible " + kSoundsRow2}, 1, true},
        OptionPageCase{"DownOnRow2Pad", 2, true, {}, {}, 38, {}, 2, true},
        OptionPageCase{"LeftPressesDecrease", 1, true, {}, {}, 21, Press(1, "btn_dec"), 1, true},
        OptionPageCase{"LeftPadOnHiddenRow2", 2, true, {kSoundsRow2}, {}, 39, Press(2, "btn_dec"), 2, true},
        OptionPageCase{"RightPressesIncrease", 0, true, {}, {}, 22, Press(0, "btn_inc"), 0, true},
        OptionPageCase{"RightPad", 2, true, {}, {}, 37, Press(2, "btn_inc"), 2, true},
        OptionPageCase{"BackKeepsTheFocus", 1, true, {}, {}, 87, kSoundsBack, 1, false},
        OptionPageCase{"BackPadPaintsHiddenRow2", 2, true, {kSoundsRow2}, {}, 123, kSoundsBack, 2, false},
        OptionPageCase{"BackWithTheFlagClear", 1, false, {}, {}, 87, {}, 1, false},
        OptionPageCase{"FrameTickEntered", 2, true, {}, {}, 555,
                       {Paint(kSoundsTitle, kRed), Paint(SoundsLabel(2), kRed)}, 2, true},
        OptionPageCase{"FrameTickFlagClear", 0, false, {}, {}, 555, {Paint(SoundsLabel(0), kRed)}, 0, false},
        OptionPageCase{"Select", 1, true, {}, {}, 23, {}, 1, true},
        OptionPageCase{"SelectPad", 1, true, {}, {}, 55, {}, 1, true},
        OptionPageCase{"Exit", 1, true, {}, {}, 109, {}, 1, true},
        // A focus outside the list names no row: nothing moves or is pressed.
        OptionPageCase{"OutsideUp", 3, true, {}, {}, 19, {}, 3, true},
        OptionPageCase{"OutsideDown", -1, true, {}, {}, 20, {}, -1, true},
        OptionPageCase{"OutsideRight", 7, true, {}, {}, 22, {}, 7, true},
        OptionPageCase{"OutsideFrameTick", 7, true, {}, {}, 555, {Paint(kSoundsTitle, kRed)}, 7, true}),
    gametest::OptionPageCaseName);

// The same page on another menu's fields: two rows, none of them optional,
// and the main menu's focus and flag untouched.
const OptionPage kTwoRowSounds = {
    {SoundsRow(0), SoundsRow(1), SoundsRow(2), kSoundsTitle},
    &KeyNavigationState::m_inGameSoundsListFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_inGameOptionPageEntered[KeyNavigationState::kInGameSoundsPage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
        // Gives the main menu's focus a known value, so that the check after the call shows a
        // write to the wrong field.
        s.m_soundsListFocus = 2;
        // The focus and the flag must reach the handler as the state's own fields, since the table
        // reads their end values there. Then come the row count, 2, and the index of the row that
        // has to be shown before it can be entered; -1 matches no row, so moving down asks no
        // visibility.
        OptionLists(s, h).NavigateSoundsList(
            {s.m_inGameSoundsListFocus, s.m_inGameOptionPageEntered[KeyNavigationState::kInGameSoundsPage], 2, -1},
            k);
        EXPECT_EQ(2, s.m_soundsListFocus);
        // Looks for the main menu's flag being set by mistake. kInGameSounds starts with that flag
        // set and looks for the opposite slip.
        EXPECT_FALSE(s.m_optionPageEntered[KeyNavigationState::kSoundsPage]);
    }};

class SoundsListOnOtherFields : public testing::TestWithParam<OptionPageCase>
{
};

TEST_P(SoundsListOnOtherFields, UseOnlyTheirRows) { gametest::ExpectOptionPageRow(kTwoRowSounds, GetParam()); }

// With a count of 2, row 1 is the last one, so down on it logs nothing. Focus 2 is a real row on
// the main menu's page but lies outside this list: left presses no slider there, although the clip
// of that row is among the page's clips.
INSTANTIATE_TEST_SUITE_P(
    Table, SoundsListOnOtherFields,
    testing::Values(OptionPageCase{"DownFromRow0Untested", 0, true, {SoundsRow(1)}, {}, 38,
                                   {Paint(SoundsLabel(0), kWhite), Paint(SoundsLabel(1), kRed)}, 1, true},
                    OptionPageCase{"DownOnTheLastRow", 1, true, {}, {}, 20, {}, 1, true},
                    OptionPageCase{"BackPaintsTwoRows", 1, true, {}, {}, 123,
                                   {Paint(kSoundsTitle, kWhite), Paint(SoundsLabel(0), kWhite),
                                    Paint(SoundsLabel(1), kWhite)},
                                   1, false},
                    OptionPageCase{"ThirdRowIsOutside", 2, true, {}, {}, 21, {}, 2, true}),
    gametest::OptionPageCaseName);

const std::string kCheatsList = "root.menu_cheats.options_list";

// Turns a focus position into a clip path. Positions 0 to 5 are item_0 to item_5, 6 is item_post0,
// which is reached without scrolling, and 7 is item_pre0, which is entered only after the list has
// been told to go to the next entry. The position is not range checked, so callers must stay
// within 0 to 7; the table rows that start outside the list expect empty logs and never build a
// path.
std::string CheatsRow(int position)
{
    static const char* const kRows[] = {"item_0", "item_1", "item_2",    "item_3",
                                        "item_4", "item_5", "item_post0", "item_pre0"};
    return kCheatsList + "." + kRows[position];
}
std::string CheatsLabel(int position) { return CheatsRow(position) + ".name_mc.tf"; }
// The log writes a boolean as a word: Switch(2, false) ends in "item_2.myOnOffSwitch value false".
std::string Switch(int position, bool on)
{
    return "set " + CheatsRow(position) + ".myOnOffSwitch value " + (on ? "true" : "false");
}

// The list clip comes first because the scrolling calls, next and previous, are made on it and not
// on a row.
std::vector<std::string> CheatsClips()
{
    std::vector<std::string> clips{kCheatsList};
    for (int n = 0; n < 8; ++n)
        clips.push_back(CheatsRow(n));
    return clips;
}

// CheatsClips() runs during start-up and reads kCheatsList, so this definition has to stay below
// that string.
const OptionPage kCheats = {
    CheatsClips(), &KeyNavigationState::m_cheatsListFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_optionPageEntered[KeyNavigationState::kCheatsPage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { OptionLists(s, h).NavigateMenuCheats(k); }};

// All eight labels turn white in position order, whichever one had the focus. The title is absent
// here; the in-game page adds it.
Log CheatsBack()
{
    Log log;
    for (int n = 0; n < 8; ++n)
        log.push_back(Paint(CheatsLabel(n), kWhite));
    return log;
}

class CheatsPageKeys : public testing::TestWithParam<OptionPageCase>
{
};

TEST_P(CheatsPageKeys, MoveScrollAndSwitch) { gametest::ExpectOptionPageRow(kCheats, GetParam()); }

// Scrolling happens only between positions 6 and 7, and its call sits between the two paints. Down
// from 6 logs label 6 white, "next", then label 7 red; up from 7 logs label 7 white, "previous",
// then label 6 red. Moves between other neighbours are just the two paints, and both ends of the
// list stop without wrapping.
INSTANTIATE_TEST_SUITE_P(
    Table, CheatsPageKeys,
    testing::Values(
        OptionPageCase{"DownFromTheFirst", 0, true, {}, {}, 20,
                       {Paint(CheatsLabel(0), kWhite), Paint(CheatsLabel(1), kRed)}, 1, true},
        OptionPageCase{"DownPadOntoTheRowBelow", 5, true, {}, {}, 38,
                       {Paint(CheatsLabel(5), kWhite), Paint(CheatsLabel(6), kRed)}, 6, true},
        OptionPageCase{"DownScrollsForward", 6, true, {}, {}, 20,
                       {Paint(CheatsLabel(6), kWhite), "call " + kCheatsList + " next", Paint(CheatsLabel(7), kRed)},
                       7, true},
        OptionPageCase{"DownOnTheScrolledEntry", 7, true, {}, {}, 38, {}, 7, true},
        OptionPageCase{"UpScrollsBack", 7, true, {}, {}, 19,
                       {Paint(CheatsLabel(7), kWhite), "call " + kCheatsList + " previous",
                        Paint(CheatsLabel(6), kRed)},
                       6, true},
        OptionPageCase{"UpPadFromTheRowBelow", 6, true, {}, {}, 36,
                       {Paint(CheatsLabel(6), kWhite), Paint(CheatsLabel(5), kRed)}, 5, true},
        OptionPageCase{"UpOnTheFirst", 0, true, {}, {}, 19, {}, 0, true},
        // Switches are written untested and unread, hidden or not.
        OptionPageCase{"LeftSwitchesOff", 3, true, {CheatsRow(3)}, {}, 21, {Switch(3, false)}, 3, true},
        OptionPageCase{"LeftPadOnTheScrolledEntry", 7, true, {}, {}, 39, {Switch(7, false)}, 7, true},
        OptionPageCase{"RightSwitchesOn", 6, true, {}, {}, 22, {Switch(6, true)}, 6, true},
        OptionPageCase{"RightPad", 0, true, {}, {}, 37, {Switch(0, true)}, 0, true},
        OptionPageCase{"BackPaintsEightLabels", 7, true, {}, {}, 87, CheatsBack(), 7, false},
        OptionPageCase{"BackPad", 2, true, {}, {}, 123, CheatsBack(), 2, false},
        OptionPageCase{"BackWithTheFlagClear", 2, false, {}, {}, 123, {}, 2, false},
        // The tick paints the focused label whatever the flag, and no title.
        OptionPageCase{"FrameTickEntered", 7, true, {}, {}, 555, {Paint(CheatsLabel(7), kRed)}, 7, true},
        OptionPageCase{"FrameTickFlagClear", 4, false, {}, {}, 555, {Paint(CheatsLabel(4), kRed)}, 4, false},
        OptionPageCase{"Select", 4, true, {}, {}, 23, {}, 4, true},
        OptionPageCase{"SelectPad", 4, true, {}, {}, 55, {}, 4, true},
        OptionPageCase{"Exit", 4, true, {}, {}, 109, {}, 4, true},
        OptionPageCase{"OutsideDown", 8, true, {}, {}, 20, {}, 8, true},
        OptionPageCase{"OutsideUp", -3, true, {}, {}, 19, {}, -3, true},
        OptionPageCase{"OutsideLeft", 8, true, {}, {}, 21, {}, 8, true}),
    gametest::OptionPageCaseName);

// A switch already off is written off again.
TEST(CheatsPage, ASwitchGetsTheValueItHasAgain)
{
    gametest::RecordingMenuMovie movie;
    for (const std::string& clip : CheatsClips())
        movie.Add(clip);
    vantle::ASValue off;
    off.setBool(false);
    // The switch already holds false before the key. A handler that compared first and skipped an
    // equal value would leave the log without the expected write.
    movie.Add(CheatsRow(2) + ".myOnOffSwitch").members["value"] = off;
    gametest::FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.m_cheatsListFocus = 2;
    OptionLists(state, host).NavigateMenuCheats(21);
    EXPECT_EQ(Log{Switch(2, false)}, movie.Take());
}

// The sounds page paints before it gives the keys back, the cheats page
// gives them back first.
TEST(OptionListsBack, TheFlagClearsAfterTheSoundsPaintsAndBeforeTheCheats)
{
    // Parentheses pick the vector's count constructor: four copies of "set", one for each paint of
    // the title and three rows. The cheats line expects eight copies of "clear", one for each
    // label.
    EXPECT_EQ(Log(4, "set"), gametest::FlagSeenByBack(kSounds, 87));
    EXPECT_EQ(Log(8, "clear"), gametest::FlagSeenByBack(kCheats, 123));
}

// Left and entered again, a page highlights the position it was left on:
// the scrolled cheats entry too, with the list still scrolled.
TEST(OptionListsBack, AReenteredPageKeepsItsFocus)
{
    gametest::RecordingMenuMovie movie;
    for (const std::string& clip : CheatsClips())
        movie.Add(clip);
    gametest::FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.Init();
    bool& entered = state.m_optionPageEntered[KeyNavigationState::kCheatsPage];
    entered = true;
    OptionLists lists(state, host);
    // Nine downs, alternating the two key codes. From position 0 seven of them reach 7, passing
    // the scroll between 6 and 7, and the last two must change nothing.
    for (int n = 0; n < 9; ++n)
        lists.NavigateMenuCheats(n % 2 == 0 ? 20 : 38);
    lists.NavigateMenuCheats(87);
    // Clearing the page flags and setting this one again stands for entering the page anew; the
    // reference still names the same array element. The focus must survive both this and the back
    // key before it.
    state.ClearOptionPageFlags();
    entered = true;
    // Drops the log of the moves and of the back key, so that the next check sees the tick alone.
    // A "next" call in that check would mean the list had been scrolled a second time.
    movie.Take();
    lists.NavigateMenuCheats(555);
    EXPECT_EQ(Log{Paint(CheatsLabel(7), kRed)}, movie.Take());
    EXPECT_EQ(7, state.m_cheatsListFocus);
}

// Without a menu on top neither page moves its focus or clears its flag.
TEST(OptionListsBack, WithoutAMenuNothingChanges)
{
    gametest::FakeKeyNavHost host(nullptr);
    KeyNavigationState state;
    state.Init();
    // Every flag starts set and both focuses start at 0, so a back key that cleared a flag or a
    // down key that moved a focus would show.
    state.m_optionPageEntered.fill(true);
    OptionLists lists(state, host);
    for (const std::int32_t key : {20, 38, 87, 123}) {
        lists.NavigateMenuSounds(key);
        lists.NavigateMenuCheats(key);
    }
    EXPECT_EQ(0, state.m_soundsListFocus);
    EXPECT_EQ(0, state.m_cheatsListFocus);
    EXPECT_TRUE(state.m_optionPageEntered[KeyNavigationState::kSoundsPage]);
    EXPECT_TRUE(state.m_optionPageEntered[KeyNavigationState::kCheatsPage]);
}

// The in-game menu's pages: the list handlers on the in-game fields, the
// main menu's left as they were, and exit leaving the options.
const Log kExitReleases = {"event root.back_btn release", "event root.back_btn release"};

const OptionPage kInGameSounds = {
    {SoundsRow(0), SoundsRow(1), SoundsRow(2), kSoundsTitle, "root.back_btn"},
    &KeyNavigationState::m_inGameSoundsListFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_inGameOptionPageEntered[KeyNavigationState::kInGameSoundsPage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
        // The main menu's focus and flag get values that the in-game handler has to leave alone,
        // whichever key the row sends, exit included.
        s.m_soundsListFocus = 2;
        s.m_optionPageEntered[KeyNavigationState::kSoundsPage] = true;
        OptionLists(s, h).NavigateMenuSoundsInGame(k);
        EXPECT_EQ(2, s.m_soundsListFocus);
        EXPECT_TRUE(s.m_optionPageEntered[KeyNavigationState::kSoundsPage]);
    }};

class InGameSoundsKeys : public testing::TestWithParam<OptionPageCase>
{
};

TEST_P(InGameSoundsKeys, TwoRowsAndExit) { gametest::ExpectOptionPageRow(kInGameSounds, GetParam()); }

// Row 1 is the last one here, so hiding the third row changes nothing and down never asks about
// it. Back paints the title and two rows white, while exit logs just the two back button releases
// and leaves the colours alone. Both clear the flag and keep the focus.
INSTANTIATE_TEST_SUITE_P(
    Table, InGameSoundsKeys,
    testing::Values(OptionPageCase{"DownUntested", 0, true, {kSoundsRow2}, {}, 20,
                                   {Paint(SoundsLabel(0), kWhite), Paint(SoundsLabel(1), kRed)}, 1, true},
                    OptionPageCase{"DownPadOnRow1", 1, true, {}, {}, 38, {}, 1, true},
                    OptionPageCase{"UpPadFromRow1", 1, true, {}, {}, 36,
                                   {Paint(SoundsLabel(1), kWhite), Paint(SoundsLabel(0), kRed)}, 0, true},
                    OptionPageCase{"RightPad", 1, true, {}, {}, 37, Press(1, "btn_inc"), 1, true},
                    OptionPageCase{"BackPaintsTitleAndTwoRows", 1, true, {}, {}, 87,
                                   {Paint(kSoundsTitle, kWhite), Paint(SoundsLabel(0), kWhite),
                                    Paint(SoundsLabel(1), kWhite)},
                                   1, false},
                    OptionPageCase{"TickEntered", 0, true, {}, {}, 555,
                                   {Paint(kSoundsTitle, kRed), Paint(SoundsLabel(0), kRed)}, 0, true},
                    OptionPageCase{"ExitPaintsNothing", 1, true, {}, {}, 109, kExitReleases, 1, false}),
    gametest::OptionPageCaseName);

const std::string kCheatsTitle = "root.menu_cheats.mc_title.title_lbl.tf";

const OptionPage kInGameCheats = {
    CheatsClips(), &KeyNavigationState::m_inGameCheatsListFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_inGameOptionPageEntered[KeyNavigationState::kInGameCheatsPage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
        // Position 4 marks the main menu's focus; no row of this page's table starts or ends
        // there.
        s.m_cheatsListFocus = 4;
        OptionLists(s, h).NavigateMenuCheatsInGame(k);
        EXPECT_EQ(4, s.m_cheatsListFocus);
        EXPECT_FALSE(s.m_optionPageEntered[KeyNavigationState::kCheatsPage]);
    }};

// The title comes after the eight labels, the reverse of the sounds page, which paints its title
// first.
Log InGameCheatsBack()
{
    Log log = CheatsBack();
    log.push_back(Paint(kCheatsTitle, kWhite));
    return log;
}

class InGameCheatsKeys : public testing::TestWithParam<OptionPageCase>
{
};

TEST_P(InGameCheatsKeys, ListAndExit) { gametest::ExpectOptionPageRow(kInGameCheats, GetParam()); }

// The tick paints just the focused label, even with the flag clear, and never the title. Exit from
// position 7 logs no "previous" call: the focus stays on the scrolled entry.
INSTANTIATE_TEST_SUITE_P(
    Table, InGameCheatsKeys,
    testing::Values(OptionPageCase{"Down", 2, true, {}, {}, 20,
                                   {Paint(CheatsLabel(2), kWhite), Paint(CheatsLabel(3), kRed)}, 3, true},
                    OptionPageCase{"RightPad", 6, true, {}, {}, 37, {Switch(6, true)}, 6, true},
                    // The frame painted the title red on entry; leaving
                    // puts it back after the rows.
                    OptionPageCase{"BackRestsTheTitleToo", 3, true, {}, {}, 123, InGameCheatsBack(), 3, false},
                    OptionPageCase{"BackFlagClear", 3, false, {}, {}, 87, {}, 3, false},
                    OptionPageCase{"TickTestsNoFlag", 5, false, {}, {}, 555, {Paint(CheatsLabel(5), kRed)}, 5, false},
                    OptionPageCase{"Exit", 7, true, {}, {}, 109, kExitReleases, 7, false}),
    gametest::OptionPageCaseName);

} // namespace
} // namespace optionliststest
