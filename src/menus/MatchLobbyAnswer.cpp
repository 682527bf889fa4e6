/*
 * Builds the match lobby's events from the current session: the synchroniser gives the result and
 * the votes, the match settings give the rules. sendMatchLobbyReady gathers the map, the players
 * and the team switch into one answer, sends it, and then has sendMatchLobbyVotes send the tally
 * as a second event. The full answer goes to the movie that asked, or to the in-game menu's movie
 * on a refresh; the tally goes to the in-game menu's movie. Without a synchroniser neither event
 * is sent.
 */
#include "menus/MatchLobbyAnswer.h"

#include "hud/Hud.h"
#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"
#include "menus/MatchPlayerRow.h"
#include "menus/MenuManager.h"
#include "progression/MatchResult.h"
#include "multiplayer/MatchSettingsRecord.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "records/Chapter.h"
#include "records/Story.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>
#include <string>

namespace {

// The rule rows' names, and the score goal's text when the mode has none
// (a limit of 1 or less, or modes 5 and 6, which end on other goals).
constexpr std::int32_t kTimeRow = 0x2050D;
constexpr std::int32_t kScoreRow = 0x2050B;
constexpr std::int32_t kAimRow = 0x2050E;
constexpr std::int32_t kPlayersRow = 0x20530;
constexpr std::int32_t kMatchLobbyAnswerNoScoreGoal = 0x40168;

// A team may take a player while it has at most this many.
constexpr std::int32_t kTeamTakesUpTo = WorldSynchronizer::kTeamSize - 1;

// The settings' world id: the low 24 bits, signed.
std::int32_t MatchLobbyAnswerWorldId(const MultiplayerMatchSettings& match)
{
    // The mask leaves 24 bits, of which bit 23 is the sign: 0xFFFFFF is first 16777215 and becomes
    // -1, while 5 stays 5.
    std::int32_t world = static_cast<std::int32_t>(static_cast<std::uint32_t>(match.worldId) & 0xFFFFFFu);
    if (world & 0x800000)
        world -= 0x1000000;
    return world;
}

// A limit of 25 is shown as "25" in mode 2, but as the localised text in mode 5; a limit of 1
// gives that text in any mode.
std::string ScoreGoal(const MultiplayerMatchSettings& match)
{
    if (match.scoreLimit <= 1 || match.gameMode == 5 || match.gameMode == 6)
        return menuanswer::Localised(kMatchLobbyAnswerNoScoreGoal);
    return std::to_string(match.scoreLimit);
}

const char* MatchLobbyAnswerOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Writes the "mapInfos" member and reports through noVote whether voting is closed. noVote is
// settled before the object is made, so the caller has a valid value even when no object can be
// created and the member is left out.
void MapInfos(EventAnswer& answer, WorldSynchronizer& synchronizer, const MultiplayerMatchSettings& match,
              bool& noVote)
{
    const bool ranked = !match.customGame;
    std::int32_t map = 0;
    // In a ranked match with a leading value of 2 or more the vote picks the map, and noVote turns
    // true once the vote is decided. Otherwise the map is the one in the settings, and noVote is
    // true for a ranked match and false for a custom one.
    if (ranked && match.leadingValue >= 2) {
        map = synchronizer.GetNextMatchMapIdFromVote();
        noVote = synchronizer.IsNextMatchVoteDecided();
    } else {
        map = WorldSynchronizer::GetMapIndexFromWorldId(MatchLobbyAnswerWorldId(match));
        noVote = ranked;
    }
    const std::int32_t maps = WorldSynchronizer::GetMapCount();
    // A vote or world id that leads to no known map falls back to map 0, so the index is in range
    // before it is used for the record and the picture.
    if (map < 0 || map >= maps)
        map = 0;
    vantle::ASObject* infos = answer.NewObject();
    if (infos == nullptr)
        return;
    const Gameplay* gameplay = Gameplay::s_instance;
    const Structs::Story* story = gameplay != nullptr ? gameplay->GetCampaign() : nullptr;
    // Without maps there is no map 0 either: no name, picture 0.
    const Structs::Chapter* record = story != nullptr && maps > 0 ? story->GetMultiplayerMap(map) : nullptr;
    const GameSettings* settings = GameSettings::GetInstance();
    using menuanswer::Flag;
    using menuanswer::Number;
    using menuanswer::Text;
    infos->putMember(vantle::String("map"), Text(record != nullptr ? menuanswer::Localised(record->nameStringId) : ""));
    infos->putMember(vantle::String("image"), Number(maps > 0 ? map : 0));
    infos->putMember(
        vantle::String("gameMode"),
        Text(settings != nullptr ? MatchLobbyAnswerOrEmpty(settings->GetGameModeName(match.gameMode)) : ""));
    infos->putMember(vantle::String("optionName0"), Text(menuanswer::Localised(kTimeRow)));
    infos->putMember(vantle::String("optionVal0"), Number(match.timeLimit));
    infos->putMember(vantle::String("optionName1"), Text(menuanswer::Localised(kScoreRow)));
    infos->putMember(vantle::String("optionVal1"), Text(ScoreGoal(match)));
    infos->putMember(vantle::String("optionName2"), Text(menuanswer::Localised(kAimRow)));
    infos->putMember(vantle::String("optionVal2"), Flag(MatchSettingsRecord::IsAutoAimOn()));
    infos->putMember(vantle::String("optionName3"), Text(menuanswer::Localised(kPlayersRow)));
    infos->putMember(vantle::String("optionVal3"), Number(match.maxPlayers));
    vantle::ASValue value;
    value.setObject(infos);
    answer.SetValue("mapInfos", value);
}

void Players(EventAnswer& answer, const MatchResult& result, vantle::RenderFX* movie)
{
    vantle::Player* player = movie != nullptr ? movie->getPlayer() : nullptr;
    if (player == nullptr)
        return;
    // The array goes into a value at once, so that it is held while the rows are being created.
    auto* players = new vantle::ASArray(player);
    vantle::ASValue list;
    list.setObject(players);
    // The count in the result is capped at the size of the entries array, which the loop reads.
    const std::int32_t count = result.playerCount < MatchResult::kEntries ? result.playerCount : MatchResult::kEntries;
    for (std::int32_t i = 0; i < count; ++i) {
        vantle::ASObject* row = answer.NewObject();
        // Running out of objects ends the list early; the rows made so far are still sent.
        if (row == nullptr)
            break;
        vantle::ASValue value;
        value.setObject(row);
        MatchPlayerRow(result.entries[i]).WriteLobbyMembers(*row, i, i == result.localRank);
        players->pushBack(value);
    }
    answer.SetValue("players", list);
}

// The local player's team when it may switch to the other, else -1.
// Without team records (free-for-all) no switch is offered.
std::int32_t ChangeTeam(const MatchResult& result, const MultiplayerMatchSettings& match)
{
    // The local rank is used as an index, so it has to lie within both the counted players and the
    // array.
    const std::int32_t local = result.localRank;
    if (local < 0 || local >= result.playerCount || local >= MatchResult::kEntries || match.ruleFlag4)
        return -1;
    // With fewer team records than kTeams, the other team's entry below would hold no counted
    // team.
    if (result.teamCount < MatchResult::kTeams)
        return -1;
    const MatchPlayerStats* stats = result.entries[local].stats;
    const std::int32_t team = stats != nullptr ? stats->GetTeam() : -1;
    // (t + 1) mod 2 with the remainder taking t + 1's sign: the record
    // after the leader's for team 0 and for a player without a team, the
    // leader's for team 1.
    const std::int32_t other = (team + 1) % 2;
    // Team 0 looks at record 1 and team 1 at record 0. A team of -2 leaves a remainder of -1,
    // which would index in front of the array.
    if (other < 0 || other >= MatchResult::kTeams)
        return -1;
    // The answer is the player's present team, not the one to move to. A team that already has
    // kTeamSize players is full and gives -1.
    return result.teams[other].playerCount <= kTeamTakesUpTo ? team : -1;
}

} // namespace

