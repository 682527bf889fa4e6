#pragma once

#include "records/StructsGameState.h"

namespace Structs {

// The record of the application's loading state: the base record alone.
class LoadingState : public GameState
{
};

} // namespace Structs
