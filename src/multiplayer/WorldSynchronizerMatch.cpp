// The match flow of the synchroniser: set-up, new matches and their play,
// end conditions, kills, the clock, the next-map vote, the match host's
// requests and the score display, with the settings, match-state, next-match,
// stop, start and vote messages.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "multiplayer/Comms.h"
#include "multiplayer/MatchSettingsRecord.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionInitialFlag.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "settings/MultiplayerMatchSettings.h"
#include "settings/NextMapVote.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "random/GameRandom.h"
#include "world/World.h"

namespace {

// StartNewMatch picks one of the three countdown lengths after raising leadingValue: a custom game
// waits 90 s, leadingValue 1 waits 60 s, and later values wait 10 s.
constexpr std::int32_t kCountdownFirstMs = 60000;
constexpr std::int32_t kCountdownMs = 10000;
constexpr std::int32_t kCountdownCustomMs = 90000;
// Added on top of the time limit wherever a playing clock is set, so a limit of 10 minutes starts
// the clock at 600000 + 10000 = 610000 ms.
constexpr std::int32_t kPlayExtraMs = 10000;
constexpr std::int32_t kMinuteMs = 60000;
// Bytes of the zone block: six 16-bit capture values (12), three owner bytes (3) and a 32-bit
// value and stamp for each of three zones (24), 39 in all. It must change together with
// EncodeZoneBlock and DecodeZoneBlock, since the size check before decoding rests on it.
constexpr std::int64_t kZoneBlockSize = 6 * 2 + 3 + 6 * 4;

} // namespace

bool WorldSynchronizer::IsTeamMode() const { return Settings().gameMode != 0; }

// Counts occupied slots by the team in their match line. A slot whose team was set to -1 counts
// for neither side, which StartNewMatch relies on while it hands out teams one player at a time.
std::int32_t WorldSynchronizer::CountTeam(std::int32_t team) const
{
    std::int32_t count = 0;
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot)
        if (m_playerSlots[slot].player != nullptr && m_matchState.players[slot].GetTeam() == team)
            ++count;
    return count;
}

// ---- Set-up.

void WorldSynchronizer::SetUpMatch()
{
    // Builds the synchroniser's state for a freshly loaded world: networked objects first, then
    // statistics, then empty slots, and last the local player, who is spawned into the cleared
    // slots.
    const bool server = IsServer();
    m_networkObjects.clear();
    if (m_world != nullptr && m_world->m_objectManager != nullptr) {
        IterationConditionInitialFlag networked(kNetworkObjectFlag);
        std::int32_t count = 0;
        // Called twice: with a size of -1 and no array it gives just the count, then it fills an
        // array of that size. The last resize follows the count the second call reports, so no
        // unfilled entries stay in the list.
        m_world->m_objectManager->FindObjects(&networked, -1, nullptr, &count, true, false);
        m_networkObjects.resize(static_cast<std::size_t>(count));
        if (count > 0)
            m_world->m_objectManager->FindObjects(&networked, count, m_networkObjects.data(), &count, true, false);
        m_networkObjects.resize(static_cast<std::size_t>(count));
    }
    CollectGameModeObjects();

    m_ownedStats.reset(Context().CreateStatsManager());
    // m_stats is a plain pointer to what m_ownedStats owns; it has to be renewed whenever the
    // owner is reset, or it would point at the destroyed manager.
    m_stats = m_ownedStats.get();
    if (m_stats != nullptr) {
        m_stats->Reset();
        if (m_world != nullptr && m_world->m_mainCharacter != nullptr)
            m_stats->PlayerConnected(m_world->m_mainCharacter);
    }

    // The match host and the server start out waiting; StartNewMatch and BeginMatch work the flag
    // out again from the real player count.
    m_waitingForPlayers = IsMatchHost() || server;
    for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot) {
        m_playerSlots[slot].player = nullptr;
        m_spawnConfirmed[slot] = false;
    }
    m_playerSlotCount = 0;
    Context().SetScoreBar(0, 0, "");
    Context().SetScoreBar(1, 0, "");

    // Comes after the slots are cleared, because the clearing loop would wipe the player and the
    // spawn confirmation of the local slot again.
    if (m_localSlot != -1) {
        FillLocalPlayerInfo();
        SpawnPlayer(m_localSlot, true, -1);
    }
    ResetGameModeElements();
    // The limit is widened to 64 bits before the multiplication. With a limit of 0 the clock still
    // gets the extra 10 s, but GetMatchTime then reports -1.
    m_matchState.clock = static_cast<std::int64_t>(Settings().timeLimit) * kMinuteMs + kPlayExtraMs;
    if (MatchPlayerStats* local = GetStats(m_localSlot))
        local->SetScore(0);

    if (!server && Transport() != nullptr) {
        // A client that owns the online room marks itself as match host. This happens before
        // SendSyncPlayerInfo, so the mark is in place when the player's info goes out.
        if (IsOnline() && Context().IsLocalUserRoomOwner() && m_localSlot >= 0 && m_localSlot < kPlayerSlots) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1, "I'm the match host");
            m_playerSlots[m_localSlot].info.SetMatchHost(true);
        }
        SendSyncPlayerInfo();
    }
    if (Context().IsGameOver())
        Context().RefreshLobbyMenus();
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "sizeof(playerinfo) : %d", PlayerInfo::kSize);
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "matchstate: %d ", MatchState::kSize);
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "matchresult : %d", 204);
}

// ---- New matches and their play.

