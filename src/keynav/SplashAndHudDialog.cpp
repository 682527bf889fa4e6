/*
 * Turns keys into actions on two screens of the host's top movie. The splash handler sends a stage
 * event for a go-on key and, on the frame tick, writes a hint chosen from the host's game-pad
 * mode. The dialog handler keeps its focus in the shared navigation state, moves it between two
 * buttons and lights the focused one again on the tick.
 */
#include "keynav/SplashAndHudDialog.h"

#include <string>

#include "keynav/BackKey.h"
#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/MenuClipPort.h"

namespace {

constexpr const char* kHintField = "root.menu_splashScreen.ts_anim.mc_ts.tf";
constexpr const char* kDialogButtons[] = {"root.menu_customizeHudDialog.btn_reset",
                                          "root.menu_customizeHudDialog.btn_accept"};
constexpr const char* kSplashAndHudDialogFocused = "29";
constexpr const char* kSplashAndHudDialogResting = "24";

// Gives nullptr for a focus other than 0 and 1, so a stray value neither indexes past the table
// nor presses a button.
const char* DialogButton(std::int32_t focus) { return focus == 0 || focus == 1 ? kDialogButtons[focus] : nullptr; }

} // namespace

std::int32_t SplashAndHudDialog::SplashHint()
{
    // The device test comes first and returns either way: with xperiaDevice at 1 and its game keys
    // inactive the default hint is shown, even if mogaState is 1.
    const KeyNavHost::GamePadMode mode = m_host.GetGamePadMode();
    if (mode.xperiaDevice == 1)
        return mode.gameKeysActive ? kGameKeysHint : kDefaultHint;
    if (mode.mogaState == 1)
        return kControllerHint;
    return kDefaultHint;
}

void SplashAndHudDialog::NavigateMenuSplashScreen(std::int32_t key)
{
    MenuClipPort* top = m_host.GetTopMenu();
    if (top == nullptr)
        return;
    if (KeyRoles::GoesOn(key)) {
        top->DispatchStageEvent("mouseUp");
    } else if (KeyRoles::IsFrameTick(key)) {
        // Copied out of the table before the movie sees it.
        vantle::ASValue text;
        text.setString(m_host.GetString(SplashHint()).c_str());
        if (MenuClipPort* movie = m_host.GetTopMenu())
            movie->SetMember(kHintField, "text", text);
    }
}

void SplashAndHudDialog::MoveDialogFocus(std::int32_t to)
{
    // A reference, so the old button must be set to rest before the new value is written through
    // it. Both callers have checked that the old focus is 0 or 1, so neither path is null here.
    std::int32_t& focus = m_state.m_customizeHudDialogFocus;
    if (MenuClipPort* top = m_host.GetTopMenu())
        top->GotoAndStop(DialogButton(focus), kSplashAndHudDialogResting);
    focus = to;
    if (MenuClipPort* top = m_host.GetTopMenu())
        top->GotoAndStop(DialogButton(focus), kSplashAndHudDialogFocused);
}

void SplashAndHudDialog::NavigateMenuCustomizeHudDialog(std::int32_t key)
{
    if (m_host.GetTopMenu() == nullptr)
        return;
    const std::int32_t focus = m_state.m_customizeHudDialogFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Right:
        if (focus == 0)
            MoveDialogFocus(1);
        break;
    case KeyRoles::Role::Left:
        if (focus == 1)
            MoveDialogFocus(0);
        break;
    case KeyRoles::Role::Select:
        if (const char* button = DialogButton(focus))
            if (MenuClipPort* top = m_host.GetTopMenu())
                top->DispatchEvent(button, "release");
        break;
    case KeyRoles::Role::Back:
        m_host.HandleBackKey(BackKey::kSystemBack);
        break;
    case KeyRoles::Role::FrameTick:
        if (const char* button = DialogButton(focus))
            if (MenuClipPort* top = m_host.GetTopMenu())
                top->GotoAndStop(button, kSplashAndHudDialogFocused);
        break;
    default:
        break;
    }
}
