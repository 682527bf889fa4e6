/*
 * Works the sounds and cheats pages, each a list of rows whose name label shows the focus. The
 * four menu handlers bind a list routine to one menu's focus field and page flag by reference, so
 * the routine's writes land in the shared state. The list routine looks up the focused row in a
 * constant table, then moves the highlight, works the row's control or, on back, whitens the
 * labels and clears the flag. In game, exit is taken out first and leaves the options altogether.
 */
#include "keynav/OptionLists.h"

#include <algorithm>
#include <iterator>

#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/OptionPageClips.h"
#include "keynav/OptionsFrame.h"

namespace {

constexpr const char* kSoundsTitle = "root.menu_sounds.mc_title.title_lbl.tf";

struct SoundsRow
{
    const char* clip;
    const char* label;
    const char* decrease;
    const char* increase;
};

constexpr SoundsRow kSoundsRows[] = {
    {"root.menu_sounds.options_list.item_0", "root.menu_sounds.options_list.item_0.name_mc.tf",
     "root.menu_sounds.options_list.item_0.slider.btn_dec", "root.menu_sounds.options_list.item_0.slider.btn_inc"},
    {"root.menu_sounds.options_list.item_1", "root.menu_sounds.options_list.item_1.name_mc.tf",
     "root.menu_sounds.options_list.item_1.slider.btn_dec", "root.menu_sounds.options_list.item_1.slider.btn_inc"},
    {"root.menu_sounds.options_list.item_2", "root.menu_sounds.options_list.item_2.name_mc.tf",
     "root.menu_sounds.options_list.item_2.slider.btn_dec", "root.menu_sounds.options_list.item_2.slider.btn_inc"},
};
// Upper bound for the rows a caller may ask for; it follows the table's length, here 3.
constexpr std::int32_t kSoundsRowCount = static_cast<std::int32_t>(std::size(kSoundsRows));
constexpr std::int32_t kMainMenuOptionalSoundsRow = 2;

constexpr const char* kCheatsList = "root.menu_cheats.options_list";
constexpr const char* kCheatsTitle = "root.menu_cheats.mc_title.title_lbl.tf";
// Rows 0 and 1: the third row is neither entered nor repainted in game.
constexpr std::int32_t kInGameSoundsRows = 2;

struct CheatsPosition
{
    const char* label;
    const char* onOffSwitch;
};

// Positions 0 to 5 are the rows "item_0".."item_5", 6 the row below them
// ("item_post0"), 7 the row above ("item_pre0"), which shows position 7's
// entry once the list has scrolled one entry forward.
constexpr CheatsPosition kCheatsPositionClips[OptionLists::kCheatsPositions] = {
    {"root.menu_cheats.options_list.item_0.name_mc.tf", "root.menu_cheats.options_list.item_0.myOnOffSwitch"},
    {"root.menu_cheats.options_list.item_1.name_mc.tf", "root.menu_cheats.options_list.item_1.myOnOffSwitch"},
    {"root.menu_cheats.options_list.item_2.name_mc.tf", "root.menu_cheats.options_list.item_2.myOnOffSwitch"},
    {"root.menu_cheats.options_list.item_3.name_mc.tf", "root.menu_cheats.options_list.item_3.myOnOffSwitch"},
    {"root.menu_cheats.options_list.item_4.name_mc.tf", "root.menu_cheats.options_list.item_4.myOnOffSwitch"},
    {"root.menu_cheats.options_list.item_5.name_mc.tf", "root.menu_cheats.options_list.item_5.myOnOffSwitch"},
    {"root.menu_cheats.options_list.item_post0.name_mc.tf",
     "root.menu_cheats.options_list.item_post0.myOnOffSwitch"},
    {"root.menu_cheats.options_list.item_pre0.name_mc.tf", "root.menu_cheats.options_list.item_pre0.myOnOffSwitch"},
};

// A focus outside its list names no clip: the operations on it do nothing
// and no move starts from it.
const SoundsRow* SoundsRowAt(std::int32_t focus, std::int32_t rows)
{
    return focus >= 0 && focus < rows ? &kSoundsRows[focus] : nullptr;
}

const CheatsPosition* CheatsPositionAt(std::int32_t focus)
{
    return focus >= 0 && focus < OptionLists::kCheatsPositions ? &kCheatsPositionClips[focus] : nullptr;
}

// Null outside positions 0 to 7; the moves below ask for f - 1 or f + 1 after ruling out the ends,
// so they get a real label.
const char* CheatsLabel(std::int32_t focus)
{
    const CheatsPosition* position = CheatsPositionAt(focus);
    return position != nullptr ? position->label : nullptr;
}

} // namespace

