#pragma once

#include "records/StructsGameState.h"

namespace Structs {

// The record of the application's in-game state: the base record alone.
class Gameplay : public GameState
{
};

} // namespace Structs
