#pragma once

#include "records/StructsGameState.h"

namespace Structs {

// The record of the application's connection-wait state: the base record alone.
class WaitConnection : public GameState
{
};

} // namespace Structs
