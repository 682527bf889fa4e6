#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "level/SceneRoom.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitNetwork.h"
#include "support/LogFilterScope.h"
#include "support/SyncRole.h"
#include "support/RecordingKinds.h"

namespace {

using gametest::CombatLevel;
using gametest::LoggedCalls;
using gametest::PooledObject;
using zanith::core::vector3df;
using Block = gametest::SnapshotBlock;
using Calls = std::vector<std::string>;

constexpr float kPi = 3.14159265f;

// A level whose rooms span heights -100 to 412 (one height code per unit),
// with a networked placed object (flag bit 27) that sends (runtime 0x80).
class NetworkSnapshot : public ::testing::Test
{
protected:
    NetworkSnapshot()
    {
        room = level.rooms.AddRoom({-5000, -100, -5000}, {0, 300, 5000});
        level.rooms.AddRoom({0, 0, -5000}, {5000, 412, 5000});
        mine = level.AddKind<PooledObject>("Mine", 0, 0, {});
        mine->m_initialFlags |= GameObject::kFlagNetworkedPlaced;
        mine->m_runtimeFlags |= GameObject::kRuntimeNetworkAuthority;
    }
    Block Written(GameObject* object, std::uint8_t fill = 0)
    {
        Block block;
        block.fill(fill);
        object->WriteNetworkSnapshot(block.data());
        return block;
    }
    static Block Snapshot(std::int16_t x, std::int16_t z, std::int32_t yaw, std::int32_t height, std::uint8_t owner = 0)
    {
        return gametest::BuildSnapshot(x, z, yaw, height, owner);
    }

