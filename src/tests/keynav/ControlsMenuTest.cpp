/*
 * Runs the controls option page through its keys, once as the main menu's page and once as the
 * in-game one, and compares the movie calls, the row focus and the entered flag. Small builders
 * such as Paint, Move and Leave put the expected logs together, and an OptionPage tells the shared
 * checker which clips, fields and handler to use. Both handlers run the shared rows, then rows of
 * their own where select and key 109 differ. Two further tests cover the in-game axis switch and a
 * page that is left and entered again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/ControlsMenu.h"
#include "keynav/KeyNavigationState.h"
#include "support/FakeKeyNavHost.h"
#include "support/OptionPageTable.h"
#include "support/RecordingMenuMovie.h"

namespace controlsmenutest {
namespace {

using gametest::OptionPage;
using gametest::OptionPageCase;
using Log = std::vector<std::string>;

const std::string kPage = "root.menu_controls";
const std::string kTitle = kPage + ".mc_title.title_lbl.tf";
const std::string kScheme = kPage + ".controlScheme_cb";
const std::string kGyroLabel = kPage + ".gyro_mc.name_mc.tf";
const std::string kAxisSwitch = kPage + ".axis_mc.myOnOffSwitch";

// 16711680 is 0xFF0000, the colour of the focused row and of the title while the page is entered;
// 16777215 below is 0xFFFFFF, for everything unfocused.
std::string Red(const std::string& path) { return "set " + path + " textColor 16711680"; }
std::string White(const std::string& path) { return "set " + path + " textColor 16777215"; }
// Valid for rows 1 to 4. Row 0 has an empty name because the scheme row has three labels of its
// own, which Paint handles before it would get here.
std::string Label(int row)
{
    static const char* const kRows[] = {"", "gyro_mc", "axis_mc", "sensitivity_mc", "opacity_mc"};
    return kPage + "." + kRows[row] + ".name_mc.tf";
}
// Logs are compared entry by entry, so the order of the three scheme labels (item_0, item_post0,
// item_pre0) is part of what is tested.
Log Paint(int row, bool red)
{
    auto paint = red ? Red : White;
    if (row != 0)
        return {paint(Label(row))};
    return {paint(kScheme + ".item_0.txt_title"), paint(kScheme + ".item_post0.txt_title"),
            paint(kScheme + ".item_pre0.txt_title")};
}
Log Then(Log first, const Log& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
// The old row turns white before the new one turns red. Move(2, 0) is four entries: one white for
// the axis row, then three red for the scheme row.
Log Move(int from, int to) { return Then(Paint(from, false), Paint(to, true)); }
Log Press(const std::string& clip, const char* button)
{
    const std::string path = clip + "." + button;
    return {"event " + path + " press", "event " + path + " release"};
}
std::string Switch(bool on) { return "set " + kAxisSwitch + " value " + (on ? "true" : "false"); }
// Leaving whitens the title and all five rows, whichever had the focus: 1 + 3 + 4 = 8 entries. The
// gyroscope row is among them although it never takes the focus.
Log Leave()
{
    Log log{White(kTitle)};
    for (int row = 0; row < 5; ++row)
        log = Then(log, Paint(row, false));
    return log;
}

// The label paths are cut out of the paint lines, so the scene and the expected logs cannot drift
// apart. A line reads "set <path> textColor ...": the path starts at index 4, after "set ", and
// runs to the next space, so no path may contain a space. With the three listed first this gives
// ten clips.
std::vector<std::string> ControlsClips()
{
    std::vector<std::string> clips{kTitle, kAxisSwitch, "root.back_btn"};
    for (int row = 0; row < 5; ++row)
        for (const std::string& line : Paint(row, true))
            clips.push_back(line.substr(4, line.find(' ', 4) - 4));
    return clips;
}

// Calls ControlsClips while it is being initialized, so it has to stay below the path strings that
// function reads; namespace-scope objects in one source are initialized from top to bottom.
const OptionPage kMainMenu = {
    ControlsClips(), &KeyNavigationState::m_controlsRowFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_optionPageEntered[KeyNavigationState::kControlsPage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
        // Gives the other page's focus a known value and checks it after the key, to show that the
        // two handlers do not share a field.
        s.m_inGameControlsRowFocus = 3;
        ControlsMenu(s, h).NavigateMenuControls(k);
        EXPECT_EQ(3, s.m_inGameControlsRowFocus);
    }};

const OptionPage kInGame = {
    ControlsClips(), &KeyNavigationState::m_inGameControlsRowFocus,
    [](KeyNavigationState& s) -> bool& {
        return s.m_inGameOptionPageEntered[KeyNavigationState::kInGameControlsPage];
    },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
        s.m_controlsRowFocus = 4;
        ControlsMenu(s, h).NavigateMenuControlsInGame(k);
        EXPECT_EQ(4, s.m_controlsRowFocus);
    }};

// The rows both handlers share, run on each handler's own fields.
const std::vector<OptionPageCase> kSharedRows = {
    {"UpFrom4", 4, true, {}, {}, 19, Move(4, 3), 3, true},
    {"UpPadFrom3", 3, true, {}, {}, 36, Move(3, 2), 2, true},
    {"UpFrom2SkipsTheGyroscopeRow", 2, true, {}, {}, 19, Move(2, 0), 0, true},
    {"UpOn0", 0, true, {}, {}, 19, {}, 0, true},
    {"DownFrom0SkipsTheGyroscopeRow", 0, true, {}, {}, 20, Move(0, 2), 2, true},
    {"DownPadFrom3", 3, true, {}, {}, 38, Move(3, 4), 4, true},
    {"DownOn4", 4, true, {}, {}, 20, {}, 4, true},
    // The gyroscope row is never the focus; a focus left on it moves and
    // paints nothing.
    {"DownFromGyroscopeRow", 1, true, {}, {}, 20, {}, 1, true},
    {"TickOnGyroscopeRow", 1, true, {}, {}, 555, {Red(kTitle)}, 1, true},
    {"LeftOnScheme", 0, true, {}, {}, 21, Press(kScheme, "btn_dec"), 0, true},
    {"RightPadOnScheme", 0, true, {}, {}, 37, Press(kScheme, "btn_inc"), 0, true},
    {"LeftPadOnAxis", 2, true, {}, {}, 39, {Switch(false)}, 2, true},
    {"RightOnAxis", 2, true, {}, {}, 22, {Switch(true)}, 2, true},
    {"LeftOnSensitivity", 3, true, {}, {}, 21, Press(kPage + ".sensitivity_mc.slider", "btn_dec"), 3, true},
    {"RightOnOpacity", 4, true, {}, {}, 22, Press(kPage + ".opacity_mc.slider", "btn_inc"), 4, true},
    {"RightOnGyroscopeRow", 1, true, {}, {}, 22, {}, 1, true},
    {"PreviousOnScheme", 0, true, {}, {}, 31, Press(kScheme, "btn_dec"), 0, true},
    {"PreviousPadOnScheme", 0, true, {}, {}, 102, Press(kScheme, "btn_dec"), 0, true},
    {"NextOnScheme", 0, true, {}, {}, 11, Press(kScheme, "btn_inc"), 0, true},
    {"NextPadOnScheme", 0, true, {}, {}, 103, Press(kScheme, "btn_inc"), 0, true},
    {"NextOnAxis", 2, true, {}, {}, 103, {}, 2, true},
    {"PreviousOnOpacity", 4, true, {}, {}, 31, {}, 4, true},
    {"BackKeepsTheFocus", 3, true, {}, {}, 87, Leave(), 3, false},
    {"BackPad", 0, true, {}, {}, 123, Leave(), 0, false},
    {"BackFlagClear", 3, false, {}, {}, 87, {}, 3, false},
    {"TickEntered", 0, true, {}, {}, 555, Then({Red(kTitle)}, Paint(0, true)), 0, true},
    {"TickFlagClear", 4, false, {}, {}, 555, Paint(4, true), 4, false},
    {"OutsideUp", 9, true, {}, {}, 19, {}, 9, true},
    {"OutsideDown", -1, true, {}, {}, 20, {}, -1, true},
};

// Select acts like the tick here: it repaints the focused row, and the title too if the entered
// flag is set. That is why the row with the flag clear expects the three scheme labels and no
// title.
const std::vector<OptionPageCase> kMainMenuRows = {
    {"SelectRefreshes", 2, true, {}, {}, 23, Then({Red(kTitle)}, Paint(2, true)), 2, true},
    {"SelectPadRefreshesFlagClear", 0, false, {}, {}, 55, Paint(0, true), 0, false},
    {"ExitNothing", 2, true, {}, {}, 109, {}, 2, true},
};

// Select does something on the axis row alone, which AxisToggle covers. Key 109 releases the back
// button twice and clears the entered flag, but whitens nothing, unlike the back keys.
const std::vector<OptionPageCase> kInGameRows = {
    {"SelectOffTheAxisRow", 3, true, {}, {}, 23, {}, 3, true},
    {"SelectPadOnScheme", 0, true, {}, {}, 55, {}, 0, true},
    {"ExitLeavesTheOptions", 2, true, {}, {}, 109, {"event root.back_btn release", "event root.back_btn release"}, 2,
     false},
};

std::vector<OptionPageCase> Join(std::vector<OptionPageCase> a, const std::vector<OptionPageCase>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class MainMenuControlsKeys : public testing::TestWithParam<OptionPageCase>
{
};
class InGameControlsKeys : public testing::TestWithParam<OptionPageCase>
{
};

TEST_P(MainMenuControlsKeys, MoveAdjustAndLeave) { gametest::ExpectOptionPageRow(kMainMenu, GetParam()); }
TEST_P(InGameControlsKeys, MoveAdjustAndLeave) { gametest::ExpectOptionPageRow(kInGame, GetParam()); }

// GoogleTest needs parameter names that are unique within a suite, so a row added to one list must
// not reuse a name from the list it is joined with.
INSTANTIATE_TEST_SUITE_P(Table, MainMenuControlsKeys, testing::ValuesIn(Join(kSharedRows, kMainMenuRows)),
                         gametest::OptionPageCaseName);
INSTANTIATE_TEST_SUITE_P(Table, InGameControlsKeys, testing::ValuesIn(Join(kSharedRows, kInGameRows)),
                         gametest::OptionPageCaseName);

// The in-game select on the axis row turns the switch by script equality
// with true: what equals true goes off, anything else on.
struct ToggleCase
{
    const char* name;
    vantle::ASValue value;
    // When false, the switch clip is left out of the movie and the value above goes unused.
    bool present;
    bool written;
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const ToggleCase& c, std::ostream* out) { *out << c.name; }

class AxisToggle : public testing::TestWithParam<ToggleCase>
{
};

vantle::ASValue Bool(bool on)
{
    vantle::ASValue value;
    value.setBool(on);
    return value;
}
vantle::ASValue Str(const char* text)
{
    vantle::ASValue value;
    value.setString(text);
    return value;
}

TEST_P(AxisToggle, WritesTheOppositeOfTrue)
{
    const ToggleCase& c = GetParam();
    gametest::RecordingMenuMovie movie;
    if (c.present)
        movie.Add(kAxisSwitch).members["value"] = c.value;
    gametest::FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.Init();
    state.m_inGameControlsRowFocus = 2;
    state.m_inGameOptionPageEntered[KeyNavigationState::kInGameControlsPage] = true;

    ControlsMenu(state, host).NavigateMenuControlsInGame(23);

    // The value is read before it is written, and the write goes out even when the switch is
    // missing.
    EXPECT_EQ((Log{"get " + kAxisSwitch + " value", Switch(c.written)}), movie.Take());
    EXPECT_EQ(2, state.m_inGameControlsRowFocus);
}

// Script equality turns true into the number 1 before comparing, so 1 and the text "1" equal it
// and are switched off. 2 does not equal 1 and is switched on, although it would count as true in
// a plain condition. Undefined, which is also what a missing switch amounts to here, equals no
// boolean and is switched on.
INSTANTIATE_TEST_SUITE_P(Values, AxisToggle,
                         testing::Values(ToggleCase{"True", Bool(true), true, false},
                                         ToggleCase{"One", vantle::ASValue(1.0), true, false},
                                         ToggleCase{"TextOne", Str("1"), true, false},
                                         ToggleCase{"False", Bool(false), true, true},
                                         ToggleCase{"Zero", vantle::ASValue(0.0), true, true},
                                         ToggleCase{"Two", vantle::ASValue(2.0), true, true},
                                         ToggleCase{"Undefined", vantle::ASValue(), true, true},
                                         ToggleCase{"MissingSwitch", vantle::ASValue(), false, true}),
                         [](const testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

// Leaving and entering again: the refresh paints the row left on.
TEST(ControlsMenu, ReentryPaintsTheRowLeftOn)
{
    gametest::RecordingMenuMovie movie;
    gametest::FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.Init();
    bool& entered = state.m_optionPageEntered[KeyNavigationState::kControlsPage];
    entered = true;
    ControlsMenu menu(state, host);
    // The focus starts on row 0, and down skips the gyroscope row, so two presses go 0 to 2 to 3.
    menu.NavigateMenuControls(20);
    menu.NavigateMenuControls(20);
    menu.NavigateMenuControls(87);
    // The back key has cleared the flag; without setting it again the tick would leave the title
    // out.
    entered = true;
    // Drops the entries of the moves and of leaving, so that the comparison sees the tick's alone.
    movie.Take();

    menu.NavigateMenuControls(555);

    EXPECT_EQ((Log{Red(kTitle), Red(Label(3))}), movie.Take());
}

} // namespace
} // namespace controlsmenutest
