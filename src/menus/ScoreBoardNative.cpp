#include "menus/ScoreBoardNative.h"

#include "menus/AnswerValues.h"
#include "menus/NativeCall.h"
#include "multiplayer/MatchResult.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "online/OnlineServicesManager.h"
#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/RanksMP.h"
#include "progression/MatchHistory.h"
#include "progression/MatchHistoryRecord.h"
#include "progression/MultiplayerProfileManager.h"
#include "resources/AKLogger.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

namespace {

using menuanswer::Flag;
using menuanswer::Number;
using menuanswer::Text;

constexpr std::int32_t kLiveMatch = -1;
constexpr std::int32_t kSlots = WorldSynchronizer::kPlayerSlots;
constexpr std::int32_t kTeamColumn = WorldSynchronizer::kTeamSize;
// Shown while the host waits for players.
constexpr std::int32_t kWaitingText = 0x2049C;
// The mode scored as rounds: the first team won when it scored this.
constexpr std::int32_t kRoundsMode = 5;
constexpr std::int32_t kRoundsWon = 4;

enum Column
{
    kRanks,
    kIcons,
    kNames,
    kKills,
    kDeaths,
    kMatchXp,
    kObjectives,
    kFlags,
    kColumns
};

void Put(vantle::ASObject& object, const char* name, const vantle::ASValue& value)
{
    object.putMember(vantle::String(name), value);
}

void Write(vantle::ASObject* list, std::int32_t k, const vantle::ASValue& value)
{
    if (list != nullptr)
        list->setMemberByKey(Number(k), value);
}

// The profile whose history is read: online the held profile of the
// credential, offline the current one; null when it is not held or not
// valid.
PlayerProfileBase* HistoryProfile(SyncContext& context, const char* credential)
{
    PlayerProfileBase* profile = nullptr;
    Application* app = Application::s_instance;
    if (app != nullptr && context.IsOnline())
        profile = app->m_onlineServices.GetMultiplayerProfileManager().GetProfile(credential);
    else
        profile = context.GetProfile();
    return profile != nullptr && profile->IsValid() ? profile : nullptr;
}

} // namespace

void NativeGetScoreBoard(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    SyncContext& context = SyncContext::Current();
    const std::int32_t match = call.Int(0);
    if (match < kLiveMatch || match >= MatchHistory::kSlots) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "NativeGetScoreBoard - match id %d is outside -1 to %d", match,
                      MatchHistory::kSlots - 1);
        return;
    }
    const bool live = match == kLiveMatch;
    WorldSynchronizer* synchronizer = nullptr;
    const MatchResult* result = nullptr;
    std::int32_t mode = 0;
    PlayerProfileBase* profile = nullptr;
    MatchHistory::ResultView stored;
    if (live) {
        synchronizer = context.GetSynchronizer();
        if (synchronizer == nullptr)
            return;
        result = &synchronizer->GetMatchResult();
        mode = context.GetMatchSettings().gameMode;
        profile = context.GetProfile();
    } else {
        profile = HistoryProfile(context, call.Text(1));
        MatchHistory* history = profile != nullptr ? profile->GetMatchHistory() : nullptr;
        const MatchHistoryRecord* record = history != nullptr ? history->GetRecord(match) : nullptr;
        if (record == nullptr) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "NativeGetScoreBoard - no match history for player \"%s\"",
                          call.Text(1));
            return;
        }
        history->FillMatchResult(match, stored);
        result = &stored.result;
        mode = record->header.gameMode;
    }
    vantle::ASObject* answer = call.NewObject();
    if (answer == nullptr)
        return;
    vantle::ASObject* columns[kColumns];
    for (std::int32_t column = 0; column < kColumns; ++column)
        columns[column] = call.Object(column + 2);

    const RanksMP& ranks = context.GetRanks();
    const bool finished = !live || synchronizer->HasMatchStarted();
    const bool flagged = live && context.IsOnline() && synchronizer->HasMatchStarted();
    const bool teams = result->playerCount > 0 && result->teamCount >= MatchResult::kTeams;
    const std::int32_t count = result->playerCount < MatchResult::kEntries ? result->playerCount : MatchResult::kEntries;
    std::int32_t k = 0;
    std::int32_t previousTeam = -1;
    std::int32_t localSlot = 0;
    for (std::int32_t j = 0; j < count; ++j) {
        const MatchResult::Entry& entry = result->entries[j];
        const std::int32_t team = entry.stats != nullptr ? entry.stats->GetTeam() : -1;
        if (teams && j > 0 && team != previousTeam)
            for (; k % kTeamColumn != 0; ++k)
                Write(columns[kNames], k, Text(""));
        const bool local = j == result->localRank;
        std::int32_t rank = entry.info != nullptr ? entry.info->GetRank() : 0;
        // The synchronised record may still hold the rank before this
        // match's experience.
        if (live && local && profile != nullptr)
            rank = profile->GetRank();
        const std::int32_t veteran = entry.info != nullptr ? entry.info->GetVeteranRank() : 0;
        const std::int32_t kills = entry.stats != nullptr ? entry.stats->GetKills() : 0;
        Write(columns[kRanks], k, Number(rank));
        Write(columns[kIcons], k, Number(WorldSynchronizer::ComputeDisplayRank(rank, veteran, ranks.GetRankCount())));
        Write(columns[kNames], k, Text(entry.info != nullptr ? entry.info->GetName() : ""));
        Write(columns[kKills], k, Number(kills < 0 ? 0 : kills));
        Write(columns[kDeaths], k, Number(entry.stats != nullptr ? entry.stats->GetDeaths() : 0));
        Write(columns[kMatchXp], k, Number(entry.stats != nullptr ? entry.stats->GetScore() : 0));
        Write(columns[kObjectives], k, Number(entry.stats != nullptr ? entry.stats->GetObjectivePoints() : 0));
        Write(columns[kFlags], k, Flag(flagged && !local));
        if (local)
            localSlot = k;
        previousTeam = team;
        ++k;
    }
    for (; k < kSlots; ++k)
        Write(columns[kNames], k, Text(""));

    std::int32_t first = -1;
    std::int32_t second = -1;
    if (teams) {
        if (mode == kRoundsMode) {
            const bool firstWon = result->teams[0].score == kRoundsWon;
            first = finished && firstWon ? 1 : 0;
            second = finished && !firstWon ? 1 : 0;
        } else if (live) {
            for (const MatchResult::TeamRecord& record : result->teams) {
                if (record.team == 0)
                    first = record.score;
                else if (record.team == 1)
                    second = record.score;
            }
        } else {
            // A stored match keeps team 0's record first, then team 1's.
            first = result->teams[0].score;
            second = result->teams[1].score;
        }
    }
    Put(*answer, "ScoreTeam1", Number(first));
    Put(*answer, "ScoreTeam2", Number(second));
    Put(*answer, "IsFinished", Flag(finished));
    if (!live)
        Put(*answer, "Info", Text(""));
    else if (synchronizer->IsWaitingForPlayers())
        Put(*answer, "Info", Text(menuanswer::Localised(kWaitingText)));
    Put(*answer, "PlayerIndex", Number(localSlot));
    Put(*answer, "FirstTeam", Number(teams ? result->teams[0].team : -1));
    call.ReturnObject(answer);
}
