#pragma once

#include <cstdint>
#include <string>

#include "standin/CallLog.h"

// Stand-in for one player's match statistics as killstreaks read them: how
// many of each killstreak the player has won (set by tests).
class MultiplayerPlayerStats
{
public:
    static constexpr std::int32_t kKillStreaks = 9;

    std::int32_t GetCurrentMilitarySupportCount(std::int32_t index) const
    {
        return index >= 0 && index < kKillStreaks ? won[index] : 0;
    }
    void RemoveMilitarySupport(std::int32_t index)
    {
        CallLog::Record("MultiplayerPlayerStats::RemoveMilitarySupport " + std::to_string(index));
        if (index >= 0 && index < kKillStreaks && won[index] > 0)
            --won[index];
    }

    // A killstreak won or given back counts once more.
    void AddKillStreak(std::int32_t index)
    {
        CallLog::Record("MultiplayerPlayerStats::AddKillStreak " + std::to_string(index));
        if (index >= 0 && index < kKillStreaks)
            ++won[index];
    }

    // The record made new: nothing won.
    void Reset()
    {
        CallLog::Record("MultiplayerPlayerStats::Reset");
        for (std::int32_t& count : won)
            count = 0;
    }

    std::int32_t won[kKillStreaks] = {};
};
