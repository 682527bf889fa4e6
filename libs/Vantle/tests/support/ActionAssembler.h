#pragma once

// The action assembler of the player's tests is the player's tool
// (tools/moviebuilder), which the game's content tool writes the HUD movie's
// clip methods with.
#include "moviebuilder/ActionAssembler.h"
