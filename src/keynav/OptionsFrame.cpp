/*
 * Handles the keys of the in-game options frame: the button column, the back button and the
 * credits display around the shown page. A key's role decides the path: moves go to OptionColumn,
 * select looks up what the focused button opens, and the frame tick repaints the items through
 * FrameItems. Opening a page sets its flag in the shared state, and leaving through the back
 * button or exit clears the flags. LeaveOptions also serves the list pages' handlers, so it takes
 * just the state and the host.
 */
#include "keynav/OptionsFrame.h"

#include <cstddef>
#include <string>

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/OptionColumn.h"
#include "keynav/OptionPageClips.h"
#include "keynav/TopMenu.h"

namespace {

// Whether buttons 5 and 6 are reachable is asked of the advanced page's
// column, whichever page is shown.
constexpr const char* kAdvancedColumnButtons[OptionsFrame::kButtons] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, "root.menu_advanced.mc_btns.opt5_btn",
    "root.menu_advanced.mc_btns.opt6_btn"};

// The back button's label colour while the button is disabled.
constexpr std::int32_t kBackDisabledColor = 0xD0D0D0;

bool OptionsFrameIsButton(std::int32_t focus) { return focus >= 0 && focus < OptionsFrame::kButtons; }

// What an option button opens: a page (its flag and title), nothing but
// its own press, or nothing and a clear of the page flags.
enum class ButtonKind { Page, PressOnly, PressAndReset };

struct ButtonAction
{
    ButtonKind kind;
    // Index into m_inGameOptionPageEntered, read only for ButtonKind::Page; the 0 in the other
    // kinds selects nothing.
    std::int32_t page;
    // The title painted red on entry; null: the shown page's own title.
    const char* title;
};

constexpr ButtonAction kPage(std::int32_t page, const char* title) { return {ButtonKind::Page, page, title}; }
// Leaves the page flags as they are, unlike kPressAndReset, which clears them and sets none.
constexpr ButtonAction kPressOnly = {ButtonKind::PressOnly, 0, nullptr};
constexpr ButtonAction kPressAndReset = {ButtonKind::PressAndReset, 0, nullptr};

// The column with a gyroscope page and without one.
constexpr ButtonAction kOptionsFrameWithGyroscope[OptionsFrame::kButtons] = {
    kPage(KeyNavigationState::kInGameAdvancedPage, nullptr),
    kPage(KeyNavigationState::kInGameControlsPage, OptionColumn::kControlsTitle),
    kPage(KeyNavigationState::kInGameGyroPage, OptionColumn::kGyroTitle),
    kPressOnly,
    kPage(KeyNavigationState::kInGameSoundsPage, OptionColumn::kSoundsTitle),
    kPage(KeyNavigationState::kInGameHelpPage, OptionColumn::kHelpTitle),
    kPage(KeyNavigationState::kInGameCheatsPage, OptionColumn::kCheatsTitle),
};
// Without the gyroscope entry the later ones sit one index lower: sounds goes from 4 to 3 and
// cheats from 6 to 5. Select must therefore use the table that matches the device.
constexpr ButtonAction kOptionsFrameWithoutGyroscope[OptionsFrame::kButtons] = {
    kPage(KeyNavigationState::kInGameAdvancedPage, nullptr),
    kPage(KeyNavigationState::kInGameControlsPage, OptionColumn::kControlsTitle),
    kPressOnly,
    kPage(KeyNavigationState::kInGameSoundsPage, OptionColumn::kSoundsTitle),
    kPage(KeyNavigationState::kInGameHelpPage, OptionColumn::kHelpTitle),
    kPage(KeyNavigationState::kInGameCheatsPage, OptionColumn::kCheatsTitle),
    kPressAndReset,
};

// The frame's items beyond the column's moves: which buttons the focus may
// go down to, and the frame tick's highlight.
class FrameItems
{
public:
    FrameItems(TopMenu& top, const OptionColumn& column) : m_top(top), m_column(column) {}

