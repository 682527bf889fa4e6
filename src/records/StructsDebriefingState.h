#pragma once

#include "records/StructsGameState.h"

namespace Structs {

// The record of the application's debriefing state: the base record alone.
class DebriefingState : public GameState
{
};

} // namespace Structs
