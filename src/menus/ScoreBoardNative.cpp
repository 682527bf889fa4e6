#include "menus/ScoreBoardNative.h"

#include "menus/AnswerValues.h"
#include "menus/NativeCall.h"
#include "menus/ScoreboardSource.h"
#include "multiplayer/MatchResult.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PlayerProfileBase.h"
#include "profile/RanksMP.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

namespace {

using menuanswer::Put;
using menuanswer::Flag;
using menuanswer::Number;
using menuanswer::Text;

constexpr std::int32_t kSlots = WorldSynchronizer::kPlayerSlots;
constexpr std::int32_t kTeamColumn = WorldSynchronizer::kTeamSize;
// Shown while the host waits for players.
constexpr std::int32_t kWaitingText = 0x2049C;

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

void Write(vantle::ASObject* list, std::int32_t k, const vantle::ASValue& value)
{
    if (list != nullptr)
        list->setMemberByKey(Number(k), value);
}

} // namespace

void NativeGetScoreBoard(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    SyncContext& context = SyncContext::Current();
    ScoreboardSource source;
    if (!source.Open(context, call.Int(0), call.Text(1), context.IsOnline(), "NativeGetScoreBoard"))
        return;
    vantle::ASObject* answer = call.NewObject();
    if (answer == nullptr)
        return;
    vantle::ASObject* columns[kColumns];
    for (std::int32_t column = 0; column < kColumns; ++column)
        columns[column] = call.Object(column + 2);

    const MatchResult& result = source.Result();
    const bool live = source.IsLive();
    const PlayerProfileBase* profile = source.Profile();
    const RanksMP& ranks = context.GetRanks();
    const bool flagged = live && context.IsOnline() && source.IsFinished();
    const bool teams = source.HasTeamScores();
    const std::int32_t count = result.playerCount < MatchResult::kEntries ? result.playerCount : MatchResult::kEntries;
    std::int32_t k = 0;
    std::int32_t previousTeam = -1;
    std::int32_t localSlot = 0;
    for (std::int32_t j = 0; j < count; ++j) {
        const MatchResult::Entry& entry = result.entries[j];
        const std::int32_t team = entry.stats != nullptr ? entry.stats->GetTeam() : -1;
        if (teams && j > 0 && team != previousTeam)
            for (; k % kTeamColumn != 0; ++k)
                Write(columns[kNames], k, Text(""));
        const bool local = j == result.localRank;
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
    source.TeamScores(first, second);
    Put(*answer, "ScoreTeam1", Number(first));
    Put(*answer, "ScoreTeam2", Number(second));
    Put(*answer, "IsFinished", Flag(source.IsFinished()));
    if (!live)
        Put(*answer, "Info", Text(""));
    else if (source.Synchronizer()->IsWaitingForPlayers())
        Put(*answer, "Info", Text(menuanswer::Localised(kWaitingText)));
    Put(*answer, "PlayerIndex", Number(localSlot));
    Put(*answer, "FirstTeam", Number(source.FirstTeam()));
    call.ReturnObject(answer);
}
