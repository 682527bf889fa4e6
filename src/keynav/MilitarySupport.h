#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The military support menu "root.menu_militarySupport": three rows
// ("row0" to "row2") of three options, the focus 3 x row + option; the
// confirm button (9) below the grid and the back button (123) above it.
// Each row keeps its choice in its member "selected". The arrows only store
// the focus; the frame tick draws the whole picture from the focus and the
// rows' choices: a lit option's hover clip has "alpha" 0.4, a dark one 0.
class MilitarySupport
{
public:
    static constexpr std::int32_t kRows = 3;
    static constexpr std::int32_t kOptions = 3;
    static constexpr std::int32_t kCells = kRows * kOptions;
    static constexpr std::int32_t kConfirm = 9;

    MilitarySupport(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuMilitarySupport(std::int32_t key);

private:
    void Move(std::int32_t direction);
    void Refresh();

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
