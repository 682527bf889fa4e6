/*
 * Serves one key or tick at a time for a page of two side-by-side buttons, working on the shared
 * focus field in place. A move rests the old button, stores the new index and highlights the new
 * button at once; the frame tick only repeats that highlight. Nothing happens unless the top menu
 * is present.
 */
#include "keynav/LobbyPlayMode1.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/LabelledButton.h"
#include "keynav/TopMenu.h"

namespace {

constexpr LabelledButton kButtons[] = {
    {"root.menu_playerLobbyPlay.createCustom_btn", "root.menu_playerLobbyPlay.createCustom_btn.txt_title"},
    {"root.menu_playerLobbyPlay.searchCustom_btn", "root.menu_playerLobbyPlay.searchCustom_btn.txt_title"},
};
constexpr std::int32_t kCreate = 0;
constexpr std::int32_t kSearch = 1;
constexpr const char* kFocusOut = "focus_out";

} // namespace

void LobbyPlayMode1::NavigateMenuPlayerLobbyPlayMode1(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    std::int32_t& focus = m_state.m_lobbyPlayFocusMode1;
    // Guards the index into kButtons: with a focus other than 0 or 1, select presses nothing and
    // the frame tick lights nothing.
    const bool onButton = focus == kCreate || focus == kSearch;
    const auto move = [&](std::int32_t to) {
        // Must come before the assignment, while focus still names the button being left.
        kButtons[focus].Rest(top, TopMenu::kWhite, kFocusOut);
        focus = to;
        kButtons[to].Highlight(top);
    };
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Right:
        if (focus == kCreate)
            move(kSearch);
        break;
    case KeyRoles::Role::Left:
        if (focus == kSearch)
            move(kCreate);
        break;
    case KeyRoles::Role::Select:
        if (onButton)
            top.DispatchEvent(kButtons[focus].button, "release");
        break;
    case KeyRoles::Role::Back:
        m_state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kLobbyPlayPageMode1] = false;
        for (const LabelledButton& button : kButtons)
            top.GotoAndStop(button.button, kFocusOut);
        for (const LabelledButton& button : kButtons)
            top.SetTextColor(button.text, TopMenu::kWhite);
        break;
    case KeyRoles::Role::FrameTick:
        if (onButton)
            kButtons[focus].Highlight(top);
        break;
    default:
        break;
    }
}
