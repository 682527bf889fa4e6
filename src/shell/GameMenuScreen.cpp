/*
 * Answers questions about the menus, the HUD and the running level by asking their owners afresh
 * on each call, so no answer is kept that could go stale. Where a HUD, menu manager or level is
 * tested for and absent, the answer is false.
 */
#include "shell/GameMenuScreen.h"

#include "hud/Hud.h"
#include "keynav/KeyNavHost.h"
#include "menus/MenuManager.h"
#include "shell/Gameplay.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

MenuClipPort* GameMenuScreen::GetTopMenu() { return m_host.GetTopMenu(); }

bool GameMenuScreen::HasHud() { return Gameplay::CurrentHud() != nullptr; }

bool GameMenuScreen::CanPause()
{
    const Hud* hud = Gameplay::CurrentHud();
    return hud != nullptr && hud->CanPause();
}

bool GameMenuScreen::HasLoadingMovie() { return m_host.GetLoadingMovie() != nullptr; }

// The HUD keeps -1 while its in-game menu movie is not loaded; that index
// must not be asked of the menu manager, where it names the current movie.
bool GameMenuScreen::IsInGameMenuShown()
{
    const Hud* hud = Gameplay::CurrentHud();
    MenuManager* menus = MenuManager::GetInstance();
    if (hud == nullptr || menus == nullptr || hud->m_inGameMenuMovieIndex == -1)
        return false;
    const MenuManager::Movie* entry = menus->GetMovie(hud->m_inGameMenuMovieIndex);
    // An entry may have no player, and the root handle can be asked only of an existing one.
    vantle::RenderFX* player = entry != nullptr ? entry->Player() : nullptr;
    return player != nullptr && player->getRootHandle().isVisible();
}

// Outside a level there is no Gameplay, which counts as not paused.
bool GameMenuScreen::IsPaused() { return Gameplay::s_instance != nullptr && Gameplay::s_instance->m_paused; }

bool GameMenuScreen::HasPlayer()
{
    const Hud* hud = Gameplay::CurrentHud();
    return hud != nullptr && hud->GetPlayer() != nullptr;
}

bool GameMenuScreen::IsPlayerInCutscene() { return Hud::IsPlayerInCutscene(); }
