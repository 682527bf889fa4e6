#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The profile pages beside the shared back button (focus 123): the signature
// page "root.menu_signature" with its buttons avatar, message, background,
// sound and name (focus 0 to 4), the stats page "root.menu_stats" with
// "viewProfile_btn" (focus 0), and the challenge details page, whose list
// the player pages through. Moves change only the focus; the frame tick
// brings the highlight after it.
class ProfilePages
{
public:
    ProfilePages(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuSignature(std::int32_t key);
    void NavigateMenuStats(std::int32_t key);
    void NavigateMenuChallengeDetails(std::int32_t key);

private:
    void RepaintSignature();
    void RepaintStats();

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
