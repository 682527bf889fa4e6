#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The splash screen "root.menu_splashScreen", whose go-on keys tap the
// stage and whose frame tick writes the hint that suits the player's input,
// and the HUD layout dialog "root.menu_customizeHudDialog" with its two
// buttons "btn_reset" (focus 0) and "btn_accept" (focus 1), left through the
// back handler.
class SplashAndHudDialog
{
public:
    // The splash hints: string pack 4, entries 56 (the default), 548 (game
    // keys in game-pad mode) and 563 (an external controller).
    static constexpr std::int32_t kDefaultHint = 0x40038;
    static constexpr std::int32_t kGameKeysHint = 0x40224;
    static constexpr std::int32_t kControllerHint = 0x40233;

    SplashAndHudDialog(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuSplashScreen(std::int32_t key);
    void NavigateMenuCustomizeHudDialog(std::int32_t key);

    // The hint the splash screen shows for the host's input mode.
    std::int32_t SplashHint();

private:
    void MoveDialogFocus(std::int32_t to);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
