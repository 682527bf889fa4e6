// The match soak: a server and a client in one process play a chain of
// short matches over a pipe network that loses, duplicates, reorders and
// damages datagrams. Seeded bots on both sides move, shoot, throw grenades,
// die and respawn, ask to change team and vote, while the server scores
// kills, hands conquest zones and their points around and moves on to the
// next match, in team, conquest and free-for-all modes in turn. Then the bots stop while the network keeps disturbing;
// once the peers have been quiet for a while, both must tell the same
// story of the match. The run lasts ARKWARDEN_SOAK_SECONDS of match time
// (120 by default) on the link's clock, so it stops by itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "multiplayer/MatchState.h"
#include "multiplayer/PlayerInfo.h"
#include "multiplayer/WorldSynchronizer.h"
#include "shell/Gameplay.h"
#include "standin/CallLog.h"
#include "support/LevelKitMatch.h"
#include "support/SyncPeers.h"

namespace {

using gametest::SyncMatch;
using gametest::SyncPeer;
using zanith::core::vector3df;

constexpr std::int32_t kFrameMs = 16;
// Each match is played for this long before the server starts the next.
constexpr std::int32_t kMatchMs = 15000;
// The modes the chain goes through: team deathmatch, conquest, free-for-all.
constexpr std::int32_t kModes[] = {1, 4, 0};
// Quiet time at the end, long enough for every reliable message to get
// through the losses.
constexpr std::int32_t kQuietMs = 15000;

std::int64_t SoakMilliseconds()
{
    const char* text = std::getenv("ARKWARDEN_SOAK_SECONDS");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return static_cast<std::int64_t>(seconds > 0 ? seconds : 120) * 1000;
}

// The test's own seeded draws, so that a run repeats.
class Draws
{
public:
    explicit Draws(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t Below(std::uint32_t n)
    {
        m_state = m_state * 1103515245u + 12345u;
        return n ? ((m_state >> 16) & 0x7FFF) % n : 0;
    }
    // True once in n draws, on average.
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }
    float Step() { return static_cast<float>(Below(41)) - 20.0f; }

private:
    std::uint32_t m_state;
};

// What a peer holds of the match, in a form two peers can compare: the
// match id and state sequence, the match state without its clock, slot
// occupancy with each record, the zone owners, and the positions of both
// participants' characters.
struct Digest
{
    std::int32_t match = 0;
    std::int32_t sequence = 0;
    std::int32_t mode = 0;
    std::vector<std::uint8_t> state;
    std::vector<std::uint8_t> records;
    std::int32_t zoneOwners[3] = {};
    vector3df positions[2];

    static Digest Of(SyncPeer& peer)
    {
        Digest digest;
        WorldSynchronizer& sync = *peer.sync;
        digest.match = peer.settings.leadingValue;
        digest.sequence = peer.settings.secondValue;
        digest.mode = peer.settings.gameMode;
        std::uint8_t bytes[MatchState::kSize] = {};
        sync.m_matchState.Write(bytes);
        // The clock (bytes 112 to 119) runs on each peer's HUD.
        digest.state.assign(bytes, bytes + 112);
        digest.state.push_back(bytes[120]);
        for (std::int32_t slot = 0; slot < MatchState::kSlots; ++slot) {
            const bool occupied = sync.GetPlayer(slot) != nullptr;
            digest.records.push_back(occupied ? 1 : 0);
            if (occupied)
                digest.records.insert(digest.records.end(), sync.m_playerSlots[slot].info.bytes,
                                      sync.m_playerSlots[slot].info.bytes + PlayerInfo::kSize);
        }
        for (std::int32_t zone = 0; zone < 3; ++zone)
            digest.zoneOwners[zone] = sync.GetZoneOwnerTeam(zone);
        for (std::int32_t slot = 0; slot < 2; ++slot)
            if (GameObject* player = sync.GetPlayer(slot))
                digest.positions[slot] = player->m_position;
        return digest;
    }
};

struct SoakMatch
{
    SoakMatch()
    {
        CallLog::SetRecording(false);
        host.settings.gameMode = kModes[0];
        guest.settings.gameMode = kModes[0];
        match.MakeAll();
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
            SyncContext::SetCurrent(peer);
            gameplay.m_synchronizer = peer->sync.get();
            peer->sync->Update(kFrameMs);
            peer->sync->UpdateWorldStateSync(kFrameMs);
            KeepInPlay(*peer->sync);
        }
    }
    // Both participants stay in play, the other peer's played by a person:
    // the characters' own life (their updates, which bring them back after
    // a reset) does not run here.
    static void KeepInPlay(WorldSynchronizer& sync)
    {
        for (std::int32_t slot = 0; slot < 2; ++slot)
            if (GameObject* player = sync.GetPlayer(slot)) {
                player->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
                if (slot != sync.m_localSlot)
                    player->m_flags |= GameObject::kFlagHumanControlled;
                if (Character* character = player->AsCharacter())
                    character->health = 100.0f;
            }
    }

