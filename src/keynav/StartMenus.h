#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The two menus that start a game: multiplayer start "root.menu_mpStart"
// (the online button 0 left of the wifi button 1) and the campaign page
// "root.menu_campaign" (the row continue 2, new 0, select 1; the movie may
// hide continue). Above either row lies the shared back button (123), and
// above that the credits display "root.right_infos.credits_mc" (111). Moves
// repaint at once; the frame tick re-lights the focus, and on the
// multiplayer start menu first sets the other items back to rest.
class StartMenus
{
public:
    StartMenus(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuMpStart(std::int32_t key);
    void NavigateMenuCampaign(std::int32_t key);

private:
    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
