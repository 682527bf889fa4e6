/*
 * Answers a movie's requests for the end-of-match ranking and podium, and pushes the ranking again
 * while its page is open. The data comes from the synchroniser's MatchResult, whose entries are
 * already in ranking order; MatchPlayerRow turns an entry into displayed values and EventAnswer
 * carries them to the movie's stage. Requests and refreshes share sendEndMatchResultsReady, so
 * both also start the report countdown and check trophies while the match is active. The podium
 * sorts its own list of pointers and leaves the ranking as it is.
 */
#include "menus/EndMatchAnswer.h"

#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"
#include "menus/MatchLobbyAnswer.h"
#include "menus/MatchPlayerRow.h"
#include "menus/MenuManager.h"
#include "progression/MatchResult.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "progression/AchievementsManager.h"
#include "resources/AKLogger.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "world/World.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Paired by index with kColumnFields. The loop that sends the names runs over the length of this
// array, so a column added here needs its field name too, or the loop reads past the end of the
// other one.
constexpr std::int32_t kColumnNames[] = {0x20303, 0x204FC, 0x204FD, 0x20500, 0x202EB};
constexpr const char* kColumnFields[] = {"stat0Name", "stat1Name", "stat2Name", "stat3Name", "stat4Name"};
// The award texts, each with one text argument: the amount.
constexpr std::int32_t kAwardXp = 0x2004B;
constexpr std::int32_t kAwardObjectives = 0x2004C;
constexpr std::int32_t kAwardKills = 0x2004D;
constexpr std::size_t kAwards = 3;
constexpr std::int32_t kFlagMode = 2;
// The in-game menu movie's results page.
constexpr const char* kResultsPage = "menu_report";

// Caps the player count at the size of the entries array, so loops over the ranking cannot index
// past it. The trophy check for the number of players still gets the uncapped count.
std::int32_t Listed(const MatchResult& result)
{
    return result.playerCount < MatchResult::kEntries ? result.playerCount : MatchResult::kEntries;
}

// An entry without stats counts as 0 and a negative count is raised to 0, so the podium order, the
// award text, the ratio trophy and the log agree on one figure.
std::int32_t Kills(const MatchResult::Entry& entry)
{
    const std::int32_t kills = entry.stats != nullptr ? entry.stats->GetKills() : 0;
    return kills < 0 ? 0 : kills;
}

GameObject* LocalCharacter()
{
    const Gameplay* gameplay = Gameplay::s_instance;
    return gameplay != nullptr && gameplay->m_world != nullptr ? gameplay->m_world->m_mainCharacter : nullptr;
}

// The local player's end-of-match trophies; each acts only in ranked
// online play.
void CheckTrophies(SyncContext& context, const MatchResult& result, std::int32_t position,
                   const MultiplayerMatchSettings& match)
{
    AchievementsManager* achievements = AchievementsManager::singleton();
    if (achievements == nullptr)
        return;
    // The position is not checked here: it must be below Listed(result), as it is in the calling
    // loop.
    const MatchResult::Entry& entry = result.entries[position];
    const std::int32_t headshots = entry.stats != nullptr ? entry.stats->GetHeadshots() : 0;
    achievements->CheckRatio50(headshots, Kills(entry));
    achievements->CheckFirstOfMany(position, result.playerCount);
    if (match.gameMode == kFlagMode)
        achievements->CheckScoreLimit(entry.stats != nullptr ? entry.stats->GetObjectivePoints() : 0,
                                      match.scoreLimit);
    achievements->CheckAllModesPlayed(context.GetProfile());
}

// Whether the results page is open: put up by the game as a clip of the
// in-game menu movie, or on the stack of a component movie's menus.
bool ResultsPageOpen()
{
    const Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay != nullptr && gameplay->IsReportOpen())
        return true;
    const MenuManager* menus = MenuManager::GetInstance();
    return menus != nullptr && std::any_of(menus->m_pushedMenus.begin(), menus->m_pushedMenus.end(),
                                           [](const auto& pushed) { return pushed.second == kResultsPage; });
}

