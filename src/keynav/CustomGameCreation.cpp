/*
 * Drives a form of two buttons, up to six option rows and a back button from key codes, with the
 * focus kept in m_createCustomFocus. The entry method reads the selected values of both lists,
 * then routes the key by its role: up and down choose a new focus, left and right switch between
 * the two buttons or change a row's value, and select acts on the focused item. Which rows exist
 * or are visible is asked of the movie at the moment of the key, since it depends on the game
 * mode. The frame tick corrects the focus when the panel covers the rows and then repaints.
 */
#include "keynav/CustomGameCreation.h"

#include <limits>

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kSettingsButton = "root.menu_createCustom.settings_btn";
constexpr const char* kStartButton = "root.menu_createCustom.start_btn";
constexpr const char* kGameModePanel = "root.menu_createCustom.gameModeInfos.panel1";
constexpr const char* kGameModeList = "root.menu_createCustom.gameModeInfos.panel1.list_cmp";
constexpr const char* kMapList = "root.menu_createCustom.mapInfos.panel1.list_cmp";
constexpr const char* kRowPrefix = "root.menu_createCustom.gameModeInfos.panel2.opt";

constexpr std::int32_t kBack = KeyNavigationState::kBackButtonFocus;
constexpr std::int32_t kFirstRow = CustomGameCreation::kFirstRow;
constexpr std::int32_t kLastRow = CustomGameCreation::kLastRow;

// A clip of option row n (0 to 5): the row itself with an empty part.
std::string RowPath(std::int32_t row, const char* part) { return kRowPrefix + std::to_string(row) + part; }
std::string Label(std::int32_t row) { return RowPath(row, ".mc_label.txt_label"); }
std::string Switch(std::int32_t row) { return RowPath(row, ".myOnOffSwitch"); }

vantle::ASValue Bool(bool value)
{
    vantle::ASValue result;
    result.setBool(value);
    return result;
}

// Callers subtract kFirstRow from such a focus to get the row number used in clip paths: focus 5
// is row 3, whose clip ends in opt3.
bool IsRow(std::int32_t focus) { return focus >= kFirstRow && focus <= kLastRow; }

} // namespace

// Both tests are needed: a panel that is visible but has an alpha of zero counts as not shown.
bool CustomGameCreation::PanelShown(TopMenu& top)
{
    return top.IsVisible(kGameModePanel) && top.GetAlpha(kGameModePanel) > 0.0f;
}

// Buttons are shown by frame and rows by label colour, red when focused and white at rest.
void CustomGameCreation::Show(TopMenu& top, std::int32_t focus, bool focused)
{
    const char* button = focus == kSettings ? kSettingsButton
                         : focus == kStart  ? kStartButton
                         : focus == kBack   ? TopMenu::kBackButton
                                            : nullptr;
    if (button != nullptr)
        top.GotoAndStop(button, focused ? TopMenu::kFocused : TopMenu::kResting);
    else if (IsRow(focus))
        top.SetTextColor(Label(focus - kFirstRow).c_str(), focused ? TopMenu::kRed : TopMenu::kWhite);
}

// The old item must be rested before the field is overwritten, since focus is a reference to it
// and the old value would be lost.
void CustomGameCreation::MoveTo(TopMenu& top, std::int32_t to)
{
    std::int32_t& focus = m_state.m_createCustomFocus;
    Show(top, focus, false);
    focus = to;
    Show(top, focus, true);
}

// A full click is sent, press and then release. The clip is not checked here; Adjust does that for
// rows 2 and 5, where it may be missing.
void CustomGameCreation::Step(TopMenu& top, std::int32_t row, bool increase)
{
    const std::string button = RowPath(row, increase ? ".cBox.btn_inc" : ".cBox.btn_dec");
    top.DispatchEvent(button.c_str(), "press");
    top.DispatchEvent(button.c_str(), "release");
}

