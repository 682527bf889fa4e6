#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The main menu's language page "root.menu_language": ten language buttons
// "mc_panel.btn0".."mc_panel.btn9" in a grid of two columns (even numbers
// left, odd right) and five rows, and the page title. The focused button
// plays "pressed" when the focus lands on it and rests on frame "19" on the
// frame tick; the others play "focus_out" and rest on frame "24". Choosing
// the language is the button's own business: select only releases it.
class LanguageMenu
{
public:
    static constexpr std::int32_t kButtons = 10;

    LanguageMenu(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuLanguage(std::int32_t key);

    // The path of language button index, null outside 0..9.
    static const char* ButtonPath(std::int32_t index);

private:
    void MoveFocus(std::int32_t to);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
