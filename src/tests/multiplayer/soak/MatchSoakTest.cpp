// The match soak: a server and a client in one process play a chain of
// short matches over a pipe network that loses, duplicates, reorders and
// damages datagrams. Seeded bots on both sides move, shoot, throw grenades,
// die and respawn, ask to change team and vote, while the server scores
// kills, hands conquest zones and their points around, lets its players
// take, drop and bring back the flags, pick up, drop, plant and defuse the
// bomb or let it go off, and kill the VIPs or see them leave, awards the
// client's player killstreaks, which the client launches (the server
// refuses or gives back what it cannot launch), and moves on to the next
// match, in team, conquest, free-for-all, capture-the-flag, VIP and bomb
// modes in turn. Then the bots
// stop while the network keeps disturbing; once the peers have been quiet
// for a while, both must tell the same story of the match. The run lasts ARKWARDEN_SOAK_SECONDS of match time
// (120 by default) on the link's clock, so it stops by itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "multiplayer/MatchState.h"
#include "progression/PlayerInfo.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "support/CallLog.h"
#include "support/ProgressionTables.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "support/LevelKitMatch.h"
#include "support/MatchSoakBots.h"
#include "support/SyncPeers.h"
#include "world/GameModes.h"

namespace {

using gametest::Draws;
using gametest::SyncMatch;
using gametest::SyncPeer;
using zanith::core::vector3df;
using Digest = gametest::MatchDigest;

constexpr std::int32_t kFrameMs = 16;
// Each match is played for this long before the server starts the next.
constexpr std::int32_t kMatchMs = 15000;
// The modes the chain goes through: team deathmatch, conquest,
// free-for-all, capture the flag, VIP and bomb.
constexpr std::int32_t kModes[] = {1, 4, 0, 2, 7, 6};
constexpr std::int32_t kFlagMode = 2;
constexpr std::int32_t kVipMode = 7;
constexpr std::int32_t kBombMode = 6;
// The flags and the bomb change hands only early in a match, so that the
// last change has settled on both peers when the match ends and they are
// compared.
constexpr std::int32_t kObjectivesMs = 8000;
// The VIPs are elected 6 s after the match's respawns and again 6 s after
// one falls: in a VIP match they fall, and the world elects, until this
// long into the match, so that a VIP that fell early has its successor.
constexpr std::int32_t kVipObjectivesMs = 13000;
// Quiet time at the end, long enough for every reliable message to get
// through the losses.
constexpr std::int32_t kQuietMs = 15000;
// Time for a respawn to be placed and confirmed through the losses.
constexpr std::int32_t kRespawnSettleMs = 3000;
// The bots award a killstreak only now and then, and the client launches
// one only well inside a match it entered some time before: a run of this
// much match time sees both, a shorter one may see neither.
constexpr std::int64_t kKillStreakRunMs = 60000;

// The objects of a digest: the positions of both participants, the
// killstreaks of the client's.
constexpr std::int32_t kParticipants = 2;
constexpr std::int32_t kGuestSlot = 1;

Digest DigestOf(SyncPeer& peer)
{
    return Digest::Of(peer, kParticipants, kGuestSlot);
}

struct SoakMatch
{
    SoakMatch()
    {
        CallLog::SetRecording(false);
        host.settings.gameMode = kModes[0];
        guest.settings.gameMode = kModes[0];
        for (SyncPeer* peer : {&host, &guest}) {
            gametest::PrepareSoakWorld(*peer);
        }
        // The killstreak table sizes the statistics the peers make.
        tables.SetKillStreaks(std::vector<contentkit::KillStreakSource>(1));
        match.MakeAll();
        // The client's preset holds the table's killstreak.
        tables.SetLoadouts(*guest.profile.GetMultiplayerGameSettings(), 1, 1);
        Gameplay::s_instance = &gameplay;
        for (std::int32_t team = 0; team < 2; ++team)
            gametest::AddSpawnPoint(host.world, "Spawn", {-300.0f + 600.0f * static_cast<float>(team), 0.0f, 120.0f},
                                    0x3ff, team);
        match.network.recording = false;
        match.network.impairment = {10, 50, 50, 5};
    }
    ~SoakMatch()
    {
        gameplay.m_synchronizer = nullptr;
        Gameplay::s_instance = nullptr;
        CallLog::SetRecording(true);
    }

