#pragma once

#include "shell/GameState.h"

// Stand-in for the maker logo state: only its done flag, which tests set.
class VantorelLogoState : public GameState
{
public:
    using GameState::GameState;
    bool m_done = false;
};
