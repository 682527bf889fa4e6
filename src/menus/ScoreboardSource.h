#pragma once

#include "progression/MatchHistory.h"

#include <cstdint>

class MatchHistoryRecord;
class PlayerProfileBase;
class SyncContext;
class WorldSynchronizer;

// The match a scoreboard shows: the live match (id -1), whose ranking the
// synchroniser keeps, or one of the five stored matches (0 to 4) of a
// profile's history. The match id and the player come from a movie: an id
// outside -1 to 4, a live board without a synchroniser or a stored one
// without its profile opens nothing (one log line for the bad id and the
// missing profile). Reads only; the live ranking may be rebuilt by the
// synchroniser on first look. Main thread only.
class ScoreboardSource
{
public:
    static constexpr std::int32_t kLiveMatch = -1;

    // The history's profile: the held online profile of the credential
    // when byCredential is set, else the current one.
    bool Open(SyncContext& context, std::int32_t match, const char* credential, bool byCredential,
              const char* caller);

    bool IsLive() const { return m_live; }
    const MatchResult& Result() const { return *m_result; }
    // The match's game mode: the settings' for the live match, the stored
    // record's otherwise.
    std::int32_t Mode() const { return m_mode; }
    WorldSynchronizer* Synchronizer() const { return m_synchronizer; }
    PlayerProfileBase* Profile() const { return m_profile; }
    // The stored record; null for the live match.
    const MatchHistoryRecord* Record() const { return m_record; }
    // Stored matches are over; the live one once it has started.
    bool IsFinished() const;
    // Whether the board lists players and has team records.
    bool HasTeamScores() const;
    // Team 0's and team 1's scores (in the rounds mode 1 for the winner and
    // 0 for the loser once finished); -1 and -1 without team scores.
    void TeamScores(std::int32_t& first, std::int32_t& second) const;
    // The leading team's id; -1 without team scores.
    std::int32_t FirstTeam() const;

private:
    bool m_live = false;
    const MatchResult* m_result = nullptr;
    std::int32_t m_mode = 0;
    WorldSynchronizer* m_synchronizer = nullptr;
    PlayerProfileBase* m_profile = nullptr;
    const MatchHistoryRecord* m_record = nullptr;
    MatchHistory::ResultView m_stored;
};