std::string AwardText(std::int32_t id, std::int32_t amount)
{
    return StringTable::FormatLocalised(id, menuanswer::Localised(id), {formatTAmount<int>(amount, false, false)});
}

} // namespace

// A null movie does not stop the work: the countdown and the trophy checks still run, and only the
// answer is lost, because EventAnswer dispatches nothing without a movie.
void sendEndMatchResultsReady(vantle::RenderFX* movie)
{
    SyncContext& context = SyncContext::Current();
    WorldSynchronizer* synchronizer = context.GetSynchronizer();
    if (synchronizer == nullptr)
        return;
    const MatchResult& result = synchronizer->GetMatchResult();
    const MultiplayerMatchSettings& match = context.GetMatchSettings();
    const bool won = synchronizer->IsWinner(LocalCharacter());
    if (synchronizer->IsMatchActive())
        if (Gameplay* gameplay = Gameplay::s_instance)
            gameplay->StartReportCountdown();
    const bool objectiveColumn = MatchPlayerRow::HasObjectiveColumn(match.gameMode);
    EventAnswer answer(movie);
    // Without an objective column the first name is sent as an empty text instead of being left
    // out, so the movie gets all five fields in every mode.
    for (std::size_t column = 0; column < std::size(kColumnNames); ++column)
        answer.SetText(kColumnFields[column],
                       column == 0 && !objectiveColumn ? std::string()
                                                       : std::string(menuanswer::Localised(kColumnNames[column])));
    // The teams may stand in either order, but team1Score must belong to team 0. With team 1 first
    // on 30 points and team 0 second on 20, zeroFirst is false, so team1Score is 20 and team2Score
    // is 30. Mode 0 sends no team scores.
    if (match.gameMode != 0 && result.teamCount >= MatchResult::kTeams) {
        const bool zeroFirst = result.teams[0].team == 0;
        answer.SetNumber("team1Score", result.teams[zeroFirst ? 0 : 1].score);
        answer.SetNumber("team2Score", result.teams[zeroFirst ? 1 : 0].score);
    }
    vantle::Player* player = movie != nullptr ? movie->getPlayer() : nullptr;
    vantle::ASArray* rows = player != nullptr ? new vantle::ASArray(player) : nullptr;
    vantle::ASValue list;
    list.setObject(rows);
    const std::int32_t count = Listed(result);
    for (std::int32_t i = 0; i < count; ++i) {
        vantle::ASObject* row = answer.NewObject();
        // A missing row object skips only the row and does not end the loop, since the trophy
        // check below must still be reached.
        if (row != nullptr && rows != nullptr) {
            const MatchPlayerRow built(result.entries[i]);
            built.WriteIdentity(*row);
            built.WriteStats(*row, objectiveColumn);
            row->putMember(vantle::String("isYou"), menuanswer::Flag(i == result.localRank));
            row->putMember(vantle::String("isFriend"), menuanswer::Flag(true));
            row->putMember(vantle::String("isMuted"), menuanswer::Flag(false));
            row->putMember(vantle::String("ID"), menuanswer::Number(i));
            vantle::ASValue value;
            value.setObject(row);
            rows->pushBack(value);
        }
        // A local rank outside the listed rows matches no index, so no row is marked as the
        // player's own and no trophies are checked.
        if (i == result.localRank && synchronizer->IsMatchActive())
            CheckTrophies(context, result, i, match);
    }
    answer.SetBool("hasWon", won);
    answer.SetBool("isCustomMatch", match.customGame);
    answer.SetBool("isRankedMatch", !match.customGame);
    answer.SetValue("players", list);
    answer.Succeed("END_MATCH_RESULTS_READY");
}

void refreshEndMatchResults()
{
    // Only an open results page takes a new answer: a page asks for its
    // results each time it is shown.
    if (!ResultsPageOpen())
        return;
    if (vantle::RenderFX* movie = InGameMenuMovie())
        sendEndMatchResultsReady(movie);
}

