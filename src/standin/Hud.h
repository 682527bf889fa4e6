#pragma once

// Stand-in for the HUD until it is built: only whether the player is in a
// cutscene, which tests set.
class Hud
{
public:
    static bool IsPlayerInCutscene() { return s_playerInCutscene; }

    static bool s_playerInCutscene;
};
