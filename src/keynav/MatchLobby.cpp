#include "keynav/MatchLobby.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/MenuClipPort.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kOptionsButton = "root.menu_matchLobby.options_btn";
constexpr const char* kAcceptButton = "root.menu_matchLobby.accept_btn";
constexpr const char* kGamePadBadge = "mc_moga";

// The button of a focus value; null for a value that names none.
const char* MatchLobbyButton(std::int32_t focus)
{
    if (focus == KeyNavigationState::kBackButtonFocus)
        return TopMenu::kBackButton;
    if (focus == MatchLobby::kOptions)
        return kOptionsButton;
    return focus == MatchLobby::kAccept ? kAcceptButton : nullptr;
}

} // namespace

void MatchLobby::MoveTo(TopMenu& top, std::int32_t to)
{
    std::int32_t& focus = m_state.m_matchLobbyFocus;
    top.GotoAndStop(MatchLobbyButton(focus), TopMenu::kResting);
    focus = to;
    top.GotoAndStop(MatchLobbyButton(focus), TopMenu::kFocused);
}

void MatchLobby::HideGamePadBadge()
{
    // The badge lives in the loading-screen movie, looked up from its root;
    // an entry without a player has no badge to hide.
    MenuClipPort* movie = m_host.GetLoadingScreenMovie();
    if (movie != nullptr && movie->IsVisible(kGamePadBadge))
        if (MenuClipPort* again = m_host.GetLoadingScreenMovie())
            again->SetVisible(kGamePadBadge, false);
}

void MatchLobby::Tick(TopMenu& top)
{
    const std::int32_t focus = m_state.m_matchLobbyFocus;
    top.RestBackButtonUnlessFocused(focus == KeyNavigationState::kBackButtonFocus);
    // The tick lights a shown button but never sets the other back.
    if (focus == KeyNavigationState::kBackButtonFocus)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (focus == kOptions && top.IsVisible(kOptionsButton))
        top.GotoAndStop(kOptionsButton, TopMenu::kFocused);
    else if (focus == kAccept && top.IsVisible(kAcceptButton))
        top.GotoAndStop(kAcceptButton, TopMenu::kFocused);
    HideGamePadBadge();
}

void MatchLobby::NavigateMenuMatchLobby(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    const std::int32_t focus = m_state.m_matchLobbyFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        // Up moves without a visibility test; down only onto a shown button.
        if (focus == kAccept)
            MoveTo(top, kOptions);
        else if (focus == kOptions)
            MoveTo(top, KeyNavigationState::kBackButtonFocus);
        break;
    case KeyRoles::Role::Down:
        if (focus == KeyNavigationState::kBackButtonFocus && top.IsVisible(kOptionsButton))
            MoveTo(top, kOptions);
        else if (focus == kOptions && top.IsVisible(kAcceptButton))
            MoveTo(top, kAccept);
        break;
    case KeyRoles::Role::Select:
        if (focus == KeyNavigationState::kBackButtonFocus)
            top.PressBackButton();
        else
            top.DispatchEvent(MatchLobbyButton(focus), "release");
        break;
    case KeyRoles::Role::Back:
        top.PressBackButton();
        break;
    case KeyRoles::Role::FrameTick:
        Tick(top);
        break;
    default:
        break;
    }
}