void WorldSynchronizer::StartNewMatch()
{
    // Runs on the server to open a match and on a client when DecodeNextMatch has taken the
    // server's message. Teams, outfits, clock and match number are settled just on the server; a
    // client keeps the match state it received and does the local clearing and restart.
    const bool server = IsServer();
    MultiplayerMatchSettings& settings = Settings();
    Context().ClearMatchTimer();
    m_matchResultDirty = true;
    ResetNetworkObjects();

    if (server) {
        // The argument uses leadingValue before it is raised below, so values up to 1 and custom
        // games pass false. The state this leaves in m_matchState decides further down between a
        // countdown and a playing clock.
        m_matchState = MatchState(settings.leadingValue > 1 && !settings.customGame);
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "++++++++++++++++++++NEW MATCH++++++++++++++++++++++");
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "++++++++++++++++INVALIDATE PLAYERS+++++++++++++++++");
        // Every line starts as not connected; a player gets connection 1 back once an outfit is
        // found. The ranking and the score bars skip lines without it.
        for (MatchPlayerStats& line : m_matchState.players)
            line.SetConnection(0);
        Context().SetScoreBar(0, 0, "");
        Context().SetScoreBar(1, 0, "");
    }

    // The other players are taken out of the world before the restart, while the local player's
    // character is left alone.
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot) {
        GameObject* player = m_playerSlots[slot].player;
        if (player != nullptr && static_cast<std::int32_t>(slot) != m_localSlot && !player->IsInactive())
            player->Deactivate(0);
    }
    if (m_stats != nullptr)
        m_stats->Reset();
    if (MatchPlayerStats* local = GetStats(m_localSlot))
        local->SetScore(0);
    for (bool& confirmed : m_spawnConfirmed)
        confirmed = false;

    if (server) {
        // Sets one bit for each outfit, all free: a count of 4, for example, would give (1 << 4) -
        // 1 = 15, binary 1111.
        m_freeOutfitMask = (1u << kOutfitCount) - 1;
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "++++++++++++++ASSIGN NEW OUTFITS+++++++++++++++");
        const auto count = static_cast<std::int32_t>(std::min<std::uint32_t>(m_playerSlotCount, kPlayerSlots));
        std::int32_t order[kPlayerSlots];
        for (std::int32_t i = 0; i < count; ++i)
            order[i] = i;
        // A Fisher-Yates shuffle: position i swaps with a random one from i to the end. With 4
        // slots and i = 1 the remainder is 0 to 2, so the partner is 1, 2 or 3. The last position
        // has nothing left to swap with.
        for (std::int32_t i = 0; i + 1 < count; ++i)
            std::swap(order[i], order[i + GameRandom::Next() % (count - i)]);
        // Teams are chosen as the shuffled slots are placed, each counting
        // the ones placed before it.
        for (std::int32_t i = 0; i < count; ++i)
            if (m_playerSlots[order[i]].player != nullptr)
                m_matchState.players[order[i]].SetTeam(-1);
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t slot = order[i];
            if (m_playerSlots[slot].player == nullptr)
                continue;
            // The team is stored at once, because the choice for the next slot in the order counts
            // this one. The outfit is picked afterwards since it depends on the team.
            const std::int32_t team = ChooseTeamForNewPlayer(slot);
            m_matchState.players[slot].SetTeam(team);
            if (slot == m_localSlot)
                PlayTeamTheme();
            const std::int32_t outfit = PickFreeOutfit(team);
            // A negative outfit means none is free for that team. The player then loses the team
            // and the slot, so later loops pass the slot by and the team is not counted one too
            // high.
            if (outfit >= 0) {
                TakeOutfit(outfit);
                m_matchState.players[slot].SetOutfit(outfit);
                m_matchState.players[slot].SetConnection(1);
                m_matchResultDirty = true;
            } else {
                m_matchState.players[slot].SetTeam(-1);
                m_playerSlots[slot].player = nullptr;
            }
        }
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "++++++++++++++++VALIDATING PLAYERS+++++++++++++++++");
    }

    // Counted after the placing above, which may have emptied slots. Fewer than two players keeps
    // the match waiting, and ApplyClockToHud then shows no running clock.
    if (IsMatchHost() || server)
        m_waitingForPlayers = GetPlayerCount() < 2;
    ResetGameModeElements();

    if (server) {
        settings.secondValue = 0;
        // leadingValue serves as the match number: stop and start requests are checked against it,
        // and clients drop match states with a lower one. Raising it here makes messages of the
        // previous match recognisable as old.
        settings.leadingValue = static_cast<std::int16_t>(settings.leadingValue + 1);
        // leadingValue has already been raised, so a first match that started from 0 is now at 1
        // and gets 60000 ms, while one that started from 1 is at 2 and gets 10000 ms. Custom games
        // get 90000 ms in either case.
        if (m_matchState.state == MatchState::kBetweenMatches)
            m_matchState.clock = settings.customGame        ? kCountdownCustomMs
                                 : settings.leadingValue <= 1 ? kCountdownFirstMs
                                                              : kCountdownMs;
        else
            m_matchState.clock = static_cast<std::int64_t>(settings.timeLimit) * kMinuteMs + kPlayExtraMs;
        m_tieShown = false;
        // Sent once the number, teams, outfits and clock are final, since clients start their own
        // new match from this message.
        SendNextMatch();
        UpdateScoreDisplay();
    }

    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot) {
        GameObject* player = m_playerSlots[slot].player;
        if (player != nullptr && static_cast<std::int32_t>(slot) != m_localSlot && !player->IsInactive())
            player->Deactivate(0);
    }
    // Runs on every device, on the server after the outfits are dealt and on a client with those
    // the match state brought. Slots that were emptied for want of an outfit are skipped.
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot)
        if (m_playerSlots[slot].player != nullptr)
            ChangePlayerOutfit(static_cast<std::int32_t>(slot));

    RestartOrLoad();
    // The clearing and the restart above stopped the HUD's clock; it runs
    // again from the new match's clock (the countdown before play, or play
    // itself), on a client the one the server's match state brought, since
    // the HUD is what runs the match clock down on every device.
    ApplyClockToHud();
    UpdateScoreDisplay();
}

