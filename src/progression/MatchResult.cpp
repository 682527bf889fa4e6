/*
 * Ranks the teams and players of a match and finds the local player's place. Sort orders the teams
 * first, because PlayerRanksBefore compares the addresses of team records, and links the entries
 * to their teams again between the two sorts. The counts and each ranked entry's stats pointer
 * must be set before Sort is called.
 */
#include "progression/MatchResult.h"

#include <algorithm>

void MatchResult::Clear()
{
    for (Entry& entry : entries)
        entry = Entry{};
    for (TeamRecord& record : teams)
        record = TeamRecord{};
    playerCount = 0;
    localRank = -1;
    teamCount = 0;
}

bool MatchResult::TeamRanksBefore(const TeamRecord& a, const TeamRecord& b)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (a.playerCount != b.playerCount)
        return a.playerCount > b.playerCount;
    return a.team < b.team;
}

namespace {

// A negative kill count (team kills) ranks as none.
std::int32_t RankedKills(const MatchPlayerStats& stats) { return std::max(stats.GetKills(), 0); }

} // namespace

bool MatchResult::PlayerRanksBefore(const Entry& a, const Entry& b, bool objectivesFirst)
{
    // The team records are sorted in place before the players, so their
    // addresses give the teams' order.
    if (a.teamRecord != b.teamRecord && a.teamRecord != nullptr && b.teamRecord != nullptr)
        return a.teamRecord < b.teamRecord;
    if (objectivesFirst && a.stats->GetObjectivePoints() != b.stats->GetObjectivePoints())
        return a.stats->GetObjectivePoints() > b.stats->GetObjectivePoints();
    if (RankedKills(*a.stats) != RankedKills(*b.stats))
        return RankedKills(*a.stats) > RankedKills(*b.stats);
    // With equal kills the player with fewer deaths comes first: 5 kills and 2 deaths rank before
    // 5 kills and 4 deaths.
    if (a.stats->GetDeaths() != b.stats->GetDeaths())
        return a.stats->GetDeaths() < b.stats->GetDeaths();
    return a.slot < b.slot;
}

void MatchResult::Sort(std::int32_t gameMode, std::int32_t localSlot)
{
    // Entries name their team by id until the records have their places.
    std::int32_t entryTeams[kEntries] = {};
    // Sorting moves the records but not the pointers to them: if teams 0 and 1 swap places, a
    // pointer to teams[1] would then name team 0. The ids saved here survive the swap.
    for (std::int32_t i = 0; i < playerCount; ++i)
        entryTeams[i] = entries[i].teamRecord != nullptr ? entries[i].teamRecord->team : -1;
    std::sort(teams, teams + teamCount, TeamRanksBefore);
    for (std::int32_t i = 0; i < playerCount; ++i) {
        // An entry saved as -1 stays null, as the unsigned team ids never equal -1.
        entries[i].teamRecord = nullptr;
        for (std::int32_t t = 0; t < teamCount; ++t)
            if (teams[t].team == entryTeams[i])
                entries[i].teamRecord = &teams[t];
    }
    const bool objectivesFirst = gameMode == 2 || gameMode == 3;
    std::sort(entries, entries + playerCount, [objectivesFirst](const Entry& a, const Entry& b) {
        return PlayerRanksBefore(a, b, objectivesFirst);
    });
    // Set before the range check, so an invalid or unranked local slot leaves -1.
    localRank = -1;
    if (localSlot < 0 || localSlot >= kEntries)
        return;
    for (std::int32_t i = 0; i < playerCount; ++i)
        if (entries[i].slot == localSlot)
            localRank = static_cast<std::int8_t>(i);
}
