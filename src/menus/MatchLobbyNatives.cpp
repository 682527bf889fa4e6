/*
 * Answers the lobby movie's calls about the match and passes the player's button presses on. The
 * reading functions take their values afresh from the context's settings, the synchroniser or the
 * mode table, then return a value or a new script object, or fill lists given as arguments. The
 * acting functions end in a synchroniser call that starts a match, asks for a team change or sends
 * a vote. The one flag kept between calls is the Gameplay's m_lobbyFlag, which limits a client's
 * start requests.
 */
#include "menus/MatchLobbyNatives.h"

#include "characters/Character.h"
#include "hud/Hud.h"
#include "menus/AnswerValues.h"
#include "menus/MatchPlayerRow.h"
#include "menus/NativeCall.h"
#include "progression/MatchResult.h"
#include "multiplayer/MatchSettingsRecord.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "progression/MPGameMode.h"
#include "progression/MultiplayerManager.h"
#include "records/Chapter.h"
#include "records/Story.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Gameplay.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "world/World.h"

#include <cstdint>
#include <string>

namespace {

constexpr std::int32_t kMatchLobbyNativesNoScoreGoal = 0x40168;
constexpr std::int32_t kTeamSize = WorldSynchronizer::kTeamSize;
// The match state of the end-of-match phase, and the join phase of a
// client that joined between matches.
constexpr std::int32_t kEndedState = 4;
constexpr std::int32_t kJoinedBetweenMatches = 2;
// The vote keeps two bits per player; 0 means no vote.
constexpr std::int32_t kHighestChoice = 2;
constexpr std::int64_t kMsPerMinute = 60000;

// The world id is the low 24 bits read as a signed number: 5 stays 5, while 0xFFFFFF has bit 23
// set and becomes 0xFFFFFF - 0x1000000 = -1. Whatever the top eight bits hold is dropped before
// the map index is looked up.
std::int32_t MatchLobbyNativesWorldId(const MultiplayerMatchSettings& match)
{
    std::int32_t world = static_cast<std::int32_t>(static_cast<std::uint32_t>(match.worldId) & 0xFFFFFFu);
    if (world & 0x800000)
        world -= 0x1000000;
    return world;
}

const char* MatchLobbyNativesOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Element k of a movie's list (absent: not written).
void MatchLobbyNativesWrite(vantle::ASObject* list, std::int32_t k, const vantle::ASValue& value)
{
    if (list == nullptr)
        return;
    list->setMemberByKey(menuanswer::Number(k), value);
}

// Gameplay, campaign and map may each be absent; a gap at any step gives an empty name.
std::string MapName(std::int32_t index)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    const Structs::Story* story = gameplay != nullptr ? gameplay->GetCampaign() : nullptr;
    // A world that is no multiplayer map (index -1) has no name.
    const Structs::Chapter* map = story != nullptr && index >= 0 ? story->GetMultiplayerMap(index) : nullptr;
    return map != nullptr ? menuanswer::Localised(map->nameStringId) : "";
}

// Whether the local player may switch teams now.
bool CanChangeTeam(const MatchResult& result, const MultiplayerMatchSettings& match)
{
    // Without ranked players, or with fewer than kTeams teams, there are no team sizes to weigh,
    // so the mode alone decides: all but mode 0 allow the change.
    if (result.playerCount == 0 || result.teamCount < MatchResult::kTeams)
        return match.gameMode != 0;
    if (match.ruleFlag4)
        return false;
    const std::int32_t local = result.localRank;
    // The rank is used as an index into entries, so it must lie below both the player count and
    // the array's size. A local player who is not ranked may not change.
    if (local < 0 || local >= result.playerCount || local >= MatchResult::kEntries)
        return false;
    const MatchPlayerStats* stats = result.entries[local].stats;
    const std::int32_t team = stats != nullptr ? stats->GetTeam() : -1;
    std::int32_t own = 0;
    std::int32_t other = 0;
    // Sorts the team sizes into the local player's side and the opposing one; a side without a
    // record stays at 0.
    for (const MatchResult::TeamRecord& record : result.teams) {
        if (record.team == team)
            own = record.playerCount;
        else
            other = record.playerCount;
    }
    if (other >= kTeamSize)
        return false;
    // The last player of a team may not leave it empty while the other side has players: own 1 and
    // other 1 refuses, own 1 and other 0 allows, own 3 and other 5 allows.
    return !(own == 1 && other >= 1);
}

} // namespace

