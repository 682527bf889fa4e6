/*
 * Fills a movie's parallel scoreboard arrays from one match and answers an object with the values
 * that concern the whole board. ScoreboardSource picks the match and has to be opened first,
 * because the ranking, the scores and the live state are all read through it. One loop turns
 * ranking positions into board slots, with blank names where a team is short, and notes the local
 * player's slot for the answer.
 */
#include "menus/ScoreBoardNative.h"

#include "menus/AnswerValues.h"
#include "menus/NativeCall.h"
#include "menus/ScoreboardSource.h"
#include "progression/MatchResult.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PlayerProfileBase.h"
#include "profile/RanksMP.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

namespace {

constexpr std::int32_t kTeamColumn = WorldSynchronizer::kTeamSize;
// Shown while the host waits for players.
constexpr std::int32_t kScoreBoardNativeWaitingText = 0x2049C;

// The order is that of the native's arguments: column 0 is argument 2 and kFlags, column 7, is
// argument 9. Moving an entry sends its values to another array of the movie.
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
    kScoreBoardNativeColumns
};

// A null list drops the write, so an argument that yields no object costs its own column and
// leaves the others filled.
void ScoreBoardNativeWrite(vantle::ASObject* list, std::int32_t k, const vantle::ASValue& value)
{
    if (list != nullptr)
        list->setMemberByKey(menuanswer::Number(k), value);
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
    vantle::ASObject* columns[kScoreBoardNativeColumns];
    for (std::int32_t column = 0; column < kScoreBoardNativeColumns; ++column)
        columns[column] = call.Object(column + 2);

    // For a stored match this refers into source itself, so source has to outlive the loop.
    const MatchResult& result = source.Result();
    const bool live = source.IsLive();
    const PlayerProfileBase* profile = source.Profile();
    const RanksMP& ranks = context.GetRanks();
    // On a live board IsFinished means that the match has started, so flags belong to an online
    // match under way and never to a stored one.
    const bool flagged = live && context.IsOnline() && source.IsFinished();
    const bool teams = source.HasTeamScores();
    const std::int32_t count = result.playerCount < MatchResult::kEntries ? result.playerCount : MatchResult::kEntries;
    std::int32_t k = 0;
    std::int32_t previousTeam = -1;
    std::int32_t localSlot = 0;
    for (std::int32_t j = 0; j < count; ++j) {
        const MatchResult::Entry& entry = result.entries[j];
        const std::int32_t team = entry.stats != nullptr ? entry.stats->GetTeam() : -1;
        // A change of team pads with blank names to the next multiple of the team size. With a
        // size of 6 and four players in the first team, slots 4 and 5 are blanked and the second
        // team starts at 6; with six players k is already 6 and nothing is added. This relies on
        // the ranking keeping a team's entries together.
        if (teams && j > 0 && team != previousTeam)
            for (; k % kTeamColumn != 0; ++k)
                ScoreBoardNativeWrite(columns[kNames], k, menuanswer::Text(""));
        const bool local = j == result.localRank;
        std::int32_t rank = entry.info != nullptr ? entry.info->GetRank() : 0;
        // The synchronised record may still hold the rank before this
        // match's experience.
        if (live && local && profile != nullptr)
            rank = profile->GetRank();
        const std::int32_t veteran = entry.info != nullptr ? entry.info->GetVeteranRank() : 0;
        const std::int32_t kills = entry.stats != nullptr ? entry.stats->GetKills() : 0;
        ScoreBoardNativeWrite(columns[kRanks], k, menuanswer::Number(rank));
        ScoreBoardNativeWrite(
            columns[kIcons], k,
            menuanswer::Number(WorldSynchronizer::ComputeDisplayRank(rank, veteran, ranks.GetRankCount())));
        ScoreBoardNativeWrite(columns[kNames], k, menuanswer::Text(entry.info != nullptr ? entry.info->GetName() : ""));
        ScoreBoardNativeWrite(columns[kKills], k, menuanswer::Number(kills < 0 ? 0 : kills));
        ScoreBoardNativeWrite(columns[kDeaths], k,
                              menuanswer::Number(entry.stats != nullptr ? entry.stats->GetDeaths() : 0));
        ScoreBoardNativeWrite(columns[kMatchXp], k,
                              menuanswer::Number(entry.stats != nullptr ? entry.stats->GetScore() : 0));
        ScoreBoardNativeWrite(columns[kObjectives], k,
                              menuanswer::Number(entry.stats != nullptr ? entry.stats->GetObjectivePoints() : 0));
        ScoreBoardNativeWrite(columns[kFlags], k, menuanswer::Flag(flagged && !local));
        // The slot is kept, not the ranking position: after the padding above, entry 4 may stand
        // in slot 6.
        if (local)
            localSlot = k;
        previousTeam = team;
        ++k;
    }
    for (; k < WorldSynchronizer::kPlayerSlots; ++k)
        ScoreBoardNativeWrite(columns[kNames], k, menuanswer::Text(""));

    std::int32_t first = -1;
    std::int32_t second = -1;
    source.TeamScores(first, second);
    menuanswer::Put(*answer, "ScoreTeam1", menuanswer::Number(first));
    menuanswer::Put(*answer, "ScoreTeam2", menuanswer::Number(second));
    menuanswer::Put(*answer, "IsFinished", menuanswer::Flag(source.IsFinished()));
    // A live board past its waiting phase gets no Info member at all, while a stored one gets an
    // empty text.
    if (!live)
        menuanswer::Put(*answer, "Info", menuanswer::Text(""));
    else if (source.Synchronizer()->IsWaitingForPlayers())
        menuanswer::Put(*answer, "Info", menuanswer::Text(menuanswer::Localised(kScoreBoardNativeWaitingText)));
    menuanswer::Put(*answer, "PlayerIndex", menuanswer::Number(localSlot));
    menuanswer::Put(*answer, "FirstTeam", menuanswer::Number(source.FirstTeam()));
    call.ReturnObject(answer);
}
