#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The in-game pause menu: its row of six buttons "root.btn0".."root.btn5"
// (focus 0..5, left and right along the row, without wrapping), the back
// button "root.back_btn" above the row (focus 123) and the credits display
// "root.right_infos.credits_mc" above that (focus 111). Buttons show the
// focus with the row's frames; presses are events, and what they do is the
// movie's business. Direction keys repaint at once; the frame tick keeps
// the highlight shown and the menu tick takes it away.
class PauseMenu
{
public:
    PauseMenu(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigatePauseRow(std::int32_t key);

private:
    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