// Restarts in place when the chosen world is already loaded, otherwise loads the other one. Team
// relations are refreshed here just for the restart; the loading path returns before that.
void WorldSynchronizer::RestartOrLoad()
{
    const std::int32_t worldId = Settings().worldId;
    if (worldId != Context().GetLoadedWorldId()) {
        Context().LoadWorld(worldId);
        return;
    }
    Context().RestartInPlace();
    UpdateTeamRelations();
}

// Turns a countdown into play when the match host asks for the start. Unlike StartNewMatch it
// keeps the players' teams, outfits and lines as they are, and changes the state, number and
// clock.
void WorldSynchronizer::BeginMatch()
{
    MultiplayerMatchSettings& settings = Settings();
    if (IsMatchHost() || IsServer())
        m_waitingForPlayers = GetPlayerCount() < 2;
    m_matchState.state = MatchState::kPlaying;
    m_matchResultDirty = true;
    settings.secondValue = 0;
    // The countdown and the play that follows have different numbers: a countdown at 1 becomes
    // play at 2, so a start request repeated with the old number no longer matches.
    settings.leadingValue = static_cast<std::int16_t>(settings.leadingValue + 1);
    m_matchState.clock = static_cast<std::int64_t>(settings.timeLimit) * kMinuteMs + kPlayExtraMs;
    m_tieShown = false;
    SendNextMatch();
    UpdateScoreDisplay();
    RestartOrLoad();
    ApplyClockToHud();
}

// Shows the match clock on the HUD, or clears it while players are awaited or the clock is
// negative. It has to follow any restart, which stops the HUD's timer.
void WorldSynchronizer::ApplyClockToHud()
{
    if (m_matchState.clock >= 0 && !IsWaitingForPlayers())
        Context().SetMatchTimer(m_matchState.clock);
    else
        Context().ClearMatchTimer();
}

// Ends the match with the given state, for a decision as well as a stop. Negative kills are raised
// to 0, so the final table shows none below zero.
void WorldSynchronizer::Decide(std::uint8_t state)
{
    m_matchState.state = state;
    for (MatchPlayerStats& line : m_matchState.players)
        if (line.GetKills() < 0)
            line.SetKills(0);
    // The points of what decided the match (the kill's, then the win's)
    // are counted after the decision: the clients are told the end with
    // them, not before.
    if (IsServer())
        m_finalStateHold = kFinalStateHoldUpdates;
}

// True while an end state is being held back for its last points. The hold count alone is not
// enough: a new match may already have moved the state on to play or countdown.
bool WorldSynchronizer::HoldsFinalState() const
{
    return m_finalStateHold > 0 && m_matchState.state != MatchState::kPlaying &&
           m_matchState.state != MatchState::kBetweenMatches;
}

void WorldSynchronizer::SendMatchState(std::int32_t peer)
{
    // Read before the hold is cleared, because HoldsFinalState depends on it. If an end state is
    // still owed, it goes to all devices in place of the one peer, so nobody who was held back
    // misses it.
    const bool owed = m_finalStateOwed && HoldsFinalState();
    m_finalStateHold = 0;
    m_finalStateOwed = false;
    SendSyncMatchState(owed ? Comms::kAllDevices : peer);
}

void WorldSynchronizer::AgeFinalStateHold()
{
    // Without an in-game state to count the end's points (or one that did
    // not), the held state goes out a little later as it stands.
    if (m_finalStateHold <= 0)
        return;
    // Also read before the count drops: when the hold goes from 1 to 0, HoldsFinalState turns
    // false, and the owed state would never be sent.
    const bool owed = m_finalStateOwed && HoldsFinalState();
    if (--m_finalStateHold > 0)
        return;
    m_finalStateOwed = false;
    if (owed)
        SendSyncMatchState(Comms::kAllDevices);
}

// Ends the match without a winner being decided: the state becomes kStopped, which
// RecordMatchResult keeps out of the match history.
void WorldSynchronizer::StopMatch()
{
    Decide(MatchState::kStopped);
    Context().ResetEndOfMatchTimer();
}

// ---- End conditions.

bool WorldSynchronizer::EvaluateEndConditions()
{
    // Tests the time limit, then the score limit, then the single point that ends mode 6. A tie
    // when time is up does not end the match: at 12 to 12 play goes on until the tie breaks or
    // another condition holds.
    const MultiplayerMatchSettings& settings = Settings();
    bool decided = false;
    if (settings.timeLimit > 0 && m_matchState.clock == 0 && !IsLeadTied())
        decided = true;
    else if (settings.scoreLimit > 0 && GetLeaderScore() >= settings.scoreLimit)
        decided = true;
    else if (settings.gameMode == 6 && GetLeaderScore() > 0)
        decided = true;
    if (decided)
        Decide(MatchState::kDecided);
    return decided;
}

// More than a query: on the server, while a match is playing, it first evaluates the end
// conditions and may decide the match, unless a score snapshot is in force. A client reads just
// the state it was told. Countdown counts as over too.
bool WorldSynchronizer::IsMatchOver()
{
    if (IsServer() && m_matchState.state == MatchState::kPlaying && !m_scoreSnapshotValid)
        EvaluateEndConditions();
    return m_matchState.state != MatchState::kPlaying;
}