// Writes a fixed state, so repeating the same direction key changes nothing further, unlike
// ToggleSwitch.
void CustomGameCreation::SetSwitch(TopMenu& top, std::int32_t row, bool on)
{
    top.SetMember(Switch(row).c_str(), "value", Bool(on));
}

void CustomGameCreation::ToggleSwitch(TopMenu& top, std::int32_t row)
{
    const std::string path = Switch(row);
    // Loose equality: only a value equal to true turns the switch off.
    const bool on = top.GetMember(path.c_str(), "value").equals(Bool(true));
    top.SetMember(path.c_str(), "value", Bool(!on));
}

// Expects a row's focus value. On a switch, right means on and left means off, whatever its
// present state.
void CustomGameCreation::Adjust(TopMenu& top, std::int32_t focus, bool increase)
{
    const std::int32_t row = focus - kFirstRow;
    switch (row) {
    case 0:
    case 1:
        Step(top, row, increase);
        break;
    case 2:
    case 5:
        // These rows hold a stepper in some game modes and a switch in others.
        if (top.Exists(RowPath(row, ".cBox").c_str()))
            Step(top, row, increase);
        else if (top.Exists(Switch(row).c_str()))
            SetSwitch(top, row, increase);
        break;
    case 3:
    case 4:
        SetSwitch(top, row, increase);
        break;
    default:
        break;
    }
}

void CustomGameCreation::StepList(TopMenu& top, const char* list, std::int32_t selected)
{
    // No wrap and no clamp: the list component decides what an index past
    // its end selects. Only an index beyond 32 bits is not handed over.
    const std::int64_t next = std::int64_t(selected) + 1;
    // With 2147483647 selected, the wide sum is 2147483648, so the method returns with the list
    // untouched.
    if (next > std::numeric_limits<std::int32_t>::max())
        return;
    vantle::ASValue argument;
    argument.setNumber(static_cast<double>(next));
    // The same argument serves as lookup index and as new value: with 3 selected, entry 4 is
    // fetched, 4 is written to the list, and the tap goes to the fetched entry object.
    const vantle::ASValue item = top.InvokeMethod(list, "getItemByDataIndex", &argument, 1);
    top.SetMember(list, "value", argument);
    top.DispatchEventTo(item, "tap");
}

void CustomGameCreation::Up(TopMenu& top)
{
    std::int32_t& focus = m_state.m_createCustomFocus;
    // Up from settings looks for the lowest visible row, trying 5 and then 4. With the panel shown
    // the rows are covered, so the focus skips them.
    if (focus == kSettings) {
        Show(top, kSettings, false);
        if (PanelShown(top)) {
            focus = kBack;
        } else if (top.IsVisible(RowPath(5, "").c_str())) {
            focus = kFirstRow + 5;
        } else if (top.IsVisible(RowPath(4, "").c_str())) {
            focus = kFirstRow + 4;
        } else {
            // Row 3 is the fallback and is taken without a visibility test.
            focus = kFirstRow + 3;
        }
        Show(top, focus, true);
    } else if (focus == kStart || focus == kFirstRow) {
        // The start button goes straight to the back button, while settings leads into the rows.
        MoveTo(top, kBack);
    } else if (focus > kFirstRow && focus <= kLastRow) {
        MoveTo(top, focus - 1);
    }
}

void CustomGameCreation::Down(TopMenu& top)
{
    std::int32_t& focus = m_state.m_createCustomFocus;
    // For focus values that are not rows this falls outside 0 to 5: settings gives -2, start -1
    // and the back button 121, so the row branches cannot match them.
    const std::int32_t row = focus - kFirstRow;
    if (focus == kBack) {
        Show(top, kBack, false);
        focus = PanelShown(top) ? kSettings : kFirstRow;
        Show(top, focus, true);
    } else if (row >= 0 && row <= 2) {
        MoveTo(top, focus + 1);
    } else if (row == 3 || row == 4) {
        // Rows 4 and 5 are there only in some game modes.
        MoveTo(top, top.IsVisible(RowPath(row + 1, "").c_str()) ? focus + 1 : kSettings);
    } else if (row == 5) {
        // Settings is the end of the way down; neither it nor start matches a branch here.
        MoveTo(top, kSettings);
    }
}

