#include "keynav/CreditsDisplayMenus.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kCreditsDisplay = "root.right_infos.credits_mc";
constexpr const char* kDeathButtons[] = {"root.menu_death.btn_reload", "root.menu_death.btn_restart",
                                         "root.menu_death.btn_quit"};
constexpr std::int32_t kCredits = KeyNavigationState::kCreditsDisplayFocus;
constexpr std::int32_t kBack = KeyNavigationState::kBackButtonFocus;

// The death menu's item of a focus value; null outside its items.
const char* DeathItem(std::int32_t focus)
{
    if (focus == kCredits)
        return kCreditsDisplay;
    return focus >= 0 && focus <= 2 ? kDeathButtons[focus] : nullptr;
}

} // namespace

void CreditsDisplayMenus::FocusCreditsFromBack(TopMenu& top, std::int32_t& focus)
{
    top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
    focus = kCredits;
    top.GotoAndPlay(kCreditsDisplay, TopMenu::kFocused);
}

void CreditsDisplayMenus::FocusBackFromCredits(TopMenu& top, std::int32_t& focus)
{
    top.GotoAndPlay(kCreditsDisplay, TopMenu::kResting);
    focus = kBack;
    top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
}

void CreditsDisplayMenus::RefreshBackAndCredits(TopMenu& top, std::int32_t focus, const char* backFramePath)
{
    if (focus != kCredits && top.GetCurrentFrame(kCreditsDisplay) != TopMenu::kUntouchedFrame)
        top.GotoAndStop(kCreditsDisplay, TopMenu::kResting);
    if (focus != kBack && top.GetCurrentFrame(backFramePath) != TopMenu::kUntouchedFrame)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
    if (focus == kBack)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (focus == kCredits)
        top.GotoAndStop(kCreditsDisplay, TopMenu::kFocused);
}

void CreditsDisplayMenus::MoveDeathFocus(std::int32_t to)
{
    TopMenu top(m_host);
    std::int32_t& focus = m_state.m_deathMenuFocus;
    top.GotoAndStop(DeathItem(focus), TopMenu::kResting);
    focus = to;
    top.GotoAndStop(DeathItem(focus), TopMenu::kFocused);
}

void CreditsDisplayMenus::NavigateMenuDeath(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    const std::int32_t f = m_state.m_deathMenuFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        // The column runs credits display, reload, restart, quit.
        if (f >= 1 && f <= 2)
            MoveDeathFocus(f - 1);
        else if (f == 0)
            MoveDeathFocus(kCredits);
        break;
    case KeyRoles::Role::Down:
        if (f == kCredits)
            MoveDeathFocus(0);
        else if (f >= 0 && f <= 1)
            MoveDeathFocus(f + 1);
        break;
    case KeyRoles::Role::Select:
        if (f == kCredits)
            top.DispatchEvent(kCreditsDisplay, "tap");
        else if (const char* button = DeathItem(f))
            top.DispatchEvent(button, "release");
        break;
    case KeyRoles::Role::FrameTick:
        if (f != kCredits && top.GetCurrentFrame(kCreditsDisplay) != TopMenu::kUntouchedFrame)
            top.GotoAndStop(kCreditsDisplay, TopMenu::kResting);
        if (const char* item = DeathItem(f))
            top.GotoAndStop(item, TopMenu::kFocused);
        break;
    default:
        break;
    }
}

void CreditsDisplayMenus::NavigateBackPage(std::int32_t& focus, std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        if (focus == kBack && top.IsVisible(kCreditsDisplay))
            FocusCreditsFromBack(top, focus);
        break;
    case KeyRoles::Role::Down:
        if (focus == kCredits && top.IsVisible(kCreditsDisplay))
            FocusBackFromCredits(top, focus);
        break;
    case KeyRoles::Role::Select:
        if (focus == kBack) {
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            top.DispatchEvent(TopMenu::kBackButton, "release");
        } else if (focus == kCredits && top.IsVisible(kCreditsDisplay)) {
            top.DispatchEvent(kCreditsDisplay, "tap");
        }
        break;
    case KeyRoles::Role::Back:
        top.DispatchEvent(TopMenu::kBackButton, "release");
        break;
    case KeyRoles::Role::FrameTick:
        RefreshBackAndCredits(top, focus, TopMenu::kBackButton);
        break;
    default:
        break;
    }
}

void CreditsDisplayMenus::NavigateMenuLegal(std::int32_t key) { NavigateBackPage(m_state.m_legalMenuFocus, key); }

void CreditsDisplayMenus::NavigateMenuCredits(std::int32_t key)
{
    NavigateBackPage(m_state.m_creditsMenuFocus, key);
}
