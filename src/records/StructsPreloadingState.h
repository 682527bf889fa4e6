#pragma once

#include "records/StructsGameState.h"

namespace Structs {

// The record of the application's preloading state: the base record alone.
class PreloadingState : public GameState
{
};

} // namespace Structs
