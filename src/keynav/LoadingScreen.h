#pragma once

#include <cstdint>

class KeyNavHost;

// The keys of the loading screen, the menu manager's resident movie: a
// continue key stands in for the tap that leaves the screen ("mouseUp" on
// its stage), and the frame's ticks rewrite the prompt "ts_anim.mc_ts.tf"
// and hide the game-pad badges "mc_moga", "mc_mogapro" and "mc_xperia"; in
// game-pad mode the frame tick hides only "mc_xperia", leaving the external
// controllers' badges as the movie shows them. No focus of its own.
class LoadingScreen
{
public:
    // The localised prompt.
    static constexpr std::int32_t kPromptString = 0x40038;

    explicit LoadingScreen(KeyNavHost& host) : m_host(host) {}

    void NavigateMenuLoadingScreen(std::int32_t key);

private:
    KeyNavHost& m_host;
};