// Finds the movie by the index the HUD keeps. One without a root or a script player counts as
// absent, so callers need to test only for null.
vantle::RenderFX* InGameMenuMovie()
{
    MenuManager* menus = MenuManager::GetInstance();
    const Hud* hud = Gameplay::CurrentHud();
    if (menus == nullptr || hud == nullptr)
        return nullptr;
    MenuManager::Movie* movie = menus->GetMovie(hud->m_inGameMenuMovieIndex);
    vantle::RenderFX* fx = movie != nullptr ? movie->Player() : nullptr;
    if (fx == nullptr || fx->getRoot() == nullptr || fx->getPlayer() == nullptr)
        return nullptr;
    return fx;
}

void sendMatchLobbyReady(vantle::RenderFX* movie)
{
    SyncContext& context = SyncContext::Current();
    WorldSynchronizer* synchronizer = context.GetSynchronizer();
    if (synchronizer == nullptr)
        return;
    const MatchResult& result = synchronizer->GetMatchResult();
    const MultiplayerMatchSettings& match = context.GetMatchSettings();
    EventAnswer answer(movie);
    // A local slot of -1 counts as host too, whatever IsMatchHost says.
    answer.SetBool("isHost", synchronizer->m_localSlot == -1 || WorldSynchronizer::IsMatchHost());
    answer.SetBool("isRankedMatch", !match.customGame);
    bool noVote = false;
    // This has to come before "noVote" is written, since it is what sets the flag.
    MapInfos(answer, *synchronizer, match, noVote);
    answer.SetBool("noVote", noVote);
    Players(answer, result, movie);
    answer.SetNumber("changeTeam", ChangeTeam(result, match));
    answer.Succeed("MATCH_LOBBY_READY");
    // The movie's listeners may have ended the match meanwhile: the push
    // looks up the synchroniser and the movie again.
    sendMatchLobbyVotes();
}

void refreshMatchLobby()
{
    if (vantle::RenderFX* movie = InGameMenuMovie())
        sendMatchLobbyReady(movie);
}

// Counts the votes afresh on each call, with vote value 2 as yes and 1 as no, so it can also be
// called alone to update the tally without rebuilding the lobby.
void sendMatchLobbyVotes()
{
    WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer();
    vantle::RenderFX* movie = InGameMenuMovie();
    if (synchronizer == nullptr || movie == nullptr)
        return;
    EventAnswer answer(movie);
    answer.SetNumber("yes", synchronizer->CountNextMatchVotes(2));
    answer.SetNumber("no", synchronizer->CountNextMatchVotes(1));
    answer.Succeed("MATCH_LOBBY_REFRESH_VOTES");
}

// Answers the movie that raised the event, without looking up the in-game menu's movie.
void onAskForMatchLobby(const vantle::ASNativeEventState& state)
{
    sendMatchLobbyReady(state.fx);
}
