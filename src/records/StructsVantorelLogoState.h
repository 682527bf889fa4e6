#pragma once

#include "records/StructsGameState.h"

namespace Structs {

// The record of the application's maker-logo state: the base record alone.
class VantorelLogoState : public GameState
{
};

} // namespace Structs