// Gives -1 when there is no time limit; IsKillStreakTimingAllowed takes a negative time as no
// clock to wait for.
std::int64_t WorldSynchronizer::GetMatchTime() const
{
    return Settings().timeLimit > 0 ? m_matchState.clock : -1;
}

// Tells whether the top place is shared. Team modes compare the two team scores, so 0 to 0 is a
// tie; otherwise the two highest kill counts of connected players decide. Mode 5 never ties.
bool WorldSynchronizer::IsLeadTied() const
{
    const std::int32_t mode = Settings().gameMode;
    if (mode == 5)
        return false;
    if (IsTeamMode())
        return m_matchState.teamScores[0] == m_matchState.teamScores[1];
    std::vector<std::int32_t> kills;
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot)
        if (m_playerSlots[slot].player != nullptr && m_matchState.players[slot].GetConnection() == 1)
            kills.push_back(m_matchState.players[slot].GetKills());
    // A single player has nobody to tie with, and the comparison below needs two entries.
    if (kills.size() < 2)
        return false;
    // Sorted from high to low so the two best come first: 7, 7, 3 is a tie, while 7, 5, 5 is not,
    // since a tie below the lead does not matter.
    std::sort(kills.begin(), kills.end(), [](std::int32_t a, std::int32_t b) { return a > b; });
    return kills[0] == kills[1];
}

// The counterpart to the time test in EvaluateEndConditions: true while the clock is at 0 and the
// level score keeps the match open. Modes 5 and 6 are left out, as are matches without a time
// limit.
bool WorldSynchronizer::IsTiedAtTimeLimit() const
{
    const MultiplayerMatchSettings& settings = Settings();
    if (settings.gameMode == 5 || settings.gameMode == 6 || settings.timeLimit <= 0)
        return false;
    return m_matchState.clock == 0 && IsLeadTied();
}

// Gives the score that is held against the score limit: the better team score in team modes,
// otherwise the highest kills. It is 0 when no connected player counts, even if a team score is
// higher.
std::int32_t WorldSynchronizer::GetLeaderScore() const
{
    bool ranked = false;
    std::int32_t best = -1;
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot) {
        const MatchPlayerStats& line = m_matchState.players[slot];
        if (m_playerSlots[slot].player == nullptr || line.GetConnection() != 1)
            continue;
        // In team modes a player without a team does not count, so such players alone do not make
        // the team scores valid.
        if (IsTeamMode() && line.GetTeam() == -1)
            continue;
        ranked = true;
        best = std::max(best, line.GetKills());
    }
    if (!ranked)
        return 0;
    if (IsTeamMode())
        return std::max(m_matchState.teamScores[0], m_matchState.teamScores[1]);
    // The best kills may be negative, and the result never is.
    return best >= 0 ? best : 0;
}

// ---- Kills and points.

void WorldSynchronizer::RegisterKill(GameObject* killer, GameObject* victim, bool headshot)
{
    // Books a kill for both players while the match is playing, lets it decide the match, then
    // updates the displays. Ids outside the player slots leave everything untouched, so both sides
    // have to be players.
    if (m_matchState.state != MatchState::kPlaying)
        return;
    const std::int32_t killerId = GetNetworkId(killer);
    const std::int32_t victimId = GetNetworkId(victim);
    if (killerId < 0 || killerId >= kPlayerSlots || victimId < 0 || victimId >= kPlayerSlots)
        return;
    MatchPlayerStats& line = m_matchState.players[killerId];
    const std::int32_t team = line.GetTeam();
    const bool teamKill = IsTeamMode() && team != -1 && team == m_matchState.players[victimId].GetTeam();
    // Killing oneself or a team mate costs a kill. A player at 5 kills drops to 4 after either,
    // and goes to 6 after a proper kill; headshots are counted for proper kills alone.
    const std::int32_t change = killerId == victimId || teamKill ? -1 : 1;
    if (change > 0 && headshot)
        line.SetHeadshots(line.GetHeadshots() + 1);
    const std::int32_t mode = Settings().gameMode;
    // Kills feed the team score in modes 1, 8 and 9. In other modes they change just the player's
    // own line.
    const bool teamScored = mode == 1 || mode == 8 || mode == 9;
    if (change < 0 && line.GetKills() == 0) {
        // Nothing to take: the kills stay at 0 and so does the team score.
    } else {
        line.SetKills(line.GetKills() + change);
        if (teamScored && (team == 0 || team == 1))
            m_matchState.teamScores[team] = static_cast<std::int16_t>(m_matchState.teamScores[team] + change);
    }
    // These tallies take the change even when the line above stayed at 0, so they can fall below
    // zero while the shown kills do not.
    m_playerKillCounts[killerId] += change;
    if (teamScored && (team == 0 || team == 1))
        m_teamKillCounts[team] += change;
    MatchPlayerStats& dead = m_matchState.players[victimId];
    dead.SetDeaths(dead.GetDeaths() + 1);
    m_matchResultDirty = true;
    // Called for its effect, with the result dropped: on the server this kill may have reached the
    // score limit, and the match is decided before the kill is shown.
    IsMatchOver();
    if (killer->IsCharacterOrVehicle() && victim->IsCharacterOrVehicle())
        Context().ShowKill(killer, victim);
    if (m_localSlot != -1)
        UpdateScoreDisplay();
}

void WorldSynchronizer::AddSecondTeamPoint()
{
    // The first check refuses points after the end; the second, after the point is added, lets
    // this very point decide the match.
    if (IsMatchOver())
        return;
    m_matchResultDirty = true;
    m_matchState.teamScores[1] = static_cast<std::int16_t>(m_matchState.teamScores[1] + 1);
    IsMatchOver();
}

