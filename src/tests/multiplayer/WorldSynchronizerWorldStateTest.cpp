// World states between two peers in one process: the server's state moves
// the client's copy of a character, entries the reader cannot size or that
// do not fit stop the decoding without reading past the message, objects
// after an unknown one are left unseen and deactivated, and a client speaks
// only for its own slot.

#include <gtest/gtest.h>

#include <cstdint>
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

// A server and one client in a running match; every slot's respawn is
// confirmed on both.
// The match id once the fixture's match has started.
constexpr std::int32_t kMatch = 1;

struct WorldStateMatch
{
    WorldStateMatch()
    {
        match.MakeAll();
        match.Exchange();
        for (SyncPeer* peer : {&host, &guest}) {
            peer->sync->m_matchState.state = MatchState::kPlaying;
            peer->sync->m_matchState.clock = 60000;
            for (bool& confirmed : peer->sync->m_spawnConfirmed)
                confirmed = true;
            // Both players spawned and played by people (the link the
            // characters ask whether a player is remote is not in play here).
            for (std::int32_t slot = 0; slot < 2; ++slot) {
                GameObject* player = peer->sync->GetPlayer(slot);
                player->AsCharacter()->health = 100.0f;
                player->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
                player->m_flags |= GameObject::kFlagHumanControlled;
            }
        }
        EXPECT_EQ(kMatch, host.settings.leadingValue);
        EXPECT_EQ(kMatch, guest.settings.leadingValue);
        Gameplay::s_instance = &gameplay;
        gameplay.m_synchronizer = host.sync.get();
    }
    ~WorldStateMatch()
    {
        gameplay.m_synchronizer = nullptr;
        Gameplay::s_instance = nullptr;
    }
    // The world state as the server writes it now.
    Bytes Encode()
    {
        SyncContext::SetCurrent(&host);
        std::uint8_t bytes[WorldSynchronizer::kMessageBufferSize] = {};
        BufferStream buffer(BufferStream::kWrite, sizeof(bytes), bytes);
        DataStream out(&buffer, 0);
        host.sync->EncodeSyncWorldSates(out);
        return Bytes(bytes, bytes + buffer.Tell());
    }
    void Deliver(SyncPeer& peer, const Bytes& message, std::uint8_t device = 0)
    {
        Queue(*peer.comms, message, device);
        peer.Pump();
    }
    Gameplay gameplay;
    SyncMatch match{1};
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
};

// Message 4 of the match with entries of an id and bytes whose packed
// position is (x, z).
Bytes WorldState(std::int32_t match, std::initializer_list<std::pair<std::uint8_t, std::size_t>> entries,
                 std::int16_t x = 300, std::int16_t z = -200)
{
    Bytes bytes = {WorldSynchronizer::kSyncWorldStates};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(match) >> (8 * i)));
    for (const auto& [id, size] : entries) {
        bytes.push_back(id);
        Bytes state(size, 0);
        const auto ux = static_cast<std::uint16_t>(x);
        const auto uz = static_cast<std::uint16_t>(z);
        const std::uint8_t position[4] = {static_cast<std::uint8_t>(ux & 0xFF), static_cast<std::uint8_t>(ux >> 8),
                                          static_cast<std::uint8_t>(uz & 0xFF), static_cast<std::uint8_t>(uz >> 8)};
        for (std::size_t i = 0; i < size && i < 4; ++i)
            state[i] = position[i];
        if (size > 4)
            state[4] = 100; // health, so that the state is not a dead one
        bytes.insert(bytes.end(), state.begin(), state.end());
    }
    return bytes;
}

TEST(WorldSynchronizerWorldState, TheServersStateMovesTheClientsCopyOfItsCharacter)
{
    WorldStateMatch fixture;
    // The server runs its character itself.
    fixture.host.main->m_flags &= ~GameObject::kFlagHumanControlled;
    fixture.host.main->m_position = {321.0f, 4.0f, -123.0f};
    const Bytes message = fixture.Encode();
    ASSERT_GE(message.size(), 5u);
    EXPECT_EQ(WorldSynchronizer::kSyncWorldStates, message[0]);
    EXPECT_EQ(kMatch, message[1] | message[2] << 8 | message[3] << 16 | message[4] << 24) << "match id";
    EXPECT_EQ(0, message[5]) << "the server's own slot comes first";

    GameObject* copy = fixture.guest.sync->GetPlayer(0);
    ASSERT_NE(nullptr, copy);
    fixture.Deliver(fixture.guest, message);
    EXPECT_NEAR(321.0f, copy->GetPosition().X, 1.0f);
    EXPECT_NEAR(-123.0f, copy->GetPosition().Z, 1.0f);
}

