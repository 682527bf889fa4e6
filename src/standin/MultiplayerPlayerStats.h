#pragma once

#include <cstdint>
#include <string>

#include "standin/CallLog.h"

// Stand-in for one player's match statistics as killstreaks read them: how
// many of each killstreak the player has won (set by tests); in game mode 8
// the counts read 0 and nothing is taken.
class MultiplayerPlayerStats
{
public:
    static constexpr std::int32_t kKillStreaks = 9;

    std::int32_t GetCurrentMilitarySupportCount(std::int32_t index) const
    {
        return !noObjectiveMode && index >= 0 && index < kKillStreaks ? won[index] : 0;
    }
    void RemoveMilitarySupport(std::int32_t index)
    {
        CallLog::Record("MultiplayerPlayerStats::RemoveMilitarySupport " + std::to_string(index));
        if (!noObjectiveMode && index >= 0 && index < kKillStreaks && won[index] > 0)
            --won[index];
    }

    std::int32_t won[kKillStreaks] = {};
    bool noObjectiveMode = false;
};
