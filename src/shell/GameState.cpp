/*
 * Gives the hooks of a state neutral bodies, so that a derived state overrides just the ones it
 * needs; the owner is kept as a raw pointer that the destructor does not delete.
 */
#include "shell/GameState.h"

GameState::GameState(StateAutomat::Interface* owner, Structs::SA_State* record)
    : StateAutomat::State(record), m_owner(owner)
{
}

GameState::~GameState() = default;

void GameState::OnEnter() {}

void GameState::OnExit() {}

void GameState::Update(std::int32_t) {}

void GameState::PrepareRender() {}

bool GameState::DrawScene(std::int32_t) { return false; }

bool GameState::DrawOverlay(std::int32_t) { return false; }

bool GameState::GetClearColor(std::uint32_t&) { return false; }

bool GameState::UsesPostEffects(std::int32_t) { return false; }

// Only the second display shows the scene unless a state says otherwise.
bool GameState::DrawsSceneOnScreen(std::int32_t screen) { return screen == 1; }

// False is the cautious answer: a changing picture is then not taken for a still one, which would
// let its frame go undrawn.
bool GameState::DrawsStill(std::int32_t) { return false; }

bool GameState::ShouldRender() { return true; }
