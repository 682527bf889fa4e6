/*
 * Checks the language page, a grid of ten buttons in two columns, through the table-driven helpers
 * shared by option pages. kLanguage tells those helpers which clips to create, where the focus and
 * the page flag live and how to send a key. Each OptionPageCase then gives a starting point, one
 * key, the expected calls and the end state. A separate test checks the order of work on the way
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/LanguageMenu.h"
#include "support/OptionPageTable.h"

namespace languagemenutest {
namespace {

using gametest::OptionPage;
using gametest::OptionPageCase;
using Log = std::vector<std::string>;

const std::string kTitle = "root.menu_language.mc_panel.mc_title.title_lbl.tf";

// Buttons are numbered row by row: even numbers form the left column, odd ones the right, and a
// step up or down changes the number by 2.
std::string Button(int n) { return "root.menu_language.mc_panel.btn" + std::to_string(n); }
// The button being left plays "focus_out" before the new one plays "pressed"; the log comparison
// holds the page to that order.
Log Move(int from, int to) { return {"play " + Button(from) + " focus_out", "play " + Button(to) + " pressed"}; }

std::vector<std::string> LanguageClips()
{
    std::vector<std::string> clips{kTitle};
    for (int n = 0; n < 10; ++n)
        clips.push_back(Button(n));
    return clips;
}

// Must stay below kTitle: LanguageClips reads that string while this constant is initialized, and
// such constants in one file are set up from top to bottom. The flag lambda spells out bool&
// because a deduced return type would give a copy, which could not be used to set the flag in the
// record.
const OptionPage kLanguage = {
    LanguageClips(), &KeyNavigationState::m_languageGridFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_optionPageEntered[KeyNavigationState::kLanguagePage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { LanguageMenu(s, h).NavigateMenuLanguage(k); }};

// Back repaints the title, then sends "24" to each of the ten buttons and not just to the focused
// one.
Log Back()
{
    Log log{"set " + kTitle + " textColor 16777215"};
    for (int n = 0; n < 10; ++n)
        log.push_back("stop " + Button(n) + " 24");
    return log;
}

class LanguageGridKeys : public testing::TestWithParam<OptionPageCase>
{
};

TEST_P(LanguageGridKeys, MoveInsideTheGrid) { gametest::ExpectOptionPageRow(kLanguage, GetParam()); }

// A case lists name, focus, page flag, hidden clips, missing clips, key, expected calls, then
// focus and flag afterwards. Up from 7 lands on 7 - 2 = 5, while down on 8 would give 10 and stays
// put. A focus outside 0 to 9 neither moves nor presses, though the tick still colours the title.
// With the flag clear the tick skips the title but still marks the focused button, and back does
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, LanguageGridKeys,
    testing::Values(
        OptionPageCase{"UpFrom7", 7, true, {}, {}, 19, Move(7, 5), 5, true},
        OptionPageCase{"UpPadFrom2", 2, true, {}, {}, 36, Move(2, 0), 0, true},
        OptionPageCase{"UpOn0", 0, true, {}, {}, 19, {}, 0, true},
        OptionPageCase{"UpPadOn1", 1, true, {}, {}, 36, {}, 1, true},
        OptionPageCase{"DownFrom0", 0, true, {}, {}, 20, Move(0, 2), 2, true},
        OptionPageCase{"DownPadFrom7", 7, true, {}, {}, 38, Move(7, 9), 9, true},
        OptionPageCase{"DownOn8", 8, true, {}, {}, 20, {}, 8, true},
        OptionPageCase{"DownPadOn9", 9, true, {}, {}, 38, {}, 9, true},
        OptionPageCase{"RightFrom0", 0, true, {}, {}, 22, Move(0, 1), 1, true},
        // No wrap from the right column into the next row.
        OptionPageCase{"RightOn1", 1, true, {}, {}, 22, {}, 1, true},
        OptionPageCase{"RightPadOn9", 9, true, {}, {}, 37, {}, 9, true},
        OptionPageCase{"RightPadFrom8", 8, true, {}, {}, 37, Move(8, 9), 9, true},
        OptionPageCase{"LeftFrom1", 1, true, {}, {}, 21, Move(1, 0), 0, true},
        OptionPageCase{"LeftOn0", 0, true, {}, {}, 21, {}, 0, true},
        OptionPageCase{"LeftPadOn2", 2, true, {}, {}, 39, {}, 2, true},
        // Moves and presses go to hidden or missing buttons all the same.
        OptionPageCase{"LeftPadOntoHidden4", 5, true, {Button(4)}, {}, 39, Move(5, 4), 4, true},
        OptionPageCase{"SelectReleases", 4, true, {}, {}, 23, {"event " + Button(4) + " release"}, 4, true},
        OptionPageCase{"SelectPadOnMissing", 9, true, {}, {Button(9)}, 55, {"event " + Button(9) + " release"}, 9,
                       true},
        OptionPageCase{"BackRestsEveryButton", 3, true, {}, {}, 87, Back(), 3, false},
        OptionPageCase{"BackPad", 0, true, {}, {}, 123, Back(), 0, false},
        OptionPageCase{"BackWithTheFlagClear", 3, false, {}, {}, 87, {}, 3, false},
        OptionPageCase{"FrameTickEntered", 6, true, {}, {}, 555,
                       {"set " + kTitle + " textColor 16711680", "stop " + Button(6) + " 19"}, 6, true},
        OptionPageCase{"FrameTickFlagClear", 6, false, {}, {}, 555, {"stop " + Button(6) + " 19"}, 6, false},
        OptionPageCase{"Exit", 6, true, {}, {}, 109, {}, 6, true},
        OptionPageCase{"OutsideUp", 11, true, {}, {}, 19, {}, 11, true},
        OptionPageCase{"OutsideLeft", -1, true, {}, {}, 21, {}, -1, true},
        OptionPageCase{"OutsideRight", -2, true, {}, {}, 22, {}, -2, true},
        OptionPageCase{"OutsideSelect", 10, true, {}, {}, 23, {}, 10, true},
        OptionPageCase{"OutsideFrameTick", 10, true, {}, {}, 555, {"set " + kTitle + " textColor 16711680"}, 10,
                       true}),
    gametest::OptionPageCaseName);

// The title and every button rest before the page gives the keys back.
TEST(LanguageGridBack, PaintsBeforeItClearsTheFlag)
{
    // Eleven entries, one for the title and one per button, each noting that the page flag was
    // still set when that call arrived. Clearing the flag any earlier would change the later
    // entries.
    EXPECT_EQ(Log(11, "set"), gametest::FlagSeenByBack(kLanguage, 123));
}

} // namespace
} // namespace languagemenutest
