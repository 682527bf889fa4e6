#pragma once

// A level (the in-game state) whose HUD the game reads while it lives: the
// HUD's player, its aim requests, its editor flag, layout index and design
// size.

#include "hud/Hud.h"
#include "shell/Gameplay.h"

namespace gametest {

struct LevelHud
{
    LevelHud() { level.m_hud = &hud; }
    ~LevelHud() { level.m_hud = nullptr; }
    LevelHud(const LevelHud&) = delete;
    LevelHud& operator=(const LevelHud&) = delete;

    Hud hud;
    Gameplay level;
};

} // namespace gametest