// A slot's character that is no humanoid on one side (a pooled outfit
// character without its skeleton's head, whose own state is shorter) does
// not change the entries' size: the server writes every player entry with
// the main character's size and the client reads it so, on to the objects.
TEST(WorldSynchronizerWorldState, EveryPlayerEntryHasTheMainCharactersSizeOnBothSides)
{
    WorldStateMatch fixture;
    for (SyncPeer* peer : {&fixture.host, &fixture.guest}) {
        for (GameObject* object : peer->objects)
            object->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
        for (std::int32_t slot = 0; slot < 2; ++slot) {
            Character* c = peer->sync->GetPlayer(slot)->AsCharacter();
            if (c == peer->main)
                continue;
            c->characterFlags &= ~Character::kCharacterPlayer;
            c->headBone = nullptr;
            ASSERT_LT(c->GetNetworkStateSize(), Character::kNetworkStateMoving);
        }
    }
    // The client's copy of the server's player and the server's copy of the
    // client's are the short ones.
    GameObject* copy = fixture.guest.sync->GetPlayer(0);
    ASSERT_NE(copy, fixture.guest.main);
    const Bytes message = fixture.Encode();
    const std::size_t objects = fixture.host.objects.size();
    std::size_t objectBytes = 0;
    for (GameObject* object : fixture.host.objects)
        objectBytes += 1 + object->GetNetworkSnapshotSize();
    EXPECT_EQ(5 + 2 * (1 + Character::kNetworkStateMoving) + objectBytes, message.size());

    // Read with the entries' one size, every object after them is found.
    fixture.Deliver(fixture.guest, message);
    ASSERT_EQ(objects, fixture.guest.sync->m_networkObjectFlags.size());
    for (std::size_t i = 0; i < objects; ++i)
        EXPECT_EQ(0, fixture.guest.sync->m_networkObjectFlags[i]) << "object " << i << " seen";
}

// What a client takes from a message: the server's character moves only
// when its whole entry is there and the message is the server's, of this
// match.
TEST(WorldSynchronizerWorldState, StatesThatDoNotFitAreRefused)
{
    struct Case
    {
        const char* what;
        Bytes message;
        std::uint8_t device;
        bool moved;
    };
    Bytes cutMatchId = WorldState(kMatch, {});
    cutMatchId.resize(3);
    Bytes cutEntry = WorldState(kMatch, {{0, 10}});
    cutEntry.pop_back();
    Bytes oversized = WorldState(kMatch, {{0, 10}});
    oversized.insert(oversized.end(), {0x40, 1, 2});
    const std::vector<Case> cases = {
        {"whole entry", WorldState(kMatch, {{0, 10}}), 0, true},
        {"wrong match id", WorldState(kMatch + 1, {{0, 10}}), 0, false},
        {"match id cut", cutMatchId, 0, false},
        {"entry one byte short", cutEntry, 0, false},
        {"entry id alone", WorldState(kMatch, {{0, 0}}), 0, false},
        {"bytes past the last entry", oversized, 0, true},
        {"entry longer than the character's state", WorldState(kMatch, {{0, 14}}), 0, true},
        {"not from the server", WorldState(kMatch, {{0, 10}}), 1, false},
    };
    for (const Case& c : cases) {
        WorldStateMatch fixture;
        GameObject* copy = fixture.guest.sync->GetPlayer(0);
        ASSERT_NE(nullptr, copy);
        copy->m_position = {10.0f, 0.0f, 20.0f};
        fixture.Deliver(fixture.guest, c.message, c.device);
        EXPECT_FLOAT_EQ(c.moved ? 300.0f : 10.0f, copy->GetPosition().X) << c.what;
        EXPECT_FALSE(fixture.guest.sync->m_scoreSnapshotValid) << c.what;
    }
}

