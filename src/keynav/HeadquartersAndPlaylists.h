#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;
class TopMenu;

// Two lobby menus whose direction keys change only the focus, the frame
// tick showing it: the headquarters panel "root.menu_headquarters" (the
// signature and statistics buttons above the challenges and history
// buttons; the movie may disable statistics and challenges) and the playlist
// choice "root.menu_lobbySelectPlaylist" (item clips item_0 to item_7, the
// find-match button (8) and the back button (123)).
class HeadquartersAndPlaylists
{
public:
    static constexpr std::int32_t kSignature = 0;
    static constexpr std::int32_t kStats = 1;
    static constexpr std::int32_t kChallenges = 2;
    static constexpr std::int32_t kHistory = 3;
    static constexpr std::int32_t kPlaylistItems = 8;
    static constexpr std::int32_t kFindMatch = 8;

    HeadquartersAndPlaylists(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuHeadquarters(std::int32_t key);
    void NavigateMenuLobbySelectPlaylist(std::int32_t key);

private:
    // Whether the movie lets the statistics and the challenges buttons be
    // used, asked afresh for each move. The two read "_disabled" differently:
    // statistics is usable unless the member is true (a missing one counts
    // as usable), challenges only while it equals false (0 and "0" do; a
    // missing one does not).
    static bool StatsUsable(TopMenu& top);
    static bool ChallengesUsable(TopMenu& top);
    void HeadquartersBack();
    void HeadquartersTick(TopMenu& top);
    void PlaylistSelect(TopMenu& top);
    void PlaylistTick(TopMenu& top);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
