#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The challenges menu "root.menu_challenge" (buttons btn0 to btn3 in a square
// numbered clockwise from the top left, the back button above btn0; moves
// change only the focus and the frame tick repaints), the information menu
// "root.menu_infos" (buttons btn0 to btn2 in a ring, the back button and the
// credits display; moves repaint at once) and the loading pop-up with its
// close button.
class ChallengesAndInfos
{
public:
    ChallengesAndInfos(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuChallenge(std::int32_t key);
    void NavigateMenuInfos(std::int32_t key);
    void NavigatePopLoading(std::int32_t key);

private:
    void RefreshChallenges();
    // The information menu's focus moved: the old item's unfocused frame,
    // the new focus, the new item's focused frame.
    void MoveInfosFocus(std::int32_t to);
    void InfosUpFromFirstButton();
    void RefreshInfos();

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
