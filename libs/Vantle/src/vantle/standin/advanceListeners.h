#pragma once

#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"

namespace vantle {

class ASObject;

// Gives each live listener the time step (its advance) and drops the entries
// whose object died.
void advanceListeners(array<weak_ptr<ASObject>>& listeners, float dt);
// Marks each live listener reached and drops the dead entries.
void markListenersAlive(array<weak_ptr<ASObject>>& listeners);

} // namespace vantle
