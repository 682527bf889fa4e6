#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;
class TopMenu;

// The match lobby "root.menu_matchLobby": the back button (123), the
// options button (0) and the accept button (1). A move repaints at once;
// the frame tick lights the focused button and hides the game-pad badge
// "mc_moga" of the loading-screen movie.
class MatchLobby
{
public:
    static constexpr std::int32_t kOptions = 0;
    static constexpr std::int32_t kAccept = 1;

    MatchLobby(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuMatchLobby(std::int32_t key);

private:
    void MoveTo(TopMenu& top, std::int32_t to);
    void Tick(TopMenu& top);
    void HideGamePadBadge();

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
