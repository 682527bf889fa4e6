// Combat between two peers in one process: the hit's wire form, which hits
// the server takes from a client, a reported kill, the respawn
// confirmation, tags and the server-only object spawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "shell/Gameplay.h"
#include "support/SyncPeers.h"

namespace {

using gametest::Queue;
using gametest::SyncMatch;
using gametest::SyncPeer;
using Bytes = std::vector<std::uint8_t>;

// A server and one client in a running match, the client's character in
// slot 1 on the server; the characters' damage asks the server's
// synchroniser.
struct CombatMatch
{
    CombatMatch()
    {
        match.MakeAll();
        match.Exchange();
        host.sync->m_matchState.state = MatchState::kPlaying;
        host.sync->m_matchState.clock = 60000;
        guestOnHost = host.sync->GetPlayer(1);
        Gameplay::s_instance = &gameplay;
        gameplay.m_synchronizer = host.sync.get();
    }
    ~CombatMatch()
    {
        gameplay.m_synchronizer = nullptr;
        Gameplay::s_instance = nullptr;
    }
    Gameplay gameplay;
    SyncMatch match{1};
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    GameObject* guestOnHost = nullptr;
};

Bytes Hit(std::uint8_t victim, std::uint8_t attacker, std::int16_t tenths, std::int8_t weapon)
{
    const auto raw = static_cast<std::uint16_t>(tenths);
    return {WorldSynchronizer::kHit,       victim, attacker, 0, static_cast<std::uint8_t>(raw & 0xFF),
            static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(weapon)};
}

TEST(WorldSynchronizerCombat, TheHitTravelsInTenthsTruncatedTowardZero)
{
    CombatMatch fixture;
    SyncContext::SetCurrent(&fixture.host);
    WorldSynchronizer& sync = *fixture.host.sync;
    struct Case
    {
        float damage;
        std::int16_t tenths;
    };
    for (const Case& c : {Case{12.34f, 123}, Case{-0.05f, 0}, Case{-2.37f, -23}, Case{1e9f, 32767}}) {
        std::uint8_t bytes[16] = {};
        BufferStream buffer(BufferStream::kWrite, sizeof(bytes), bytes);
        DataStream out(&buffer, 0);
        sync.EncodeHit(out, fixture.host.main, fixture.guestOnHost, c.damage, 4);
        ASSERT_EQ(7, buffer.Tell());
        EXPECT_EQ(WorldSynchronizer::kHit, bytes[0]);
        EXPECT_EQ(0, bytes[1]);
        EXPECT_EQ(1, bytes[2]);
        EXPECT_EQ(4, bytes[3]);
        EXPECT_EQ(c.tenths, static_cast<std::int16_t>(bytes[4] | bytes[5] << 8)) << c.damage;
    }
}

// The server applies a client's hit only when the attacker is the client's
// own confirmed character, or an object it threw or fired, and the weapon
// index names its inventory.
TEST(WorldSynchronizerCombat, TheServerTakesOnlyHitsTheSenderMayDeal)
{
    struct Case
    {
        const char* what;
        Bytes message;
        bool confirmed;
        bool ownsObject;
        bool applied;
    };
    const std::vector<Case> cases = {
        {"own confirmed character", Hit(0, 1, 123, -1), true, false, true},
        {"unconfirmed respawn", Hit(0, 1, 123, -1), false, false, false},
        {"another slot's character", Hit(1, 0, 123, -1), true, false, false},
        {"weapon index past the inventory", Hit(0, 1, 123, 3), true, false, false},
        {"weapon index below -1", Hit(0, 1, 123, -7), true, false, false},
        {"unknown victim", Hit(40, 1, 123, -1), true, false, false},
        {"short message", Bytes{WorldSynchronizer::kHit, 0, 1, 0, 123, 0}, true, false, false},
        {"object the character owns", Hit(0, 12, 123, 0), false, true, true},
        {"object of someone else", Hit(0, 12, 123, 0), true, false, false},
    };
    for (const Case& c : cases) {
        CombatMatch fixture;
        SyncPeer& host = fixture.host;
        ASSERT_NE(nullptr, fixture.guestOnHost);
        host.main->health = 100.0f;
        fixture.guestOnHost->AsCharacter()->health = 100.0f;
        host.sync->m_spawnConfirmed[0] = true;
        host.sync->m_spawnConfirmed[1] = c.confirmed;
        host.objects[0]->m_owner = c.ownsObject ? fixture.guestOnHost : nullptr;
        SyncContext::SetCurrent(&host);
        Queue(*host.comms, c.message, 0);
        host.Pump();
        const float expected = c.applied ? 100.0f - 12.3f : 100.0f;
        EXPECT_NEAR(expected, host.main->health, 0.01f) << c.what;
        EXPECT_NEAR(100.0f, fixture.guestOnHost->AsCharacter()->health, 0.01f) << c.what;
    }
}

TEST(WorldSynchronizerCombat, NoHitCountsDuringTheCountdownBeforePlay)
{
    CombatMatch fixture;
    SyncPeer& host = fixture.host;
    SyncContext::SetCurrent(&host);
    host.main->health = 100.0f;
    host.sync->m_spawnConfirmed[1] = true;
    host.sync->m_matchState.clock = 5 * 60000 + 5000;
    Queue(*host.comms, Hit(0, 1, 100, -1), 0);
    host.Pump();
    EXPECT_FLOAT_EQ(100.0f, host.main->health) << "five of the ten seconds before play left";
    host.sync->m_matchState.clock = 5 * 60000;
    Queue(*host.comms, Hit(0, 1, 100, -1), 0);
    host.Pump();
    EXPECT_FLOAT_EQ(90.0f, host.main->health);
}

// A kill reported on the server is counted there and reaches the client
// in the match state (this one decides the match, which the in-game
// state's end of the match tells); one reported on a client counts
// nothing, since the server learns of every death and counts it itself.
TEST(WorldSynchronizerCombat, TheServerCountsAReportedKillAndTellsTheClient)
{
    CombatMatch fixture;
    SyncPeer& host = fixture.host;
    SyncPeer& guest = fixture.guest;
    for (SyncPeer* peer : {&host, &guest})
        peer->settings.scoreLimit = 1;
    SyncContext::SetCurrent(&guest);
    guest.sync->m_matchState.state = MatchState::kPlaying;
    guest.sync->SendKill(guest.sync->GetPlayer(0), guest.main, false);
    EXPECT_EQ(0, guest.sync->m_matchState.players[0].GetKills());

    SyncContext::SetCurrent(&host);
    host.sync->SendKill(host.main, fixture.guestOnHost, true);
    EXPECT_EQ(1, host.sync->m_matchState.players[0].GetKills());
    EXPECT_EQ(1, host.sync->m_matchState.players[0].GetHeadshots());
    EXPECT_EQ(1, host.sync->m_matchState.players[1].GetDeaths());
    EXPECT_TRUE(host.sync->IsMatchDecided()) << "the score limit of 1 is reached";
    host.sync->SendMatchState(255);
    fixture.match.network.Settle();
    SyncContext::SetCurrent(&guest);
    guest.Pump();
    EXPECT_EQ(1, guest.sync->m_matchState.players[0].GetKills());
    EXPECT_EQ(1, guest.sync->m_matchState.players[1].GetDeaths());
    EXPECT_EQ(MatchState::kDecided, guest.sync->GetMatchState());
}

TEST(WorldSynchronizerCombat, AClientConfirmsOnlyItsOwnRespawn)
{
    CombatMatch fixture;
    SyncPeer& host = fixture.host;
    SyncContext::SetCurrent(&host);
    host.sync->m_spawnConfirmed[0] = false;
    host.sync->m_spawnConfirmed[1] = false;
    Queue(*host.comms, {WorldSynchronizer::kConfirmRespawn, 0}, 0);
    Queue(*host.comms, {WorldSynchronizer::kConfirmRespawn}, 0);
    host.Pump();
    EXPECT_FALSE(host.sync->m_spawnConfirmed[0]) << "the host's slot is not the sender's";
    EXPECT_FALSE(host.sync->m_spawnConfirmed[1]);
    Queue(*host.comms, {WorldSynchronizer::kConfirmRespawn, 1}, 0);
    host.Pump();
    EXPECT_TRUE(host.sync->m_spawnConfirmed[1]);
}

// A tag goes to the server from the tagger's client and back to everyone;
// a client cannot tag in another player's name.
TEST(WorldSynchronizerCombat, TagsComeFromTheTaggerAndReachEveryClient)
{
    CombatMatch fixture;
    SyncPeer& host = fixture.host;
    SyncPeer& guest = fixture.guest;
    SyncContext::SetCurrent(&host);
    Queue(*host.comms, {WorldSynchronizer::kTagPlayer, 0, 0}, 0);
    std::string log = gametest::SyncLog([&] { host.Pump(); });
    EXPECT_FALSE(gametest::Contains(log, "SendTagPlayer")) << log;

    Queue(*host.comms, {WorldSynchronizer::kTagPlayer, 0, 1}, 0);
    log = gametest::SyncLog([&] { host.Pump(); });
    EXPECT_TRUE(gametest::Contains(log, "[SENDING TO 1  ] -- size: 3 -- message: kTagPlayer --")) << log;
    fixture.match.network.Settle();
    const auto relayed = SyncMatch::Drain(*guest.comms);
    ASSERT_EQ(1u, relayed.size());
    EXPECT_EQ((Bytes{WorldSynchronizer::kTagPlayer, 0, 1}), relayed[0]);
}

TEST(WorldSynchronizerCombat, ObjectsAreSpawnedOnTheServerOnlyAndNeverForAClient)
{
    CombatMatch fixture;
    SyncPeer& host = fixture.host;
    SyncPeer& guest = fixture.guest;
    Bytes tag(15, 0);
    tag[0] = WorldSynchronizer::kTag;
    tag[1] = 1;
    tag[2] = 12;
    tag[4] = 0x80;
    tag[5] = 0x3F; // x = 1.0
    const zanith::core::vector3df before = host.objects[0]->m_position;
    SyncContext::SetCurrent(&host);
    Queue(*host.comms, tag, 0);
    std::string log = gametest::SyncLog([&] { host.Pump(); });
    EXPECT_TRUE(gametest::Contains(log, "kTag from client id 0 dropped")) << log;
    EXPECT_EQ(before.X, host.objects[0]->m_position.X);

    SyncContext::SetCurrent(&guest);
    Queue(*guest.comms, tag, 0);
    log = gametest::SyncLog([&] { guest.Pump(); });
    EXPECT_TRUE(gametest::Contains(log, "Character::SpawnNetworkObject - Can by called on server only")) << log;

    SyncContext::SetCurrent(&host);
    log = gametest::SyncLog([&] { host.sync->SpawnNetworkObject({1.0f, 2.0f, 3.0f}, nullptr, host.main); });
    EXPECT_TRUE(gametest::Contains(log, "Unable to spawn a game object null")) << log;
    host.sync->SpawnNetworkObject({1.0f, 2.0f, 3.0f}, host.objects[1], host.main);
    EXPECT_EQ(2.0f, host.objects[1]->m_position.Y);
    EXPECT_EQ(host.main, host.objects[1]->m_ownerMP);

    // What the server places for a player is deployed, listed once however
    // often it is placed, until a new match takes the objects down; the
    // client placed nothing.
    host.sync->SpawnNetworkObject({4.0f, 5.0f, 6.0f}, host.objects[1], host.main);
    EXPECT_EQ(std::vector<GameObject*>{host.objects[1]}, host.sync->GetDeployedObjects());
    EXPECT_TRUE(guest.sync->GetDeployedObjects().empty());
    host.sync->StartNewMatch();
    EXPECT_TRUE(host.sync->GetDeployedObjects().empty());
}

} // namespace

