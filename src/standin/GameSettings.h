#pragma once

#include "standin/CallLog.h"

#include <cstdint>

// Stand-in for the game settings: the match settings' custom-game flag, and
// what the application's start-up, machine and launch words use: loading the
// saved settings (recorded), the gyroscope option, the loopback-connection
// flag, the god-mode and bot flags, the difficulty (-1 unset) and the saved
// campaign position; tests set the values.
class GameSettings
{
public:
    static inline bool s_customGame = false;

    void Load() { CallLog::Record("GameSettings::Load"); }
    void SetGodMode(bool on) { godMode = on; }
    void SetBotMode(bool on) { botMode = on; }

    bool gyroscope = false;
    bool loopbackConnection = false;
    bool godMode = false;
    bool botMode = false;
    std::int32_t difficulty = -1;
    std::int32_t campaignChapter = 0;
    std::int32_t campaignMap = 0;
};
