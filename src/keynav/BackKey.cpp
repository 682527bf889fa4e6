#include "keynav/BackKey.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavHud.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/MenuClipPort.h"

namespace {

constexpr const char* kSharedPackage = "scriptsAKW.shared";
constexpr const char* kOverlay = "Overlay";
constexpr const char* kDeathPackage = "scriptsAKW.ingamemenu.singleplayer";
constexpr const char* kMenuDeath = "MenuDeath";

constexpr const char* kBackButton = "root.back_btn";
constexpr const char* kFocused = "29";
constexpr const char* kResting = "24";
// The HUD's frames before the back key may reach the movie in play, the
// count the pause rule tests too.
constexpr std::int32_t kHudSettleFrames = 5;

} // namespace

void BackKey::HandleBackKey(std::int32_t key)
{
    if (m_host.GetCurrentStateType() == KeyNavHost::kLoadingStateType)
        return;
    MenuClipPort* top = m_host.GetTopMenu();
    if (top == nullptr)
        return;
    if (key != kSystemBack && key != kOverlayBack)
        return;
    if (key == kSystemBack && (top->IsVisible("root.menu_splashScreen") || top->IsVisible("root.menu_havok")))
        return;
    Act(key);
    // Every handled key ends here, also when a script run above removed
    // the movie: the touches are cleared all the same.
    if (MenuClipPort* movie = m_host.GetTopMenu()) {
        vantle::ASValue valid;
        valid.setBool(false);
        movie->SetClassMember(kSharedPackage, kOverlay, "_invalidBackKey", valid);
    }
    m_host.ClearTouches();
}

void BackKey::Act(std::int32_t key)
{
    MenuClipPort* top = m_host.GetTopMenu();
    const bool hijacked =
        top != nullptr && top->GetClassMember(kSharedPackage, kOverlay, "_isHijackedDialog").toBool();
    KeyNavHud* hud = m_host.GetHud();
    if (hud == nullptr || hijacked) {
        if (key == kSystemBack)
            OnBackTapped();
        return;
    }
    // Play and the in-game menus.
    if (hud->CanPause()) {
        if (hud->IsScoreBoardShown())
            hud->CloseScoreBoard();
        else
            m_host.RequestPause();
        return;
    }
    if (hud->IsPlayerInCutscene())
        return;
    if (hud->IsPauseMenuFocused()) {
        OnBackTapped();
        return;
    }
    if (hud->IsDeathMenuFocused()) {
        if (key == kSystemBack)
            if (MenuClipPort* movie = m_host.GetTopMenu())
                movie->InvokeClassMethod(kDeathPackage, kMenuDeath, "onQuit");
        return;
    }
    if (hud->GetShownFrames() > kHudSettleFrames && key == kSystemBack)
        OnBackTapped();
}

void BackKey::OnBackTapped()
{
    if (MenuClipPort* top = m_host.GetTopMenu())
        top->InvokeClassMethod(kSharedPackage, kOverlay, "onBackTapped");
}

void BackKey::NavigateMenuHistory(std::int32_t key) { NavigateBackOnly(key, true); }

void BackKey::NavigateMenuChangeName(std::int32_t key) { NavigateBackOnly(key, true); }

void BackKey::NavigateBackOnlyPage(std::int32_t key) { NavigateBackOnly(key, false); }

// The back button keeps the focus: select presses it, back presses it or,
// on the mode-1 lobby row's page, hands the keys back to the row; the
// pressed button rests until the frame tick shows its focus again.
void BackKey::NavigateBackOnly(std::int32_t key, bool pressOnBack)
{
    if (m_host.GetTopMenu() == nullptr)
        return;
    const KeyRoles::Role role = KeyRoles::Of(key);
    if (role == KeyRoles::Role::Select || (role == KeyRoles::Role::Back && pressOnBack)) {
        if (MenuClipPort* top = m_host.GetTopMenu())
            top->DispatchEvent(kBackButton, "release");
        if (MenuClipPort* top = m_host.GetTopMenu())
            top->GotoAndStop(kBackButton, kResting);
    } else if (role == KeyRoles::Role::Back) {
        if (MenuClipPort* top = m_host.GetTopMenu())
            top->GotoAndStop(kBackButton, kResting);
        m_state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kLobbyRowButton0PageMode1] = false;
    } else if (role == KeyRoles::Role::FrameTick) {
        if (MenuClipPort* top = m_host.GetTopMenu())
            top->GotoAndStop(kBackButton, kFocused);
    }
}
