#pragma once

#include "progression/MatchResult.h"

#include <cstdint>
#include <string>

namespace vantle {
class ASObject;
}

// One ranked player of a match result as the match menus show it (the
// lobby, the end-of-match results and the scoreboard): the name, the rank
// and its localised text, the rank icon (a veteran's past the rank table),
// the team as the movies number it (1 or 2, -1 none), the picture and the
// row's position. Reads the entry only; the rank table comes from the
// synchroniser's context.
class MatchPlayerRow
{
public:
    explicit MatchPlayerRow(const MatchResult::Entry& entry);

    const std::string& Name() const { return m_name; }
    std::int32_t Rank() const { return m_rank; }
    std::int32_t RankIcon() const { return m_rankIcon; }
    // Team 0 or 1 as 1 or 2; -1 for a player without a team.
    std::int32_t Team() const { return m_team; }
    std::int32_t Image() const { return m_image; }
    // The localised rank text (0x20202) with the rank substituted.
    std::string RankText() const;

    // Whether a game mode has the objective column: every team mode but the
    // deathmatches (1, 8) and conquest (4, 9).
    static bool HasObjectiveColumn(std::int32_t gameMode);

    // "name", "rank", "rankString", "rankIcon", "team" and "image".
    void WriteIdentity(vantle::ASObject& object) const;
    // "stat0" (objectives; "" without the objective column), "stat1" (kills,
    // a negative count as 0), "stat2" (deaths), "stat3" (headshots) and
    // "stat4" (match XP).
    void WriteStats(vantle::ASObject& object, bool objectiveColumn) const;
    // The lobby's members: the identity, then "isYou", "isFriend" (always
    // true), "isMuted" (always false) and "ID" (position + 1).
    void WriteLobbyMembers(vantle::ASObject& object, std::int32_t position, bool isYou) const;

private:
    std::string m_name;
    std::int32_t m_rank = 0;
    std::int32_t m_rankIcon = 0;
    std::int32_t m_team = -1;
    std::int32_t m_image = 0;
    std::int32_t m_objectives = 0;
    std::int32_t m_kills = 0;
    std::int32_t m_deaths = 0;
    std::int32_t m_headshots = 0;
    std::int32_t m_matchXp = 0;
};
