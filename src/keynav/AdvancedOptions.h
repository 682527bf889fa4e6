#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The advanced page "root.menu_advanced" of the main menu's and of the
// in-game menu's options: five rows "options_list.item_0".."item_4", each a
// name label and an on/off switch that the left and right keys turn off and
// on, and the page title. Direction keys repaint at once.
class AdvancedOptions
{
public:
    static constexpr std::int32_t kRows = 5;

    AdvancedOptions(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    // The select keys do nothing on the main menu's page.
    void NavigateMenuAdvanced(std::int32_t key);
    // As the main menu's page, on its own focus and flag; the select keys
    // toggle the focused switch, and exit leaves the options.
    void NavigateMenuAdvancedInGame(std::int32_t key);

private:
    void Navigate(std::int32_t& focus, bool& entered, bool inGame, std::int32_t key);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