void WorldSynchronizer::AddPlayerScore(GameObject* player, std::int32_t points)
{
    const std::int32_t slot = GetNetworkId(player);
    // Slots past the end are refused before GetStats is asked, and a missing line means the points
    // are dropped.
    if (MatchPlayerStats* line = slot < kPlayerSlots ? GetStats(slot) : nullptr)
        line->SetScore(line->GetScore() + points);
}

// ---- The next-map vote.

void WorldSynchronizer::ResetNextMatchVote()
{
    // m_worldId holds an index into the map list, not a world id; GetMapWorldId translates it when
    // the vote is won. Without maps the index is 0.
    m_nextMatchVote.m_worldId = GetMapCount() > 0 ? ::NextMapVote::Reset() : 0;
}

void WorldSynchronizer::EvaluateNextMatchVotes()
{
    // Counts the votes over all sixteen slots: 2 is for the proposed map, 1 is against it. Six
    // votes settle it either way and set the clock to the vote time; with fewer, nothing changes.
    std::int32_t proposed = 0;
    std::int32_t other = 0;
    for (std::int32_t slot = 0; slot < 16; ++slot) {
        proposed += m_nextMatchVote.Get(slot) == 2 ? 1 : 0;
        other += m_nextMatchVote.Get(slot) == 1 ? 1 : 0;
    }
    // More than 5 means six or more. This side is tested first, so with 6 votes for and 6 against
    // the proposed map is taken.
    if (proposed > 5) {
        MultiplayerMatchSettings& settings = Settings();
        const std::int32_t world = GetMapWorldId(m_nextMatchVote.m_worldId);
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "GameSettings::SetWorldId - old world id %i - new world id %i",
                      settings.worldId, world);
        // A map index that gives no world id leaves the current world in the settings.
        if (world >= 0)
            settings.worldId = world;
    } else if (other >= 6) {
        // Six votes against do not choose a map; they bring up another proposal.
        ResetNextMatchVote();
    } else {
        return;
    }
    m_matchState.clock = kVoteClockMs;
    Context().SetMatchTimer(kVoteClockMs);
}

std::int32_t WorldSynchronizer::GetNextMatchMapIdFromVote()
{
    if (!Context().HasGameplay()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "WorldSynchronizer::GetNextMatchMapIdFromVote - Gameplay instance is null");
        return 0;
    }
    // An index outside the map list is put back to 0 in the stored vote as well, so later readers
    // find a usable one.
    if (!Context().IsMapIndex(m_nextMatchVote.m_worldId)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "WorldSynchronizer::GetNextMatchMapIdFromVote - Problem with m_nextMatchVote.m_worldId value : %i",
                      m_nextMatchVote.m_worldId);
        m_nextMatchVote.m_worldId = 0;
    }
    return m_nextMatchVote.m_worldId;
}

void WorldSynchronizer::SendMyNextMatchVote(std::int32_t vote)
{
    if (!IsClient() || m_localSlot < 0 || m_localSlot >= kPlayerSlots)
        return;
    // Noted locally at once, without waiting for the server; the server's answer later replaces
    // all votes with its own.
    m_nextMatchVote.Set(m_localSlot, vote);
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending MyNextMatchVote");
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    out.WriteU8(kNextMatchVote);
    out.WriteInt(vote);
    char line[160];
    std::snprintf(line, sizeof(line), "[SENDING ] -- size: %d -- message: %s --", buffer.Tell(), "kNextMatchVote");
    SendLogged(buffer.Tell(), line, 0, true);
}

void WorldSynchronizer::ReadServerVote(DataStream& stream)
{
    // Reads nine bytes: the message id, all votes packed in one 32-bit value, and the map index.
    // DecodeSyncMatchState uses it too, because the match state carries the same vote message
    // inside it.
    stream.ReadU8();
    m_nextMatchVote.votes = static_cast<std::uint32_t>(stream.ReadInt());
    m_nextMatchVote.m_worldId = stream.ReadInt();
    std::int32_t counts[3] = {};
    // Anything above 2 is counted as 2, which keeps the index inside the three counters.
    for (std::int32_t slot = 0; slot < 16; ++slot)
        ++counts[std::min(m_nextMatchVote.Get(slot), 2)];
    // The same threshold of six as in EvaluateNextMatchVotes, so the client's clock jumps with the
    // server's.
    if (counts[1] >= 6 || counts[2] >= 6) {
        m_matchState.clock = kVoteClockMs;
        Context().SetMatchTimer(kVoteClockMs);
    }
    Context().RefreshVoteMenus();
}

bool WorldSynchronizer::DecodeNextMatchVote(DataStream& stream, std::int32_t device)
{
    // The same message id has two shapes: the server's to the clients is nine bytes with all
    // votes, a client's is five bytes with its own. Which one is expected depends on the side that
    // reads it.
    if (!IsServer()) {
        if (!HasBytes(stream, 9, "DecodeNextMatchVote"))
            return false;
        ReadServerVote(stream);
        return true;
    }
    if (!HasBytes(stream, 5, "DecodeNextMatchVote"))
        return false;
    // The slot comes from the sending device and not from the message, so a client can vote just
    // for itself.
    const std::int32_t slot = SenderSlot(device);
    stream.ReadU8();
    const std::int32_t vote = stream.ReadInt();
    if (slot < 0 || (vote != 1 && vote != 2)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeNextMatchVote: vote %d from client id %d ignored", vote, device);
        return false;
    }
    m_nextMatchVote.Set(slot, vote);
    // Evaluated before the answer is written, so the clients get a newly proposed map with the
    // votes.
    EvaluateNextMatchVotes();
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending NextMatchVote");
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    EncodeNextMatchVoteBody(out);
    Send(buffer.Tell(), "kNextMatchVote", -1, true);
    Context().RefreshVoteMenus();
    return true;
}

