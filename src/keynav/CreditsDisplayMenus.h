#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;
class TopMenu;

// The menus whose items include the credits display
// "root.right_infos.credits_mc" (focus 111): the death menu "root.menu_death"
// with the display above its reload (0), restart (1) and quit (2) buttons,
// and the legal and credits menus, the display above the back button
// "root.back_btn" (123), each with its own focus. Moves repaint at once
// ("24" leaving, "29" arriving); the frame tick brings the frames in line
// with the focus and sends "24" only to an item not at frame 23.
class CreditsDisplayMenus
{
public:
    CreditsDisplayMenus(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuDeath(std::int32_t key);
    void NavigateMenuLegal(std::int32_t key);
    void NavigateMenuCredits(std::int32_t key);

    // The back button and the credits display as every menu with both works
    // them: the focus handed up from the back button to the display and
    // down again, and the frame tick's refresh of the two, the back button
    // judged by the frame of the clip at backFramePath.
    static void FocusCreditsFromBack(TopMenu& top, std::int32_t& focus);
    static void FocusBackFromCredits(TopMenu& top, std::int32_t& focus);
    static void RefreshBackAndCredits(TopMenu& top, std::int32_t focus, const char* backFramePath);

private:
    void NavigateBackPage(std::int32_t& focus, std::int32_t key);
    void MoveDeathFocus(std::int32_t to);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
