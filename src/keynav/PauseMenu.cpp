#include "keynav/PauseMenu.h"

#include "keynav/ButtonRows.h"
#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kCreditsDisplay = TopMenu::kCreditsDisplay;
constexpr std::int32_t kBack = KeyNavigationState::kBackButtonFocus;
constexpr std::int32_t kCredits = KeyNavigationState::kCreditsDisplayFocus;
// Buttons 3 to 5 may be hidden by the movie (the menus of some modes have
// fewer); from 3 on, a move or a press asks the button first.
constexpr std::int32_t kFirstOptionalButton = 3;
// The main menu's focus, which the frame also reads: -1 ends its menu
// ticks, and the frame tick puts the main menu back on its default item.
constexpr std::int32_t kMainMenuIdle = -1;
constexpr std::int32_t kMainMenuDefault = 2;

bool IsButton(std::int32_t focus) { return focus >= 0 && focus < ButtonRows::kPauseRowButtons; }

const char* Button(std::int32_t index) { return ButtonRows::ButtonPath(index); }

// A move along the row: the old button plays out, the new one plays its
// focused frame.
void MoveAlongRow(TopMenu& top, std::int32_t& focus, std::int32_t to)
{
    top.GotoAndPlay(Button(focus), ButtonRows::kFocusOut);
    focus = to;
    top.GotoAndPlay(Button(to), ButtonRows::kFocused);
}

// The back button's press, as the menu's back key and the back button's
// own press make it: the back button, then the first button.
void PressBack(TopMenu& top)
{
    top.DispatchEvent(TopMenu::kBackButton, "release");
    top.DispatchEvent(Button(0), "release");
}

void Refresh(TopMenu& top, std::int32_t focus)
{
    top.RestCreditsDisplayUnlessFocused(focus == kCredits);
    top.RestBackButtonUnlessFocused(focus == kBack);
    for (std::int32_t n = 0; n < ButtonRows::kPauseRowButtons; ++n)
        if (n != focus && top.GetCurrentFrame(Button(n)) != ButtonRows::kRestingFrame)
            top.GotoAndStop(Button(n), ButtonRows::kResting);
    if (focus == kCredits)
        top.GotoAndStop(kCreditsDisplay, TopMenu::kFocused);
    else if (focus == kBack)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (IsButton(focus))
        top.GotoAndStop(Button(focus), ButtonRows::kFocused);
}

void ClearHighlight(TopMenu& top, std::int32_t focus)
{
    if (focus == kCredits)
        top.GotoAndPlay(kCreditsDisplay, ButtonRows::kFocusOut);
    else if (focus == kBack)
        top.GotoAndPlay(TopMenu::kBackButton, ButtonRows::kFocusOut);
    else if (IsButton(focus) && (focus < kFirstOptionalButton || top.IsVisible(Button(focus))))
        top.GotoAndPlay(Button(focus), ButtonRows::kFocusOut);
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
        if (IsButton(f)) {
            top.GotoAndPlay(Button(f), ButtonRows::kFocusOut);
            focus = kBack;
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
        } else if (f == kBack) {
            // The credits display is not asked for: without one the focus
            // rests on nothing until down brings it back.
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            focus = kCredits;
            top.GotoAndPlay(kCreditsDisplay, TopMenu::kFocused);
        }
        break;
    case KeyRoles::Role::Down:
        if (f == kCredits) {
            top.GotoAndStop(kCreditsDisplay, TopMenu::kResting);
            focus = kBack;
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
        } else if (f == kBack) {
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            focus = 0;
            // The first button starts from the back button's resting
            // label, not from its own focused frame.
            top.GotoAndPlay(Button(0), TopMenu::kResting);
        }
        break;
    case KeyRoles::Role::Left:
        if (f >= 1 && IsButton(f))
            MoveAlongRow(top, focus, f - 1);
        break;
    case KeyRoles::Role::Right:
        if (f >= 0 && f < kFirstOptionalButton)
            MoveAlongRow(top, focus, f + 1);
        else if (f >= kFirstOptionalButton && f < ButtonRows::kPauseRowButtons - 1 && top.HasPositiveAlpha(Button(f + 1)))
            MoveAlongRow(top, focus, f + 1);
        break;
    case KeyRoles::Role::Select:
        if (IsButton(f)) {
            if (f < kFirstOptionalButton || top.IsVisible(Button(f)))
                top.DispatchEvent(Button(f), "release");
        } else if (f == kCredits) {
            top.DispatchEvent(kCreditsDisplay, "tap");
        } else if (f == kBack) {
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
        top.DispatchEvent(Button(0), "release");
        m_host.ClearKeyReleased(109);
        m_host.ClearKeyReleased(108);
        break;
    case KeyRoles::Role::FrameTick:
        if (m_state.m_mainMenuFocus == kMainMenuIdle)
            m_state.m_mainMenuFocus = kMainMenuDefault;
        Refresh(top, f);
        break;
    case KeyRoles::Role::MenuTick:
        ClearHighlight(top, f);
        m_state.m_mainMenuFocus = kMainMenuIdle;
        break;
    default:
        break;
    }
}
