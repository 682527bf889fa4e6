#pragma once

#include <cstdint>
#include <string>

struct KeyNavigationState;
class KeyNavHost;

// The in-game menu's options frame: the column of option buttons
// "mc_btns.opt0_btn".."opt6_btn" that every in-game option page carries,
// with the back button "root.back_btn" (focus 123) and the credits display
// "root.right_infos.credits_mc" (focus 111) above it. Selecting a page's
// button hands the keys to that page by setting its flag; the page's own
// handler hands them back by clearing it. Direction keys repaint at once.
class OptionsFrame
{
public:
    static constexpr std::int32_t kButtons = 7;

    OptionsFrame(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    // menuName is the shown page without "root." ("menu_controls"); the
    // column worked is that page's. pageEntered is the shown page's flag,
    // always clear when the keys come here, and is not read.
    void NavigateOptionsFrameInGame(std::int32_t key, const std::string& menuName, bool pageEntered);

    // Leaves the in-game options through the back button, as the frame's
    // and the in-game pages' exit key does: every in-game page flag
    // cleared, then "release" on "root.back_btn" twice, each on the clip
    // found afresh. The first release leaves the options, the second the
    // pause menu, whose own back button the second lookup may find.
    static void LeaveOptions(KeyNavigationState& state, KeyNavHost& host);

private:
    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
