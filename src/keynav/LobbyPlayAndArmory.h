#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;
class TopMenu;

// The multiplayer lobby's play page "root.menu_playerLobbyPlay" (match
// making, create custom, search custom), the armory's five loadout blocks
// "root.menu_armory.loadouts_mc" in both lobby navigation modes, and the
// armory during a match (its accept button and the previous and next
// buttons). On the play page and the loadout blocks the direction keys
// change only the focus; the frame tick shows it. The back keys hand the
// keys back to the lobby row by clearing the page's own flag.
class LobbyPlayAndArmory
{
public:
    static constexpr std::int32_t kLobbyPlayButtons = 3;
    static constexpr std::int32_t kLoadoutBlocks = 5;

    LobbyPlayAndArmory(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuPlayerLobbyPlay(std::int32_t key);
    void NavigateMenuArmoryLoadoutsMode0(std::int32_t key);
    void NavigateMenuArmoryLoadoutsMode1(std::int32_t key);
    void NavigateMenuArmory(std::int32_t key);

private:
    // The loadout blocks with one mode's focus field and page flag.
    void NavigateLoadouts(std::int32_t& focus, bool& pageEntered, std::int32_t key);
    // The armory's previous and next buttons, pressed only while shown;
    // true when the key was one of theirs.
    static bool PressPagingButton(TopMenu& top, std::int32_t key);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
