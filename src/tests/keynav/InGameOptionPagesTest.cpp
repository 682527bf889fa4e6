/*
 * Runs the in-game versions of the advanced options page and the gyroscope page through tables of
 * single keys. They share clip paths with the main menu's pages but keep their own focus and
 * entered flag, so each key is also followed by a check that the main menu's fields did not move.
 * Two further tests cover what the tables cannot show: how confirm judges a switch's old value,
 * and at which point of leaving the page the flag is cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/AdvancedOptions.h"
#include "keynav/GyroAndHelpMenus.h"
#include "keynav/KeyNavigationState.h"
#include "support/OptionPageTable.h"

namespace ingameoptionpagestest {
namespace {

using gametest::OptionPage;
using gametest::OptionPageCase;
using Log = std::vector<std::string>;

// 16711680 is 0xFF0000, for the focused row and an entered title; 16777215 is 0xFFFFFF, for
// everything at rest.
std::string Red(const std::string& path) { return "set " + path + " textColor 16711680"; }
std::string White(const std::string& path) { return "set " + path + " textColor 16777215"; }

const std::string kAdvancedTitle = "root.menu_advanced.mc_title.title_lbl.tf";
std::string Row(int n) { return "root.menu_advanced.options_list.item_" + std::to_string(n); }
std::string Label(int n) { return Row(n) + ".name_mc.tf"; }
std::string SwitchOf(int n) { return Row(n) + ".myOnOffSwitch"; }
std::string Switch(int n, bool on) { return "set " + SwitchOf(n) + " value " + (on ? "true" : "false"); }

// Takes the row count from AdvancedOptions, so the clips and the log expected on leaving grow
// together with the page. The keys in the table do not: they name 4 as the last row and 5 as the
// first focus outside.
std::vector<std::string> AdvancedClips()
{
    std::vector<std::string> clips{kAdvancedTitle};
    for (int n = 0; n < AdvancedOptions::kRows; ++n) {
        clips.push_back(Label(n));
        clips.push_back(SwitchOf(n));
    }
    return clips;
}

// The in-game page runs on its own focus and flag: the main menu's are
// left at their starting values by every row.
const OptionPage kAdvanced = {
    AdvancedClips(), &KeyNavigationState::m_inGameAdvancedListFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_inGameOptionPageEntered[KeyNavigationState::kInGameAdvancedPage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
        // The checks sit inside the callback so that they run after the key in every row and also
        // in the back order test. A method that used the main menu's focus or flag by mistake
        // would fail here even if the log were right.
        AdvancedOptions(s, h).NavigateMenuAdvancedInGame(k);
        EXPECT_EQ(0, s.m_advancedListFocus);
        EXPECT_FALSE(s.m_optionPageEntered[KeyNavigationState::kAdvancedPage]);
    }};

// The title comes first and then every label from the top, not just the focused one, so no row
// stays red whatever the focus was.
Log AdvancedBack()
{
    Log log{White(kAdvancedTitle)};
    for (int n = 0; n < AdvancedOptions::kRows; ++n)
        log.push_back(White(Label(n)));
    return log;
}

class InGameAdvancedKeys : public testing::TestWithParam<OptionPageCase>
{
};

TEST_P(InGameAdvancedKeys, MoveSwitchAndLeave) { gametest::ExpectOptionPageRow(kAdvanced, GetParam()); }

// A move whitens the old label before it reddens the new one, and at row 0 or 4 it logs nothing.
// Left and right write the switch without reading it; confirm has to read first. The tick paints
// the title before it looks at the row, so a focus of -1 still gives a red title and nothing more.
// Back with the flag clear does nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Table, InGameAdvancedKeys,
    testing::Values(
        OptionPageCase{"UpFrom3", 3, true, {}, {}, 19, {White(Label(3)), Red(Label(2))}, 2, true},
        OptionPageCase{"UpOn0", 0, true, {}, {}, 36, {}, 0, true},
        OptionPageCase{"DownPadFrom0", 0, true, {}, {}, 38, {White(Label(0)), Red(Label(1))}, 1, true},
        OptionPageCase{"DownOn4", 4, true, {}, {}, 20, {}, 4, true},
        OptionPageCase{"LeftSwitchesOff", 2, true, {}, {}, 21, {Switch(2, false)}, 2, true},
        OptionPageCase{"RightPadSwitchesOn", 4, true, {}, {}, 37, {Switch(4, true)}, 4, true},
        // A missing switch is read as undefined and written on, to no effect.
        OptionPageCase{"ConfirmOnAMissingSwitch", 1, true, {}, {SwitchOf(1)}, 23,
                       {"get " + SwitchOf(1) + " value", Switch(1, true)}, 1, true},
        OptionPageCase{"BackKeepsTheFocus", 3, true, {}, {}, 87, AdvancedBack(), 3, false},
        OptionPageCase{"BackPadFlagClear", 3, false, {}, {}, 123, {}, 3, false},
        OptionPageCase{"TickEntered", 1, true, {}, {}, 555, {Red(kAdvancedTitle), Red(Label(1))}, 1, true},
        OptionPageCase{"TickFlagClear", 1, false, {}, {}, 555, {Red(Label(1))}, 1, false},
        OptionPageCase{"StartNothing", 1, true, {}, {}, 108, {}, 1, true},
        OptionPageCase{"MenuTickNothing", 1, true, {}, {}, 666, {}, 1, true},
        OptionPageCase{"OutsideConfirm", 5, true, {}, {}, 23, {}, 5, true},
        OptionPageCase{"OutsideTickPaintsTheTitleOnly", -1, true, {}, {}, 555, {Red(kAdvancedTitle)}, -1, true}),
    gametest::OptionPageCaseName);

// Confirm turns the switch off only when its value equals true under script
// equality; anything else turns it on.
TEST(InGameAdvancedConfirm, TogglesByScriptEquality)
{
    // A text that is not a number does not equal true in script, although it is not empty. The
    // switch is therefore turned on, where a plain test for truth would have turned it off.
    vantle::ASValue yes;
    yes.setString("yes");
    vantle::ASValue on;
    on.setBool(true);
    vantle::ASValue off;
    off.setBool(false);
    // When present is false the switch clip exists but has no value member, unlike the table's row
    // where the clip itself is missing. Both read as undefined and lead to a write of true.
    const struct
    {
        const char* name;
        bool present;
        vantle::ASValue value;
        bool written;
    } cases[] = {
        {"true", true, on, false},
        {"false", true, off, true},
        {"missing", false, vantle::ASValue(), true},
        {"text", true, yes, true},
        {"zero", true, vantle::ASValue(0.0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::RecordingMenuMovie movie;
        for (const std::string& clip : AdvancedClips())
            movie.Add(clip);
        if (c.present)
            movie.Find(SwitchOf(2))->members["value"] = c.value;
        gametest::FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        state.Init();
        // Focus 2 picks the switch that the case prepared, and the flag is set as it would be on
        // an entered page.
        state.m_inGameAdvancedListFocus = 2;
        state.m_inGameOptionPageEntered[KeyNavigationState::kInGameAdvancedPage] = true;
        AdvancedOptions(state, host).NavigateMenuAdvancedInGame(55);
        // One read and then one write, with nothing painted: the focus does not change, so no
        // label needs a new colour.
        EXPECT_EQ((Log{"get " + SwitchOf(2) + " value", Switch(2, c.written)}), movie.Take());
        // Looks at the stored member as well as the log, so the write must also have reached the
        // clip.
        EXPECT_EQ(c.written, movie.Find(SwitchOf(2))->members["value"].toBool());
    }
}

const std::string kGyroTitle = "root.menu_gyro.mc_title.title_lbl.tf";
const std::string kCalibrate = "menu_gyro.btn_calibrate";
const std::string kSwitchLabel = "menu_gyro.gyro_mc.name_mc.tf";
const std::string kGyroSwitch = "menu_gyro.gyro_mc.myOnOffSwitch";
const std::string kSensitivityLabel = "menu_gyro.sensitivity_mc.name_mc.tf";
const std::string kSlider = "menu_gyro.sensitivity_mc.slider";

// "29" lights the button and "24" puts it at rest; it has no label text here to colour.
std::string Calibrate(const char* label) { return "stop " + kCalibrate + " " + label; }
Log Click(const std::string& button) { return {"event " + button + " press", "event " + button + " release"}; }

// Same clips as the main menu's gyroscope page, but with the in-game focus and flag; the callback
// again checks that the other page's pair is still at 0 and false.
const OptionPage kGyro = {
    {kGyroTitle, kCalibrate, kGyroSwitch, kSwitchLabel, kSensitivityLabel},
    &KeyNavigationState::m_inGameGyroRowFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_inGameOptionPageEntered[KeyNavigationState::kInGameGyroPage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) {
        GyroAndHelpMenus(s, h).NavigateMenuGyroInGame(k);
        EXPECT_EQ(0, s.m_gyroRowFocus);
        EXPECT_FALSE(s.m_optionPageEntered[KeyNavigationState::kGyroPage]);
    }};

// All rows are reset in page order, the button by its label and the other two by their colour.
const Log kGyroLeave = {White(kGyroTitle), Calibrate("24"), White(kSwitchLabel), White(kSensitivityLabel)};

class InGameGyroKeys : public testing::TestWithParam<OptionPageCase>
{
};

TEST_P(InGameGyroKeys, MoveAdjustAndLeave) { gametest::ExpectOptionPageRow(kGyro, GetParam()); }

// Focus 0 is the calibrate button, 1 the switch, 2 the slider. Each row answers its own keys only:
// confirm taps the button but does nothing on the switch or slider, and left or right does nothing
// on the button. The slider is changed by clicking its own small buttons, never by writing a
// value. With the flag clear the tick still paints the focused row but not the title.
INSTANTIATE_TEST_SUITE_P(
    Table, InGameGyroKeys,
    testing::Values(
        OptionPageCase{"DownFromCalibrate", 0, true, {}, {}, 20, {Calibrate("24"), Red(kSwitchLabel)}, 1, true},
        OptionPageCase{"DownOnSlider", 2, true, {}, {}, 38, {}, 2, true},
        OptionPageCase{"UpFromSwitch", 1, true, {}, {}, 19, {White(kSwitchLabel), Calibrate("29")}, 0, true},
        OptionPageCase{"UpPadFromSlider", 2, true, {}, {}, 36, {White(kSensitivityLabel), Red(kSwitchLabel)}, 1,
                       true},
        OptionPageCase{"UpOnCalibrate", 0, true, {}, {}, 19, {}, 0, true},
        OptionPageCase{"LeftOnSwitch", 1, true, {}, {}, 21, {"set " + kGyroSwitch + " value false"}, 1, true},
        OptionPageCase{"RightOnSwitch", 1, true, {}, {}, 22, {"set " + kGyroSwitch + " value true"}, 1, true},
        OptionPageCase{"LeftOnSlider", 2, true, {}, {}, 39, Click(kSlider + ".btn_dec"), 2, true},
        OptionPageCase{"RightPadOnSlider", 2, true, {}, {}, 37, Click(kSlider + ".btn_inc"), 2, true},
        OptionPageCase{"RightOnCalibrate", 0, true, {}, {}, 22, {}, 0, true},
        OptionPageCase{"ConfirmTapsCalibrate", 0, true, {}, {}, 55, {"event " + kCalibrate + " tap"}, 0, true},
        OptionPageCase{"ConfirmOnSwitch", 1, true, {}, {}, 23, {}, 1, true},
        OptionPageCase{"ConfirmOnSlider", 2, true, {}, {}, 23, {}, 2, true},
        OptionPageCase{"BackFromSlider", 2, true, {}, {}, 87, kGyroLeave, 2, false},
        OptionPageCase{"BackFlagClear", 0, false, {}, {}, 123, {}, 0, false},
        OptionPageCase{"TickEntered", 0, true, {}, {}, 555, {Red(kGyroTitle), Calibrate("29")}, 0, true},
        OptionPageCase{"TickFlagClear", 2, false, {}, {}, 555, {Red(kSensitivityLabel)}, 2, false},
        OptionPageCase{"StartNothing", 1, true, {}, {}, 108, {}, 1, true},
        OptionPageCase{"MenuTickNothing", 1, true, {}, {}, 666, {}, 1, true}),
    gametest::OptionPageCaseName);

// The back keys paint the title white while the page still holds the keys;
// the gyroscope page clears its flag only after the rows.
TEST(InGameOptionPagesBack, ClearTheFlagInOrder)
{
    // One entry for each line that back writes, telling whether the flag was still set at that
    // moment. The advanced page writes six lines, the title while the flag is set and the five
    // labels after it is cleared. The gyroscope page writes four, all before clearing. Moving the
    // clearing step in either method changes this list even though the final state stays the same.
    EXPECT_EQ((Log{"set", "clear", "clear", "clear", "clear", "clear"}), gametest::FlagSeenByBack(kAdvanced, 87));
    EXPECT_EQ((Log{"set", "set", "set", "set"}), gametest::FlagSeenByBack(kGyro, 123));
}

} // namespace
} // namespace ingameoptionpagestest