// ---- Results and the score display.

void WorldSynchronizer::RecordMatchResult()
{
    // Nothing is recorded before the match has ended. A decided match enters the history; a
    // stopped one does not, though offline the settings are saved after both.
    if (m_matchState.state != MatchState::kDecided && m_matchState.state != MatchState::kStopped)
        return;
    if (m_matchState.state == MatchState::kDecided) {
        const MultiplayerMatchSettings& settings = Settings();
        Context().RecordMatchHistory(GetMapIndexFromWorldId(settings.worldId), settings.gameMode);
    }
    if (!IsOnline())
        Context().SaveSettings();
}

void WorldSynchronizer::UpdateScoreDisplay()
{
    ++m_scoreDisplayUpdates;
    const MultiplayerMatchSettings& settings = Settings();
    if (settings.gameMode == 6)
        return;
    if (IsTeamMode()) {
        // In team modes the bars stand for teams, so no player slot is attached to them.
        m_scoreBarSlots[0] = m_scoreBarSlots[1] = -1;
        AKLogger::Log(AKLP_MULTIPLAYER, 0, "set match score");
        const std::int32_t a = m_matchState.teamScores[0];
        const std::int32_t b = m_matchState.teamScores[1];
        Context().SetScoreBar(0, a, "");
        Context().SetScoreBar(1, b, "");
        const std::int32_t local = GetLocalTeam();
        // The lead is judged only when both teams have scored and are not level. From 3 to 2, a
        // draw at 3 to 3 leaves the remembered lead alone, and 3 to 4 then counts as a change and
        // plays a sound.
        if ((local == 0 || local == 1) && a != 0 && b != 0 && a != b) {
            const std::int32_t leads = (local == 0 ? a > b : b > a) ? 1 : 0;
            // -1 means no lead has been noted yet, so the first one is stored without a sound.
            if (m_localTeamLeads != -1 && leads != m_localTeamLeads)
                Context().PlaySound(leads ? 7525 : 7534);
            m_localTeamLeads = leads;
        }
    } else {
        // The leader first and the local player second; when the local
        // player leads, the runner-up second. Level kills keep the lower
        // slot first here: the result's bar order tells the widget when
        // the other bar ranks above it.
        std::int32_t first = -1;
        std::int32_t second = -1;
        for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot) {
            if (m_playerSlots[slot].player == nullptr || m_matchState.players[slot].GetConnection() != 1)
                continue;
            const std::int32_t kills = m_matchState.players[slot].GetKills();
            // One pass finds the best two. With kills 4, 7, 7 in slots 0 to 2, slot 1 overtakes
            // slot 0 and pushes it to second, then slot 2 replaces slot 0 as second because 7 > 4
            // but not > 7.
            if (first < 0 || kills > m_matchState.players[first].GetKills()) {
                second = first;
                first = static_cast<std::int32_t>(slot);
            } else if (second < 0 || kills > m_matchState.players[second].GetKills()) {
                second = static_cast<std::int32_t>(slot);
            }
        }
        if (first >= 0 && first != m_localSlot && m_localSlot >= 0 && m_localSlot < kPlayerSlots)
            second = m_localSlot;
        m_scoreBarSlots[0] = first;
        m_scoreBarSlots[1] = second;
        for (std::int32_t bar = 0; bar < 2; ++bar) {
            const std::int32_t slot = m_scoreBarSlots[bar];
            // With no or one ranked player a bar has no slot; it is emptied so that an earlier
            // name does not stay on it.
            if (slot < 0) {
                Context().SetScoreBar(bar, 0, "");
                continue;
            }
            char name[PlayerInfo::kMaxName + 1];
            // Bounded by the buffer, so a longer name is cut to kMaxName characters and stays
            // terminated.
            std::snprintf(name, sizeof(name), "%s", m_playerSlots[slot].info.GetName());
            Context().SetScoreBar(bar, std::max(0, m_matchState.players[slot].GetKills()), name);
        }
        AKLogger::Log(AKLP_MULTIPLAYER, 0, "set value");
    }
    Context().RefreshResultMenus();
}

// ---- The match host's requests.

void WorldSynchronizer::RequestNextMatch()
{
    const std::int32_t match = Settings().leadingValue;
    // One settings request is sent for each match number; the number is remembered once it is
    // sent. A start request during the countdown is not remembered and may be repeated.
    if (match == m_lastNextMatchRequest) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Skipping RequestNextMatch because it was already done");
        return;
    }
    if (m_matchState.state == MatchState::kBetweenMatches) {
        SendStartMatch();
        return;
    }
    SendSyncSettings(0);
    m_lastNextMatchRequest = match;
}

void WorldSynchronizer::SendStartMatch()
{
    if (Transport() == nullptr)
        return;
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    // The layout DecodeStartMatchRequest expects: the message id, the id of the settings message
    // nested in it, the settings record and the match number as four bytes.
    out.WriteU8(kStartMatch);
    out.WriteU8(kSyncSettings);
    std::uint8_t record[MatchSettingsRecord::kSize];
    MatchSettingsRecord::Write(Settings(), record);
    out.Write(record, MatchSettingsRecord::kSize);
    out.WriteInt(Settings().leadingValue);
    char line[160];
    std::snprintf(line, sizeof(line), "[SENDING TO %d  ] -- size: %d -- message: %s --", 0, buffer.Tell(),
                  "kStartMatch");
    SendLogged(buffer.Tell(), line, 0, true);
}