void onAskForEndMatchResults(const vantle::ASNativeEventState& state)
{
    sendEndMatchResultsReady(state.fx);
    // What the results page was given, for a session's log: its rows in
    // ranking order (no names, which other players choose) and the outcome.
    WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer();
    // Fetched afresh, because the answer above has already been dispatched and the movie's
    // listeners have run by now.
    if (synchronizer == nullptr)
        return;
    const MatchResult& result = synchronizer->GetMatchResult();
    for (std::int32_t i = 0; i < Listed(result); ++i) {
        const MatchResult::Entry& entry = result.entries[i];
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "end-of-match results: row %d kills %d deaths %d xp %d%s\n", i,
                      Kills(entry), entry.stats != nullptr ? entry.stats->GetDeaths() : 0,
                      entry.stats != nullptr ? entry.stats->GetScore() : 0, i == result.localRank ? " (you)" : "");
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "end-of-match results: %s\n",
                  synchronizer->IsWinner(LocalCharacter()) ? "won" : "not won");
}

void onAskForEndMatchAwards(const vantle::ASNativeEventState& state)
{
    SyncContext& context = SyncContext::Current();
    WorldSynchronizer* synchronizer = context.GetSynchronizer();
    if (synchronizer == nullptr)
        return;
    const MatchResult& result = synchronizer->GetMatchResult();
    const bool objective = MatchPlayerRow::HasObjectiveColumn(context.GetMatchSettings().gameMode);
    const bool online = context.IsOnline();
    // Pointers into the result's own entries: sorting them leaves the ranking order alone, but
    // they are valid only as long as the result is.
    std::vector<const MatchResult::Entry*> candidates;
    for (std::int32_t i = 0; i < Listed(result); ++i)
        candidates.push_back(&result.entries[i]);
    const auto Points = [objective](const MatchResult::Entry* entry) {
        if (!objective)
            return Kills(*entry);
        return entry->stats != nullptr ? entry->stats->GetObjectivePoints() : 0;
    };
    // The stable sort keeps the ranking order between equal points: entries 0 to 3 with 5, 9, 9
    // and 2 points come out as 1, 2, 0, 3, and the cut to three drops entry 3. The comparison must
    // stay strict, since the sort requires that an entry never precede its equal.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&Points](const MatchResult::Entry* a, const MatchResult::Entry* b) { return Points(a) > Points(b); });
    if (candidates.size() > kAwards)
        candidates.resize(kAwards);

    EventAnswer answer(state);
    vantle::Player* player = state.fx != nullptr ? state.fx->getPlayer() : nullptr;
    vantle::ASArray* awards = player != nullptr ? new vantle::ASArray(player) : nullptr;
    vantle::ASValue list;
    list.setObject(awards);
    for (const MatchResult::Entry* entry : candidates) {
        vantle::ASObject* award = answer.NewObject();
        // Nothing but the list depends on this loop, so it can stop here; the event is still sent.
        if (award == nullptr || awards == nullptr)
            break;
        const MatchPlayerRow row(*entry);
        award->putMember(vantle::String("name"), menuanswer::Text(row.Name()));
        award->putMember(vantle::String("rank"), menuanswer::Number(row.Rank()));
        award->putMember(vantle::String("rankString"), menuanswer::Text(row.RankText()));
        award->putMember(vantle::String("rankIcon"), menuanswer::Number(row.RankIcon()));
        award->putMember(vantle::String("image"), menuanswer::Number(row.Image()));
        std::string score;
        // Online the text shows the score as experience, while the order still comes from Points.
        // Offline the text shows the very figure that was sorted by.
        if (online)
            score = AwardText(kAwardXp, entry->stats != nullptr ? entry->stats->GetScore() : 0);
        else
            score = AwardText(objective ? kAwardObjectives : kAwardKills, Points(entry));
        award->putMember(vantle::String("score"), menuanswer::Text(score));
        vantle::ASValue value;
        value.setObject(award);
        awards->pushBack(value);
    }
    answer.SetValue("awards", list);
    answer.Succeed("END_MATCH_AWARDS_READY");
}
