#pragma once

// The code-block builder of the player's tests is the player's tool
// (tools/moviebuilder), which the game's content tool writes its menu scripts with.
#include "moviebuilder/AbcBuilder.h"
