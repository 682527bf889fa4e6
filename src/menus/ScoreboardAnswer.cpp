/*
 * Builds the scoreboard event for a movie, either because the movie asked for a match or because
 * the game pushes the live board to the in-game menu. Both ways meet in one sender, which opens a
 * ScoreboardSource, writes the column names and scores, has the player rows added and then sends
 * the event. The fields must be set before Succeed, which ends the answer. A stored board that
 * cannot be opened goes through the same fields with neutral values.
 */
#include "menus/ScoreboardAnswer.h"

#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"
#include "menus/MatchLobbyAnswer.h"
#include "menus/MatchPlayerRow.h"
#include "menus/ScoreboardSource.h"
#include "progression/MatchResult.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "progression/MatchHistoryRecord.h"
#include "settings/MultiplayerMatchSettings.h"
#include "vantle/core/String.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <string>

namespace {

constexpr std::int32_t kObjectiveName = 0x20303;
constexpr std::int32_t kKillsName = 0x204FC;
constexpr std::int32_t kScoreboardAnswerWaitingText = 0x2049C;

// A null source gives an empty list under "players", which is how a board that could not be opened
// is sent. When the movie has no player, no array can be made and the member is not set.
void Rows(EventAnswer& answer, vantle::RenderFX* movie, const ScoreboardSource* source, bool objectiveColumn)
{
    vantle::Player* player = movie != nullptr ? movie->getPlayer() : nullptr;
    if (player == nullptr)
        return;
    auto* rows = new vantle::ASArray(player);
    vantle::ASValue list;
    list.setObject(rows);
    const MatchResult* result = source != nullptr ? &source->Result() : nullptr;
    const MatchHistoryRecord* record = source != nullptr ? source->Record() : nullptr;
    const std::int32_t count = result == nullptr               ? 0
                               : result->playerCount < MatchResult::kEntries ? result->playerCount
                                                                             : MatchResult::kEntries;
    for (std::int32_t i = 0; i < count; ++i) {
        vantle::ASObject* row = answer.NewObject();
        if (row == nullptr)
            break;
        vantle::ASValue value;
        value.setObject(row);
        const MatchPlayerRow built(result->entries[i]);
        built.WriteIdentity(*row);
        built.WriteStats(*row, objectiveColumn);
        row->putMember(vantle::String("isYou"), menuanswer::Flag(i == result->localRank));
        row->putMember(vantle::String("isFriend"), menuanswer::Flag(true));
        // The stored credentials are read with the ranking's index, so the record has to keep both
        // in the same order. The live match has no record and sends an empty ID.
        row->putMember(vantle::String("ID"), menuanswer::Text(record != nullptr ? record->credentials[i] : ""));
        rows->pushBack(value);
    }
    answer.SetValue("players", list);
}

} // namespace

void sendScoreboardDataReady(vantle::RenderFX* movie, std::int32_t match, const char* credential)
{
    SyncContext& context = SyncContext::Current();
    const bool objectiveColumn = MatchPlayerRow::HasObjectiveColumn(context.GetMatchSettings().gameMode);
    // A null credential is treated as an empty one, and an empty one makes Open take the current
    // profile instead of looking a player up.
    const std::string who = credential != nullptr ? credential : "";
    ScoreboardSource source;
    const bool opened = source.Open(context, match, who.c_str(), !who.empty(), "sendScoreboardDataReady");
    // The live board waits for its match; a board that cannot be read is
    // answered empty, so that the movie does not wait for it.
    if (!opened && match == ScoreboardSource::kLiveMatch)
        return;
    EventAnswer answer(movie);
    answer.SetText("stat0Name", objectiveColumn ? menuanswer::Localised(kObjectiveName) : "");
    answer.SetText("stat1Name", menuanswer::Localised(kKillsName));
    // After a failed Open the source may hold no result, and Result() would dereference null. This
    // branch therefore reads nothing from the source and returns before the code that does.
    if (!opened) {
        answer.SetNumber("team1Score", -1);
        answer.SetNumber("team2Score", -1);
        Rows(answer, movie, nullptr, objectiveColumn);
        answer.SetBool("IsFinished", true);
        answer.SetText("matchInfos", "");
        answer.SetNumber("FirstTeam", -1);
        answer.Succeed("SCOREBOARD_DATA_READY");
        return;
    }
    // A match with too few teams sends no score members. One with enough teams but no players yet
    // does send them, both as -1, because TeamScores asks for players too.
    if (source.Result().teamCount >= MatchResult::kTeams) {
        std::int32_t first = -1;
        std::int32_t second = -1;
        source.TeamScores(first, second);
        answer.SetNumber("team1Score", first);
        answer.SetNumber("team2Score", second);
    }
    Rows(answer, movie, &source, objectiveColumn);
    answer.SetBool("IsFinished", source.IsFinished());
    // A live match past its waiting phase sends no matchInfos member.
    if (!source.IsLive())
        answer.SetText("matchInfos", "");
    else if (source.Synchronizer()->IsWaitingForPlayers())
        answer.SetText("matchInfos", menuanswer::Localised(kScoreboardAnswerWaitingText));
    answer.SetNumber("FirstTeam", source.FirstTeam());
    answer.Succeed("SCOREBOARD_DATA_READY");
}

// The empty credential has no effect here: Open settles a live match before it chooses a profile.
void refreshScoreboardData()
{
    if (vantle::RenderFX* movie = InGameMenuMovie())
        sendScoreboardDataReady(movie, ScoreboardSource::kLiveMatch, "");
}

// The answer goes to the movie that raised the event, within this call, so the credential's text
// has to last no longer than that.
void askForScoreboardData(const vantle::ASNativeEventState& state)
{
    // A missing match id reads 0: the first stored match, not the live one.
    const std::int32_t match = EventRequest::Int(state, "matchId");
    const std::string credential = EventRequest::Text(state, "id");
    sendScoreboardDataReady(state.fx, match, credential.c_str());
}