void CustomGameCreation::Highlight(TopMenu& top)
{
    std::int32_t& focus = m_state.m_createCustomFocus;
    // While the game-mode panel covers the rows, any focus but settings,
    // start and row 0 goes to the back button (a negative one too, taken
    // as unsigned).
    if (static_cast<std::uint32_t>(focus) > static_cast<std::uint32_t>(kFirstRow) && PanelShown(top)) {
        // The back button's own 123 passes the test too, so while the panel is shown each tick
        // rewrites the same focus and whitens the labels again. A focus of -1 becomes 4294967295
        // as unsigned and is caught likewise.
        focus = kBack;
        // The old focus is already overwritten, so the row that was red is no longer known and all
        // six labels are reset.
        for (std::int32_t row = 0; row < kRows; ++row)
            top.SetTextColor(Label(row).c_str(), TopMenu::kWhite);
    }
    // The back button is judged by the frame of its text clip, but it is the button itself that
    // Show sends to rest.
    if (focus != kBack && top.GetCurrentFrame(TopMenu::kBackButtonText) != TopMenu::kUntouchedFrame)
        Show(top, kBack, false);
    if (focus != kSettings && top.GetCurrentFrame(kSettingsButton) != TopMenu::kUntouchedFrame)
        Show(top, kSettings, false);
    if (focus != kStart && top.GetCurrentFrame(kStartButton) != TopMenu::kUntouchedFrame)
        Show(top, kStart, false);
    Show(top, focus, true);
}

void CustomGameCreation::NavigateMenuCreateCustom(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    // Both selections are read before any key is handled, so StepList counts from the entry
    // selected on arrival.
    const std::int32_t gameMode = top.GetMember(kGameModeList, "value").toInt();
    const std::int32_t map = top.GetMember(kMapList, "value").toInt();
    std::int32_t& focus = m_state.m_createCustomFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        Up(top);
        break;
    case KeyRoles::Role::Down:
        Down(top);
        break;
    case KeyRoles::Role::Right:
        if (focus == kSettings)
            MoveTo(top, kStart);
        else if (IsRow(focus))
            Adjust(top, focus, true);
        break;
    case KeyRoles::Role::Left:
        if (focus == kStart)
            MoveTo(top, kSettings);
        else if (IsRow(focus))
            Adjust(top, focus, false);
        break;
    case KeyRoles::Role::Select:
        if (focus == kSettings) {
            top.DispatchEvent(kSettingsButton, "tap");
        } else if (focus == kStart) {
            top.DispatchEvent(kStartButton, "tap");
        } else if (focus == kBack) {
            top.DispatchEvent(TopMenu::kBackButton, "release");
            Show(top, kBack, false);
        } else if (focus == kFirstRow + 2 || focus == kFirstRow + 5) {
            if (top.Exists(Switch(focus - kFirstRow).c_str()))
                ToggleSwitch(top, focus - kFirstRow);
        } else if (focus == kFirstRow + 3 || focus == kFirstRow + 4) {
            ToggleSwitch(top, focus - kFirstRow);
        }
        break;
    // Acts from any focus and leaves the focus value as it is.
    case KeyRoles::Role::Back:
        top.DispatchEvent(TopMenu::kBackButton, "release");
        Show(top, kBack, false);
        break;
    case KeyRoles::Role::Previous:
        // The previous key steps the game-mode list, which only the shown
        // panel offers.
        if (PanelShown(top))
            StepList(top, kGameModeList, gameMode);
        break;
    // Unlike the previous key, this one does not depend on the panel being shown.
    case KeyRoles::Role::Next:
        StepList(top, kMapList, map);
        break;
    case KeyRoles::Role::FrameTick:
        Highlight(top);
        break;
    default:
        break;
    }
}
