/*
 * Turns one key code per call into focus moves, frame changes and dispatched events for the death
 * menu and for two pages with a back button. Each handler wraps the host in a TopMenu, gives up
 * when that is not present, and maps the key to a role before acting. The focus lives in
 * KeyNavigationState, so it carries over from one call to the next. The two back-button pages
 * share one routine that receives its focus field by reference, while the static helpers work
 * purely on what the caller passes in.
 */
#include "keynav/CreditsDisplayMenus.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kCreditsDisplayMenusCreditsDisplay = "root.right_infos.credits_mc";
constexpr const char* kDeathButtons[] = {"root.menu_death.btn_reload", "root.menu_death.btn_restart",
                                         "root.menu_death.btn_quit"};

// The death menu's item of a focus value; null outside its items.
const char* DeathItem(std::int32_t focus)
{
    // The display's focus value lies outside the button array, so it has to be matched before the
    // range check below.
    if (focus == KeyNavigationState::kCreditsDisplayFocus)
        return kCreditsDisplayMenusCreditsDisplay;
    return focus >= 0 && focus <= 2 ? kDeathButtons[focus] : nullptr;
}

} // namespace

// Tests neither the current focus nor the display's visibility, so the caller must do both first.
// The display plays on from its focused frame, while the back button is stopped at once.
void CreditsDisplayMenus::FocusCreditsFromBack(TopMenu& top, std::int32_t& focus)
{
    top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
    focus = KeyNavigationState::kCreditsDisplayFocus;
    top.GotoAndPlay(kCreditsDisplayMenusCreditsDisplay, TopMenu::kFocused);
}

void CreditsDisplayMenus::FocusBackFromCredits(TopMenu& top, std::int32_t& focus)
{
    top.GotoAndPlay(kCreditsDisplayMenusCreditsDisplay, TopMenu::kResting);
    focus = KeyNavigationState::kBackButtonFocus;
    top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
}

// Rests come first and the lit item last. A focus that is neither of the two rests both and lights
// nothing.
void CreditsDisplayMenus::RefreshBackAndCredits(TopMenu& top, std::int32_t focus, const char* backFramePath)
{
    if (focus != KeyNavigationState::kCreditsDisplayFocus &&
        top.GetCurrentFrame(kCreditsDisplayMenusCreditsDisplay) != TopMenu::kUntouchedFrame)
        top.GotoAndStop(kCreditsDisplayMenusCreditsDisplay, TopMenu::kResting);
    // The frame is read from backFramePath but the resting frame goes to the back button itself,
    // so a caller can judge the button by another clip.
    if (focus != KeyNavigationState::kBackButtonFocus && top.GetCurrentFrame(backFramePath) != TopMenu::kUntouchedFrame)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
    if (focus == KeyNavigationState::kBackButtonFocus)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (focus == KeyNavigationState::kCreditsDisplayFocus)
        top.GotoAndStop(kCreditsDisplayMenusCreditsDisplay, TopMenu::kFocused);
}

// Both the old and the new focus must be items, because DeathItem gives null for anything else and
// the result is passed on unchecked. NavigateMenuDeath keeps to this by calling it only from the
// display or from 0 to 2.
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
    // A copy, so the branches below test the focus as it was on entry even after a move has
    // changed the field.
    const std::int32_t f = m_state.m_deathMenuFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        // The column runs credits display, reload, restart, quit.
        if (f >= 1 && f <= 2)
            MoveDeathFocus(f - 1);
        else if (f == 0)
            MoveDeathFocus(KeyNavigationState::kCreditsDisplayFocus);
        break;
    // From the display the focus goes to 0, then 1, then 2. At 2 no branch matches, so the column
    // ends there without wrapping.
    case KeyRoles::Role::Down:
        if (f == KeyNavigationState::kCreditsDisplayFocus)
            MoveDeathFocus(0);
        else if (f >= 0 && f <= 1)
            MoveDeathFocus(f + 1);
        break;
    case KeyRoles::Role::Select:
        if (f == KeyNavigationState::kCreditsDisplayFocus)
            top.DispatchEvent(kCreditsDisplayMenusCreditsDisplay, "tap");
        else if (const char* button = DeathItem(f))
            top.DispatchEvent(button, "release");
        break;
    case KeyRoles::Role::FrameTick:
        // Only the display is put to rest by the tick; a button that loses the focus is rested in
        // MoveDeathFocus.
        if (f != KeyNavigationState::kCreditsDisplayFocus &&
            top.GetCurrentFrame(kCreditsDisplayMenusCreditsDisplay) != TopMenu::kUntouchedFrame)
            top.GotoAndStop(kCreditsDisplayMenusCreditsDisplay, TopMenu::kResting);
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
        // A hidden display cannot take the focus, so Up then leaves it on the back button.
        if (focus == KeyNavigationState::kBackButtonFocus && top.IsVisible(kCreditsDisplayMenusCreditsDisplay))
            FocusCreditsFromBack(top, focus);
        break;
    case KeyRoles::Role::Down:
        if (focus == KeyNavigationState::kCreditsDisplayFocus && top.IsVisible(kCreditsDisplayMenusCreditsDisplay))
            FocusBackFromCredits(top, focus);
        break;
    case KeyRoles::Role::Select:
        if (focus == KeyNavigationState::kBackButtonFocus) {
            // The focus value stays on the back button, so a later frame tick on this page lights
            // it again.
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            top.DispatchEvent(TopMenu::kBackButton, "release");
        } else if (focus == KeyNavigationState::kCreditsDisplayFocus &&
                   top.IsVisible(kCreditsDisplayMenusCreditsDisplay)) {
            top.DispatchEvent(kCreditsDisplayMenusCreditsDisplay, "tap");
        }
        break;
    // Works from whatever item has the focus and changes neither focus nor frames here.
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
