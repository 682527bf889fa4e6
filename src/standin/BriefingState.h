#pragma once

#include "shell/GameState.h"

// Stand-in for the briefing state: only its done flag, which tests set.
class BriefingState : public GameState
{
public:
    using GameState::GameState;
    bool m_done = false;
};
