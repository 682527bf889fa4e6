#pragma once

#include <cstdint>
#include <string>

struct KeyNavigationState;
class KeyNavHost;
class TopMenu;

// The custom-games browser "root.menu_joinCustom": the found games shown
// through the item clips item_0 to item_7 of its list, a refresh button (8),
// a join button (9) and the back button (123). The focus is the number of an
// item clip, never an index into the list's data: the handler neither
// scrolls the list nor writes its selection. A move repaints at once; the
// frame tick brings the frames in line with the focus again. The list's
// length is read from the movie on every call, and the scans that walk it
// look at no more clips than a menu can show.
class CustomGamesList
{
public:
    static constexpr std::int32_t kItems = 8;
    static constexpr std::int32_t kRefresh = 8;
    static constexpr std::int32_t kJoin = 9;
    // The most item clips a scan looks at, whatever length the movie states.
    static constexpr std::int32_t kScanLimit = 4096;

    CustomGamesList(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuJoinCustom(std::int32_t key);

    // The path of item clip n ("root.menu_joinCustom.games_list.item_3").
    static std::string ItemPath(std::int32_t n);

private:
    void Up(TopMenu& top, std::int32_t length);
    void Down(TopMenu& top, std::int32_t length);
    void ScanDown(TopMenu& top, std::int32_t length);
    void ScanUp(TopMenu& top);
    void UpFromRefresh(TopMenu& top, std::int32_t length);
    void Select(TopMenu& top, std::int32_t length);
    void Tick(TopMenu& top, std::int32_t length);
    // All eight item clips to their resting frame, stopped.
    static void RestAllItems(TopMenu& top);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
