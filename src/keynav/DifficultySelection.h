#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The difficulty selection "root.menu_selectDiff": buttons 0 and 1 above
// buttons 2 and 3, the back button (123) above them and the credits display
// (111) above that. The movie switches button 3 off through its member
// "disabled": the button is enabled only while that member equals false
// under the script's loose equality, read afresh each time. Moves repaint at
// once; the frame tick sets the back button and the credits display back to
// rest and re-lights the focus, leaving the other buttons as they are.
class DifficultySelection
{
public:
    static constexpr std::int32_t kButtons = 4;
    static constexpr std::int32_t kLastButton = 3;

    DifficultySelection(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuSelectDiff(std::int32_t key);

private:
    bool IsLastButtonEnabled();
    void Move(std::int32_t to);
    void Show(std::int32_t item, bool focused, bool moved);
    void Refresh();

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
