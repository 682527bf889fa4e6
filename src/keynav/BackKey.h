#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The back key: the application's back handler, which every released key
// reaches before the dispatcher and which acts on the system back (54) and
// the overlay back (56) alone, and the three back-only pages, whose one
// focusable item is their back button "root.back_btn".
class BackKey
{
public:
    static constexpr std::int32_t kSystemBack = 54;
    static constexpr std::int32_t kOverlayBack = 56;

    BackKey(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void HandleBackKey(std::int32_t key);

    void NavigateMenuHistory(std::int32_t key);
    void NavigateMenuChangeName(std::int32_t key);
    void NavigateBackOnlyPage(std::int32_t key);

private:
    // What the back key does to the game and the movie (steps 5 to 8),
    // before the reset that every handled key ends with.
    void Act(std::int32_t key);
    void NavigateBackOnly(std::int32_t key, bool pressOnBack);
    void OnBackTapped();

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
