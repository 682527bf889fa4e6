/*
 * Plays single keys into the gyroscope options page and the two help pages and compares what the
 * movie was told to do. An OptionPage says which clips exist, where the focus and the entered flag
 * sit in KeyNavigationState and which GyroAndHelpMenus method takes the key. An OptionPageCase
 * gives the state before, the key, the expected log and the state after, and ExpectOptionPageRow
 * takes the two together. The help suites share one set of rows and differ only in their flag,
 * their method and the row for the exit key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/GyroAndHelpMenus.h"
#include "keynav/KeyNavigationState.h"
#include "support/OptionPageTable.h"

namespace gyroandhelpmenustest {
namespace {

using gametest::OptionPage;
using gametest::OptionPageCase;
using Log = std::vector<std::string>;

const std::string kGyroTitle = "root.menu_gyro.mc_title.title_lbl.tf";
const std::string kCalibrate = "menu_gyro.btn_calibrate";
const std::string kSwitchLabel = "menu_gyro.gyro_mc.name_mc.tf";
const std::string kSwitch = "menu_gyro.gyro_mc.myOnOffSwitch";
const std::string kSensitivityLabel = "menu_gyro.sensitivity_mc.name_mc.tf";
const std::string kSlider = "menu_gyro.sensitivity_mc.slider";

// 16711680 is 0xFF0000, the colour of the focused row's text and of the title while the page is
// entered; 16777215 is 0xFFFFFF, the colour both go back to.
std::string Red(const std::string& path) { return "set " + path + " textColor 16711680"; }
std::string White(const std::string& path) { return "set " + path + " textColor 16777215"; }
// The calibrate button shows the focus by a timeline label instead of a text colour: "29" when
// lit, "24" at rest. Moving down from it therefore logs this line with "24" and then the switch
// label in red.
std::string Calibrate(const char* label) { return "stop " + kCalibrate + " " + label; }
// Left and right write a fixed value without reading the old one, so no "get" line comes before
// this one.
std::string Switch(bool on) { return "set " + kSwitch + " value " + (on ? "true" : "false"); }
Log Press(const std::string& button)
{
    // The order counts: a press must be followed by its release. The calibrate button gets a
    // single "tap" instead.
    return {"event " + button + " press", "event " + button + " release"};
}

// The rows' paths are given as the movie's search finds them, without
// "root.".
const OptionPage kGyro = {
    {kGyroTitle, kCalibrate, kSwitch, kSwitchLabel, kSensitivityLabel},
    &KeyNavigationState::m_gyroRowFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_optionPageEntered[KeyNavigationState::kGyroPage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { GyroAndHelpMenus(s, h).NavigateMenuGyro(k); }};

// Leaving resets the title and all three rows, whichever row has the focus. The focus field is
// kept: back from the slider still ends with 2.
const Log kGyroLeave = {White(kGyroTitle), Calibrate("24"), White(kSwitchLabel), White(kSensitivityLabel)};

class GyroPageKeys : public testing::TestWithParam<OptionPageCase>
{
};

TEST_P(GyroPageKeys, MoveAdjustAndLeave) { gametest::ExpectOptionPageRow(kGyro, GetParam()); }

// Focus 0 is the calibrate button, 1 the switch and 2 the slider, and moves stop at both ends. The
// flag governs the title and the back keys but not the row: with it clear, a tick on focus 1 still
// paints the switch label, while back logs nothing. A focus outside the rows, such as 5 or -2, is
// neither acted on nor pulled back into range.
INSTANTIATE_TEST_SUITE_P(
    Table, GyroPageKeys,
    testing::Values(
        OptionPageCase{"DownFromCalibrate", 0, true, {}, {}, 20, {Calibrate("24"), Red(kSwitchLabel)}, 1, true},
        OptionPageCase{"DownPadFromSwitch", 1, true, {}, {}, 38, {White(kSwitchLabel), Red(kSensitivityLabel)}, 2,
                       true},
        OptionPageCase{"DownOnSlider", 2, true, {}, {}, 20, {}, 2, true},
        OptionPageCase{"UpFromSlider", 2, true, {}, {}, 19, {White(kSensitivityLabel), Red(kSwitchLabel)}, 1, true},
        OptionPageCase{"UpPadFromSwitch", 1, true, {}, {}, 36, {White(kSwitchLabel), Calibrate("29")}, 0, true},
        OptionPageCase{"UpOnCalibrate", 0, true, {}, {}, 19, {}, 0, true},
        OptionPageCase{"SelectTapsCalibrate", 0, true, {}, {}, 23, {"event " + kCalibrate + " tap"}, 0, true},
        OptionPageCase{"SelectPadOnSwitch", 1, true, {}, {}, 55, {}, 1, true},
        OptionPageCase{"SelectOnSlider", 2, true, {}, {}, 23, {}, 2, true},
        OptionPageCase{"LeftOnCalibrate", 0, true, {}, {}, 21, {}, 0, true},
        OptionPageCase{"LeftOnSwitch", 1, true, {}, {}, 21, {Switch(false)}, 1, true},
        OptionPageCase{"RightPadOnSwitch", 1, true, {}, {}, 37, {Switch(true)}, 1, true},
        OptionPageCase{"LeftPadOnSlider", 2, true, {}, {}, 39, Press(kSlider + ".btn_dec"), 2, true},
        OptionPageCase{"RightOnSlider", 2, true, {}, {}, 22, Press(kSlider + ".btn_inc"), 2, true},
        OptionPageCase{"BackFromSlider", 2, true, {}, {}, 87, kGyroLeave, 2, false},
        OptionPageCase{"BackPadFromCalibrate", 0, true, {}, {}, 123, kGyroLeave, 0, false},
        OptionPageCase{"BackFlagClear", 1, false, {}, {}, 87, {}, 1, false},
        OptionPageCase{"TickEnteredOnCalibrate", 0, true, {}, {}, 555, {Red(kGyroTitle), Calibrate("29")}, 0, true},
        OptionPageCase{"TickFlagClearOnSwitch", 1, false, {}, {}, 555, {Red(kSwitchLabel)}, 1, false},
        OptionPageCase{"NextNothing", 1, true, {}, {}, 103, {}, 1, true},
        OptionPageCase{"ExitNothing", 1, true, {}, {}, 109, {}, 1, true},
        OptionPageCase{"OutsideDown", 5, true, {}, {}, 20, {}, 5, true},
        OptionPageCase{"OutsideTick", -2, false, {}, {}, 555, {}, -2, false}),
    gametest::OptionPageCaseName);

const std::string kHelpTitle = "root.menu_help.mc_title.title_lbl.tf";
const std::string kHelpSelector = "root.menu_help.help_cb";
// These logs are built from kHelpSelector before main runs and are copied into kHelpRows. Globals
// of one source file are made in the order they are defined, so each must stay below the ones it
// uses.
const Log kDecrease = Press(kHelpSelector + ".btn_dec");
const Log kIncrease = Press(kHelpSelector + ".btn_inc");
// The same button is released twice, so a single event would not match. Unlike the back keys, this
// row expects no repainting of the title.
const Log kExit = {"event root.back_btn release", "event root.back_btn release"};

// The help page keeps no focus: the focus field its rows name is one it
// must leave alone.
const OptionPage kMainMenuHelp = {
    {kHelpTitle}, &KeyNavigationState::m_gyroRowFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_optionPageEntered[KeyNavigationState::kHelpPage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { GyroAndHelpMenus(s, h).NavigateMenuHelp(k); }};

// The flag lives in another array with its own index, so a method that cleared the main menu's
// flag by mistake would leave this one set and fail the "Back" row.
const OptionPage kInGameHelp = {
    {kHelpTitle}, &KeyNavigationState::m_gyroRowFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_inGameOptionPageEntered[KeyNavigationState::kInGameHelpPage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { GyroAndHelpMenus(s, h).NavigateMenuHelpInGame(k); }};

// Four key codes turn the page each way: 22, 37, 11 and 103 forward, 21, 39, 31 and 102 back. The
// flag is set in all of these rows, so they do not say what a page turn does with it clear.
const std::vector<OptionPageCase> kHelpRows = {
    {"Right", 0, true, {}, {}, 22, kIncrease, 0, true},
    {"RightPad", 0, true, {}, {}, 37, kIncrease, 0, true},
    {"Next", 0, true, {}, {}, 11, kIncrease, 0, true},
    {"NextPad", 0, true, {}, {}, 103, kIncrease, 0, true},
    {"Left", 0, true, {}, {}, 21, kDecrease, 0, true},
    {"LeftPad", 0, true, {}, {}, 39, kDecrease, 0, true},
    {"Previous", 0, true, {}, {}, 31, kDecrease, 0, true},
    {"PreviousPad", 0, true, {}, {}, 102, kDecrease, 0, true},
    {"UpNothing", 0, true, {}, {}, 19, {}, 0, true},
    {"DownPadNothing", 0, true, {}, {}, 38, {}, 0, true},
    {"SelectNothing", 0, true, {}, {}, 23, {}, 0, true},
    {"Back", 0, true, {}, {}, 87, {White(kHelpTitle)}, 0, false},
    {"BackPadFlagClear", 0, false, {}, {}, 123, {}, 0, false},
    {"TickEntered", 0, true, {}, {}, 555, {Red(kHelpTitle)}, 0, true},
    {"TickFlagClear", 0, false, {}, {}, 555, {}, 0, false},
};

// Key 109 is the one row where the pages part: in game it sends kExit and clears the flag, in the
// main menu it changes nothing. The shared rows are copied so that each suite adds its own
// version.
std::vector<OptionPageCase> WithExit(bool inGame)
{
    std::vector<OptionPageCase> rows = kHelpRows;
    rows.push_back(inGame ? OptionPageCase{"ExitLeavesTheOptions", 0, true, {}, {}, 109, kExit, 0, false}
                          : OptionPageCase{"ExitNothing", 0, true, {}, {}, 109, {}, 0, true});
    return rows;
}

// A TEST_P body belongs to its fixture type, so each help page needs a type of its own to run its
// rows against its own OptionPage.
class MainMenuHelpKeys : public testing::TestWithParam<OptionPageCase>
{
};
class InGameHelpKeys : public testing::TestWithParam<OptionPageCase>
{
};

TEST_P(MainMenuHelpKeys, TurnPagesAndLeave) { gametest::ExpectOptionPageRow(kMainMenuHelp, GetParam()); }
TEST_P(InGameHelpKeys, TurnPagesAndLeave) { gametest::ExpectOptionPageRow(kInGameHelp, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, MainMenuHelpKeys, testing::ValuesIn(WithExit(false)), gametest::OptionPageCaseName);
INSTANTIATE_TEST_SUITE_P(Table, InGameHelpKeys, testing::ValuesIn(WithExit(true)), gametest::OptionPageCaseName);

} // namespace
} // namespace gyroandhelpmenustest
