#pragma once

// The code assembler of the player's tests is the player's tool
// (tools/moviebuilder), which the game's content tool writes its menu scripts with.
#include "moviebuilder/Avm2Assembler.h"
