/*
 * Passes script calls on to the gameplay, menu or HUD object, looked up afresh on each call
 * because any of them may be absent; no script argument is read.
 */
#include "menus/MenuNavigationNatives.h"

#include "hud/Hud.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"

void NativeGoToMainMenu(const vantle::FunctionCall&)
{
    if (Gameplay* gameplay = Gameplay::s_instance)
        gameplay->RequestMainMenu();
    // Not an else: when both objects exist, both get the request.
    if (FlashMenu* menu = FlashMenu::s_instance)
        menu->RequestMainMenu();
}

void NativeGoBackToMM(const vantle::FunctionCall& fn)
{
    NativeGoToMainMenu(fn);
}

void NativeGoToMultiplayer(const vantle::FunctionCall&)
{
    if (FlashMenu* menu = FlashMenu::s_instance)
        menu->RequestMultiplayer();
}

void NativeResumeGame(const vantle::FunctionCall&)
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->ResumeGame(true);
}

void NativeShowInGameScore(const vantle::FunctionCall&)
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->ToggleScore();
}

void NativeArmoryIsHiding(const vantle::FunctionCall&)
{
    if (Gameplay* gameplay = Gameplay::s_instance)
        gameplay->m_armoryHiding = -1;
}

void NativeStartUpdatingLotteryTimer(const vantle::FunctionCall&)
{
    // A plain flag, not a count: starting twice changes nothing more, and one stop ends it.
    if (FlashMenu* menu = FlashMenu::s_instance)
        menu->m_lotteryTimerOn = true;
}

void NativeStopUpdatingLotteryTimer(const vantle::FunctionCall&)
{
    if (FlashMenu* menu = FlashMenu::s_instance)
        menu->m_lotteryTimerOn = false;
}
