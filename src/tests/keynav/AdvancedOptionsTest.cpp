/*
 * Sends key codes to the advanced options page and checks what it writes to a recording movie,
 * which row keeps the focus and whether the page still counts as entered. The table rows go
 * through a shared checker that reaches this page through kAdvanced. Two further tests cover what
 * a single key cannot show: when leaving clears the flag, and what a second visit highlights.
 * Focus and flag live in KeyNavigationState, so they outlast a page object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/AdvancedOptions.h"
#include "keynav/KeyNavigationState.h"
#include "support/OptionPageTable.h"

namespace advancedoptionstest {
namespace {

using gametest::OptionPage;
using gametest::OptionPageCase;
using Log = std::vector<std::string>;

const std::string kTitle = "root.menu_advanced.mc_title.title_lbl.tf";

std::string Row(int n) { return "root.menu_advanced.options_list.item_" + std::to_string(n); }
// The colours are decimal RGB: 16711680 is 0xFF0000, the highlight, and 16777215 in White is
// 0xFFFFFF, the normal text.
std::string Red(const std::string& path) { return "set " + path + " textColor 16711680"; }
std::string White(const std::string& path) { return "set " + path + " textColor 16777215"; }
std::string Label(int n) { return Row(n) + ".name_mc.tf"; }
std::string Switch(int n, bool on) { return "set " + Row(n) + ".myOnOffSwitch value " + (on ? "true" : "false"); }

std::vector<std::string> AdvancedClips()
{
    std::vector<std::string> clips{kTitle};
    for (int n = 0; n < 5; ++n)
        clips.push_back(Row(n));
    return clips;
}

// The flag accessor returns a reference, so the checker can both set the flag and read it back.
// The key function builds a new AdvancedOptions for each key, so nothing may be kept in the page
// object itself.
const OptionPage kAdvanced = {
    AdvancedClips(), &KeyNavigationState::m_advancedListFocus,
    [](KeyNavigationState& s) -> bool& { return s.m_optionPageEntered[KeyNavigationState::kAdvancedPage]; },
    [](KeyNavigationState& s, KeyNavHost& h, std::int32_t k) { AdvancedOptions(s, h).NavigateMenuAdvanced(k); }};

Log Back()
{
    Log log{White(kTitle)};
    for (int n = 0; n < 5; ++n)
        log.push_back(White(Label(n)));
    return log;
}

class AdvancedPageKeys : public testing::TestWithParam<OptionPageCase>
{
};

TEST_P(AdvancedPageKeys, MoveAndSwitch) { gametest::ExpectOptionPageRow(kAdvanced, GetParam()); }

// UpFrom2 starts on row 2: key 19 whitens name 2, reddens name 1 and leaves the focus on 1. The
// list does not wrap, so up on 0 and down on 4 write nothing, and a focus of -1 or 5 is left as it
// is. With the flag clear, back does nothing, while the frame tick still reddens the focused name
// but not the title.
INSTANTIATE_TEST_SUITE_P(
    Table, AdvancedPageKeys,
    testing::Values(
        OptionPageCase{"UpFrom2", 2, true, {}, {}, 19, {White(Label(2)), Red(Label(1))}, 1, true},
        OptionPageCase{"UpPadFrom4", 4, true, {}, {}, 36, {White(Label(4)), Red(Label(3))}, 3, true},
        OptionPageCase{"UpOn0", 0, true, {}, {}, 19, {}, 0, true},
        OptionPageCase{"DownFrom0", 0, true, {}, {}, 20, {White(Label(0)), Red(Label(1))}, 1, true},
        OptionPageCase{"DownPadFrom3", 3, true, {}, {}, 38, {White(Label(3)), Red(Label(4))}, 4, true},
        OptionPageCase{"DownOn4", 4, true, {}, {}, 20, {}, 4, true},
        // Switches are written untested, on a hidden row too.
        OptionPageCase{"LeftSwitchesOff", 1, true, {Row(1)}, {}, 21, {Switch(1, false)}, 1, true},
        OptionPageCase{"LeftPad", 4, true, {}, {}, 39, {Switch(4, false)}, 4, true},
        OptionPageCase{"RightSwitchesOn", 0, true, {}, {}, 22, {Switch(0, true)}, 0, true},
        OptionPageCase{"RightPad", 2, true, {}, {}, 37, {Switch(2, true)}, 2, true},
        OptionPageCase{"Select", 2, true, {}, {}, 23, {}, 2, true},
        OptionPageCase{"SelectPad", 2, true, {}, {}, 55, {}, 2, true},
        OptionPageCase{"BackKeepsTheFocus", 3, true, {}, {}, 87, Back(), 3, false},
        OptionPageCase{"BackPad", 0, true, {}, {}, 123, Back(), 0, false},
        OptionPageCase{"BackWithTheFlagClear", 3, false, {}, {}, 87, {}, 3, false},
        OptionPageCase{"FrameTickEntered", 3, true, {}, {}, 555, {Red(kTitle), Red(Label(3))}, 3, true},
        OptionPageCase{"FrameTickFlagClear", 3, false, {}, {}, 555, {Red(Label(3))}, 3, false},
        OptionPageCase{"OutsideDown", 5, true, {}, {}, 20, {}, 5, true},
        OptionPageCase{"OutsideUp", -1, true, {}, {}, 19, {}, -1, true},
        OptionPageCase{"OutsideRight", 5, true, {}, {}, 22, {}, 5, true}),
    gametest::OptionPageCaseName);

// The title goes white with the page still holding the keys, the names
// after the flag is cleared.
TEST(AdvancedPageBack, ClearsTheFlagBetweenTitleAndNames)
{
    // The six entries pair with the six writes of Back(): the title first, then the five names.
    EXPECT_EQ((Log{"set", "clear", "clear", "clear", "clear", "clear"}), gametest::FlagSeenByBack(kAdvanced, 87));
}

// Left and entered again, the page highlights the row it was left on.
TEST(AdvancedPageBack, AReenteredPageKeepsItsFocus)
{
    gametest::RecordingMenuMovie movie;
    for (const std::string& clip : AdvancedClips())
        movie.Add(clip);
    gametest::FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.Init();
    bool& entered = state.m_optionPageEntered[KeyNavigationState::kAdvancedPage];
    entered = true;
    AdvancedOptions page(state, host);
    // Codes 20 and 38 both mean down, so the focus goes from row 0 to 1 to 2; code 123 then leaves
    // the page and clears the flag.
    page.NavigateMenuAdvanced(20);
    page.NavigateMenuAdvanced(38);
    page.NavigateMenuAdvanced(123);
    entered = true;
    // Drops the writes of the moves and of leaving, so that the comparison below sees the frame
    // tick alone.
    movie.Take();
    page.NavigateMenuAdvanced(555);
    EXPECT_EQ((Log{Red(kTitle), Red(Label(2))}), movie.Take());
}

} // namespace
} // namespace advancedoptionstest
