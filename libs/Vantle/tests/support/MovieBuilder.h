#pragma once

// The movie builder of the player's tests is the player's tool
// (tools/moviebuilder), which the game's content tool writes its movies with.
#include "moviebuilder/MovieBuilder.h"
