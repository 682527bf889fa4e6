/*
 * Counts as finished from entry, does no work per update, and drops tracked touches before the
 * base exit.
 */
#include "shell/MarkerState.h"

#include "shell/Application.h"

void MarkerState::OnEnter()
{
    GameState::OnEnter();
    m_finished = true;
}

void MarkerState::OnExit()
{
    Application::ClearTrackedTouches();
    GameState::OnExit();
}

void MarkerState::Update(std::int32_t) {}

bool MarkerState::GetClearColor(std::uint32_t& colour)
{
    colour = 0;
    return true;
}
