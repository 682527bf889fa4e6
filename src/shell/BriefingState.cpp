/*
 * Raises the menu manager's briefing flag before the base class enters, and lowers it before the
 * base class leaves.
 */
#include "shell/BriefingState.h"

#include "menus/MenuManager.h"

void BriefingState::OnEnter()
{
    MenuManager::GetInstance()->m_briefing = 1;
    MarkerState::OnEnter();
}

void BriefingState::OnExit()
{
    MenuManager::GetInstance()->m_briefing = 0;
    MarkerState::OnExit();
}
