#pragma once

#include "shell/MarkerState.h"

// The automaton's marker for the briefing before a campaign mission
// (descriptor type 7); the menu manager's briefing flag is set while it is
// current.
class BriefingState : public MarkerState
{
public:
    using MarkerState::MarkerState;

    void OnEnter() override;
    void OnExit() override;
};
