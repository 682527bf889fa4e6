#include "keynav/OptionsFrame.h"

#include <cstddef>
#include <limits>
#include <string>

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/OptionPageClips.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kCreditsDisplay = "root.right_infos.credits_mc";
// Whether buttons 5 and 6 are reachable is asked of the advanced page's
// column, whichever page is shown.
constexpr const char* kAdvancedColumnButtons[OptionsFrame::kButtons] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, "root.menu_advanced.mc_btns.opt5_btn",
    "root.menu_advanced.mc_btns.opt6_btn"};

constexpr std::int32_t kBack = KeyNavigationState::kBackButtonFocus;
constexpr std::int32_t kCredits = KeyNavigationState::kCreditsDisplayFocus;
// The back button's label colour while the button is disabled.
constexpr std::int32_t kBackDisabledColor = 0xD0D0D0;

bool IsButton(std::int32_t focus) { return focus >= 0 && focus < OptionsFrame::kButtons; }

std::string ButtonPath(const std::string& menuName, std::int32_t button)
{
    return "root." + menuName + ".mc_btns.opt" + std::to_string(button) + "_btn";
}

// What an option button opens: a page (its flag and title), nothing but
// its own press, or nothing and a clear of the page flags.
enum class ButtonKind { Page, PressOnly, PressAndReset };

struct ButtonAction
{
    ButtonKind kind;
    std::int32_t page;
    // The title painted red on entry; null: the shown page's own title.
    const char* title;
};

constexpr ButtonAction kPage(std::int32_t page, const char* title) { return {ButtonKind::Page, page, title}; }
constexpr ButtonAction kPressOnly = {ButtonKind::PressOnly, 0, nullptr};
constexpr ButtonAction kPressAndReset = {ButtonKind::PressAndReset, 0, nullptr};

constexpr const char* kControlsTitle = "root.menu_controls.mc_title.title_lbl.tf";
constexpr const char* kSoundsTitle = "root.menu_sounds.mc_title.title_lbl.tf";
constexpr const char* kHelpTitle = "root.menu_help.mc_title.title_lbl.tf";
constexpr const char* kGyroTitle = "root.menu_gyro.mc_title.title_lbl.tf";
constexpr const char* kCheatsTitle = "root.menu_cheats.mc_title.title_lbl.tf";

// The column with a gyroscope page and without one.
constexpr ButtonAction kWithGyroscope[OptionsFrame::kButtons] = {
    kPage(KeyNavigationState::kInGameAdvancedPage, nullptr),
    kPage(KeyNavigationState::kInGameControlsPage, kControlsTitle),
    kPage(KeyNavigationState::kInGameGyroPage, kGyroTitle),
    kPressOnly,
    kPage(KeyNavigationState::kInGameSoundsPage, kSoundsTitle),
    kPage(KeyNavigationState::kInGameHelpPage, kHelpTitle),
    kPage(KeyNavigationState::kInGameCheatsPage, kCheatsTitle),
};
constexpr ButtonAction kWithoutGyroscope[OptionsFrame::kButtons] = {
    kPage(KeyNavigationState::kInGameAdvancedPage, nullptr),
    kPage(KeyNavigationState::kInGameControlsPage, kControlsTitle),
    kPressOnly,
    kPage(KeyNavigationState::kInGameSoundsPage, kSoundsTitle),
    kPage(KeyNavigationState::kInGameHelpPage, kHelpTitle),
    kPage(KeyNavigationState::kInGameCheatsPage, kCheatsTitle),
    kPressAndReset,
};

// The focus order's items as the frame works them: the frames each shows
// when the focus leaves or arrives.
class FrameItems
{
public:
    FrameItems(TopMenu& top, const std::string& menuName) : m_top(top), m_menuName(menuName) {}

