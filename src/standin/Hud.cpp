#include "standin/Hud.h"

#include "standin/MenuManager.h"

bool Hud::s_playerInCutscene = false;

void Hud::CloseLoadingMovie() { MenuManager::GetInstance()->CloseLoadingMovie(); }