    gametest::LogFilterScope filters{false, 0};
    CombatLevel level;
    SceneRoom* room = nullptr;
    GameObject* mine = nullptr;
};

// Block sizes by kind, zeroed when made; the marker types with them.
TEST_F(NetworkSnapshot, BlockSizesAndMarkersFollowTheKind)
{
    Character* guard = level.AddCharacter("Guard", 2, {});
    GameObject* crate = level.AddKind<PooledObject>("Crate", 0, 0, {});
    struct Case
    {
        GameObject* object;
        std::size_t size;
        std::int32_t marker;
    };
    for (const Case& c : {Case{guard, 4, 4}, Case{mine, 7, 7}, Case{crate, 6, 6}}) {
        EXPECT_EQ(c.object->GetNetworkSnapshotSize(), c.size) << c.object->GetName();
        EXPECT_EQ(c.object->GetMarkerType(), c.marker) << c.object->GetName();
    }
    for (GameObject* object : {mine, crate}) {
        object->CreateNetworkState();
        const std::uint8_t* block = object->GetNetworkState();
        ASSERT_NE(block, nullptr);
        for (std::size_t i = 0; i < object->GetNetworkSnapshotSize(); ++i)
            EXPECT_EQ(block[i], 0) << object->GetName() << " " << i;
        object->DestroyNetworkState();
        EXPECT_EQ(object->GetNetworkState(), nullptr);
    }
    // A character's own block is larger and holds the alive bit in byte 6.
    guard->CreateNetworkState();
    guard->m_networkState[6] = 0x10;
    EXPECT_TRUE(guard->IsAlive());
}

// Position words truncate towards zero; the yaw folds into (-pi, pi] first,
// so pi and -pi both write 32; heights below and above the rooms write 0 and
// 512; the owner's network id goes into byte 6.
TEST_F(NetworkSnapshot, WritesPositionYawHeightAndOwner)
{
    Character* owner = level.AddCharacter("Owner", 1, {});
    level.Network(true);
    gametest::PutInSlot(level.synchronizer, 3, owner, -1);
    mine->m_ownerMP = owner;
    mine->m_position = {-1.7f, 50, 300.9f};
    Block block = Written(mine);
    EXPECT_EQ(block[0], 0xFF);
    EXPECT_EQ(block[1], 0xFF);
    EXPECT_EQ(block[2], 0x2C);
    EXPECT_EQ(block[3], 0x01);
    EXPECT_EQ(block[6], 3);

    struct Case
    {
        float yaw;
        float y;
        std::int32_t yawCode;
        std::int32_t height;
    };
    for (const Case& c : {Case{kPi, 50, 32, 150}, Case{-kPi, 50, 32, 150}, Case{0, -100, 16, 0},
                          Case{-1.5f, -5000, 8, 0}, Case{1.6f, 412, 24, 512}, Case{-kPi / 2, 0, 7, 100}, Case{0, 9000, 16, 512}}) {
        mine->m_rotation.Y = c.yaw;
        mine->m_position.Y = c.y;
        block = Written(mine, 0xFF);
        EXPECT_EQ(block[4] & 0x3F, c.yawCode) << c.yaw;
        EXPECT_EQ(block[5] * 4 + (block[4] >> 6), c.height) << c.y;
    }
}

// A character writes its own record (its position words first; the
// character tests hold the rest); an object that is no sender leaves the
// buffer as it was.
TEST_F(NetworkSnapshot, CharactersWriteTheirRecordAndNonSendersNothing)
{
    using Record = std::array<std::uint8_t, Character::kNetworkStateMoving>;
    Character* guard = level.AddCharacter("Guard", 2, {-3, 0, 7});
    const auto written = [&](std::uint8_t fill) {
        Record record;
        record.fill(fill);
        guard->WriteNetworkSnapshot(record.data());
        return record;
    };
    const Record block = written(0xAA);
    EXPECT_EQ((std::vector<std::uint8_t>(block.begin(), block.begin() + 4)),
              (std::vector<std::uint8_t>{0xFD, 0xFF, 0x07, 0x00}));

    guard->m_flags |= GameObject::kFlagHumanControlled;
    Record untouched;
    untouched.fill(0xAA);
    EXPECT_EQ(written(0xAA), untouched);
    mine->m_runtimeFlags &= ~GameObject::kRuntimeNetworkAuthority;
    EXPECT_EQ(Written(mine, 0xAA), (Block{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));

    // A 6-byte block (no networked-placed flag) has no owner byte.
    GameObject* crate = level.AddKind<PooledObject>("Crate", 0, 0, {2, -100, 1});
    crate->m_runtimeFlags |= GameObject::kRuntimeNetworkAuthority;
    EXPECT_EQ(Written(crate, 0xAA), (Block{0x02, 0x00, 0x01, 0x00, 0x10, 0x00, 0xAA}));
}

// One flat room has no height to spread over: code 0 is written and minY
// read back.
TEST_F(NetworkSnapshot, AFlatLevelWritesHeightZero)
{
    // The scene manager owns its rooms: the others go.
    for (SceneRoom* other : level.rooms.scene.m_rooms)
        if (other != room)
            delete other;
    level.rooms.scene.m_rooms = {room};
    room->m_box = zanith::core::aabbox3df(-5000, 40, -5000, 5000, 40, 5000);
    mine->m_position = {10, 40, 10};
    const Block block = Written(mine, 0xFF);
    EXPECT_EQ(block[5] * 4 + (block[4] >> 6), 0);
    mine->m_position.Y = 1000;
    EXPECT_TRUE(mine->ReadNetworkSnapshot(block.data(), block.size()));
    EXPECT_FLOAT_EQ(mine->m_position.Y, 40);
}

// Yaw codes 0, 16 and 40 read as -pi, 0 and pi (limited); height codes 0,
// 512 and 1023 as minY, maxY and maxY (limited); a write read back keeps the
// yaw to a code's step.
TEST_F(NetworkSnapshot, ReadsYawAndHeightWithinTheirLimits)
{
    struct Case
    {
        std::int32_t yawCode;
        std::int32_t height;
        float yaw;
        float y;
    };
    for (const Case& c : {Case{0, 0, -kPi, -100}, Case{16, 512, 0, 412}, Case{40, 1023, kPi, 412},
                          Case{63, 256, kPi, 156}}) {
        const Block block = Snapshot(10, 20, c.yawCode, c.height);
        EXPECT_TRUE(mine->ReadNetworkSnapshot(block.data(), block.size()));
        EXPECT_NEAR(mine->m_rotation.Y, c.yaw, 1e-5f) << c.yawCode;
        EXPECT_FLOAT_EQ(mine->m_position.Y, c.y) << c.height;
        EXPECT_FLOAT_EQ(mine->m_position.X, 10);
        EXPECT_FLOAT_EQ(mine->m_position.Z, 20);
        EXPECT_NE(mine->m_runtimeFlags & GameObject::kRuntimeToBeDrawn, 0u);
    }

    mine->m_rotation.Y = 1.0f;
    mine->m_position = {-1234, 77, 4321};
    const Block written = Written(mine);
    mine->m_rotation.Y = 0;
    mine->m_position = {};
    ASSERT_TRUE(mine->ReadNetworkSnapshot(written.data(), written.size()));
    EXPECT_NEAR(mine->m_rotation.Y, 1.0f, 0.2f);
    EXPECT_NEAR(mine->m_position.Y, 77, 1.0f);
    EXPECT_FLOAT_EQ(mine->m_position.X, -1234);
    EXPECT_FLOAT_EQ(mine->m_position.Z, 4321);
}

// The owner id in byte 6 is peer data: ids of empty slots and ids beyond
// the players and objects leave no owner.
TEST_F(NetworkSnapshot, TheOwnerIdIsLookedUpAndUnknownIdsLeaveNone)
{
    Character* player = level.AddCharacter("Player3", 1, {});
    GameObject* turret = level.AddKind<PooledObject>("Turret", 0, 0, {});
    level.Network(false);
    gametest::PutInSlot(level.synchronizer, 3, player, -1);
    level.synchronizer.m_networkObjects = {turret};
    struct Case
    {
        std::uint8_t id;
        GameObject* owner;
    };
    for (const Case& c : {Case{3, player}, Case{12, turret}, Case{4, nullptr}, Case{13, nullptr}, Case{255, nullptr}}) {
        mine->m_ownerMP = turret;
        const Block block = Snapshot(0, 0, 16, 0, c.id);
        EXPECT_TRUE(mine->ReadNetworkSnapshot(block.data(), block.size()));
        EXPECT_EQ(mine->m_ownerMP, c.owner) << int(c.id);
    }
    // A placed object without the networked flag keeps its owner.
    mine->m_initialFlags &= ~GameObject::kFlagNetworkedPlaced;
    mine->m_ownerMP = turret;
    const Block block = Snapshot(0, 0, 16, 0, 3);
    EXPECT_TRUE(mine->ReadNetworkSnapshot(block.data(), 6));
    EXPECT_EQ(mine->m_ownerMP, turret);
}

// A block shorter than the object's snapshot is refused with a line; what
// ignores snapshots (AI characters, remote players on the host, the
// first-person player models) answers true without reading.
TEST_F(NetworkSnapshot, ShortBlocksAreRefusedAndIgnoredSnapshotsAnswerTrue)
{
    mine->m_position = {5, 5, 5};
    const Block block = Snapshot(100, 100, 16, 0);
    for (std::size_t length : {0, 4, 6}) {
        gametest::LogFilterScope only(false, 3);
        AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
        gametest::ConsoleCapture console;
        EXPECT_FALSE(mine->ReadNetworkSnapshot(block.data(), length)) << length;
        EXPECT_NE(console.Take().find("GameObject::ReadNetworkSnapshot - Mine"), std::string::npos);
        EXPECT_EQ(mine->m_position, vector3df(5, 5, 5));
    }
    EXPECT_FALSE(mine->ReadNetworkSnapshot(nullptr, 7));

    Character* guard = level.AddCharacter("Guard", 2, {1, 1, 1});
    EXPECT_TRUE(guard->ReadNetworkSnapshot(nullptr, 0));
    GameObject* arms = level.AddKind<PooledObject>("FirstPerson", 0, 1846, {1, 1, 1});
    EXPECT_TRUE(arms->ReadNetworkSnapshot(block.data(), block.size()));
    EXPECT_EQ(guard->m_position, vector3df(1, 1, 1));
    EXPECT_EQ(arms->m_position, vector3df(1, 1, 1));

    // A remote player takes them on a client only.
    guard->m_flags |= GameObject::kFlagRemotePlayer;
    level.Network(true);
    EXPECT_TRUE(guard->ReadNetworkSnapshot(block.data(), 4));
    EXPECT_EQ(guard->m_position, vector3df(1, 1, 1));
    level.Network(false);
    EXPECT_TRUE(guard->ReadNetworkSnapshot(block.data(), 4));
    EXPECT_EQ(guard->m_position, vector3df(100, 1, 100));
    EXPECT_FALSE(guard->ReadNetworkSnapshot(block.data(), 3));
}

// The local human player with a blend below 1 takes a position more than
// 1000 units away at once and leaves a nearer one to the blending; a
// stance keeps the position, the teleport mark takes it once.
TEST_F(NetworkSnapshot, HumanPlayersSnapOnlyToFarPositions)
{
    Character* player = level.AddPlayer({0, 50, 0});
    player->m_flags |= GameObject::kFlagHumanControlled;
    player->SetRoom(room);
    player->m_networkBlend = 0.5f;
    struct Case
    {
        std::int16_t x;
        std::uint32_t stance;
        bool teleport;
        float expectedX;
    };
    for (const Case& c : {Case{-1500, 0, false, -1500}, Case{-500, 0, false, 0}, Case{-1500, 3, true, 0},
                          Case{-500, 0, true, -500}}) {
        player->m_position = {0, 50, 0};
        player->m_stance = c.stance;
        player->m_teleport = c.teleport;
        const Block block = Snapshot(c.x, 0, 0, 0);
        EXPECT_TRUE(player->ReadNetworkSnapshot(block.data(), 4));
        EXPECT_FLOAT_EQ(player->m_position.X, c.expectedX) << c.x << " stance " << c.stance;
        EXPECT_FLOAT_EQ(player->m_position.Y, 50);
        EXPECT_EQ(player->m_teleport, c.teleport && c.stance != 0);
    }
    // A blend of 1 takes every position.
    player->m_stance = 0;
    player->m_networkBlend = 1.0f;
    const Block block = Snapshot(-200, 30, 0, 0);
    EXPECT_TRUE(player->ReadNetworkSnapshot(block.data(), 4));
    EXPECT_EQ(player->m_position, vector3df(-200, 50, 30));
}

// Hits count for the attacker and for a grenade's or rocket's player
// first; remote players neither count nor are counted, except victims of
// metatype 2214; nothing without the match statistics.
TEST_F(NetworkSnapshot, HitsAreCountedForThrowersAndNotForRemotePlayers)
{
    Character* player = level.AddPlayer({});
    Character* victim = level.AddCharacter("Victim", 2, {});
    Grenade* grenade = level.AddGrenade({}, player);
    level.Network(true);
    grenade->ReportHit(victim, 40);
    EXPECT_FALSE(level.stats.HasPlayer(victim));

    // The character at the start of the chain is the one the victim
    // remembers; the grenade and the rocket are no characters to count.
    level.synchronizer.m_stats = &level.stats;
    Rocket* rocket = level.AddRocket({}, grenade, "Rocket");
    rocket->ReportHit(victim, 40);
    ASSERT_TRUE(level.stats.HasPlayer(victim));
    EXPECT_EQ(level.stats.GetPlayerStats(victim)->GetBestAssistant(nullptr), player);

    victim->m_flags |= GameObject::kFlagRemotePlayer;
    level.stats.Reset();
    player->ReportHit(victim, 10);
    EXPECT_FALSE(level.stats.HasPlayer(victim));
    victim->m_metatype = 2214;
    player->ReportHit(victim, 10);
    EXPECT_TRUE(level.stats.HasPlayer(victim));
    level.stats.Reset();
    player->m_flags |= GameObject::kFlagRemotePlayer;
    player->ReportHit(victim, 10);
    EXPECT_FALSE(level.stats.HasPlayer(victim));
    EXPECT_FALSE(level.stats.HasPlayer(player));
}

// An enemy player with perk 29 closer than 800 units reveals a placed
// object; a player without the perk, an ally, an inactive player or one at
// 800 units does not.
TEST_F(NetworkSnapshot, PerkRevealsToNearEnemyPlayers)
{
    Character* owner = level.AddCharacter("Owner", 1, {});
    Character* enemy = level.AddCharacter("Enemy", 1, {799, 0, 0});
    owner->m_team = 0;
    enemy->m_team = 1;
    mine->m_ownerMP = owner;
    EXPECT_FALSE(mine->IsRevealedByPerk());
    level.Network(true);
    gametest::PutInSlot(level.synchronizer, 11, enemy, -1);
    EXPECT_FALSE(mine->IsRevealedByPerk());
    enemy->perks.AddPerk(GameObject::kPerkReveal);
    EXPECT_TRUE(mine->IsRevealedByPerk());
    enemy->m_position.X = 800;
    EXPECT_FALSE(mine->IsRevealedByPerk());
    enemy->m_position.X = 10;
    enemy->m_runtimeFlags |= GameObject::kRuntimeInactive;
    EXPECT_FALSE(mine->IsRevealedByPerk());
    enemy->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    enemy->m_team = 0;
    EXPECT_FALSE(mine->IsRevealedByPerk());
}

} // namespace
