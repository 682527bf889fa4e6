/*
 * Tests the rows of buttons btn0, btn1 and so on: seven in the mode-0 lobby row, five in the
 * mode-1 row and six in the pause row. Tables cover moving and selecting, and single tests cover
 * the frame tick, the resets, the jump to the first pause button and the codes to be ignored. A
 * key goes through ButtonRows, which sends labels and events to the recording movie and keeps
 * focus and page flags in KeyNavigationState; both sides are checked. The last test pins the
 * mapping from key codes to roles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "keynav/ButtonRows.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

// Chooses the handler, the focus field, the flag group and the number of buttons together.
enum class Row { Mode0, Mode1 };

struct RowCase
{
    const char* name;
    Row row;
    std::int32_t focus;
    std::vector<std::string> hidden;
    std::int32_t key;
    Log log;
    std::int32_t endFocus;
};

class LobbyRowKeys : public testing::TestWithParam<RowCase>
{
};

TEST_P(LobbyRowKeys, SendsInOrderAndMovesTheFocus)
{
    const RowCase& c = GetParam();
    RecordingMenuMovie movie;
    movie.AddRow(c.row == Row::Mode0 ? 7 : 5);
    for (const std::string& path : c.hidden)
        movie.Hide(path);
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    ButtonRows rows(state, host);
    // A reference to the state's own field, so the final check reads what the handler wrote there.
    std::int32_t& focus = c.row == Row::Mode0 ? state.m_lobbyRowFocus : state.m_lobbyRowFocusMode1;
    focus = c.focus;

    if (c.row == Row::Mode0)
        rows.NavigateLobbyRow(c.key);
    else
        rows.NavigateLobbyRowMode1(c.key);

    EXPECT_EQ(c.log, movie.Take());
    EXPECT_EQ(c.endFocus, focus);
}

// Stands for a key that sends nothing at all, not even a visibility test.
const Log kNothing;

// RightToVisible starts on 2: btn3 is tested, btn2 plays focus_out, btn3 plays 43 and the focus
// becomes 3. If btn3 is hidden, the focus stays on 2 rather than skipping to btn4. Left moves
// without a test, even onto a hidden button. Back releases the last button, btn6 or btn4, without
// testing it, moving the focus or minding a focus of 9.
INSTANTIATE_TEST_SUITE_P(
    Table, LobbyRowKeys,
    testing::Values(
        // Right from the first button moves untested, even onto a hidden one.
        RowCase{"RightFromFirst22", Row::Mode0, 0, {}, 22,
                {"play root.btn0 focus_out", "play root.btn1 43"}, 1},
        RowCase{"RightFromFirstOntoHidden37", Row::Mode0, 0, {"root.btn1"}, 37,
                {"play root.btn0 focus_out", "play root.btn1 43"}, 1},
        RowCase{"RightToVisible", Row::Mode0, 2, {}, 22,
                {"visible root.btn3", "play root.btn2 focus_out", "play root.btn3 43"}, 3},
        RowCase{"RightStopsAtHidden", Row::Mode0, 2, {"root.btn3"}, 37, {"visible root.btn3"}, 2},
        RowCase{"RightFromLastNothing", Row::Mode0, 6, {}, 22, kNothing, 6},
        RowCase{"LeftFromFirstNothing", Row::Mode0, 0, {}, 21, kNothing, 0},
        RowCase{"LeftUntested", Row::Mode0, 6, {"root.btn5"}, 39,
                {"play root.btn6 focus_out", "play root.btn5 43"}, 5},
        RowCase{"LeftFromSecond", Row::Mode0, 1, {}, 21, {"play root.btn1 focus_out", "play root.btn0 43"}, 0},
        RowCase{"BackPressesLast87", Row::Mode0, 2, {}, 87, {"event root.btn6 release"}, 2},
        RowCase{"BackPressesLastOutOfRange123", Row::Mode0, 9, {"root.btn6"}, 123, {"event root.btn6 release"}, 9},
        RowCase{"OutOfRangeRightNothing", Row::Mode0, 9, {}, 22, kNothing, 9},
        RowCase{"NegativeLeftNothing", Row::Mode0, -1, {}, 21, kNothing, -1},
        RowCase{"UpIsNotARowKey", Row::Mode0, 2, {}, 19, kNothing, 2},
        RowCase{"Mode1RightFromFirst", Row::Mode1, 0, {"root.btn1"}, 22,
                {"play root.btn0 focus_out", "play root.btn1 43"}, 1},
        RowCase{"Mode1RightTested", Row::Mode1, 3, {}, 37,
                {"visible root.btn4", "play root.btn3 focus_out", "play root.btn4 43"}, 4},
        RowCase{"Mode1RightFromLastNothing", Row::Mode1, 4, {}, 22, kNothing, 4},
        RowCase{"Mode1LeftFromLast", Row::Mode1, 4, {}, 39, {"play root.btn4 focus_out", "play root.btn3 43"}, 3},
        RowCase{"Mode1BackPressesBtn4", Row::Mode1, 0, {}, 123, {"event root.btn4 release"}, 0},
        RowCase{"Mode1OutOfRangeLeftNothing", Row::Mode1, 6, {}, 21, kNothing, 6}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

struct SelectCase
{
    const char* name;
    Row row;
    std::int32_t focus;
    bool hidden;
    std::int32_t key;
    bool pressed;
    // The page flag left set alone; -1 the flags as they were.
    std::int32_t flagSet;
};

class LobbyRowSelect : public testing::TestWithParam<SelectCase>
{
};

TEST_P(LobbyRowSelect, PressesThenLeavesOneFlag)
{
    const SelectCase& c = GetParam();
    RecordingMenuMovie movie;
    movie.AddRow(c.row == Row::Mode0 ? 7 : 5);
    // A clip past the row: a press of it must not index past the flags.
    movie.Add("root.btn9");
    const std::string focused = "root.btn" + std::to_string(c.focus);
    if (c.hidden)
        movie.Hide(focused);
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    ButtonRows rows(state, host);
    // The two flag groups can differ in size, so a pointer and a count give the rest of the test
    // one view of either.
    bool* flags = c.row == Row::Mode0 ? state.m_lobbyRowPageEntered.data() : state.m_lobbyRowPageEnteredMode1.data();
    const std::size_t count =
        c.row == Row::Mode0 ? state.m_lobbyRowPageEntered.size() : state.m_lobbyRowPageEnteredMode1.size();
    // One flag is set beforehand to show that a press clears it: in mode 0, pressing btn2 must
    // leave flag 2 set and flag 3 clear. The modulo keeps the index inside a shorter group.
    flags[3 % count] = true;
    // A copy, because the handler changes the flags in place.
    const std::vector<bool> before(flags, flags + count);
    if (c.row == Row::Mode0) {
        state.m_lobbyRowFocus = c.focus;
        rows.NavigateLobbyRow(c.key);
    } else {
        state.m_lobbyRowFocusMode1 = c.focus;
        rows.NavigateLobbyRowMode1(c.key);
    }

    // A focused button inside the row is always tested for visibility; the release follows only if
    // it is shown.
    Log expected{"visible " + focused};
    if (c.pressed)
        expected.push_back("event " + focused + " release");
    // A focus outside the row must not even be tested. At focus 9 the clip btn9 does exist, so the
    // silence comes from the range check and not from a missing clip. The bound 6 suits both rows
    // because the mode-1 cases stay at 4 or below.
    if (c.focus < 0 || c.focus > 6)
        expected.clear();
    EXPECT_EQ(expected, movie.Take());
    std::vector<bool> after(flags, flags + count);
    // Nothing may change here, so the flag set beforehand has to survive. This includes the mode-1
    // back button btn4, which is pressed but opens no page.
    if (c.flagSet < 0) {
        EXPECT_EQ(before, after);
    } else {
        std::vector<bool> one(count, false);
        one[static_cast<std::size_t>(c.flagSet)] = true;
        EXPECT_EQ(one, after);
    }
    // The other row's flags are another group.
    const std::int32_t otherSet =
        c.row == Row::Mode0
            ? std::count(state.m_lobbyRowPageEnteredMode1.begin(), state.m_lobbyRowPageEnteredMode1.end(), true)
            : std::count(state.m_lobbyRowPageEntered.begin(), state.m_lobbyRowPageEntered.end(), true);
    // The state is new and the other group was never set, so any flag found there was written by
    // mistake.
    EXPECT_EQ(0, otherSet);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LobbyRowSelect,
    testing::Values(SelectCase{"ArmoryOnlyEvenAfterShop23", Row::Mode0, 2, false, 23, true, 2},
                    SelectCase{"LastButton55", Row::Mode0, 6, false, 55, true, 6},
                    SelectCase{"HiddenNothing", Row::Mode0, 2, true, 23, false, -1},
                    SelectCase{"OutOfRangeNothing", Row::Mode0, 9, false, 23, false, -1},
                    SelectCase{"Mode1Headquarters", Row::Mode1, 3, false, 55, true, 3},
                    SelectCase{"Mode1BackButtonKeepsFlags", Row::Mode1, 4, false, 23, true, -1},
                    SelectCase{"Mode1HiddenNothing", Row::Mode1, 1, true, 55, false, -1}),
    [](const testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

TEST(LobbyRowFrameTick, RestsTheOthersUnlessAtRestThenFocuses)
{
    RecordingMenuMovie movie;
    movie.AddRow(7);
    // Frame 50 counts as at rest: btn1 and btn5 are asked for their frame but get no stop, while
    // the other unfocused buttons are sent to 51.
    movie.Find("root.btn1")->frame = 50;
    movie.Find("root.btn5")->frame = 50;
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.m_lobbyRowFocus = 3;
    ButtonRows(state, host).NavigateLobbyRow(555);
    // The unfocused buttons come in index order with btn3 left out, and the focused one is sent
    // its 43 last, without a frame read.
    EXPECT_EQ((Log{"frame root.btn0", "stop root.btn0 51", "frame root.btn1", "frame root.btn2", "stop root.btn2 51",
                   "frame root.btn4", "stop root.btn4 51", "frame root.btn5", "frame root.btn6", "stop root.btn6 51",
                   "stop root.btn3 43"}),
              movie.Take());
    EXPECT_EQ("43", movie.Find("root.btn3")->label);
    EXPECT_EQ(3, state.m_lobbyRowFocus);

    // Outside the row only resting labels go out, to every button.
    state.m_lobbyRowFocus = 9;
    ButtonRows(state, host).NavigateLobbyRow(555);
    const Log log = movie.Take();
    // The leading space makes this match the label 43 at the end of an entry; none may be sent
    // when the focus is 9.
    EXPECT_EQ(0, std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find(" 43") != l.npos; }));
    // Seven frame reads mean that btn3, skipped before as the focused button, is now treated like
    // the rest.
    EXPECT_EQ(7, std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("frame", 0) == 0; }));

    state.m_lobbyRowFocusMode1 = 0;
    ButtonRows(state, host).NavigateLobbyRowMode1(555);
    const Log mode1 = movie.Take();
    EXPECT_EQ("stop root.btn0 43", mode1.back());
    // The movie still has seven buttons, so this shows that the mode-1 handler keeps to its own
    // five.
    EXPECT_EQ(mode1.end(), std::find(mode1.begin(), mode1.end(), "frame root.btn5"));
}

TEST(ButtonRowResets, SendRestingLabelsInOrderAndChangeNothing)
{
    RecordingMenuMovie movie;
    movie.AddRow(7);
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.m_lobbyRowFocus = 4;
    state.m_lobbyRowPageEntered[1] = true;
    // Builds the expected log of a reset over the first count buttons. It has no frame reads:
    // unlike the frame tick, a reset sends 51 without asking whether the button is already at
    // rest.
    const auto stops = [](int count) {
        Log log;
        for (int n = 0; n < count; ++n)
            log.push_back("stop root.btn" + std::to_string(n) + " 51");
        return log;
    };
    ButtonRows rows(state, host);
    rows.ResetLobbyRow();
    EXPECT_EQ(stops(7), movie.Take());
    rows.ResetLobbyRowMode1();
    EXPECT_EQ(stops(4), movie.Take()) << "the mode-1 reset leaves its back button alone";
    rows.ResetPauseRow();
    EXPECT_EQ(stops(6), movie.Take());
    // The resets touch the movie alone; focus and page flags stay as they were set above.
    EXPECT_EQ(4, state.m_lobbyRowFocus);
    EXPECT_TRUE(state.m_lobbyRowPageEntered[1]);
}

TEST(FocusPauseRowFirstButton, PlaysTheOldButtonOutOnlyInsideTheRow)
{
    // The row has buttons 0 to 5. Focus 4 or 5 plays that button out first. Focus 0 is already the
    // target, and 6, 111 and 123 lie outside the row, so in those cases btn0 alone gets a label.
    // The focus ends at 0 each time.
    const struct
    {
        std::int32_t focus;
        Log log;
    } cases[] = {
        {0, {"play root.btn0 43"}},
        {123, {"play root.btn0 43"}},
        {111, {"play root.btn0 43"}},
        {6, {"play root.btn0 43"}},
        {4, {"play root.btn4 focus_out", "play root.btn0 43"}},
        {5, {"play root.btn5 focus_out", "play root.btn0 43"}},
    };
    for (const auto& c : cases) {
        RecordingMenuMovie movie;
        movie.AddRow(6);
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        state.m_pauseRowFocus = c.focus;
        ButtonRows(state, host).FocusPauseRowFirstButton();
        EXPECT_EQ(c.log, movie.Take()) << c.focus;
        EXPECT_EQ(0, state.m_pauseRowFocus) << c.focus;
    }
}

// Every code outside a row's roles, and every handler while no movie is on
// top, leaves the movie and the record untouched.
TEST(ButtonRowsIgnore, UnlistedCodesAndAMissingTopMovie)
{
    // Picked by hand to include neighbours of used codes, such as 24 and 556, and both ends of the
    // 32-bit range. Some come up again from the table below, which does no harm.
    std::vector<std::int32_t> codes = {0, -1, 1, 24, 54, 56, 82, 108, 109, 666, 556, 0x7fffffff,
                                       static_cast<std::int32_t>(0x80000000u)};
    std::int32_t count = 0;
    // Reading the real table means that a code added there under another role is tested here
    // without editing the list.
    const KeyRoles::Entry* table = KeyRoles::Table(&count);
    for (std::int32_t i = 0; i < count; ++i) {
        const KeyRoles::Role role = table[i].role;
        if (role != KeyRoles::Role::Left && role != KeyRoles::Role::Right && role != KeyRoles::Role::Select &&
            role != KeyRoles::Role::Back && role != KeyRoles::Role::FrameTick)
            codes.push_back(table[i].code);
    }
    RecordingMenuMovie movie;
    movie.AddRow(7);
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    // Button 2 has neighbours on both sides in either row, so a code wrongly taken for left or
    // right would show as a move.
    state.m_lobbyRowFocus = 2;
    state.m_lobbyRowFocusMode1 = 2;
    for (const std::int32_t code : codes) {
        ButtonRows(state, host).NavigateLobbyRow(code);
        ButtonRows(state, host).NavigateLobbyRowMode1(code);
        EXPECT_TRUE(movie.Take().empty()) << code;
    }
    EXPECT_EQ(2, state.m_lobbyRowFocus);
    EXPECT_EQ(2, state.m_lobbyRowFocusMode1);

    FakeKeyNavHost none;
    KeyNavigationState untouched;
    // Inside the pause row and not 0, so FocusPauseRowFirstButton would visibly change it if it
    // went on without a movie.
    untouched.m_pauseRowFocus = 4;
    ButtonRows rows(untouched, none);
    // One code for each role the rows handle: right, left, select, back and the frame tick.
    for (const std::int32_t code : {22, 21, 23, 87, 555})
        rows.NavigateLobbyRow(code), rows.NavigateLobbyRowMode1(code);
    rows.FocusPauseRowFirstButton();
    rows.ResetLobbyRow();
    EXPECT_EQ(4, untouched.m_pauseRowFocus);
    EXPECT_EQ(0, untouched.m_lobbyRowFocus);
    EXPECT_EQ(0, std::count(untouched.m_lobbyRowPageEntered.begin(), untouched.m_lobbyRowPageEntered.end(), true));
}

TEST(KeyRoles, BothCodesOfARoleAndTheUnlisted)
{
    // Most roles have two codes, and both are listed so that neither can be lost. The last three
    // must give None: 0, the unlisted 111, and -87, which must not be taken for 87.
    const struct
    {
        std::int32_t code;
        KeyRoles::Role role;
    } cases[] = {
        {19, KeyRoles::Role::Up},       {36, KeyRoles::Role::Up},         {20, KeyRoles::Role::Down},
        {38, KeyRoles::Role::Down},     {21, KeyRoles::Role::Left},       {39, KeyRoles::Role::Left},
        {22, KeyRoles::Role::Right},    {37, KeyRoles::Role::Right},      {23, KeyRoles::Role::Select},
        {55, KeyRoles::Role::Select},   {87, KeyRoles::Role::Back},       {123, KeyRoles::Role::Back},
        {31, KeyRoles::Role::Previous}, {102, KeyRoles::Role::Previous},  {11, KeyRoles::Role::Next},
        {103, KeyRoles::Role::Next},    {109, KeyRoles::Role::Exit},      {108, KeyRoles::Role::Start},
        {82, KeyRoles::Role::SplashOnly}, {99, KeyRoles::Role::SplashOnly}, {100, KeyRoles::Role::SplashOnly},
        {54, KeyRoles::Role::SystemBack}, {56, KeyRoles::Role::OverlayBack}, {555, KeyRoles::Role::FrameTick},
        {666, KeyRoles::Role::MenuTick}, {0, KeyRoles::Role::None},      {111, KeyRoles::Role::None},
        {-87, KeyRoles::Role::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.role, KeyRoles::Of(c.code)) << c.code;
}

} // namespace
