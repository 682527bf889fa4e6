#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The main menu's advanced page "root.menu_advanced": five rows
// "options_list.item_0".."item_4", each a name label and an on/off switch
// that the left and right keys turn off and on, and the page title. The
// select keys do nothing here; direction keys repaint at once.
class AdvancedOptions
{
public:
    static constexpr std::int32_t kRows = 5;

    AdvancedOptions(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuAdvanced(std::int32_t key);

private:
    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