    // One frame of both peers: the link carries what is in flight, then
    // each peer processes it and sends its world state when due.
    void Frame()
    {
        match.network.clock.now += kFrameMs;
        match.network.Settle(2);
        for (SyncPeer* peer : {&host, &guest}) {
            Use(*peer);
            peer->sync->Update(kFrameMs);
            peer->sync->UpdateWorldStateSync(kFrameMs);
            // The world's step of the VIP mode elects the VIPs.
            if (peer->settings.gameMode == kVipMode && electing)
                peer->world.UpdateGameMode(kFrameMs);
            gametest::KeepInPlay(*peer->sync, kParticipants);
        }
    }
    // The peer is current: the synchroniser and the world's mode events are
    // its own.
    void Use(SyncPeer& peer)
    {
        SyncContext::SetCurrent(&peer);
        gameplay.m_synchronizer = peer.sync.get();
        gameSettings.matchSettings.gameMode = peer.settings.gameMode;
    }
    // The server's side of the bots: play starts when both are there, kills
    // are scored while it runs, its own player moves and respawns, and the
    // next match (in the next mode) follows after a while.
    void HostActs(std::int64_t now)
    {
        Use(host);
        WorldSynchronizer& sync = *host.sync;
        if (sync.IsMatchEnded() && sync.GetPlayerCount() == 2) {
            sync.BeginMatch();
            matchStarted = now;
        }
        GameObject* own = sync.GetPlayer(0);
        GameObject* other = sync.GetPlayer(1);
        if (own != nullptr)
            gametest::MoveBot(*own, hostDraws);
        if (sync.GetMatchState() == MatchState::kPlaying && own != nullptr && other != nullptr &&
            hostDraws.OneIn(40)) {
            const bool mine = hostDraws.OneIn(2);
            sync.RegisterKill(mine ? own : other, mine ? other : own, hostDraws.OneIn(3));
            sync.SendSyncMatchState(255);
            ++kills;
        }
        // A respawn restarts the VIP election's clock: VIP matches are
        // played out without them.
        if (own != nullptr && hostDraws.OneIn(300) && host.settings.gameMode != kVipMode)
            sync.RequestRespawn(own);
        // In conquest the zones change hands and the owners score.
        if (host.settings.gameMode == 4 && sync.GetMatchState() == MatchState::kPlaying &&
            gametest::PlayConquest(sync, hostDraws))
            ++captures;
        electing = now - matchStarted < kVipObjectivesMs;
        if (sync.GetMatchState() == MatchState::kPlaying && own != nullptr && other != nullptr)
            PlayObjectives(sync, own->AsCharacter(), other->AsCharacter(), now - matchStarted < kObjectivesMs);
        if (now - matchStarted > kMatchMs) {
            // Both peers hold the objectives as the match leaves them.
            const Digest server = DigestOf(host);
            const Digest client = DigestOf(guest);
            // The VIPs the server's world elected count as the mode's changes.
            if (host.settings.gameMode == kVipMode)
                for (std::int32_t team = 0; team < 2; ++team)
                    objectives[kVipMode] += sync.GetVIP(team) != nullptr ? 1 : 0;
            if (!server.SameObjectives(client))
                apart += server.Objectives() + " / " + client.Objectives() + "; ";
            Use(host);
            ++matches;
            host.settings.gameMode = kModes[matches % (sizeof kModes / sizeof kModes[0])];
            sync.StartNewMatch();
            bomb.Reset();
            matchStarted = now;
            // The server's player enters the new match at once.
            if (GameObject* player = sync.GetPlayer(0))
                sync.RequestRespawn(player);
        }
    }