    // The server's side of the bots: play starts when both are there, kills
    // are scored while it runs, its own player moves and respawns, and the
    // next match (in the next mode) follows after a while.
    void HostActs(std::int64_t now)
    {
        SyncContext::SetCurrent(&host);
        gameplay.m_synchronizer = host.sync.get();
        WorldSynchronizer& sync = *host.sync;
        if (sync.IsMatchEnded() && sync.GetPlayerCount() == 2) {
            sync.BeginMatch();
            matchStarted = now;
        }
        GameObject* own = sync.GetPlayer(0);
        GameObject* other = sync.GetPlayer(1);
        if (own != nullptr)
            Move(*own, hostDraws);
        if (sync.GetMatchState() == MatchState::kPlaying && own != nullptr && other != nullptr &&
            hostDraws.OneIn(40)) {
            const bool mine = hostDraws.OneIn(2);
            sync.RegisterKill(mine ? own : other, mine ? other : own, hostDraws.OneIn(3));
            sync.SendSyncMatchState(255);
            ++kills;
        }
        if (own != nullptr && hostDraws.OneIn(300))
            sync.RequestRespawn(own);
        // In conquest the zones change hands and the owners score.
        if (host.settings.gameMode == 4 && sync.GetMatchState() == MatchState::kPlaying) {
            if (hostDraws.OneIn(120)) {
                const auto zone = static_cast<std::int32_t>(hostDraws.Below(3));
                const auto team = static_cast<std::int32_t>(hostDraws.Below(2));
                sync.SetZoneOwnerTeam(zone, team);
                sync.SendCaptureZoneMessage(team, zone);
                ++captures;
            }
            if (hostDraws.OneIn(60)) {
                sync.AddConquestScore(static_cast<std::int32_t>(hostDraws.Below(2)), 1);
                sync.SendIncConquestScore();
            }
        }
        if (now - matchStarted > kMatchMs) {
            ++matches;
            host.settings.gameMode = kModes[matches % (sizeof kModes / sizeof kModes[0])];
            sync.StartNewMatch();
            matchStarted = now;
        }
    }

    // The client's side: it moves, shoots the server's player, throws
    // grenades, asks to respawn and to change team, and votes.
    void GuestActs()
    {
        SyncContext::SetCurrent(&guest);
        gameplay.m_synchronizer = guest.sync.get();
        WorldSynchronizer& sync = *guest.sync;
        GameObject* own = sync.GetPlayer(1);
        GameObject* other = sync.GetPlayer(0);
        if (own == nullptr)
            return;
        Move(*own, guestDraws);
        if (other != nullptr && guestDraws.OneIn(20))
            sync.ProcessHit(other, own, 1.5f, 0, 0);
        if (guestDraws.OneIn(150))
            sync.SendThrowGrenade(1319, own, own->m_position, {0.0f, 3.0f, 5.0f}, 1500);
        if (guestDraws.OneIn(250))
            sync.RequestRespawn(own);
        if (guestDraws.OneIn(400))
            sync.RequestChangeTeam(own, static_cast<std::int32_t>(guestDraws.Below(2)));
        if (guestDraws.OneIn(300))
            sync.SendMyNextMatchVote(1 + static_cast<std::int32_t>(guestDraws.Below(2)));
    }

    // A bounded random walk.
    static void Move(GameObject& player, Draws& draws)
    {
        vector3df position = player.m_position;
        position.X = std::fmax(-1500.0f, std::fmin(1500.0f, position.X + draws.Step()));
        position.Z = std::fmax(-1500.0f, std::fmin(1500.0f, position.Z + draws.Step()));
        player.m_position = position;
    }

    Gameplay gameplay;
    SyncMatch match{1};
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    Draws hostDraws{20261};
    Draws guestDraws{4077};
    std::int64_t matchStarted = 0;
    std::int32_t matches = 0;
    std::int32_t kills = 0;
    std::int32_t captures = 0;
};

TEST(MatchSoak, BothPeersAgreeOnTheMatchAfterALongDisturbedPlay)
{
    SoakMatch soak;
    const std::int64_t length = SoakMilliseconds();
    std::int64_t now = 0;
    for (; now < length; now += kFrameMs) {
        soak.HostActs(now);
        soak.GuestActs();
        soak.Frame();
    }
    EXPECT_GE(soak.matches, std::max<std::int64_t>(1, length / kMatchMs - 2)) << "matches were chained";
    EXPECT_GT(soak.kills, 0);
    EXPECT_GT(soak.captures, 0);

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

    const Digest server = Digest::Of(soak.host);
    const Digest client = Digest::Of(soak.guest);
    EXPECT_EQ(server.match, client.match);
    EXPECT_EQ(server.sequence, client.sequence);
    EXPECT_EQ(server.mode, client.mode);
    EXPECT_EQ(server.state, client.state);
    EXPECT_EQ(server.records, client.records);
    for (std::int32_t zone = 0; zone < 3; ++zone)
        EXPECT_EQ(server.zoneOwners[zone], client.zoneOwners[zone]) << zone;
    // Positions travel packed: they agree to within the packing's step.
    for (std::int32_t slot = 0; slot < 2; ++slot) {
        EXPECT_NEAR(server.positions[slot].X, client.positions[slot].X, 2.0f) << slot;
        EXPECT_NEAR(server.positions[slot].Z, client.positions[slot].Z, 2.0f) << slot;
    }
    // The damaged datagrams were caught by the link, never handed on.
    EXPECT_GT(soak.host.comms->GetDroppedDatagramCount() + soak.guest.comms->GetDroppedDatagramCount(), 0u);
}

} // namespace
