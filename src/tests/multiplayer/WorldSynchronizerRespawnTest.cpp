// Respawns between two peers in one process: a client's request placing its
// character at the server's spawn point on both sides and the confirmation
// that follows, placements of other matches or of characters not there
// yet, and the requests the server refuses.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "progression/ArmoryPreset.h"
#include "support/ProgressionTables.h"
#include "progression/MultiplayerGameSettings.h"
#include "profile/PlayerProfileBase.h"
#include "weapons/Weapon.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitWeapons.h"
#include "support/SyncPeers.h"

namespace {

using gametest::Queue;
using gametest::SyncMatch;
using gametest::SyncPeer;
using zanith::core::vector3df;
using Bytes = std::vector<std::uint8_t>;

// A server and one client in a running match, the client's character in
// slot 1; the server's world has one spawn point for it. The characters'
// resets ask the synchroniser of the peer being pumped.
struct RespawnMatch
{
    RespawnMatch()
    {
        match.MakeAll();
        match.Exchange();
        for (SyncPeer* peer : {&host, &guest})
            peer->sync->m_matchState.state = MatchState::kPlaying;
        guestOnHost = host.sync->GetPlayer(1)->AsCharacter();
        Gameplay::s_instance = &gameplay;
        spawn = gametest::AddSpawnPoint(host.world, "Spawn", {500, 0, 700}, 0x3ff, guestOnHost->GetTeam());
    }
    ~RespawnMatch()
    {
        gameplay.m_synchronizer = nullptr;
        Gameplay::s_instance = nullptr;
    }
    void Pump(SyncPeer& peer)
    {
        match.network.Settle();
        gameplay.m_synchronizer = peer.sync.get();
        peer.Pump();
    }
    Gameplay gameplay;
    SyncMatch match{1};
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    Character* guestOnHost = nullptr;
    GameObject* spawn = nullptr;
};

// A placement of match for the network id at (1, 2, 3), followed by the
// blocks.
Bytes Placement(std::int32_t match, std::uint8_t id, const Bytes& blocks)
{
    std::uint8_t buffer[160] = {};
    BufferStream stream(BufferStream::kWrite, sizeof buffer, buffer);
    DataStream out(&stream, 0);
    out.WriteU8(WorldSynchronizer::kRespawn);
    out.WriteInt(match);
    out.WriteU8(id);
    for (const float value : {1.0f, 2.0f, 3.0f, 0.5f})
        out.WriteFloat(value);
    out.Write(blocks.data(), static_cast<std::int32_t>(blocks.size()));
    return Bytes(buffer, buffer + stream.Tell());
}

// The blocks a character's request or placement carries, as its own peer
// writes them.
Bytes Blocks(WorldSynchronizer& sync, GameObject* character)
{
    std::uint8_t buffer[128] = {};
    BufferStream stream(BufferStream::kWrite, sizeof buffer, buffer);
    DataStream out(&stream, 0);
    static_cast<Character*>(character)->perks.Write(out);
    sync.EncodeLoadout(out, character);
    return Bytes(buffer, buffer + stream.Tell());
}

TEST(WorldSynchronizerRespawn, ARequestPlacesTheCharacterAtTheServersSpawnPointOnBothSides)
{
    RespawnMatch fixture;
    SyncPeer& host = fixture.host;
    SyncPeer& guest = fixture.guest;
    SyncContext::SetCurrent(&guest);
    fixture.gameplay.m_synchronizer = guest.sync.get();
    // The game's player record makes the local player human-controlled, as
    // the server's copies of its peers' players are: it still asks.
    guest.main->m_flags |= GameObject::kFlagHumanControlled;
    std::string log = gametest::SyncLog([&] { EXPECT_FALSE(guest.sync->RequestRespawn(guest.main)); });
    EXPECT_TRUE(gametest::Contains(log, "Sending respawn request to host")) << log;
    EXPECT_NE(fixture.spawn->m_position, guest.main->m_position) << "the client waits for the server";

    host.sync->m_spawnConfirmed[1] = true;
    log = gametest::SyncLog([&] { fixture.Pump(host); });
    EXPECT_TRUE(gametest::Contains(log, "Sending Respawn to all clients")) << log;
    EXPECT_EQ(fixture.spawn->m_position, fixture.guestOnHost->m_position);

    fixture.Pump(guest);
    EXPECT_EQ(fixture.spawn->m_position, guest.main->m_position);
    EXPECT_TRUE(guest.sync->m_spawnConfirmed[1]);
    // Placed, each device's own player leads its network position; the
    // server's copy of the client's follows what the client sends.
    EXPECT_TRUE(guest.main->m_runtimeFlags & GameObject::kRuntimeNetworkAuthority);
    EXPECT_FALSE(fixture.guestOnHost->m_runtimeFlags & GameObject::kRuntimeNetworkAuthority);
    SyncContext::SetCurrent(&host);
    fixture.gameplay.m_synchronizer = host.sync.get();
    EXPECT_TRUE(host.sync->RequestRespawn(host.main));
    EXPECT_TRUE(host.main->m_runtimeFlags & GameObject::kRuntimeNetworkAuthority);
    // The placed client confirms; the server counts its character again.
    fixture.Pump(host);
    EXPECT_TRUE(host.sync->m_spawnConfirmed[1]);
}

// A peer's character, driven by its device (the network player flag), is
// drawn each frame toward the place its network state record holds; its
// device's states fill the record only once the placement is confirmed. On
// the server placing it, and on a client told of the placement, it stays
// where it was placed meanwhile: not drawn toward the level's origin (a
// first life's record, still zeros) or toward where its last life ended.
TEST(WorldSynchronizerRespawn, APeersCharacterStaysWhereItWasPlacedUntilItsStatesCome)
{
    struct Case
    {
        const char* name;
        std::int16_t recordX;
        std::int16_t recordZ;
    };
    const Case cases[] = {{"first life: the record is zeros", 0, 0}, {"a later life: where it fell", 1300, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RespawnMatch fixture;
        SyncPeer& host = fixture.host;
        SyncPeer& guest = fixture.guest;
        Character* hostOnGuest = guest.sync->GetPlayer(0)->AsCharacter();
        for (Character* peer : {fixture.guestOnHost, hostOnGuest}) {
            // As its level record gives it: a reset keeps it.
            peer->m_initialFlags |= GameObject::kFlagHumanControlled;
            peer->m_flags |= GameObject::kFlagHumanControlled;
            ASSERT_TRUE(peer->IsLivingHumanPlayer());
            ASSERT_NE(nullptr, peer->GetNetworkState());
            ASSERT_LT(peer->m_networkBlend, 1.0f);
            peer->SetNetworkPosition(c.recordX, c.recordZ);
        }
        // The guest's own request reached the server, which places its
        // character; the guest has not confirmed yet.
        SyncContext::SetCurrent(&host);
        fixture.gameplay.m_synchronizer = host.sync.get();
        EXPECT_TRUE(host.sync->RequestRespawn(fixture.guestOnHost));
        ASSERT_FALSE(host.sync->m_spawnConfirmed[1]);
        // And the host's own player, which the guest is told of.
        fixture.spawn->m_position = {900, 0, 300};
        EXPECT_TRUE(host.sync->RequestRespawn(host.main));
        fixture.Pump(guest);
        EXPECT_EQ(fixture.spawn->m_position, hostOnGuest->m_position);

        for (std::int32_t frame = 0; frame < 30; ++frame) {
            SyncContext::SetCurrent(&host);
            fixture.gameplay.m_synchronizer = host.sync.get();
            fixture.guestOnHost->Update(16);
            SyncContext::SetCurrent(&guest);
            fixture.gameplay.m_synchronizer = guest.sync.get();
            hostOnGuest->Update(16);
        }
        EXPECT_FLOAT_EQ(500.0f, fixture.guestOnHost->m_position.X);
        EXPECT_FLOAT_EQ(700.0f, fixture.guestOnHost->m_position.Z);
        EXPECT_FLOAT_EQ(900.0f, hostOnGuest->m_position.X);
        EXPECT_FLOAT_EQ(300.0f, hostOnGuest->m_position.Z);
    }
}

// A dead player's states say where it fell, so its character lies there:
// the server's copy of a killed client, drawn each frame toward the place
// the server's own states give it, is not drawn toward the level's origin.
TEST(WorldSynchronizerRespawn, AKilledPeersCharacterLiesWhereItFell)
{
    RespawnMatch fixture;
    SyncPeer& host = fixture.host;
    Character* copy = fixture.guestOnHost;
    copy->m_initialFlags |= GameObject::kFlagHumanControlled;
    copy->m_flags |= GameObject::kFlagHumanControlled;
    SyncContext::SetCurrent(&host);
    fixture.gameplay.m_synchronizer = host.sync.get();
    ASSERT_TRUE(host.sync->RequestRespawn(copy));
    ASSERT_TRUE(copy->IsLivingHumanPlayer());
    ASSERT_LT(copy->m_networkBlend, 1.0f);
    // The client walked its player away from the spawn point, and the
    // server's copy followed; the server's shot kills it there.
    const vector3df fell(800, 0, 400);
    copy->m_position = fell;
    copy->SetNetworkPosition(fell.X, fell.Z);
    copy->OnDeath(host.main, 100.0f, 0, false);
    // The server sends its states as its frames do, its copy following
    // the record it holds.
    for (std::int32_t frame = 0; frame < 60; ++frame) {
        fixture.Pump(host);
        host.sync->UpdateWorldStateSync(16);
        copy->Update(16);
    }
    float x = 0.0f;
    float z = 0.0f;
    ASSERT_TRUE(copy->GetNetworkPosition(x, z));
    EXPECT_FLOAT_EQ(fell.X, x) << "the server's states say where it fell";
    EXPECT_FLOAT_EQ(fell.Z, z);
    EXPECT_FLOAT_EQ(fell.X, copy->m_position.X);
    EXPECT_FLOAT_EQ(fell.Z, copy->m_position.Z);
}

// The objects a respawn clears go when the local player's character is
// placed again, not when another participant's is.
TEST(WorldSynchronizerRespawn, TheLocalPlayersRespawnDeactivatesTheRespawnClearedObjects)
{
    RespawnMatch fixture;
    SyncPeer& host = fixture.host;
    SyncPeer& guest = fixture.guest;
    std::vector<GameObject*> cleared;
    for (const std::int32_t type : {2340, 2363})
        cleared.push_back(gametest::AddToLevel(
            guest.world, gametest::MakePooledObject("Cleared", type, nullptr, &guest.world)));
    SyncContext::SetCurrent(&guest);
    guest.sync->CollectGameModeObjects();
    for (GameObject* object : cleared)
        object->m_runtimeFlags &= ~GameObject::kRuntimeInactive;

    fixture.gameplay.m_synchronizer = guest.sync.get();
    guest.sync->ConfirmRespawn(guest.sync->GetPlayer(0));
    for (GameObject* object : cleared)
        EXPECT_FALSE(object->IsInactive()) << "another participant's respawn";

    EXPECT_FALSE(guest.sync->RequestRespawn(guest.main));
    host.sync->m_spawnConfirmed[1] = true;
    fixture.Pump(host);
    fixture.Pump(guest);
    ASSERT_EQ(fixture.spawn->m_position, guest.main->m_position);
    for (GameObject* object : cleared)
        EXPECT_TRUE(object->IsInactive()) << "the local player's respawn";
}

// A client's placement of a later match waits for the client to get there;
// one of an earlier match, of a network id that can name nothing, or with
// a hostile block is dropped; one for a slot whose character is not there
// yet waits for it.
TEST(WorldSynchronizerRespawn, PlacementsOfOtherMatchesWaitOrAreDropped)
{
    struct Case
    {
        const char* what;
        std::int32_t match;
        std::uint8_t id;
        bool withBlocks;
        bool waits;
        bool placed;
    };
    const std::vector<Case> cases = {
        {"this match", 4, 0, true, false, true},
        {"a later match", 5, 0, true, true, false},
        {"an earlier match", 3, 0, true, false, false},
        {"a slot still empty", 4, 5, true, true, false},
        {"an id that names nothing", 4, 200, true, false, false},
        {"blocks cut short", 4, 0, false, false, false},
    };
    for (const Case& c : cases) {
        RespawnMatch fixture;
        SyncPeer& guest = fixture.guest;
        guest.settings.leadingValue = 4;
        GameObject* hostOnGuest = guest.sync->GetPlayer(0);
        ASSERT_NE(nullptr, hostOnGuest);
        const Bytes blocks = c.withBlocks ? Blocks(*guest.sync, hostOnGuest) : Bytes{0x7F};
        SyncContext::SetCurrent(&guest);
        Queue(*guest.comms, Placement(c.match, c.id, blocks), 0);
        fixture.gameplay.m_synchronizer = guest.sync.get();
        guest.Pump();
        EXPECT_EQ(c.placed, hostOnGuest->m_position == vector3df(1, 2, 3)) << c.what;
        EXPECT_EQ(c.waits ? 1u : 0u, SyncMatch::Drain(*guest.comms).size()) << c.what;
    }
}

// The server takes a request only for the sender's own character, and only
// with whole perk and loadout blocks of a perk count it can hold.
TEST(WorldSynchronizerRespawn, TheServerRefusesRequestsForOthersAndCutBlocks)
{
    RespawnMatch probe;
    const Bytes own = Blocks(*probe.host.sync, probe.guestOnHost);
    const auto request = [](std::uint8_t id, Bytes blocks) {
        Bytes bytes = {WorldSynchronizer::kRespawnRequest, id, 0};
        bytes.insert(bytes.end(), blocks.begin(), blocks.end());
        return bytes;
    };
    Bytes negativeCount = own;
    negativeCount[0] = 0xF8;
    Bytes cut = own;
    cut.pop_back();
    struct Case
    {
        const char* what;
        Bytes message;
        bool placed;
    };
    const std::vector<Case> cases = {
        {"its own character", request(1, own), true},
        {"the host's character", request(0, own), false},
        {"a negative perk count", request(1, negativeCount), false},
        {"a loadout cut short", request(1, cut), false},
        {"only the id", Bytes{WorldSynchronizer::kRespawnRequest, 1}, false},
    };
    for (const Case& c : cases) {
        RespawnMatch fixture;
        SyncPeer& host = fixture.host;
        SyncContext::SetCurrent(&host);
        Queue(*host.comms, c.message, 0);
        fixture.Pump(host);
        EXPECT_EQ(c.placed, fixture.guestOnHost->m_position == fixture.spawn->m_position) << c.what;
        EXPECT_NE(fixture.spawn->m_position, host.main->m_position) << c.what;
    }
}

// A loadout entry whose index names a weapon gives that weapon the sender's
// attachments; every other weapon loses what an earlier loadout gave it,
// and an index outside the inventory is ignored. The receiver writes the
// same entry back.
TEST(WorldSynchronizerRespawn, TheLoadoutCarriesTheWeaponsAttachments)
{
    RespawnMatch fixture;
    SyncPeer& host = fixture.host;
    SyncContext::SetCurrent(&host);
    fixture.gameplay.m_synchronizer = host.sync.get();
    auto pistol = gametest::MakeWeapon("Pistol", {}, fixture.guestOnHost, &host.world);
    auto rifle = gametest::MakeWeapon("Rifle", {}, fixture.guestOnHost, &host.world);
    gametest::GiveWeapons(fixture.guestOnHost, {pistol.get(), rifle.get()});
    pistol->m_mpSilenced = true;

    std::uint8_t bytes[28] = {1, 1, 0, 1, 0, 1, 25, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, // rifle
                              9, 1, 1, 1, 1, 1, 7, 0, 0, 0, 7, 0, 0, 0};           // no such weapon
    BufferStream in(BufferStream::kRead, sizeof bytes, bytes);
    DataStream stream(&in, 0);
    host.sync->DecodeLoadout(stream, fixture.guestOnHost);
    EXPECT_FALSE(pistol->IsSilenced());
    EXPECT_TRUE(rifle->IsSilenced());
    EXPECT_FALSE(rifle->IsFlashHidden());
    EXPECT_TRUE(rifle->HasFeatureA());
    EXPECT_TRUE(rifle->HasGrip());
    EXPECT_EQ(25, rifle->GetValueA());
    EXPECT_EQ(-3, rifle->GetValueB());
    EXPECT_EQ(1, host.sync->m_loadoutWeapons[1][0]);
    EXPECT_EQ(-1, host.sync->m_loadoutWeapons[1][1]);

    std::uint8_t written[28] = {};
    BufferStream out(BufferStream::kWrite, sizeof written, written);
    DataStream back(&out, 0);
    host.sync->EncodeLoadout(back, fixture.guestOnHost);
    ASSERT_EQ(28, out.Tell());
    EXPECT_EQ(Bytes(bytes, bytes + 14), Bytes(written, written + 14));
    EXPECT_EQ(0xFF, written[14]) << "the secondary weapon is unknown";
    // The slot's next participant does not inherit the loadout.
    host.sync->UnspawnPlayer(1, false);
    EXPECT_EQ(-1, host.sync->m_loadoutWeapons[1][0]);
    EXPECT_EQ(-1, host.sync->m_loadoutWeapons[1][1]);
    fixture.guestOnHost->weapons[0] = fixture.guestOnHost->weapons[1] = nullptr;

    // The local player's own weapons are its profile's current preset's.
    gametest::ProgressionTables tables;
    GameSettings settings;
    MultiplayerGameSettings* loadouts = settings.GetProfile()->GetMultiplayerGameSettings();
    tables.SetLoadouts(*loadouts, 2);
    ArmoryPreset& preset = *loadouts->GetPreset(1);
    preset.SetPrimaryWeapon(21);
    preset.SetSecondaryWeapon(24); // not carried
    rifle->GetWeaponDescriptor().weaponId = 21;
    loadouts->SetCurrentPreset(1);
    gametest::GiveWeapons(host.main, {pistol.get(), rifle.get()});
    BufferStream own(BufferStream::kWrite, sizeof written, written);
    DataStream ownOut(&own, 0);
    host.sync->EncodeLoadout(ownOut, host.main);
    EXPECT_EQ(1, written[0]);
    EXPECT_EQ(0xFF, written[14]);
    host.main->weapons[0] = host.main->weapons[1] = nullptr;
}

} // namespace