    // Buttons 5 and 6 are reachable while the advanced column's copy of
    // them is not transparent.
    bool Reachable(std::int32_t button)
    {
        // Buttons 0 to 4 have no probe and are reachable; 5 and 6 depend on the alpha of their
        // clip.
        const char* probe = OptionsFrameIsButton(button) ? kAdvancedColumnButtons[button] : nullptr;
        return probe == nullptr || m_top.HasPositiveAlpha(probe);
    }
    // Rests the unfocused items first and then lights the focused one, so leftovers of an earlier
    // highlight go out within the same tick.
    void Refresh(std::int32_t focus)
    {
        m_top.RestCreditsDisplayUnlessFocused(focus == KeyNavigationState::kCreditsDisplayFocus);
        // A disabled back button keeps its frame: sending it to "24" is skipped while its label
        // has the disabled colour.
        if (focus != KeyNavigationState::kBackButtonFocus &&
            m_top.GetMember(TopMenu::kBackButtonText, "textColor").toInt() != kBackDisabledColor)
            m_top.GotoAndStop(TopMenu::kBackButton, "24");
        for (std::int32_t n = 0; n < OptionsFrame::kButtons; ++n) {
            const std::string button = m_column.ButtonPath(n);
            // Buttons still on the untouched frame are left there, and the focused one is skipped
            // so it is not sent to rest and lit again each tick.
            if (focus != n && m_top.GetCurrentFrame(button.c_str()) != TopMenu::kUntouchedFrame)
                m_top.GotoAndStop(button.c_str(), "24");
        }
        if (OptionsFrameIsButton(focus))
            m_top.GotoAndStop(m_column.ButtonPath(focus).c_str(), "19");
        else if (focus == KeyNavigationState::kBackButtonFocus)
            m_top.GotoAndStop(TopMenu::kBackButton, "29");
        else if (focus == KeyNavigationState::kCreditsDisplayFocus)
            m_top.GotoAndStop(TopMenu::kCreditsDisplay, "29");
    }

private:
    TopMenu& m_top;
    const OptionColumn& m_column;
};

} // namespace

void OptionsFrame::LeaveOptions(KeyNavigationState& state, KeyNavHost& host)
{
    TopMenu top(host);
    if (!top.Present())
        return;
    // The flags are cleared before the events go out, so whatever the releases set off finds no
    // page holding the keys.
    state.ClearInGameOptionPageFlags();
    top.DispatchEvent(TopMenu::kBackButton, "release");
    top.DispatchEvent(TopMenu::kBackButton, "release");
}

void OptionsFrame::NavigateOptionsFrameInGame(std::int32_t key, const std::string& menuName, bool /*pageEntered*/)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    OptionColumn column(top, menuName, kButtons);
    FrameItems items(top, column);
    std::int32_t& focus = m_state.m_inGameOptionsFrameFocus;
    // The focus before the key; moves write through `focus` and leave f unchanged.
    const std::int32_t f = focus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        column.Up(focus);
        break;
    case KeyRoles::Role::Down:
        column.Down(focus, [&items](std::int32_t button) { return items.Reachable(button); });
        break;
    case KeyRoles::Role::Select:
        if (OptionsFrameIsButton(f)) {
            // Focus 2 opens the gyroscope page on a device that supports it and is a plain press
            // on one that doesn't.
            const ButtonAction& action =
                (m_host.IsGyroscopeSupported() ? kOptionsFrameWithGyroscope : kOptionsFrameWithoutGyroscope)[f];
            top.DispatchEvent(column.ButtonPath(f).c_str(), "release");
            if (action.kind == ButtonKind::PressOnly)
                break;
            // Clears first, so a page opened earlier does not keep its flag beside the new one.
            m_state.ClearInGameOptionPageFlags();
            if (action.kind == ButtonKind::PressAndReset)
                break;
            m_state.m_inGameOptionPageEntered[static_cast<std::size_t>(action.page)] = true;
            // With menuName "menu_advanced" and no title given, the path is
            // "root.menu_advanced.mc_title.title_lbl.tf".
            const std::string title =
                action.title != nullptr ? std::string(action.title) : "root." + menuName + ".mc_title.title_lbl.tf";
            top.SetTextColor(title.c_str(), OptionPageClips::kFocusedColor);
        } else if (f == KeyNavigationState::kBackButtonFocus) {
            top.DispatchEvent(TopMenu::kBackButton, "release");
            m_state.ClearInGameOptionPageFlags();
            top.GotoAndStop(TopMenu::kBackButton, "24");
        } else if (f == KeyNavigationState::kCreditsDisplayFocus) {
            top.DispatchEvent(TopMenu::kCreditsDisplay, "tap");
            m_state.ClearInGameOptionPageFlags();
        }
        break;
    case KeyRoles::Role::Back:
        // The advanced page answers its own back keys.
        if (m_state.m_inGameOptionPageEntered[KeyNavigationState::kInGameAdvancedPage])
            break;
        // Back works from any focus and leaves it where it is.
        m_state.ClearInGameOptionPageFlags();
        top.DispatchEvent(TopMenu::kBackButton, "release");
        top.GotoAndStop(TopMenu::kBackButton, "24");
        break;
    case KeyRoles::Role::Exit:
        // Unlike back, exit is not held off by the advanced page's flag.
        LeaveOptions(m_state, m_host);
        break;
    case KeyRoles::Role::FrameTick:
        items.Refresh(f);
        break;
    default:
        break;
    }
}