    // The objectives of the mode, played by the server's world for either
    // player: flags taken, dropped, brought back and rescued; the bomb
    // picked up, dropped, planted, defused or gone off; a VIP killed or
    // gone (the VIPs are elected by the world's step of the mode).
    void PlayObjectives(WorldSynchronizer& sync, Character* own, Character* other, bool early)
    {
        World& world = host.world;
        Character* actor = hostDraws.OneIn(2) ? own : other;
        const std::int32_t mode = host.settings.gameMode;
        if (mode == kFlagMode && early && hostDraws.OneIn(90)) {
            if (gametest::PlayFlagEvent(world, actor, hostDraws))
                ++objectives[mode];
        } else if (mode == kBombMode && early && hostDraws.OneIn(90)) {
            if (bomb.Step(world, sync, actor, hostDraws))
                ++objectives[mode];
        } else if (mode == kVipMode && electing && hostDraws.OneIn(40)) {
            if (gametest::PlayVip(world, sync, actor, hostDraws))
                ++objectives[mode];
        }
        // A killstreak launch on the server's own player, which its table
        // holds; the launch is refused or given back by the server's rules.
        if (hostDraws.OneIn(500))
            world.KillStreak(own, World::KillStreakIndexToKillStreakEventType(0), 0);
        // The client's player wins a killstreak now and then.
        if (hostDraws.OneIn(300)) {
            if (MultiplayerPlayerStats* stats = Digest::StatsOf(sync, kGuestSlot))
                stats->IncMilitarySupport(0);
            sync.SendAddKillStreak(other, 0, false, false);
            ++killStreakAwards;
        }
    }

    // The client's side: it moves, shoots the server's player, throws
    // grenades, asks to respawn and to change team, votes and launches its
    // killstreaks.
    void GuestActs(std::int64_t now)
    {
        Use(guest);
        WorldSynchronizer& sync = *guest.sync;
        GameObject* own = sync.GetPlayer(1);
        GameObject* other = sync.GetPlayer(0);
        if (own == nullptr)
            return;
        // Its player enters each new match as the server's does.
        const bool vip = guest.settings.gameMode == kVipMode;
        if (guest.settings.leadingValue != guestMatch) {
            guestMatch = guest.settings.leadingValue;
            guestMatchSeen = now;
            if (!vip) {
                sync.RequestRespawn(own);
                guestLifeStarted = now;
            }
        }
        gametest::MoveBot(*own, guestDraws);
        if (other != nullptr && guestDraws.OneIn(20))
            sync.ProcessHit(other, own, 1.5f, 0, 0);
        if (guestDraws.OneIn(150))
            sync.SendThrowGrenade(1319, own, own->m_position, {0.0f, 3.0f, 5.0f}, 1500);
        if (guestDraws.OneIn(250) && !vip) {
            sync.RequestRespawn(own);
            guestLifeStarted = now;
        }
        if (guestDraws.OneIn(400))
            sync.RequestChangeTeam(own, static_cast<std::int32_t>(guestDraws.Below(2)));
        if (guestDraws.OneIn(300))
            sync.SendMyNextMatchVote(1 + static_cast<std::int32_t>(guestDraws.Below(2)));
        // It launches a killstreak it holds, spending it as the HUD does;
        // the server launches it or gives it back. The server ignores the
        // requests of a player whose respawn it has not seen confirmed, so
        // the bot asks once its respawn has had time to be confirmed and
        // well before the server moves to the next match.
        MultiplayerPlayerStats* stats = Digest::StatsOf(sync, kGuestSlot);
        const bool settled = !vip && now - guestLifeStarted >= kRespawnSettleMs &&
                             now - guestMatchSeen <= kMatchMs - 2 * kRespawnSettleMs;
        if (stats != nullptr && stats->GetCurrentMilitarySupportCount(0) > 0 && !sync.IsMatchOver() && settled &&
            guestDraws.OneIn(100)) {
            stats->DecMilitarySupport(0);
            sync.RequestKillStreakMessage(own, World::KillStreakIndexToKillStreakEventType(0), 0, false);
            ++killStreakLaunches;
        }
    }

