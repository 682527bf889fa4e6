#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The mode-1 lobby's play page "root.menu_playerLobbyPlay": the create
// button (focus 0) left of the search button (1), while the mode-1 row's
// play-page flag is set. Its back key clears that flag and sets both
// buttons to rest, so that the row has the keys again; the focus stays for
// the next visit.
class LobbyPlayMode1
{
public:
    LobbyPlayMode1(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuPlayerLobbyPlayMode1(std::int32_t key);

private:
    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
