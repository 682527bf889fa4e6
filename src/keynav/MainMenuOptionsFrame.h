#pragma once

#include <cstdint>
#include <string>

struct KeyNavigationState;
class KeyNavHost;

// The main menu's options frame: the column of tabs "mc_btns.opt0_btn"..
// "opt8_btn" that every main-menu option page carries, with the back button
// "root.back_btn" (focus 123) and the credits display
// "root.right_infos.credits_mc" (focus 111) above it. Confirming a page's
// tab hands the keys to that page by setting its flag and marking its title
// red; the page's own handler hands them back by clearing the flag. Left,
// right and the menu tick are not used; direction keys repaint at once.
class MainMenuOptionsFrame
{
public:
    static constexpr std::int32_t kTabs = 9;

    MainMenuOptionsFrame(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    // menuName is the shown page without "root." ("menu_sounds"); the
    // column worked is that page's. pageEntered is the shown page's flag
    // as the caller read it: while it is set the back key does nothing.
    void NavigateOptionsFrame(std::int32_t key, const std::string& menuName, bool pageEntered);

private:
    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
