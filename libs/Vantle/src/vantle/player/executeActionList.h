#pragma once

#include "vantle/core/array.h"

namespace vantle {

class ASEnvironment;
class ActionBuffer;

// Runs each action buffer of the list, in order, on one environment (the
// frame actions of a sprite).
void executeActionList(const array<ActionBuffer*>& buffers, ASEnvironment* env);

} // namespace vantle
