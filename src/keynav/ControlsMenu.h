#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The controls page "root.menu_controls" of the main menu's and of the
// in-game menu's options, each on focus and flag fields of its own. Rows:
// 0 the control scheme selector (three labels), 1 the gyroscope row (never
// focused, only painted white on leaving), 2 the axis switch, 3 the
// sensitivity slider, 4 the opacity slider. Direction keys repaint at once.
class ControlsMenu
{
public:
    ControlsMenu(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    // Select repaints the focus; exit does nothing.
    void NavigateMenuControls(std::int32_t key);
    // Select toggles the axis switch; exit leaves the options.
    void NavigateMenuControlsInGame(std::int32_t key);

private:
    void Navigate(std::int32_t& focus, bool& entered, bool inGame, std::int32_t key);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
