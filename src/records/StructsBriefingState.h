#pragma once

#include "records/StructsGameState.h"

namespace Structs {

// The record of the application's briefing state: the base record alone.
class BriefingState : public GameState
{
};

} // namespace Structs
