/*
 * Turns key values into moves, presses and repaints on the gyroscope and help pages. The public
 * handlers pick their menu's focus and entered flag from the state record and pass them by
 * reference to one shared routine per page, so changes made there last until the next key. That
 * routine returns early without a movie, maps the key to a role and works through OptionPageClips.
 * A move repaints at once, and the frame tick paints the focus again. Back clears the entered
 * flag, and the in-game pages also leave the options on exit.
 */
#include "keynav/GyroAndHelpMenus.h"

#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/OptionPageClips.h"
#include "keynav/OptionsFrame.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kGyroTitle = "root.menu_gyro.mc_title.title_lbl.tf";
// The gyroscope page's rows are found by the player's search from the
// movie's root, so their paths do not begin with "root.".
constexpr const char* kCalibrate = "menu_gyro.btn_calibrate";

struct GyroRow
{
    // The row's name label, or null for the calibrate button, which shows
    // the focus by its frames "29" and "24" instead.
    const char* label;
    const char* onOffSwitch;
    const char* decrease;
    const char* increase;
};

// Indexed by the focus value, so the order here is the order in which up and down walk the page. A
// row left out would be filled with nulls, and ShowFocus would then drive the calibrate button for
// it.
constexpr GyroRow kGyroPageRows[GyroAndHelpMenus::kGyroRows] = {
    {nullptr, nullptr, nullptr, nullptr},
    {"menu_gyro.gyro_mc.name_mc.tf", "menu_gyro.gyro_mc.myOnOffSwitch", nullptr, nullptr},
    {"menu_gyro.sensitivity_mc.name_mc.tf", nullptr, "menu_gyro.sensitivity_mc.slider.btn_dec",
     "menu_gyro.sensitivity_mc.slider.btn_inc"},
};

// Null for a focus outside 0 to 2, such as -1 or 3. The moves test for it first, because
// MoveGyroFocus indexes the table unchecked.
const GyroRow* GyroRowAt(std::int32_t focus)
{
    return focus >= 0 && focus < GyroAndHelpMenus::kGyroRows ? &kGyroPageRows[focus] : nullptr;
}

void ShowFocus(OptionPageClips& clips, const GyroRow& row, bool focused)
{
    if (row.label == nullptr)
        clips.GotoAndStop(kCalibrate, focused ? "29" : "24");
    else
        clips.Paint(row.label, focused ? OptionPageClips::kFocusedColor : OptionPageClips::kRestingColor);
}

void MoveGyroFocus(OptionPageClips& clips, std::int32_t& focus, std::int32_t to)
{
    // The old row goes to rest before the focus is overwritten, because that value is what says
    // which row was lit.
    ShowFocus(clips, kGyroPageRows[focus], false);
    focus = to;
    ShowFocus(clips, kGyroPageRows[to], true);
}

void AdjustGyroRow(OptionPageClips& clips, const GyroRow* row, bool up)
{
    if (row != nullptr)
        clips.Adjust(row->onOffSwitch, row->decrease, row->increase, up);
}

constexpr const char* kHelpTitle = "root.menu_help.mc_title.title_lbl.tf";
constexpr const char* kHelpDecrease = "root.menu_help.help_cb.btn_dec";
constexpr const char* kHelpIncrease = "root.menu_help.help_cb.btn_inc";

} // namespace

void GyroAndHelpMenus::NavigateMenuGyro(std::int32_t key)
{
    NavigateGyro(m_state.m_gyroRowFocus, m_state.m_optionPageEntered[KeyNavigationState::kGyroPage], false, key);
}

void GyroAndHelpMenus::NavigateMenuGyroInGame(std::int32_t key)
{
    // The in-game flags are a separate array with page numbers of their own, so the index here
    // must be kInGameGyroPage.
    NavigateGyro(m_state.m_inGameGyroRowFocus, m_state.m_inGameOptionPageEntered[KeyNavigationState::kInGameGyroPage],
                 true, key);
}

void GyroAndHelpMenus::NavigateGyro(std::int32_t& focus, bool& entered, bool inGame, std::int32_t key)
{
    OptionPageClips clips(m_host);
    if (!clips.Present())
        return;
    const std::int32_t f = focus;
    const GyroRow* row = GyroRowAt(f);
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        if (row != nullptr && f > 0)
            MoveGyroFocus(clips, focus, f - 1);
        break;
    case KeyRoles::Role::Down:
        // Stops at row 2 without wrapping round: from row 1, 1 < 2 holds and the focus becomes 2.
        if (row != nullptr && f < kGyroRows - 1)
            MoveGyroFocus(clips, focus, f + 1);
        break;
    case KeyRoles::Role::Left:
        AdjustGyroRow(clips, row, false);
        break;
    case KeyRoles::Role::Right:
        AdjustGyroRow(clips, row, true);
        break;
    case KeyRoles::Role::Select:
        // The other two rows have nothing to press; left and right change them.
        if (f == 0)
            TopMenu(m_host).DispatchEvent(kCalibrate, "tap");
        break;
    case KeyRoles::Role::Back:
        // Every row at rest, whichever had the focus.
        if (!entered)
            break;
        clips.Paint(kGyroTitle, OptionPageClips::kRestingColor);
        for (const GyroRow& each : kGyroPageRows)
            ShowFocus(clips, each, false);
        // Once this is cleared, a second back paints nothing. The focus keeps its row.
        entered = false;
        break;
    case KeyRoles::Role::FrameTick:
        if (entered)
            clips.Paint(kGyroTitle, OptionPageClips::kFocusedColor);
        if (row != nullptr)
            ShowFocus(clips, *row, true);
        break;
    case KeyRoles::Role::Exit:
        if (inGame)
            OptionsFrame::LeaveOptions(m_state, m_host);
        break;
    default:
        break;
    }
}

void GyroAndHelpMenus::NavigateMenuHelp(std::int32_t key)
{
    NavigateHelp(m_state.m_optionPageEntered[KeyNavigationState::kHelpPage], false, key);
}

void GyroAndHelpMenus::NavigateMenuHelpInGame(std::int32_t key)
{
    NavigateHelp(m_state.m_inGameOptionPageEntered[KeyNavigationState::kInGameHelpPage], true, key);
}

// The page has no focus to move, so left acts like previous and right like next, while up, down
// and select end in the default case.
void GyroAndHelpMenus::NavigateHelp(bool& entered, bool inGame, std::int32_t key)
{
    OptionPageClips clips(m_host);
    if (!clips.Present())
        return;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Right:
    case KeyRoles::Role::Next:
        clips.Press(kHelpIncrease);
        break;
    case KeyRoles::Role::Left:
    case KeyRoles::Role::Previous:
        clips.Press(kHelpDecrease);
        break;
    case KeyRoles::Role::Back:
        if (!entered)
            break;
        clips.Paint(kHelpTitle, OptionPageClips::kRestingColor);
        entered = false;
        break;
    case KeyRoles::Role::FrameTick:
        if (entered)
            clips.Paint(kHelpTitle, OptionPageClips::kFocusedColor);
        break;
    case KeyRoles::Role::Exit:
        if (inGame)
            OptionsFrame::LeaveOptions(m_state, m_host);
        break;
    default:
        break;
    }
}
