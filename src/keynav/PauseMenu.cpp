#include "keynav/PauseMenu.h"

#include "keynav/ButtonRows.h"
#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

// Buttons 3 to 5 may be hidden by the movie (the menus of some modes have
// fewer); from 3 on, a move or a press asks the button first.
constexpr std::int32_t kFirstOptionalButton = 3;
// The main menu's focus, which the frame also reads: -1 ends its menu
// ticks, and the frame tick puts the main menu back on its default item.
constexpr std::int32_t kMainMenuIdle = -1;
constexpr std::int32_t kMainMenuDefault = 2;

bool PauseMenuIsButton(std::int32_t focus) { return focus >= 0 && focus < ButtonRows::kPauseRowButtons; }

const char* PauseMenuButton(std::int32_t index) { return ButtonRows::ButtonPath(index); }

// A move along the row: the old button plays out, the new one plays its
// focused frame.
void PauseMenuMoveAlongRow(TopMenu& top, std::int32_t& focus, std::int32_t to)
{
    top.GotoAndPlay(PauseMenuButton(focus), ButtonRows::kFocusOut);
    focus = to;
    top.GotoAndPlay(PauseMenuButton(to), ButtonRows::kFocused);
}

// The back button's press, as the menu's back key and the back button's
// own press make it: the back button, then the first button.
void PressBack(TopMenu& top)
{
    top.DispatchEvent(TopMenu::kBackButton, "release");
    top.DispatchEvent(PauseMenuButton(0), "release");
}

void PauseMenuRefresh(TopMenu& top, std::int32_t focus)
{
    top.RestCreditsDisplayUnlessFocused(focus == KeyNavigationState::kCreditsDisplayFocus);
    top.RestBackButtonUnlessFocused(focus == KeyNavigationState::kBackButtonFocus);
    for (std::int32_t n = 0; n < ButtonRows::kPauseRowButtons; ++n)
        if (n != focus && top.GetCurrentFrame(PauseMenuButton(n)) != ButtonRows::kRestingFrame)
            top.GotoAndStop(PauseMenuButton(n), ButtonRows::kResting);
    if (focus == KeyNavigationState::kCreditsDisplayFocus)
        top.GotoAndStop(TopMenu::kCreditsDisplay, TopMenu::kFocused);
    else if (focus == KeyNavigationState::kBackButtonFocus)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (PauseMenuIsButton(focus))
        top.GotoAndStop(PauseMenuButton(focus), ButtonRows::kFocused);
}

void ClearHighlight(TopMenu& top, std::int32_t focus)
{
    if (focus == KeyNavigationState::kCreditsDisplayFocus)
        top.GotoAndPlay(TopMenu::kCreditsDisplay, ButtonRows::kFocusOut);
    else if (focus == KeyNavigationState::kBackButtonFocus)
        top.GotoAndPlay(TopMenu::kBackButton, ButtonRows::kFocusOut);
    else if (PauseMenuIsButton(focus) && (focus < kFirstOptionalButton || top.IsVisible(PauseMenuButton(focus))))
        top.GotoAndPlay(PauseMenuButton(focus), ButtonRows::kFocusOut);
}

} // namespace

void PauseMenu::NavigatePauseRow(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    std::int32_t& focus = m_state.m_pauseRowFocus;
    const std::int32_t f = focus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        if (PauseMenuIsButton(f)) {
            top.GotoAndPlay(PauseMenuButton(f), ButtonRows::kFocusOut);
            focus = KeyNavigationState::kBackButtonFocus;
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
        } else if (f == KeyNavigationState::kBackButtonFocus) {
            // The credits display is not asked for: without one the focus
            // rests on nothing until down brings it back.
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            focus = KeyNavigationState::kCreditsDisplayFocus;
            top.GotoAndPlay(TopMenu::kCreditsDisplay, TopMenu::kFocused);
        }
        break;
    case KeyRoles::Role::Down:
        if (f == KeyNavigationState::kCreditsDisplayFocus) {
            top.GotoAndStop(TopMenu::kCreditsDisplay, TopMenu::kResting);
            focus = KeyNavigationState::kBackButtonFocus;
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
        } else if (f == KeyNavigationState::kBackButtonFocus) {
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            focus = 0;
            // The first button starts from the back button's resting
            // label, not from its own focused frame.
            top.GotoAndPlay(PauseMenuButton(0), TopMenu::kResting);
        }
        break;
    case KeyRoles::Role::Left:
        if (f >= 1 && PauseMenuIsButton(f))
            PauseMenuMoveAlongRow(top, focus, f - 1);
        break;
    case KeyRoles::Role::Right:
        if (f >= 0 && f < kFirstOptionalButton)
            PauseMenuMoveAlongRow(top, focus, f + 1);
        else if (f >= kFirstOptionalButton && f < ButtonRows::kPauseRowButtons - 1 &&
                 top.HasPositiveAlpha(PauseMenuButton(f + 1)))
            PauseMenuMoveAlongRow(top, focus, f + 1);
        break;
    case KeyRoles::Role::Select:
        if (PauseMenuIsButton(f)) {
            if (f < kFirstOptionalButton || top.IsVisible(PauseMenuButton(f)))
                top.DispatchEvent(PauseMenuButton(f), "release");
        } else if (f == KeyNavigationState::kCreditsDisplayFocus) {
            top.DispatchEvent(TopMenu::kCreditsDisplay, "tap");
        } else if (f == KeyNavigationState::kBackButtonFocus) {
            PressBack(top);
        }
        break;
    case KeyRoles::Role::Back:
        PressBack(top);
        break;
    case KeyRoles::Role::Start:
    case KeyRoles::Role::Exit:
        // Both press the first button; the release of either key is then
        // forgotten, so that nothing else acts on it as well.
        top.DispatchEvent(PauseMenuButton(0), "release");
        m_host.ClearKeyReleased(109);
        m_host.ClearKeyReleased(108);
        break;
    case KeyRoles::Role::FrameTick:
        if (m_state.m_mainMenuFocus == kMainMenuIdle)
            m_state.m_mainMenuFocus = kMainMenuDefault;
        PauseMenuRefresh(top, f);
        break;
    case KeyRoles::Role::MenuTick:
        ClearHighlight(top, f);
        m_state.m_mainMenuFocus = kMainMenuIdle;
        break;
    default:
        break;
    }
}
