#pragma once

#include "shell/GameState.h"

// Stand-in for the debriefing state: only its done flag, which tests set.
class DebriefingState : public GameState
{
public:
    using GameState::GameState;
    bool m_done = false;
};
