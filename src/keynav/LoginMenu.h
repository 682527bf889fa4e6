#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The login menu "root.menu_login": the remember-me check box (focus 0), the
// continue, create and forgot buttons (1 to 3), the Facebook and Google+
// buttons (4, 5) and the shared back button (123), in two columns under the
// back button. Moves change only the focus; the frame tick brings every
// highlight in line with it. While the host hides the Facebook buttons the
// focus never lands on Facebook and select never presses it.
class LoginMenu
{
public:
    LoginMenu(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuLogin(std::int32_t key);

private:
    void Refresh();

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
