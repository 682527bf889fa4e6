#pragma once

#include "objects/DirectionalBlendState.h"

// The runtime state of a movement state (types 14, 22 and 23): a
// directional state under other state types.
class MoveState : public DirectionalBlendState
{
public:
    using DirectionalBlendState::DirectionalBlendState;
    void OnRelease() override;
};
