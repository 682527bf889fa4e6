#pragma once

#include <cstdint>

#include "progression/MatchPlayerStats.h"
#include "progression/PlayerInfo.h"

// The ranking of a match as the HUD, the scoreboard and the end of a match
// read it: the ranked players in order, each with its record, its stats
// line and its team's record, and in team modes the two teams in order.
// Rebuilt from the match state whenever the synchroniser marks it dirty;
// the references point into the synchroniser that built it.
class MatchResult
{
public:
    static constexpr std::int32_t kEntries = 12;
    static constexpr std::int32_t kTeams = 2;

    struct TeamRecord
    {
        std::uint8_t team = 0;
        std::uint8_t playerCount = 0;
        std::int16_t score = 0;
    };
    struct Entry
    {
        const PlayerInfo* info = nullptr;
        const MatchPlayerStats* stats = nullptr;
        // Null in free-for-all.
        const TeamRecord* teamRecord = nullptr;
        std::int32_t slot = -1;
    };

    // Empty: no entries, no teams, no local rank.
    void Clear();
    // Sorts the teams, then the players (team order first, then the rules
    // within a team); objective points count first in modes 2 and 3.
    // Finds the local slot's rank (-1 when it is not ranked).
    void Sort(std::int32_t gameMode, std::int32_t localSlot);

    // The orders the sort uses: both are strict weak orders, every tie
    // being decided by the team id or the slot.
    static bool TeamRanksBefore(const TeamRecord& a, const TeamRecord& b);
    static bool PlayerRanksBefore(const Entry& a, const Entry& b, bool objectivesFirst);

    Entry entries[kEntries] = {};
    std::uint8_t playerCount = 0;
    std::int8_t localRank = -1;
    TeamRecord teams[kTeams] = {};
    std::uint8_t teamCount = 0;
};
