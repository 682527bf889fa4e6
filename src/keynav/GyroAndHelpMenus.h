#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The gyroscope page "root.menu_gyro" of both menus' options (rows: 0
// the calibrate button, which shows the focus by its frames, 1 the
// gyroscope switch, 2 the sensitivity slider) and the help page
// "root.menu_help" of both menus, whose one control is the selector that
// turns its pages. Direction keys repaint at once.
class GyroAndHelpMenus
{
public:
    static constexpr std::int32_t kGyroRows = 3;

    GyroAndHelpMenus(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuGyro(std::int32_t key);
    // As the main menu's gyroscope page, on its own focus and flag, and
    // exit leaves the options.
    void NavigateMenuGyroInGame(std::int32_t key);
    void NavigateMenuHelp(std::int32_t key);
    // As the main menu's help page, on its own flag, and exit leaves the
    // options.
    void NavigateMenuHelpInGame(std::int32_t key);

private:
    void NavigateGyro(std::int32_t& focus, bool& entered, bool inGame, std::int32_t key);
    void NavigateHelp(bool& entered, bool inGame, std::int32_t key);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
