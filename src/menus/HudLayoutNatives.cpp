/*
 * Lets menu scripts drive the HUD's layout editor. Each call asks Gameplay for the current HUD
 * afresh, so no pointer is kept from one level to the next.
 */
#include "menus/HudLayoutNatives.h"

#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "shell/Gameplay.h"
#include "vantle/render/RenderFX.h"

void NativeEnterCustomizeHud(const vantle::FunctionCall&)
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->ToggleCustomizeMode();
}

void NativeExitCustomizeHud(const vantle::FunctionCall&)
{
    Hud* hud = Gameplay::CurrentHud();
    if (hud == nullptr)
        return;
    // The toggle has no direction of its own, so this call belongs to the time the editor is open.
    hud->SaveCustomLayout();
    hud->ToggleCustomizeMode();
}

void NativeResetCustomizeHud(const vantle::FunctionCall&)
{
    Hud* hud = Gameplay::CurrentHud();
    if (hud == nullptr)
        return;
    // Index -1 would name the current movie, not a missing HUD movie.
    MenuManager* menus = MenuManager::GetInstance();
    // Clearing the focus is optional: with no manager, movie or player, the layout is still reset
    // below.
    if (menus != nullptr && hud->m_hudMovieIndex >= 0)
        if (MenuManager::Movie* movie = menus->GetMovie(hud->m_hudMovieIndex))
            if (vantle::RenderFX* player = movie->Player())
                player->clearFocus(0);
    hud->ResetCustomLayout();
}
