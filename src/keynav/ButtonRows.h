#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;
class MenuClipPort;

// The button rows that several menus share: the multiplayer lobby's row in
// its two layouts ("root.btn0".."root.btn6" with "root.btn6" its back
// button; "root.btn0".."root.btn4" with "root.btn4" its back button) and the
// in-game pause menu's row "root.btn0".."root.btn5". Buttons show the focus
// with the frame labels "43" (focused), "51" (at rest) and "focus_out".
class ButtonRows
{
public:
    static constexpr const char* kFocused = "43";
    static constexpr const char* kResting = "51";
    static constexpr const char* kFocusOut = "focus_out";
    // The frame a button rests on; the frame tick sends "51" only to a
    // button that is not there already.
    static constexpr std::int32_t kRestingFrame = 50;
    static constexpr std::int32_t kPauseRowButtons = 6;

    ButtonRows(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateLobbyRow(std::int32_t key);
    void NavigateLobbyRowMode1(std::int32_t key);
    void ResetLobbyRow();
    void ResetLobbyRowMode1();
    void ResetPauseRow();
    void FocusPauseRowFirstButton();

    // The path of row button index ("root.btn0" ...), null outside 0..6.
    static const char* ButtonPath(std::int32_t index);

private:
    struct Row;

    void Navigate(const Row& row, std::int32_t key);
    void MoveFocus(std::int32_t& focus, std::int32_t to);
    void Reset(std::int32_t buttons);
    // The top menu afresh for each operation: a press may run a script that
    // replaces the movie.
    MenuClipPort* Top();

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
