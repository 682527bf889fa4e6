#pragma once

#include "vantle/script/ASValue.h"

namespace vantle {
class RenderFX;
}

// The menus' answers to the online managers' requests: a result event with
// "data" and "success" true, dispatched on the stage of the menu movie on
// top (the menu manager's current movie).

// The top menu movie when one is shown and loaded; null otherwise, and an
// answer is then dropped.
vantle::RenderFX* TopMenuMovie();

// The event with "data" and "success" true on the movie's stage.
void DispatchMenuAnswer(vantle::RenderFX& movie, const char* event, const vantle::ASValue& data);
