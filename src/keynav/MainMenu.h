#pragma once

#include <cstdint>
#include <initializer_list>

struct KeyNavigationState;
class KeyNavHost;

// The main menu "root.menu_startThree": the two large buttons "btn0" (focus
// 2) and "btn1" (3) above a lower row that runs opt0 (0), opt2 (1) and the
// service buttons XPR (5), Orbnet (4) and GameCircle (6), which the movie
// may hide. GameCircle exists only while the host's service is active.
// Moves repaint at once; the frame tick keeps the focused button lit and the
// menu tick, outside game-pad mode, clears the highlight (focus -1).
class MainMenu
{
public:
    static constexpr std::int32_t kNoFocus = -1;
    static constexpr std::int32_t kOption0 = 0;
    static constexpr std::int32_t kOption2 = 1;
    static constexpr std::int32_t kFirstLarge = 2;
    static constexpr std::int32_t kSecondLarge = 3;
    static constexpr std::int32_t kOrbnet = 4;
    static constexpr std::int32_t kXpr = 5;
    static constexpr std::int32_t kGameCircle = 6;

    MainMenu(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuStartThree(std::int32_t key);

private:
    // Whether a button index names a button now (GameCircle only while its
    // service is active).
    bool Exists(std::int32_t index);
    // The first candidate that may take the focus (shown, and for
    // GameCircle active), or otherwise when none may.
    std::int32_t FirstShown(std::initializer_list<std::int32_t> candidates, std::int32_t otherwise);
    // The leaving button's label, the new index, the arriving button's
    // label, in this order; the service buttons' labels played or stopped
    // as the direction asks.
    void Move(std::int32_t to, const char* arriving, bool stopServices);
    void Up();
    void Down();
    void Left();
    void Right();

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