void WorldSynchronizer::SendStopMatchRequest()
{
    if (Transport() == nullptr)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending stopmatch request to host");
    BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
    DataStream out(&buffer, 0);
    out.WriteU8(kStopMatchRequest);
    // The number ties the request to this match, so one that arrives late does not stop the next
    // match.
    out.WriteInt(Settings().leadingValue);
    Send(buffer.Tell(), "EncodeStopMatchRequest", 0, true);
}

// ---- The zone block.

void WorldSynchronizer::EncodeZoneBlock(DataStream& stream) const
{
    // Field order and widths have to stay the mirror of DecodeZoneBlock, 39 bytes in total as
    // kZoneBlockSize states.
    for (const auto& team : m_zoneCapture)
        for (std::int16_t value : team)
            stream.WriteU16(static_cast<std::uint16_t>(value));
    // A zone without an owner travels as the byte 255, the 8-bit form of -1.
    for (std::int32_t zone = 0; zone < 3; ++zone)
        stream.WriteU8(static_cast<std::uint8_t>(GetZoneOwnerTeam(zone)));
    for (std::int32_t zone = 0; zone < 3; ++zone) {
        stream.WriteInt(m_zoneTimeValues[zone]);
        stream.WriteInt(static_cast<std::int32_t>(m_zoneTimeStamps[zone]));
    }
}

void WorldSynchronizer::DecodeZoneBlock(DataStream& stream)
{
    for (auto& team : m_zoneCapture)
        for (std::int16_t& value : team)
            value = stream.ReadS16();
    for (std::int32_t zone = 0; zone < 3; ++zone) {
        // The signed cast turns 255 back into -1; a value other than 0 or 1 also ends as no owner.
        const std::int32_t owner = static_cast<std::int8_t>(stream.ReadU8());
        SetZoneOwnerTeam(zone, owner == 0 || owner == 1 ? owner : -1);
    }
    // A zone's clock is taken only while it has none of its own.
    for (std::int32_t zone = 0; zone < 3; ++zone) {
        // Both numbers are read even if the zone keeps its own, since the next zone's bytes follow
        // directly.
        const std::int32_t value = stream.ReadInt();
        const std::int32_t stamp = stream.ReadInt();
        if (m_zoneTimeValues[zone] == 0)
            m_zoneTimeValues[zone] = value;
        if (m_zoneTimeStamps[zone] == 0)
            m_zoneTimeStamps[zone] = stamp;
    }
}

// ---- Decoders of the match flow.

bool WorldSynchronizer::DecodeRequestSettings(DataStream&, std::int32_t device)
{
    if (!IsServer())
        return false;
    // The settings go back to the asking device alone; the request has no body to read.
    SendSyncSettings(device);
    return true;
}

bool WorldSynchronizer::DecodeSyncSettings(DataStream& stream, std::int32_t device)
{
    if (!HasBytes(stream, 1 + MatchSettingsRecord::kSize, "DecodeSyncSettings"))
        return false;
    // On the server only the match host may change the settings.
    if (IsServer() && !IsHostDevice(device)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeSyncSettings: client id %d is not the match host", device);
        return false;
    }
    stream.ReadU8();
    std::uint8_t record[MatchSettingsRecord::kSize];
    stream.Read(record, MatchSettingsRecord::kSize);
    MatchSettingsRecord::Read(record, Settings());
    return true;
}

void WorldSynchronizer::LogPlayerStats() const
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Matchstate - player stats :");
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "\tID | VALID | K | H | D | F | T");
    for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot) {
        const MatchPlayerStats& line = m_matchState.players[slot];
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "\t%d | %s | %d | %d | %d | %d | %d", slot,
                      m_playerSlots[slot].player != nullptr ? "TRUE " : "FALSE", line.GetKills(), line.GetHeadshots(),
                      line.GetDeaths(), line.GetObjectivePoints(), line.GetTeam());
    }
}

