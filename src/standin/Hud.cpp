#include "standin/Hud.h"

bool Hud::s_playerInCutscene = false;
