#pragma once

#include "automat/StateAutomat.h"

// The runtime state a HUD control's automaton makes for a state record of
// type 11: a plain state; the control reads the record's fields.
class HUDControlState : public StateAutomat::State
{
public:
    using StateAutomat::State::State;
    ~HUDControlState() override;
};