void NativeGetMatchLobbyDetails(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* answer = call.NewObject();
    if (answer == nullptr)
        return;
    const MultiplayerMatchSettings& match = SyncContext::Current().GetMatchSettings();
    const GameSettings* settings = GameSettings::GetInstance();
    // A limit of 1 or less and the modes 5 and 6 show a localised text as "Goal" in place of a
    // number. Otherwise the number itself goes out as text, so a limit of 50 becomes "50".
    const bool noGoal = match.scoreLimit <= 1 || match.gameMode == 5 || match.gameMode == 6;
    menuanswer::Put(
        *answer, "Map",
        menuanswer::Text(MapName(WorldSynchronizer::GetMapIndexFromWorldId(MatchLobbyNativesWorldId(match)))));
    menuanswer::Put(*answer, "Mode",
                    menuanswer::Text(settings != nullptr
                                         ? MatchLobbyNativesOrEmpty(settings->GetGameModeName(match.gameMode))
                                         : ""));
    menuanswer::Put(*answer, "Goal",
                    menuanswer::Text(noGoal ? menuanswer::Localised(kMatchLobbyNativesNoScoreGoal)
                                            : std::to_string(match.scoreLimit)));
    // In minutes, the unit that NativeGetCountDownValue multiplies by kMsPerMinute.
    menuanswer::Put(*answer, "Time", menuanswer::Number(match.timeLimit));
    menuanswer::Put(*answer, "AimAssist", menuanswer::Flag(MatchSettingsRecord::IsAutoAimOn()));
    menuanswer::Put(*answer, "MilitarySupport",
                    menuanswer::Flag(MultiplayerMatchSettings::HasMilitarySupport(match.gameMode)));
    menuanswer::Put(*answer, "ModeDescription",
                    menuanswer::Text(settings != nullptr
                                         ? MatchLobbyNativesOrEmpty(settings->GetGameModeDescription(match.gameMode))
                                         : ""));
    call.ReturnObject(answer);
}

void NativeGetMatchLobbyPlayers(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    SyncContext& context = SyncContext::Current();
    WorldSynchronizer* synchronizer = context.GetSynchronizer();
    if (synchronizer == nullptr)
        return;
    vantle::ASObject* names = call.Object(0);
    vantle::ASObject* ranks = call.Object(1);
    vantle::ASObject* icons = call.Object(2);
    vantle::ASObject* flags = call.Object(3);
    const MatchResult& result = synchronizer->GetMatchResult();
    const MultiplayerMatchSettings& match = context.GetMatchSettings();
    const bool online = context.IsOnline();
    const bool teams = result.teamCount >= MatchResult::kTeams;
    // Keeps the index j inside entries even when playerCount is larger than the array.
    const std::int32_t count = result.playerCount < MatchResult::kEntries ? result.playerCount : MatchResult::kEntries;

    // Here k is the slot on screen and j the rank in the result. They drift apart once padding is
    // written, so the local player is recognised by j but reported by k.
    std::int32_t k = 0;
    std::int32_t previousTeam = -1;
    std::int32_t localSlot = 0;
    for (std::int32_t j = 0; j < count && k < WorldSynchronizer::kPlayerSlots; ++j) {
        const MatchResult::Entry& entry = result.entries[j];
        const std::int32_t team = entry.stats != nullptr ? entry.stats->GetTeam() : -1;
        // A change of team moves k to the next multiple of kTeamSize, blanking names on the way:
        // after four players of the first team, slots 4 and 5 are blanked and the next team starts
        // at 6. After a full team k is already 6 and nothing is padded. This relies on the entries
        // being grouped by team, since each change of team pads again.
        if (teams && team != previousTeam)
            for (; k % kTeamSize != 0; ++k)
                MatchLobbyNativesWrite(names, k, menuanswer::Text(""));
        // A team of more than six (a result the slots cannot show) stops at
        // the last slot.
        if (k >= WorldSynchronizer::kPlayerSlots)
            break;
        const MatchPlayerRow row(entry);
        const bool local = j == result.localRank;
        MatchLobbyNativesWrite(names, k, menuanswer::Text(row.Name()));
        MatchLobbyNativesWrite(ranks, k, menuanswer::Number(row.Rank()));
        MatchLobbyNativesWrite(icons, k, menuanswer::Number(row.RankIcon()));
        // Set for the other players of an online match; the local player's slot, and every
        // player's when offline, gets false.
        MatchLobbyNativesWrite(flags, k, menuanswer::Flag(online && !local));
        if (local)
            localSlot = k;
        previousTeam = team;
        ++k;
    }
    // An empty name marks an unused slot; ranks, icons and flags are not written there.
    for (; k < WorldSynchronizer::kPlayerSlots; ++k)
        MatchLobbyNativesWrite(names, k, menuanswer::Text(""));

    vantle::ASObject* answer = call.NewObject();
    if (answer == nullptr)
        return;
    // Stays 0 when the local player is not among the slots written.
    menuanswer::Put(*answer, "PlayerIndex", menuanswer::Number(localSlot));
    menuanswer::Put(*answer, "FirstTeam", menuanswer::Number(count > 0 && teams ? result.teams[0].team : -1));
    menuanswer::Put(*answer, "CanChangTeam", menuanswer::Flag(CanChangeTeam(result, match)));
    // A local slot of -1 counts as host too. NativeStartNow makes the same test before it sends
    // the request, so the two must change together.
    menuanswer::Put(*answer, "IsHost",
                    menuanswer::Flag(synchronizer->m_localSlot == -1 || WorldSynchronizer::IsMatchHost()));
    // False only when the match has ended and this client did not join between matches.
    menuanswer::Put(*answer, "CanJoin",
                    menuanswer::Flag(!(synchronizer->GetMatchState() == kEndedState &&
                                       synchronizer->m_clientPhase != kJoinedBetweenMatches)));
    menuanswer::Put(*answer, "MaxPlayer", menuanswer::Number(match.maxPlayers));
    call.ReturnObject(answer);
}

