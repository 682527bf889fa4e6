/*
 * Handles keys for the controls options page, which the main menu and the in-game menu share. Both
 * public handlers call Navigate with their own focus and entered flag, and the same clips serve
 * both. Navigate looks the focus up in a table of rows, and the row's entries decide what left and
 * right press and which labels are recoloured. Moves repaint at once, and the frame tick paints
 * the focused row again, with the title while the page is entered.
 */
#include "keynav/ControlsMenu.h"

#include <iterator>

#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/OptionPageClips.h"
#include "keynav/OptionsFrame.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kControlsMenuTitle = "root.menu_controls.mc_title.title_lbl.tf";
constexpr const char* kSchemeDecrease = "root.menu_controls.controlScheme_cb.btn_dec";
constexpr const char* kSchemeIncrease = "root.menu_controls.controlScheme_cb.btn_inc";
constexpr const char* kAxisSwitch = "root.menu_controls.axis_mc.myOnOffSwitch";
constexpr std::int32_t kSchemeRow = 0;
constexpr std::int32_t kAxisRow = 2;
// Must stay the last index of kRows, since MoveFocus indexes the table unchecked.
constexpr std::int32_t kControlsMenuLastRow = 4;

struct ControlsRow
{
    // The labels that show the focus, in the order they are painted.
    const char* labels[3];
    // Null, like the other unused entries, on a row without slider buttons; the gyroscope row has
    // neither buttons nor a switch.
    const char* decrease;
    const char* increase;
    // The row's on/off switch instead of slider buttons.
    const char* onOffSwitch;
};

// The focus value is the index into this table, so the order must match the row constants: scheme
// 0, gyroscope 1, axis 2, and opacity last at 4.
constexpr ControlsRow kRows[] = {
    {{"root.menu_controls.controlScheme_cb.item_0.txt_title", "root.menu_controls.controlScheme_cb.item_post0.txt_title",
      "root.menu_controls.controlScheme_cb.item_pre0.txt_title"},
     kSchemeDecrease,
     kSchemeIncrease,
     nullptr},
    {{"root.menu_controls.gyro_mc.name_mc.tf", nullptr, nullptr}, nullptr, nullptr, nullptr},
    {{"root.menu_controls.axis_mc.name_mc.tf", nullptr, nullptr}, nullptr, nullptr, kAxisSwitch},
    {{"root.menu_controls.sensitivity_mc.name_mc.tf", nullptr, nullptr},
     "root.menu_controls.sensitivity_mc.slider.btn_dec",
     "root.menu_controls.sensitivity_mc.slider.btn_inc",
     nullptr},
    {{"root.menu_controls.opacity_mc.name_mc.tf", nullptr, nullptr},
     "root.menu_controls.opacity_mc.slider.btn_dec",
     "root.menu_controls.opacity_mc.slider.btn_inc",
     nullptr},
};
constexpr std::int32_t kGyroscopeRow = 1;

// The rows the focus may stand on; the gyroscope row is not one of them.
const ControlsRow* FocusableRow(std::int32_t focus)
{
    // A focus out of range or on the gyroscope row yields null, and then neither moves nor
    // adjustments happen.
    if (focus < 0 || focus >= static_cast<std::int32_t>(std::size(kRows)) || focus == kGyroscopeRow)
        return nullptr;
    return &kRows[focus];
}

void PaintRow(OptionPageClips& clips, const ControlsRow& row, std::uint32_t color)
{
    // All three slots are passed on, including the null ones of rows with a single label.
    for (const char* label : row.labels)
        clips.Paint(label, color);
}

void MoveFocus(OptionPageClips& clips, std::int32_t& focus, std::int32_t to)
{
    // Both the old focus and the target must be valid indices. Navigate ensures this by moving
    // only from a focusable row and within the first and last rows.
    PaintRow(clips, kRows[focus], OptionPageClips::kRestingColor);
    focus = to;
    PaintRow(clips, kRows[to], OptionPageClips::kFocusedColor);
}

void ControlsMenuRefresh(OptionPageClips& clips, const ControlsRow* row, bool entered)
{
    if (entered)
        clips.Paint(kControlsMenuTitle, OptionPageClips::kFocusedColor);
    if (row != nullptr)
        PaintRow(clips, *row, OptionPageClips::kFocusedColor);
}

void Adjust(OptionPageClips& clips, const ControlsRow* row, bool up)
{
    if (row != nullptr)
        clips.Adjust(row->onOffSwitch, row->decrease, row->increase, up);
}

} // namespace

void ControlsMenu::NavigateMenuControls(std::int32_t key)
{
    Navigate(m_state.m_controlsRowFocus, m_state.m_optionPageEntered[KeyNavigationState::kControlsPage], false, key);
}

void ControlsMenu::NavigateMenuControlsInGame(std::int32_t key)
{
    Navigate(m_state.m_inGameControlsRowFocus,
             m_state.m_inGameOptionPageEntered[KeyNavigationState::kInGameControlsPage], true, key);
}

void ControlsMenu::Navigate(std::int32_t& focus, bool& entered, bool inGame, std::int32_t key)
{
    OptionPageClips clips(m_host);
    if (!clips.Present())
        return;
    // Moves step over index 1: down from 0 would give 1 and so goes to 2, and up from 2 would give
    // 1 and so goes to 0. Up from 4 simply gives 3. The ends do not wrap.
    const std::int32_t f = focus;
    const ControlsRow* row = FocusableRow(f);
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        // The gyroscope row is skipped.
        if (row != nullptr && f > kSchemeRow)
            MoveFocus(clips, focus, f - 1 == kGyroscopeRow ? kSchemeRow : f - 1);
        break;
    case KeyRoles::Role::Down:
        if (row != nullptr && f < kControlsMenuLastRow)
            MoveFocus(clips, focus, f + 1 == kGyroscopeRow ? kAxisRow : f + 1);
        break;
    case KeyRoles::Role::Left:
        Adjust(clips, row, false);
        break;
    case KeyRoles::Role::Right:
        Adjust(clips, row, true);
        break;
    case KeyRoles::Role::Previous:
        // These keys change the control scheme alone; on other rows they do nothing, while left
        // and right adjust whichever row has the focus.
        if (f == kSchemeRow)
            clips.Press(kSchemeDecrease);
        break;
    case KeyRoles::Role::Next:
        if (f == kSchemeRow)
            clips.Press(kSchemeIncrease);
        break;
    case KeyRoles::Role::Back:
        // Without the entered flag the back key is ignored. Otherwise every row is painted at
        // rest, the gyroscope row too, and the focus value is kept for the next visit.
        if (!entered)
            break;
        clips.Paint(kControlsMenuTitle, OptionPageClips::kRestingColor);
        for (const ControlsRow& each : kRows)
            PaintRow(clips, each, OptionPageClips::kRestingColor);
        entered = false;
        break;
    case KeyRoles::Role::Select:
        // On the main menu's page select only repaints, as the frame tick does. In the game it
        // toggles the axis switch, and on the other rows it does nothing.
        if (!inGame) {
            ControlsMenuRefresh(clips, row, entered);
        } else if (f == kAxisRow) {
            clips.ToggleSwitch(kAxisSwitch);
        }
        break;
    case KeyRoles::Role::Exit:
        // The exit role has no effect on the main menu's page.
        if (inGame)
            OptionsFrame::LeaveOptions(m_state, m_host);
        break;
    case KeyRoles::Role::FrameTick:
        ControlsMenuRefresh(clips, row, entered);
        break;
    default:
        break;
    }
}