// Takes over the server's match state on a client: header, state, votes, mode block and optional
// player records, in that order. Then the clock, phase and displays follow from it. A state older
// than the one already held is refused.
bool WorldSynchronizer::DecodeSyncMatchState(DataStream& stream, std::int32_t device)
{
    // Only the server tells the match state.
    if (IsServer() || device != 0)
        return false;
    // The part each message must have: id, match number, sequence number, the state, the nine-byte
    // vote message and the mode. The mode block and the player records come after it and are
    // checked separately.
    constexpr std::int64_t kFixed = 1 + 4 + 4 + MatchState::kSize + 9 + 1;
    if (!HasBytes(stream, kFixed, "DecodeSyncMatchState"))
        return false;
    MultiplayerMatchSettings& settings = Settings();
    stream.ReadU8();
    const std::int32_t match = stream.ReadInt();
    const std::int32_t sequence = stream.ReadInt();
    // An equal sequence is accepted, a lower one is old. The stored value is compared as signed 16
    // bits, so 65535 counts as -1 and a sequence that starts again at 0 still passes.
    if (match < settings.leadingValue || sequence < static_cast<std::int16_t>(settings.secondValue)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1,
                      "IGNORE PACKET !+!+!+!+!+!+!+!+!+!+!+!+!+!+!+!+!=============================");
        return false;
    }
    settings.secondValue = static_cast<std::uint16_t>(sequence);
    // Kept before the state is overwritten: the player records are compared with it, and the lobby
    // and the win depend on what the state was before.
    const MatchState previous = m_matchState;
    const bool wasDecided = previous.state == MatchState::kDecided;
    std::uint8_t bytes[MatchState::kSize];
    stream.Read(bytes, MatchState::kSize);
    m_matchState.Read(bytes);
    ReadServerVote(stream);
    PlayTeamTheme();
    const std::uint8_t mode = stream.ReadU8();
    const bool zones = mode == 4 || mode == 9;
    // Remembered because the zone block is read a second time after the player records.
    const std::int32_t block = stream.Tell();
    // The records behind a mode's block are found only when the block
    // could be read whole.
    bool readable = true;
    if (mode == 6)
        readable = DecodeBombBlock(stream);
    if (zones) {
        readable = HasBytes(stream, kZoneBlockSize, "DecodeZoneBlock");
        if (readable)
            DecodeZoneBlock(stream);
    }
    // The records are optional, so an end of the message at this point is no failure.
    if (readable && BytesLeft(stream) > 0) {
        DecodeSyncPlayerInfo(stream, device, &previous);
        // Again, for the characters as the records left them.
        if (zones) {
            stream.Seek(block, 0);
            DecodeZoneBlock(stream);
        }
    }
    LogPlayerStats();
    ApplyClockToHud();

    const std::uint8_t state = m_matchState.state;
    // m_clientPhase follows the server's state: 3 during play, 2 during the countdown, and 1 when
    // the first state to arrive was already an ended match.
    if (state == MatchState::kPlaying) {
        m_clientPhase = 3;
    } else if (state == MatchState::kBetweenMatches) {
        m_clientPhase = 2;
        // The lobby opens on the change into the countdown and not on each state received during
        // it; custom games skip this.
        if (!settings.customGame && previous.state != MatchState::kBetweenMatches) {
            Context().CloseMatchReport();
            Context().OpenMatchLobby();
        }
    } else if ((state == MatchState::kDecided || state == MatchState::kStopped) && m_clientPhase == 0) {
        m_clientPhase = 1;
    }
    m_matchResultDirty = true;
    UpdateTeamRelations();
    UpdateScoreDisplay();
    if (state == MatchState::kDecided || state == MatchState::kStopped) {
        // A win is counted once, on the change to decided. A client in phase 1 joined after the
        // end and gets none.
        if (state == MatchState::kDecided && !wasDecided && m_clientPhase != 1 && m_stats != nullptr &&
            m_world != nullptr && IsWinner(m_world->m_mainCharacter))
            m_stats->IncWin(m_world->m_mainCharacter);
        Context().OnMatchEnded();
    }
    RecordMatchResult();
    return true;
}

bool WorldSynchronizer::DecodeNextMatch(DataStream& stream, std::int32_t device)
{
    if (IsServer() || device != 0)
        return false;
    if (!HasBytes(stream, 2 + MatchSettingsRecord::kSize, "DecodeNextMatch"))
        return false;
    MultiplayerMatchSettings& settings = Settings();
    // The match number is inside the record, so the settings have to be read before it can be
    // compared; the copy restores them if the message turns out to be older than the current
    // match.
    const MultiplayerMatchSettings kept = settings;
    stream.ReadU8();
    stream.ReadU8();
    std::uint8_t record[MatchSettingsRecord::kSize];
    stream.Read(record, MatchSettingsRecord::kSize);
    MatchSettingsRecord::Read(record, settings);
    if (settings.leadingValue < kept.leadingValue) {
        settings = kept;
        return false;
    }
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot) {
        GameObject* player = m_playerSlots[slot].player;
        if (player != nullptr && static_cast<std::int32_t>(slot) != m_localSlot && !player->IsInactive())
            player->Deactivate(0);
    }
    m_matchResultDirty = true;
    // The rest of the message is a whole match state with its own id and checks. It must be read
    // before StartNewMatch, which on a client takes teams, outfits and clock from it.
    DecodeSyncMatchState(stream, device);
    StartNewMatch();
    return true;
}

bool WorldSynchronizer::DecodeStopMatchRequest(DataStream& stream, std::int32_t device)
{
    if (!IsServer())
        return false;
    if (!HasBytes(stream, 5, "DecodeStopMatchRequest"))
        return false;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "DecodeStopMatchRequest");
    if (!IsHostDevice(device)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeStopMatchRequest: client id %d is not the match host", device);
        return false;
    }
    stream.ReadU8();
    // A request for another match number is dropped, so the running match goes on.
    if (stream.ReadInt() != Settings().leadingValue)
        return false;
    StopMatch();
    return true;
}

bool WorldSynchronizer::DecodeRequestMatchState(DataStream&, std::int32_t device)
{
    SendSyncMatchState(device);
    return true;
}

bool WorldSynchronizer::DecodeStartMatchRequest(DataStream& stream, std::int32_t device)
{
    if (!HasBytes(stream, 2 + MatchSettingsRecord::kSize + 4, "DecodeStartMatchRequest"))
        return false;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "DecodeStartMatchRequest");
    if (!IsHostDevice(device)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeStartMatchRequest: client id %d is not the match host", device);
        return false;
    }
    stream.ReadU8();
    stream.ReadU8();
    std::uint8_t record[MatchSettingsRecord::kSize];
    stream.Read(record, MatchSettingsRecord::kSize);
    MatchSettingsRecord::Read(record, Settings());
    if (stream.ReadInt() != Settings().leadingValue)
        return false;
    // From the countdown, play begins with the teams already dealt; from any other state a new
    // match is set up, with teams and outfits dealt again on the server.
    if (m_matchState.state == MatchState::kBetweenMatches)
        BeginMatch();
    else
        StartNewMatch();
    return true;
}