void NativeGetCountDownValue(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    SyncContext& context = SyncContext::Current();
    WorldSynchronizer* synchronizer = context.GetSynchronizer();
    if (synchronizer == nullptr)
        return;
    vantle::ASObject* answer = call.NewObject();
    if (answer == nullptr)
        return;
    const std::int64_t limit = static_cast<std::int64_t>(context.GetMatchSettings().timeLimit) * kMsPerMinute;
    // Match time above the limit is the countdown still to run. With a limit of 10 minutes (600000
    // ms) and a match time of 604250, 4250 ms are left, giving Value 4 and Percent about 0.25, a
    // fraction of a second. At or below the limit both are 0.
    const std::int64_t left = synchronizer->GetMatchTime() - limit;
    std::int64_t seconds = 0;
    float fraction = 0.0f;
    if (left > 0) {
        seconds = left / 1000;
        fraction = static_cast<float>(left) * 0.001f - static_cast<float>(seconds);
    }
    menuanswer::Put(*answer, "Value", menuanswer::Number(static_cast<double>(seconds)));
    menuanswer::Put(*answer, "Percent", menuanswer::Number(fraction));
    call.ReturnObject(answer);
}

void NativeStartNow(const vantle::FunctionCall&)
{
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay == nullptr)
        return;
    // Comes before the synchroniser test, so the labels are reset even when no match can be
    // started.
    if (Hud* hud = gameplay->m_hud)
        hud->ResetObjectiveLabels();
    WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer();
    if (synchronizer == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "World synchronizer should exist here...");
        return;
    }
    // The server acts directly and returns before m_lobbyFlag is looked at, so the once-per-visit
    // limit binds clients only.
    if (WorldSynchronizer::IsServer()) {
        if (synchronizer->GetMatchState() == kEndedState)
            synchronizer->StartNextMatch();
        else
            synchronizer->StartNewMatch();
        return;
    }
    // A client asks once per lobby visit; showing the lobby again clears
    // the flag.
    if (gameplay->m_lobbyFlag)
        return;
    // Set before the host test, so a call that ends in the log line also uses up this visit's
    // request.
    gameplay->m_lobbyFlag = true;
    if (synchronizer->m_localSlot == -1 || WorldSynchronizer::IsMatchHost())
        synchronizer->SendStartMatch();
    else
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "should not be here...");
}

void NativeChangeTeam(const vantle::FunctionCall&)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer();
    GameObject* main = gameplay != nullptr && gameplay->m_world != nullptr ? gameplay->m_world->m_mainCharacter : nullptr;
    Character* character = main != nullptr ? main->AsCharacter() : nullptr;
    if (synchronizer == nullptr || character == nullptr)
        return;
    // The target team is derived from the character, which is why a main object that is no
    // character ends the call above.
    synchronizer->RequestChangeTeam(main, character->GetOpponentTeam());
}

void NativePlayerHasVoted(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer();
    if (synchronizer == nullptr)
        return;
    const std::int32_t choice = call.Int(0);
    // A larger vote would spill into the next player's two bits.
    if (choice < 0 || choice > kHighestChoice) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "NativePlayerHasVoted - vote choice %d is outside 0 to %d", choice,
                      kHighestChoice);
        return;
    }
    // Sent one higher because 0 stands for no vote: choices 0, 1 and 2 go out as 1, 2 and 3, and 3
    // fills both bits.
    synchronizer->SendMyNextMatchVote(choice + 1);
}

void NativeCanHostStartNewMatch(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnBool(true);
}

void NativeGetGameMode(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnNumber(SyncContext::Current().GetMatchSettings().gameMode);
}

void NativeGetAllGameModes(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASArray* modes = call.Array(0);
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    if (modes == nullptr || manager == nullptr)
        return;
    for (std::int32_t i = 0; i < manager->GetGameModeCount(); ++i) {
        const Structs::MPGameMode* record = manager->GetGameMode(i);
        vantle::ASObject* mode = record != nullptr ? call.NewObject() : nullptr;
        // A skipped mode leaves its index unwritten and the later ones keep theirs, so an entry's
        // position in the array equals its "ID".
        if (mode == nullptr)
            continue;
        menuanswer::Put(*mode, "modeName", menuanswer::Text(menuanswer::Localised(record->name)));
        menuanswer::Put(*mode, "description", menuanswer::Text(menuanswer::Localised(record->description)));
        menuanswer::Put(*mode, "ID", menuanswer::Number(i));
        vantle::ASValue value;
        value.setObject(mode);
        modes->setAt(i, value);
    }
}