void OptionLists::NavigateMenuSounds(std::int32_t key)
{
    NavigateSoundsList({m_state.m_soundsListFocus, m_state.m_optionPageEntered[KeyNavigationState::kSoundsPage],
                        kSoundsRowCount, kMainMenuOptionalSoundsRow},
                       key);
}

void OptionLists::NavigateMenuCheats(std::int32_t key)
{
    NavigateCheatsList({m_state.m_cheatsListFocus, m_state.m_optionPageEntered[KeyNavigationState::kCheatsPage]},
                       key);
}

// Reads the focus once into f; list.focus and list.entered are references, so writing them through
// the const list changes the caller's fields.
void OptionLists::NavigateSoundsList(const SoundsList& list, std::int32_t key)
{
    OptionPageClips clips(m_host);
    if (!clips.Present())
        return;
    // A request for 5 rows becomes 3 and a negative one 0, which leaves no focusable row, so the
    // table is not read past its end.
    const std::int32_t rows = std::clamp(list.rows, 0, kSoundsRowCount);
    const std::int32_t f = list.focus;
    const SoundsRow* row = SoundsRowAt(f, rows);
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        if (row != nullptr && f > 0)
            clips.MoveHighlight(list.focus, f - 1, row->label, kSoundsRows[f - 1].label);
        break;
    case KeyRoles::Role::Down: {
        const SoundsRow* below = SoundsRowAt(f + 1, rows);
        // Focus -1 has row 0 below it yet no row of its own, so both must exist before a move.
        if (row == nullptr || below == nullptr)
            break;
        // In the main menu, down from row 1 gives 2, the optional row, and stays on 1 while that
        // clip is hidden. An optionalRow of -1 matches nothing, as f + 1 is at least 1 here.
        if (f + 1 == list.optionalRow && !clips.IsVisible(below->clip))
            break;
        clips.MoveHighlight(list.focus, f + 1, row->label, below->label);
        break;
    }
    case KeyRoles::Role::Left:
        if (row != nullptr)
            clips.Press(row->decrease);
        break;
    case KeyRoles::Role::Right:
        if (row != nullptr)
            clips.Press(row->increase);
        break;
    case KeyRoles::Role::Back:
        // Every row goes white, a hidden one too, so none keeps a stale
        // highlight for the next visit.
        if (!list.entered)
            break;
        clips.Paint(kSoundsTitle, OptionPageClips::kRestingColor);
        for (std::int32_t n = 0; n < rows; ++n)
            clips.Paint(kSoundsRows[n].label, OptionPageClips::kRestingColor);
        list.entered = false;
        break;
    case KeyRoles::Role::FrameTick:
        // Tied to the flag so that ticks after back do not turn the title red again.
        if (list.entered)
            clips.Paint(kSoundsTitle, OptionPageClips::kFocusedColor);
        if (row != nullptr)
            clips.Paint(row->label, OptionPageClips::kFocusedColor);
        break;
    default:
        break;
    }
}

