/*
 * Handles the keys of the advanced options page, both in game and outside it. Each entry point
 * hands its own focus and entered flag from the shared state to Navigate, which turns the key into
 * a role and then paints labels or sets switches. The focus is an index into the row table;
 * outside the table no row has the focus, and the row keys do nothing.
 */
#include "keynav/AdvancedOptions.h"

#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/OptionPageClips.h"
#include "keynav/OptionsFrame.h"

namespace {

constexpr const char* kTitle = "root.menu_advanced.mc_title.title_lbl.tf";

// The clip paths of one row: the text that is painted to show the focus, and the switch that the
// keys set.
struct AdvancedRow
{
    const char* label;
    const char* onOffSwitch;
};

constexpr AdvancedRow kAdvancedRows[AdvancedOptions::kRows] = {
    {"root.menu_advanced.options_list.item_0.name_mc.tf", "root.menu_advanced.options_list.item_0.myOnOffSwitch"},
    {"root.menu_advanced.options_list.item_1.name_mc.tf", "root.menu_advanced.options_list.item_1.myOnOffSwitch"},
    {"root.menu_advanced.options_list.item_2.name_mc.tf", "root.menu_advanced.options_list.item_2.myOnOffSwitch"},
    {"root.menu_advanced.options_list.item_3.name_mc.tf", "root.menu_advanced.options_list.item_3.myOnOffSwitch"},
    {"root.menu_advanced.options_list.item_4.name_mc.tf", "root.menu_advanced.options_list.item_4.myOnOffSwitch"},
};

// Null for a focus outside the table. This also stops Down at the last row, as the row after it is
// null.
const AdvancedRow* RowAt(std::int32_t focus)
{
    return focus >= 0 && focus < AdvancedOptions::kRows ? &kAdvancedRows[focus] : nullptr;
}

} // namespace

void AdvancedOptions::NavigateMenuAdvanced(std::int32_t key)
{
    Navigate(m_state.m_advancedListFocus, m_state.m_optionPageEntered[KeyNavigationState::kAdvancedPage], false, key);
}

void AdvancedOptions::NavigateMenuAdvancedInGame(std::int32_t key)
{
    Navigate(m_state.m_inGameAdvancedListFocus,
             m_state.m_inGameOptionPageEntered[KeyNavigationState::kInGameAdvancedPage], true, key);
}

void AdvancedOptions::Navigate(std::int32_t& focus, bool& entered, bool inGame, std::int32_t key)
{
    OptionPageClips clips(m_host);
    // Without the clips the key is dropped and the state stays as it was.
    if (!clips.Present())
        return;
    const std::int32_t f = focus;
    const AdvancedRow* row = RowAt(f);
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        // Up stops at row 0 and does not wrap round to the last row.
        if (row != nullptr && f > 0)
            clips.MoveHighlight(focus, f - 1, row->label, kAdvancedRows[f - 1].label);
        break;
    case KeyRoles::Role::Down:
        if (row != nullptr && RowAt(f + 1) != nullptr)
            clips.MoveHighlight(focus, f + 1, row->label, kAdvancedRows[f + 1].label);
        break;
    case KeyRoles::Role::Left:
        // Left sets the switch off and Right sets it on, whatever it showed before; only Select
        // toggles it.
        if (row != nullptr)
            clips.SetSwitch(row->onOffSwitch, false);
        break;
    case KeyRoles::Role::Right:
        if (row != nullptr)
            clips.SetSwitch(row->onOffSwitch, true);
        break;
    case KeyRoles::Role::Select:
        if (inGame && row != nullptr)
            clips.ToggleSwitch(row->onOffSwitch);
        break;
    case KeyRoles::Role::Back:
        // A page that is not entered ignores Back, so a second Back paints nothing.
        if (!entered)
            break;
        clips.Paint(kTitle, OptionPageClips::kRestingColor);
        // Cleared so that the next frame tick does not paint the title as focused again.
        entered = false;
        for (const AdvancedRow& each : kAdvancedRows)
            clips.Paint(each.label, OptionPageClips::kRestingColor);
        break;
    case KeyRoles::Role::FrameTick:
        // The focused colours are painted again on every tick, the title's only while the page is
        // entered.
        if (entered)
            clips.Paint(kTitle, OptionPageClips::kFocusedColor);
        if (row != nullptr)
            clips.Paint(row->label, OptionPageClips::kFocusedColor);
        break;
    case KeyRoles::Role::Exit:
        // Outside the game this role does nothing here.
        if (inGame)
            OptionsFrame::LeaveOptions(m_state, m_host);
        break;
    default:
        break;
    }
}
