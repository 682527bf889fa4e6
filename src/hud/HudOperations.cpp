#include "hud/Hud.h"

// The HUD operations whose steps are not built yet: each does nothing and
// answers the neutral value (no placement conflict, no target, nothing
// shown), so that the game can call the final names now. A step that is
// built moves out of this file into the one that holds its subject.

void Hud::ClearReticleTargetterFlag() {}
void Hud::SetDisplayNameFlag(std::int32_t) {}
