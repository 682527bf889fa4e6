#pragma once

#include "shell/GameState.h"

#include <cstdint>

// The preloading state (type 5): on its first update brings up the
// preloading movie and the loading-screen movie once, before the main menu.
// It is done (m_loaded) after that first update whatever dt is; the back key
// is swallowed while it is current.
class PreloadingState : public GameState
{
public:
    static constexpr std::int32_t kPreloadingMovie = 14219;

    using GameState::GameState;

    void OnEnter() override;
    void OnExit() override;
    void Update(std::int32_t dt) override;
    bool DrawOverlay(std::int32_t screen) override;
    // Sets the out-argument to -1 and swallows the key.
    bool OnBack(std::int32_t& argument);
    // The third state query: false here.
    bool ThirdQuery() const { return false; }

    bool m_loaded = false;
    std::int32_t m_time = 0;
};
