/*
 * Moves a focus over a two-by-two grid of difficulty buttons with the back button and the credits
 * display above it. The key handler picks a target from the current focus and the key's role, then
 * hands it to Move, which rests the old item, stores the new focus and lights it. The frame tick
 * goes through Refresh instead, which repaints without moving. The last button can be entered or
 * chosen only while the movie reports it as enabled, and this is asked anew each time it matters.
 */
#include "keynav/DifficultySelection.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/LabelledButton.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kDifficultySelectionCreditsDisplay = "root.right_infos.credits_mc";
constexpr std::uint32_t kDifficultySelectionGrey = 0xD0D0D0;

// The index is the focus value, so the order matters: 0 and 1 form the upper row, 2 and 3 the
// lower.
constexpr LabelledButton kDifficulties[DifficultySelection::kButtons] = {
    {"root.menu_selectDiff.btn0", "root.menu_selectDiff.btn0.mc_title.tf"},
    {"root.menu_selectDiff.btn1", "root.menu_selectDiff.btn1.mc_title.tf"},
    {"root.menu_selectDiff.btn2", "root.menu_selectDiff.btn2.mc_title.tf"},
    {"root.menu_selectDiff.btn3", "root.menu_selectDiff.btn3.mc_title.tf"},
};

bool DifficultySelectionIsButton(std::int32_t focus) { return focus >= 0 && focus < DifficultySelection::kButtons; }

} // namespace

// Compares with false instead of testing for true, so a value equal to neither counts as not
// enabled.
bool DifficultySelection::IsLastButtonEnabled()
{
    vantle::ASValue no;
    no.setBool(false);
    return TopMenu(m_host).GetMember(kDifficulties[kLastButton].button, "disabled").equals(no);
}

// An item's look from the focus table; a move plays the credits display
// into its focused look, the frame tick stops it there.
void DifficultySelection::Show(std::int32_t item, bool focused, bool moved)
{
    TopMenu top(m_host);
    // An item value that fits no branch paints nothing. The moved flag matters only for the
    // credits display when it gains the focus.
    if (DifficultySelectionIsButton(item)) {
        if (focused)
            kDifficulties[item].Highlight(top);
        else
            kDifficulties[item].Rest(top, kDifficultySelectionGrey, TopMenu::kResting);
    } else if (item == KeyNavigationState::kBackButtonFocus) {
        top.GotoAndStop(TopMenu::kBackButton, focused ? TopMenu::kFocused : TopMenu::kResting);
    } else if (item == KeyNavigationState::kCreditsDisplayFocus) {
        if (focused && moved)
            top.GotoAndPlay(kDifficultySelectionCreditsDisplay, TopMenu::kFocused);
        else
            top.GotoAndStop(kDifficultySelectionCreditsDisplay, focused ? TopMenu::kFocused : TopMenu::kResting);
    }
}

// The resting look must be applied before the field changes, because the field is the only record
// of which item was lit.
void DifficultySelection::Move(std::int32_t to)
{
    Show(m_state.m_selectDiffFocus, false, true);
    m_state.m_selectDiffFocus = to;
    Show(to, true, true);
}

// Rests only the credits display and the back button; a difficulty button that loses the focus is
// rested by Move.
void DifficultySelection::Refresh()
{
    TopMenu top(m_host);
    const std::int32_t focus = m_state.m_selectDiffFocus;
    if (focus != KeyNavigationState::kCreditsDisplayFocus &&
        top.GetCurrentFrame(kDifficultySelectionCreditsDisplay) != TopMenu::kUntouchedFrame)
        top.GotoAndStop(kDifficultySelectionCreditsDisplay, TopMenu::kResting);
    // The back button counts as unfocused while its label is grey.
    if (focus != KeyNavigationState::kBackButtonFocus &&
        top.GetMember(TopMenu::kBackButtonText, "textColor").toInt() !=
            static_cast<std::int32_t>(kDifficultySelectionGrey))
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
    // Passing false for moved stops the display on its focused frame; with true, every tick would
    // send it playing from there again.
    Show(focus, true, false);
}

void DifficultySelection::NavigateMenuSelectDiff(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    // A copy taken before any move, so the branches below judge the focus as it was when the key
    // arrived.
    const std::int32_t focus = m_state.m_selectDiffFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        // Subtracting 2 goes up one row in the same column, so 3 leads to 1 and 2 to 0. Both upper
        // buttons lead to the back button.
        if (focus == 0 || focus == 1)
            Move(KeyNavigationState::kBackButtonFocus);
        else if (focus == 2 || focus == 3)
            Move(focus - 2);
        else if (focus == KeyNavigationState::kBackButtonFocus)
            Move(KeyNavigationState::kCreditsDisplayFocus);
        break;
    case KeyRoles::Role::Down:
        // Only the step from 1 down to the last button needs the enabled check; when it fails, the
        // focus stays on 1. From the back button the focus goes to 0, whichever upper button it
        // came from.
        if (focus == 0)
            Move(2);
        else if (focus == 1 && IsLastButtonEnabled())
            Move(kLastButton);
        else if (focus == KeyNavigationState::kCreditsDisplayFocus)
            Move(KeyNavigationState::kBackButtonFocus);
        else if (focus == KeyNavigationState::kBackButtonFocus)
            Move(0);
        break;
    case KeyRoles::Role::Left:
        // No check is needed here, since leftward moves end on 0 or 2 and never on the last
        // button.
        if (focus == 1 || focus == 3)
            Move(focus - 1);
        break;
    case KeyRoles::Role::Right:
        if (focus == 0)
            Move(1);
        else if (focus == 2 && IsLastButtonEnabled())
            Move(kLastButton);
        break;
    case KeyRoles::Role::Select:
        // Tested ahead of the general button case, which would send the tap without a check. The
        // state is asked again because the button may have been disabled after it took the focus.
        if (focus == kLastButton) {
            if (IsLastButtonEnabled())
                top.DispatchEvent(kDifficulties[kLastButton].button, "tap");
        } else if (DifficultySelectionIsButton(focus)) {
            top.DispatchEvent(kDifficulties[focus].button, "tap");
        } else if (focus == KeyNavigationState::kCreditsDisplayFocus) {
            top.DispatchEvent(kDifficultySelectionCreditsDisplay, "tap");
        } else if (focus == KeyNavigationState::kBackButtonFocus) {
            top.DispatchEvent(TopMenu::kBackButton, "release");
        }
        break;
    case KeyRoles::Role::Back:
        top.DispatchEvent(TopMenu::kBackButton, "release");
        break;
    case KeyRoles::Role::FrameTick:
        Refresh();
        break;
    default:
        break;
    }
}