namespace {

// A respawn of the current match waits while its slot has no character yet
// and is dropped for ids that can never name an object (none, or past the
// slots and the level's objects).
TEST(WorldSynchronizerCombat, ARespawnWaitsOnlyForAnObjectThatCanStillArrive)
{
    struct Case
    {
        std::uint8_t id;
        bool waits;
    };
    for (const Case& c : {Case{5, true}, Case{14, false}, Case{200, false}, Case{0xFF, false}}) {
        SyncMatch match(1);
        SyncPeer& guest = *match.clients[0];
        guest.settings.leadingValue = 2;
        guest.Make();
        Bytes respawn(22, 0);
        respawn[0] = WorldSynchronizer::kRespawn;
        respawn[1] = 2;
        respawn[5] = c.id;
        Queue(*guest.comms, respawn);
        guest.Pump();
        EXPECT_EQ(c.waits, !guest.comms->IsQueueEmpty()) << int(c.id);
    }
}

} // namespace

namespace {

TEST(WorldSynchronizerCombat, GrenadeKindsMapBothWaysAndOnlyTwoStick)
{
    EXPECT_EQ(1319, WorldSynchronizer::GetGrenadeKindType(4));
    EXPECT_EQ(1570, WorldSynchronizer::GetGrenadeKindType(10));
    EXPECT_EQ(-1, WorldSynchronizer::GetGrenadeKindType(-1));
    EXPECT_EQ(-1, WorldSynchronizer::GetGrenadeKindType(12));
    EXPECT_EQ(-1, WorldSynchronizer::GetGrenadeKindIndex(1868)) << "the rocket is no grenade";
    std::int32_t sticky = 0;
    for (std::int32_t index = 0; index < 12; ++index) {
        EXPECT_EQ(index, WorldSynchronizer::GetGrenadeKindIndex(WorldSynchronizer::GetGrenadeKindType(index)));
        sticky += WorldSynchronizer::IsStickyGrenadeKind(index) ? 1 : 0;
    }
    EXPECT_EQ(2, sticky);
}

} // namespace
