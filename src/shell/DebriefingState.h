#pragma once

#include "shell/MarkerState.h"

// The automaton's marker for the debriefing after a campaign mission
// (descriptor type 8).
class DebriefingState : public MarkerState
{
public:
    using MarkerState::MarkerState;
};