// An entry for an object the client does not know ends the decoding: the
// objects named after it stay unseen and are deactivated, and the score
// snapshot is still written back.
TEST(WorldSynchronizerWorldState, AnUnknownObjectStopsTheDecoding)
{
    WorldStateMatch fixture;
    SyncPeer& guest = fixture.guest;
    ASSERT_EQ(2u, guest.objects.size());
    for (GameObject* object : guest.objects)
        object->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    guest.sync->m_matchState.players[0].SetKills(3);
    const std::size_t objectSize = guest.objects[0]->GetNetworkSnapshotSize();
    fixture.Deliver(guest, WorldState(kMatch, {{12, objectSize}, {60, objectSize}, {13, objectSize}}));
    EXPECT_FALSE(guest.objects[0]->IsInactive());
    EXPECT_TRUE(guest.objects[1]->IsInactive());
    EXPECT_EQ(0, guest.sync->m_networkObjectFlags[0]);
    EXPECT_EQ(1, guest.sync->m_networkObjectFlags[1]);
    EXPECT_EQ(3, guest.sync->m_matchState.players[0].GetKills());
    EXPECT_FALSE(guest.sync->m_scoreSnapshotValid);
}

// An object the client holds inactive comes back where the server's state
// puts it.
TEST(WorldSynchronizerWorldState, AnInactiveObjectIsResetAtThePackedPosition)
{
    WorldStateMatch fixture;
    SyncPeer& guest = fixture.guest;
    GameObject* object = guest.objects[1];
    object->m_runtimeFlags |= GameObject::kRuntimeInactive;
    object->m_position = {10.0f, 7.0f, 20.0f};
    fixture.Deliver(guest, WorldState(kMatch, {{13, object->GetNetworkSnapshotSize()}}));
    EXPECT_FLOAT_EQ(300.0f, object->GetPosition().X);
    EXPECT_FLOAT_EQ(-200.0f, object->GetPosition().Z);
    EXPECT_EQ(0, guest.sync->m_networkObjectFlags[1]);
}

// A client speaks for its own slot only: the server skips its entry for
// another slot (reading past it) and stops at object entries.
TEST(WorldSynchronizerWorldState, TheServerTakesOnlyTheSendersOwnSlot)
{
    WorldStateMatch fixture;
    SyncPeer& host = fixture.host;
    GameObject* guestOnHost = host.sync->GetPlayer(1);
    ASSERT_NE(nullptr, guestOnHost);
    host.main->m_position = {10.0f, 0.0f, 20.0f};
    guestOnHost->m_position = {10.0f, 0.0f, 20.0f};
    const std::size_t objectSize = host.objects[0]->GetNetworkSnapshotSize();
    host.objects[0]->m_position = {10.0f, 0.0f, 20.0f};
    fixture.Deliver(host, WorldState(kMatch, {{0, 10}, {1, 10}, {12, objectSize}}));
    EXPECT_FLOAT_EQ(10.0f, host.main->GetPosition().X) << "the server's own character";
    EXPECT_FLOAT_EQ(300.0f, guestOnHost->GetPosition().X) << "the sender's character";
    EXPECT_FLOAT_EQ(10.0f, host.objects[0]->GetPosition().X) << "an object";
}

// A server without a main character sizes an empty slot's entry as a
// participant's 10-byte state and reads on to the sender's entry.
TEST(WorldSynchronizerWorldState, ADedicatedServerSizesEmptySlotsAsAParticipant)
{
    WorldStateMatch fixture;
    SyncPeer& host = fixture.host;
    GameObject* guestOnHost = host.sync->GetPlayer(1);
    ASSERT_NE(nullptr, guestOnHost);
    ASSERT_EQ(nullptr, host.sync->GetPlayer(5));
    host.world.m_mainCharacter = nullptr;
    guestOnHost->m_position = {10.0f, 0.0f, 20.0f};
    EXPECT_EQ(Character::kNetworkStateMoving, host.sync->GetPlayerStateSize());
    fixture.Deliver(host, WorldState(kMatch, {{5, 10}, {1, 10}}));
    EXPECT_FLOAT_EQ(300.0f, guestOnHost->GetPosition().X);
    host.world.m_mainCharacter = host.main;
}

} // namespace
