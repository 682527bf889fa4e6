#pragma once

// Stand-in for the game settings: only the match settings' custom-game flag,
// which tests set.
class GameSettings
{
public:
    static inline bool s_customGame = false;
};
