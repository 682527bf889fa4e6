#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The multiplayer lobby's social panel "root.menu_social": three areas, each
// under a header (0 the column of five buttons leaderboards, site, live,
// Facebook, Twitter; 1 the friends; 2 the feed), walked with previous and
// next; up and down move the column's focus. Moves change only the area and
// the focus; the frame tick colours the current area's header red and the
// others white and moves the button highlight. The back key hands the keys
// back to the lobby row.
class SocialMenu
{
public:
    SocialMenu(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuSocial(std::int32_t key);

private:
    void MoveFocus(std::int32_t step);
    void Refresh();

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