    void Leave(std::int32_t focus)
    {
        if (IsButton(focus))
            m_top.GotoAndPlay(ButtonPath(m_menuName, focus).c_str(), "focus_out");
        else if (focus == kBack)
            m_top.GotoAndStop(TopMenu::kBackButton, "24");
        else if (focus == kCredits)
            m_top.GotoAndPlay(kCreditsDisplay, "24");
    }
    void Arrive(std::int32_t focus)
    {
        if (IsButton(focus))
            m_top.GotoAndPlay(ButtonPath(m_menuName, focus).c_str(), "pressed");
        else if (focus == kBack)
            m_top.GotoAndStop(TopMenu::kBackButton, "29");
        else if (focus == kCredits)
            m_top.GotoAndPlay(kCreditsDisplay, "29");
    }
    void Move(std::int32_t& focus, std::int32_t to)
    {
        Leave(focus);
        focus = to;
        Arrive(to);
    }
    // Buttons 5 and 6 are reachable while the advanced column's copy of
    // them is not transparent. The alpha is compared in single precision
    // as the movie stores it; NaN, undefined and text do not pass.
    bool Reachable(std::int32_t button)
    {
        const char* probe = IsButton(button) ? kAdvancedColumnButtons[button] : nullptr;
        if (probe == nullptr)
            return true;
        const double alpha = m_top.GetMember(probe, "alpha").toNumber();
        if (!(alpha > 0.0))
            return false;
        // Past the float range the narrowing is not defined; it would give
        // infinity, which passes.
        if (alpha >= static_cast<double>(std::numeric_limits<float>::max()))
            return true;
        return static_cast<float>(alpha) > 0.0f;
    }
    void Refresh(std::int32_t focus)
    {
        if (focus != kCredits && m_top.GetCurrentFrame(kCreditsDisplay) != TopMenu::kUntouchedFrame)
            m_top.GotoAndStop(kCreditsDisplay, "24");
        if (focus != kBack && m_top.GetMember(TopMenu::kBackButtonText, "textColor").toInt() != kBackDisabledColor)
            m_top.GotoAndStop(TopMenu::kBackButton, "24");
        for (std::int32_t n = 0; n < OptionsFrame::kButtons; ++n) {
            const std::string button = ButtonPath(m_menuName, n);
            if (focus != n && m_top.GetCurrentFrame(button.c_str()) != TopMenu::kUntouchedFrame)
                m_top.GotoAndStop(button.c_str(), "24");
        }
        if (IsButton(focus))
            m_top.GotoAndStop(ButtonPath(m_menuName, focus).c_str(), "19");
        else if (focus == kBack)
            m_top.GotoAndStop(TopMenu::kBackButton, "29");
        else if (focus == kCredits)
            m_top.GotoAndStop(kCreditsDisplay, "29");
    }

private:
    TopMenu& m_top;
    const std::string& m_menuName;
};

} // namespace

void OptionsFrame::LeaveOptions(KeyNavigationState& state, KeyNavHost& host)
{
    TopMenu top(host);
    if (!top.Present())
        return;
    state.ClearInGameOptionPageFlags();
    top.DispatchEvent(TopMenu::kBackButton, "release");
    top.DispatchEvent(TopMenu::kBackButton, "release");
}

void OptionsFrame::NavigateOptionsFrameInGame(std::int32_t key, const std::string& menuName, bool /*pageEntered*/)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    FrameItems items(top, menuName);
    std::int32_t& focus = m_state.m_inGameOptionsFrameFocus;
    const std::int32_t f = focus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        if (f >= 1 && f < kButtons)
            items.Move(focus, f - 1);
        else if (f == 0)
            items.Move(focus, kBack);
        else if (f == kBack && top.IsVisible(kCreditsDisplay))
            items.Move(focus, kCredits);
        break;
    case KeyRoles::Role::Down:
        if (f == kCredits)
            items.Move(focus, kBack);
        else if (f == kBack)
            items.Move(focus, 0);
        else if (f >= 0 && f < kButtons - 1 && items.Reachable(f + 1))
            items.Move(focus, f + 1);
        break;
    case KeyRoles::Role::Select:
        if (IsButton(f)) {
            const ButtonAction& action = (m_host.IsGyroscopeSupported() ? kWithGyroscope : kWithoutGyroscope)[f];
            top.DispatchEvent(ButtonPath(menuName, f).c_str(), "release");
            if (action.kind == ButtonKind::PressOnly)
                break;
            m_state.ClearInGameOptionPageFlags();
            if (action.kind == ButtonKind::PressAndReset)
                break;
            m_state.m_inGameOptionPageEntered[static_cast<std::size_t>(action.page)] = true;
            const std::string title =
                action.title != nullptr ? std::string(action.title) : "root." + menuName + ".mc_title.title_lbl.tf";
            top.SetTextColor(title.c_str(), OptionPageClips::kFocusedColor);
        } else if (f == kBack) {
            top.DispatchEvent(TopMenu::kBackButton, "release");
            m_state.ClearInGameOptionPageFlags();
            top.GotoAndStop(TopMenu::kBackButton, "24");
        } else if (f == kCredits) {
            top.DispatchEvent(kCreditsDisplay, "tap");
            m_state.ClearInGameOptionPageFlags();
        }
        break;
    case KeyRoles::Role::Back:
        // The advanced page answers its own back keys.
        if (m_state.m_inGameOptionPageEntered[KeyNavigationState::kInGameAdvancedPage])
            break;
        m_state.ClearInGameOptionPageFlags();
        top.DispatchEvent(TopMenu::kBackButton, "release");
        top.GotoAndStop(TopMenu::kBackButton, "24");
        break;
    case KeyRoles::Role::Exit:
        LeaveOptions(m_state, m_host);
        break;
    case KeyRoles::Role::FrameTick:
        items.Refresh(f);
        break;
    default:
        break;
    }
}