    // What the world reads of the mode.
    GameSettings gameSettings;
    Gameplay gameplay;
    SyncMatch match{1};
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    Draws hostDraws{20261};
    Draws guestDraws{4077};
    std::int64_t matchStarted = 0;
    // Whether the VIPs still fall and are elected in this match.
    bool electing = true;
    gametest::BombBot bomb;
    std::int32_t matches = 0;
    std::int32_t kills = 0;
    std::int32_t captures = 0;
    std::int32_t killStreakAwards = 0;
    std::int32_t killStreakLaunches = 0;
    // The match the client last saw start, when it saw it, and when its
    // player last asked to respawn.
    std::int32_t guestMatch = -1;
    std::int64_t guestMatchSeen = 0;
    std::int64_t guestLifeStarted = 0;
    // The objective changes, by mode.
    std::int32_t objectives[10] = {};
    // The objectives of the matches that ended with the peers apart.
    std::string apart;
    // The killstreak table: one killstreak.
    gametest::ProgressionTables tables;
};

TEST(MatchSoak, BothPeersAgreeOnTheMatchAfterALongDisturbedPlay)
{
    SoakMatch soak;
    const std::int64_t length = gametest::SoakMilliseconds(120);
    std::int64_t now = 0;
    for (; now < length; now += kFrameMs) {
        soak.HostActs(now);
        soak.GuestActs(now);
        soak.Frame();
    }
    EXPECT_GE(soak.matches, std::max<std::int64_t>(1, length / kMatchMs - 2)) << "matches were chained";
    EXPECT_GT(soak.kills, 0);
    EXPECT_GT(soak.captures, 0);
    if (length >= kKillStreakRunMs) {
        EXPECT_GT(soak.killStreakAwards, 0);
        EXPECT_GT(soak.killStreakLaunches, 0);
    }
    // Every objective mode the chain reached had its objectives change hands.
    for (std::int32_t index = 0; index < soak.matches && index < static_cast<std::int32_t>(std::size(kModes)); ++index)
        if (kModes[index] == kFlagMode || kModes[index] == kVipMode || kModes[index] == kBombMode) {
            EXPECT_GT(soak.objectives[kModes[index]], 0) << "mode " << kModes[index];
        }
    EXPECT_EQ("", soak.apart) << "matches that ended with the peers apart on their objectives";

    // Quiet: the network goes on disturbing, the server says once more how
    // the match stands, and the peers settle.
    // Each bot's last act is a respawn, so that both sides know both
    // characters as placed.
    SyncContext::SetCurrent(&soak.guest);
    soak.guest.sync->RequestRespawn(soak.guest.sync->GetPlayer(1));
    SyncContext::SetCurrent(&soak.host);
    soak.host.sync->RequestRespawn(soak.host.sync->GetPlayer(0));
    for (std::int64_t quiet = 0; quiet < kQuietMs; quiet += kFrameMs) {
        if (quiet == 1008) {
            SyncContext::SetCurrent(&soak.host);
            soak.host.sync->SendSyncMatchState(255);
        }
        soak.Frame();
    }

    const Digest server = DigestOf(soak.host);
    const Digest client = DigestOf(soak.guest);
    EXPECT_EQ(server.match, client.match);
    EXPECT_EQ(server.sequence, client.sequence);
    EXPECT_EQ(server.mode, client.mode);
    EXPECT_EQ(server.state, client.state);
    EXPECT_EQ(server.records, client.records);
    for (std::int32_t zone = 0; zone < 3; ++zone)
        EXPECT_EQ(server.zoneOwners[zone], client.zoneOwners[zone]) << zone;
    EXPECT_TRUE(server.SameObjectives(client)) << server.Objectives() << " / " << client.Objectives();
    EXPECT_EQ(server.killStreaks, client.killStreaks) << "the client's player's killstreaks";
    // Positions travel packed: they agree to within the packing's step.
    for (std::int32_t slot = 0; slot < 2; ++slot) {
        EXPECT_NEAR(server.positions[slot].X, client.positions[slot].X, 2.0f) << slot;
        EXPECT_NEAR(server.positions[slot].Z, client.positions[slot].Z, 2.0f) << slot;
    }
    // The damaged datagrams were caught by the link, never handed on.
    EXPECT_GT(soak.host.comms->GetDroppedDatagramCount() + soak.guest.comms->GetDroppedDatagramCount(), 0u);
}

} // namespace