// Same scheme as the sounds list, except for the step between positions 6 and 7, which scrolls the
// list as well as moving the focus. The title is not painted here.
void OptionLists::NavigateCheatsList(const CheatsList& list, std::int32_t key)
{
    OptionPageClips clips(m_host);
    if (!clips.Present())
        return;
    const std::int32_t f = list.focus;
    const CheatsPosition* position = CheatsPositionAt(f);
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        if (position == nullptr || f == 0)
            break;
        if (f == kCheatsScrolledPosition) {
            // Back from the scrolled entry: the list scrolls back between
            // the two labels, so the row below shows its own entry again.
            clips.Paint(position->label, OptionPageClips::kRestingColor);
            list.focus = f - 1;
            clips.Call(kCheatsList, "previous");
            clips.Paint(CheatsLabel(f - 1), OptionPageClips::kFocusedColor);
        } else {
            clips.MoveHighlight(list.focus, f - 1, position->label, CheatsLabel(f - 1));
        }
        break;
    case KeyRoles::Role::Down:
        if (position == nullptr || f == kCheatsScrolledPosition)
            break;
        // From 6, item_post0 goes white, the focus becomes 7, the list gets "next" and item_pre0
        // goes red. MoveHighlight does not fit, since the scroll has to come between the two
        // paints: the row clips show other entries afterwards.
        if (f == kCheatsScrolledPosition - 1) {
            clips.Paint(position->label, OptionPageClips::kRestingColor);
            list.focus = f + 1;
            clips.Call(kCheatsList, "next");
            clips.Paint(CheatsLabel(f + 1), OptionPageClips::kFocusedColor);
        } else {
            clips.MoveHighlight(list.focus, f + 1, position->label, CheatsLabel(f + 1));
        }
        break;
    case KeyRoles::Role::Left:
        // Left writes off and right writes on without reading the switch, so repeating a key
        // writes the same value again.
        if (position != nullptr)
            clips.SetSwitch(position->onOffSwitch, false);
        break;
    case KeyRoles::Role::Right:
        if (position != nullptr)
            clips.SetSwitch(position->onOffSwitch, true);
        break;
    case KeyRoles::Role::Back:
        if (!list.entered)
            break;
        list.entered = false;
        // All eight labels, so the highlight is cleared wherever the focus or the scroll left it.
        for (const CheatsPosition& each : kCheatsPositionClips)
            clips.Paint(each.label, OptionPageClips::kRestingColor);
        break;
    case KeyRoles::Role::FrameTick:
        if (position != nullptr)
            clips.Paint(position->label, OptionPageClips::kFocusedColor);
        break;
    default:
        break;
    }
}

void OptionLists::NavigateMenuSoundsInGame(std::int32_t key)
{
    // Tested before the list sees the key, so exit works from any row and with the page flag
    // clear.
    if (KeyRoles::IsExit(key)) {
        OptionsFrame::LeaveOptions(m_state, m_host);
        return;
    }
    // With two rows, down from row 1 finds no row 2 and stays.
    NavigateSoundsList({m_state.m_inGameSoundsListFocus,
                        m_state.m_inGameOptionPageEntered[KeyNavigationState::kInGameSoundsPage], kInGameSoundsRows,
                        -1},
                       key);
}

void OptionLists::NavigateMenuCheatsInGame(std::int32_t key)
{
    if (KeyRoles::IsExit(key)) {
        OptionsFrame::LeaveOptions(m_state, m_host);
        return;
    }
    bool& entered = m_state.m_inGameOptionPageEntered[KeyNavigationState::kInGameCheatsPage];
    // Taken before the call, because `entered` refers to the flag that back clears; read
    // afterwards it would be false and the title would stay red.
    const bool leaving = entered && KeyRoles::IsBack(key);
    NavigateCheatsList({m_state.m_inGameCheatsListFocus, entered}, key);
    // The in-game options frame painted the title red on entry and the
    // list never paints it: leaving puts it back at rest, as the sounds
    // page does with its own.
    if (leaving)
        OptionPageClips(m_host).Paint(kCheatsTitle, OptionPageClips::kRestingColor);
}
