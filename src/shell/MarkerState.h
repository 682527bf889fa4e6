#pragma once

#include "shell/GameState.h"

#include <cstdint>

// A state that only marks a step of the application's automaton (the
// briefing and the debriefing): the screen itself is a menu of the HUD movie,
// so the state is finished from its first entry on and the automaton's
// transitions decide where to go next. It clears the screen to colour 0,
// draws nothing and drops the touches when it is left. Main thread only.
class MarkerState : public GameState
{
public:
    using GameState::GameState;

    void OnEnter() override;
    void OnExit() override;
    void Update(std::int32_t dt) override;
    bool GetClearColor(std::uint32_t& colour) override;
    bool IsFinished() const { return m_finished; }

    // Nothing clears it once set.
    bool m_finished = false;
};
