#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The notification pop-ups of "root.mc_notifications": the error message
// (one button), the yes-or-no question (in the menus and in game), the
// rating request, the purchase over the military shop and the player
// options. Each moves its own focus without wrapping, presses the focused
// button on select and one fixed button on back, and keeps the focused
// button lit on the frame tick. Buttons show "29" with the focus, "24"
// without; a pop-up opens with the focus its last use left.
class NotificationPopUps
{
public:
    NotificationPopUps(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigatePopError(std::int32_t key);
    void NavigatePopConfirm(std::int32_t key);
    void NavigatePopConfirmInGame(std::int32_t key);
    void NavigatePopRate(std::int32_t key);
    void NavigatePopBuy(std::int32_t key);
    void NavigatePopPlayerOptions(std::int32_t key);

    struct PopUp;

private:
    // The keys of a pop-up with a row or column of buttons.
    void Navigate(const PopUp& popUp, std::int32_t& focus, std::int32_t key);
    void Move(const PopUp& popUp, std::int32_t& focus, std::int32_t to);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
