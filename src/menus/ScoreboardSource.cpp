/*
 * Resolves a match id and a player to one ranking, so that the scoreboards read live and stored
 * matches in the same way. Open must succeed before the result is read; it points m_result either
 * at the synchroniser's ranking or at the copy held in this object. The score methods then work
 * from that pointer, the mode and the live state, and bring the team records into a fixed order.
 */
#include "menus/ScoreboardSource.h"

#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "online/OnlineServicesManager.h"
#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileOnline.h"
#include "progression/MatchHistoryRecord.h"
#include "progression/MultiplayerProfileManager.h"
#include "resources/AKLogger.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"

namespace {

// The mode scored as rounds: the first team won when it scored this.
constexpr std::int32_t kRoundsMode = 5;
constexpr std::int32_t kRoundsWon = 4;

} // namespace

// A failure can leave the object partly set, with m_live already true for a live match without a
// synchroniser, so callers go by the return value before they use Result().
bool ScoreboardSource::Open(SyncContext& context, std::int32_t match, const char* credential, bool byCredential,
                            const char* caller)
{
    if (match < kLiveMatch || match >= MatchHistory::kSlots) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "%s - match id %d is outside -1 to %d", caller, match,
                      MatchHistory::kSlots - 1);
        return false;
    }
    m_live = match == kLiveMatch;
    if (m_live) {
        m_synchronizer = context.GetSynchronizer();
        if (m_synchronizer == nullptr)
            return false;
        m_result = &m_synchronizer->GetMatchResult();
        m_mode = context.GetMatchSettings().gameMode;
        m_profile = context.GetProfile();
        return true;
    }
    PlayerProfileBase* profile = nullptr;
    Application* app = Application::s_instance;
    if (!byCredential)
        profile = context.GetProfile();
    else if (app != nullptr)
        profile = app->m_onlineServices.GetMultiplayerProfileManager().GetProfile(credential);
    // A null profile, an invalid one and one without a history all end in the same null record and
    // the one log line below.
    MatchHistory* history = profile != nullptr && profile->IsValid() ? profile->GetMatchHistory() : nullptr;
    m_record = history != nullptr ? history->GetRecord(match) : nullptr;
    if (m_record == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "%s - no match history for player \"%s\"", caller,
                      credential != nullptr ? credential : "");
        return false;
    }
    history->FillMatchResult(match, m_stored);
    m_profile = profile;
    // The pointer leads into this object's own m_stored. A copy of the source would still point
    // into the original, so an opened source must stay where it is.
    m_result = &m_stored.result;
    m_mode = m_record->header.gameMode;
    return true;
}

bool ScoreboardSource::IsFinished() const
{
    return !m_live || (m_synchronizer != nullptr && m_synchronizer->HasMatchStarted());
}

bool ScoreboardSource::HasTeamScores() const
{
    return m_result != nullptr && m_result->playerCount > 0 && m_result->teamCount >= MatchResult::kTeams;
}

void ScoreboardSource::TeamScores(std::int32_t& first, std::int32_t& second) const
{
    first = -1;
    second = -1;
    if (!HasTeamScores())
        return;
    const MatchResult::TeamRecord* teams = m_result->teams;
    // In this mode the rounds won are not shown, just the outcome. For a stored match a first
    // record with 4 gives 1 and 0, and one with 3 gives 0 and 1; a live match that has not started
    // gives 0 and 0.
    if (m_mode == kRoundsMode) {
        const bool finished = IsFinished();
        const bool firstWon = teams[0].score == kRoundsWon;
        first = finished && firstWon ? 1 : 0;
        second = finished && !firstWon ? 1 : 0;
    } else if (teams[0].team == 0) {
        // A stored match keeps team 0's record first, both named team 0.
        first = teams[0].score;
        second = teams[1].score;
    } else {
        // The leading team is 1, so the records are swapped. With team 1 on 30 before team 0 on
        // 20, first becomes 20 and second 30, and team 0 keeps its place on the board whoever
        // leads.
        first = teams[1].score;
        second = teams[0].score;
    }
}

std::int32_t ScoreboardSource::FirstTeam() const
{
    return HasTeamScores() ? m_result->teams[0].team : -1;
}
