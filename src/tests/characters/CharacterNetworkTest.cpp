/*
 * Checks the compact network record a character writes about itself, and what happens to a
 * character when it enters a match. The first fixture builds a combat level in the server role
 * with one AI soldier; the record tests set a few fields, write the record over a chosen fill byte
 * and compare single bits, so a field the writer skips shows up as surviving fill. The second
 * fixture builds on the first with a player, an audio scope and a menu witness, and looks at what
 * entering shows, plays, resets or leaves alone. The network role decides which fields are
 * written, so it has to be set before the write.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "progression/AchievementsManager.h"
#include "characters/Character.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "profile/PlayerProfileLocal.h"
#include "shell/Gameplay.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/RecordingSoundManager.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/AudioEngineScope.h"
#include "support/LevelKitSound.h"
#include "support/LogFilterScope.h"
#include "support/SyncRole.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingKinds.h"

namespace {

using vector3df = zanith::core::vector3df;
using StateBytes = std::array<std::uint8_t, Character::kNetworkStateMoving>;

constexpr float kHalfTurn = 3.14159265358979323846f;
constexpr float kOneDegree = kHalfTurn / 180.0f;

// The combat level as a match server (a client where a test says so), with
// an AI soldier whose record the tests read byte by byte.
class CharacterNetworkTest : public ::testing::Test
{
protected:
    // The level takes the server role before the soldier joins, and the call log is emptied last
    // so that calls made during set-up do not count in a test.
    CharacterNetworkTest()
    {
        level.Network(true);
        soldier = level.AddCharacter("Soldier", 2, {});
        CallLog::Clear();
    }
    // The body runs before the members are destroyed, so the network role ends while the level and
    // its characters still exist.
    ~CharacterNetworkTest() override { level.Offline(); }

    // The record written over a buffer of fill bytes.
    static StateBytes Written(Character* character, std::uint8_t fill = 0)
    {
        // The array has no defined contents until it is filled. A fill of 0xFF reveals bits that
        // should be cleared, a fill of 0 those that should be set, and bits the writer leaves
        // alone keep the fill. The writer gets a bare pointer and no length, so the array has to
        // hold the largest record a test writes, the ten bytes of a humanoid or vehicle.
        StateBytes record;
        record.fill(fill);
        character->WriteNetworkSnapshot(record.data());
        return record;
    }
    // The level's list owns the arms and the character only borrows the pointer. Setting fpArms to
    // null later therefore neither frees nor leaks them.
    FPArms* GiveArms(Character* character)
    {
        level.arms.push_back(gametest::MakeArms(character, &level.world));
        character->fpArms = level.arms.back().get();
        return character->fpArms;
    }
    // A non-humanoid of the level: a turret-like character on the vehicle
    // layer, or (marked) a launched object.
    Character* AddMachine(const std::string& name, std::uint32_t recordFlags, std::int32_t metatype = 0)
    {
        return level.Join(gametest::MakeMachine(name, recordFlags, metatype, &level.world));
    }

    // Declared before the level, so it is constructed first and destroyed last and covers the
    // level's own set-up and teardown as well.
    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    Character* soldier = nullptr;
};

// ---- Sizes and lifetime.

TEST_F(CharacterNetworkTest, RecordSizesFollowTheKindAndStartCleared)
{
    Character* vehicle = level.AddCharacter("Vehicle", 2, {}, GameObject::kTypeVehicle);
    Character* launched = AddMachine("Drone", Character::kCharacterMarker7);
    Character* plain = AddMachine("Sentry", 0);
    struct Case
    {
        Character* character;
        std::int32_t size;
    };
    for (const Case& c : {Case{soldier, 10}, Case{vehicle, 10}, Case{launched, 7}, Case{plain, 6}}) {
        SCOPED_TRACE(c.character->GetName());
        EXPECT_EQ(c.character->GetNetworkStateSize(), c.size);
        // Starts away from 0.2, so the check below proves that creating the record resets the
        // blend.
        c.character->m_networkBlend = 1.0f;
        c.character->CreateNetworkState();
        const std::uint8_t* state = c.character->GetNetworkState();
        ASSERT_NE(state, nullptr);
        for (std::int32_t i = 0; i < c.size; ++i)
            EXPECT_EQ(state[i], 0) << i;
        EXPECT_EQ(c.character->m_networkBlend, 0.2f);
        // A second creation replaces the record (the sanitizer sees a leak
        // or an overrun otherwise).
        c.character->GetNetworkState()[c.size - 1] = 7;
        c.character->CreateNetworkState();
        EXPECT_EQ(c.character->GetNetworkState()[c.size - 1], 0);
        // A client reads the alive bit in byte 6 of every kind's record:
        // within the record even for the 6-byte kind.
        level.Network(false);
        // On a client IsAlive goes by the received record instead of the health, so a freshly
        // cleared record reads as not alive.
        EXPECT_FALSE(c.character->IsAlive());
        level.Network(true);
        // Destroying leaves a null pointer behind, and the repeated call below has to cope with
        // finding no record.
        c.character->DestroyNetworkState();
        EXPECT_EQ(c.character->GetNetworkState(), nullptr);
        c.character->DestroyNetworkState();

        // Written into exactly its size, with every field in use: the
        // sanitizer sees any byte past it.
        c.character->aimEnabled = 1;
        c.character->lastDamageType = 15;
        c.character->flashTime = 1;
        // A heap buffer of exactly the record's size has no slack behind it. In a StateBytes array
        // a write past a six- or seven-byte record would land in the spare bytes and go unnoticed.
        std::vector<std::uint8_t> exact(static_cast<std::size_t>(c.size), 0xFF);
        c.character->WriteNetworkSnapshot(exact.data());
    }
}

TEST_F(CharacterNetworkTest, DisplayNameKeepsItsFirst127Characters)
{
    const std::string name(200, 'n');
    // The name is 200 characters long with "xyz" at indexes 126 to 128. Keeping 127 characters
    // therefore ends on the x; one too many would show the y, one too few would lose the x.
    soldier->SetDisplayName((name.substr(0, 126) + "xyz" + name.substr(129)).c_str());
    ASSERT_NE(soldier->GetDisplayName(), nullptr);
    EXPECT_EQ(std::string(soldier->GetDisplayName()), name.substr(0, 126) + "x");
    soldier->SetDisplayName("Short");
    EXPECT_STREQ(soldier->GetDisplayName(), "Short");
    // A null name leaves an empty string, not a null pointer, so readers of the name still get
    // text.
    soldier->SetDisplayName(nullptr);
    EXPECT_STREQ(soldier->GetDisplayName(), "");
}

// ---- The record, byte by byte.

TEST_F(CharacterNetworkTest, PositionsAreLittleEndianWholeUnitsHeldToSixteenBits)
{
    struct Case
    {
        float x;
        float z;
        std::array<std::uint8_t, 4> bytes;
    };
    // Fractions are cut toward zero: -1234.7 becomes -1234, which is 0xFB2E as a signed 16-bit
    // value and goes out low byte first as 2E FB, while 1234 is 0x04D2. NaN has no edge to be held
    // at and is sent as 0; infinity is held at 32767.
    const Case cases[] = {
        {-1234.7f, 1234.7f, {0x2E, 0xFB, 0xD2, 0x04}},
        {0.9f, -0.9f, {0x00, 0x00, 0x00, 0x00}},
        // Beyond the int16 range the coordinate is held at its edge.
        {40000.0f, -40000.0f, {0xFF, 0x7F, 0x00, 0x80}},
        {NAN, INFINITY, {0x00, 0x00, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The height of 55 appears nowhere in the first four bytes, which carry x and then z.
        soldier->m_position = {c.x, 55.0f, c.z};
        const StateBytes record = Written(soldier, 0xAA);
        EXPECT_EQ((std::array<std::uint8_t, 4>{record[0], record[1], record[2], record[3]}), c.bytes);
    }
}

TEST_F(CharacterNetworkTest, ADeadPlayerSendsWhereItLastTookDamage)
{
    soldier->characterFlags |= Character::kCharacterPlayer;
    soldier->m_position = {100, 0, 200};
    // Differs from the current position in both axes, so the bytes tell which one was sent: -5 is
    // 0xFFFB and 9 is 0x0009.
    soldier->lastDamagePosition = {-5, 0, 9};
    soldier->health = 0.0f;
    StateBytes record = Written(soldier);
    EXPECT_EQ((std::array<std::uint8_t, 4>{record[0], record[1], record[2], record[3]}),
              (std::array<std::uint8_t, 4>{0xFB, 0xFF, 0x09, 0x00}));
    // With health above zero the same player sends its current position again, 100 as 0x64 and 200
    // as 0xC8.
    soldier->health = 1.0f;
    record = Written(soldier);
    EXPECT_EQ((std::array<std::uint8_t, 4>{record[0], record[1], record[2], record[3]}),
              (std::array<std::uint8_t, 4>{0x64, 0x00, 0xC8, 0x00}));
}

TEST_F(CharacterNetworkTest, HealthTravelsInTenBitsWithItsScaleBit)
{
    struct Case
    {
        const char* name;
        std::int32_t metatype;
        float health;
        std::int32_t maxHealthBase;
        std::int32_t value;
        bool scaled;
    };
    // Ten bits reach 1023, so 1023 still travels unchanged while 1024 is divided by ten, cut to
    // 102 and marked by the scale bit. 20000 in tenths is 2000, still too large, and is held at
    // 1023. Metatype 2214 sends a percentage of its maximum instead: 50 of 200 is 25. There 0.4 of
    // 100 would be cut to 0 and read as dead, so it is raised to 1.
    const Case cases[] = {
        {"1500 in tenths", 0, 1500.0f, 1500, 150, true},
        {"1023 as it is", 0, 1023.0f, 1023, 1023, false},
        {"1024 in tenths", 0, 1024.0f, 1024, 102, true},
        // Tenths would overflow too: held to 10 bits.
        {"20000 held", 0, 20000.0f, 20000, 1023, true},
        {"negative health sends 0", 0, -5.0f, 100, 0, false},
        {"percentage", 2214, 50.0f, 200, 25, false},
        {"a living sentry never sends 0", 2214, 0.4f, 100, 1, false},
        {"a dead sentry sends 0", 2214, 0.0f, 100, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soldier->m_metatype = c.metatype;
        soldier->health = c.health;
        soldier->SetMaxHealthBase(c.maxHealthBase);
        const StateBytes record = Written(soldier, 0xFF);
        // Byte 4 holds the low eight bits of the value and the two lowest bits of byte 5 its bits
        // 8 and 9. The scale bit sits just above them, at bit 2, so a reader has to mask it off.
        EXPECT_EQ(record[4] | (record[5] & 3) << 8, c.value);
        EXPECT_EQ((record[5] >> 2) & 1, c.scaled ? 1 : 0);
    }
}

TEST_F(CharacterNetworkTest, HealthIsSentOnThePerklessScale)
{
    PerkSet perks(40);
    perks.AddPerk(Character::kPerkHealthBoost);
    soldier->perks = perks;
    // The boost of 50 raises the maximum from 100 to 150, so a health of 150 is full with the perk
    // and has to arrive as the full 100 without it.
    level.tables.SetPerkValues({{Character::kPerkHealthBoost, {50, 0}}});
    soldier->SetMaxHealthBase(100);
    soldier->health = 150.0f;
    // 100 / 150 x (150 + 0.5).
    const StateBytes record = Written(soldier);
    // The formula gives 100.33, cut to 100. The added half keeps a quotient rounded slightly down
    // from turning a full 100 into 99.
    EXPECT_EQ(record[4] | (record[5] & 3) << 8, 100);
}

TEST_F(CharacterNetworkTest, LastAttackerIdIsItsLaunchersAndZeroOutsideFourBits)
{
    Character* a = level.AddCharacter("A", 1, {});
    Character* b = level.AddCharacter("B", 1, {});
    GameObject* rocket = level.AddKind<gametest::PooledObject>("Rocket", 0, 0, {});
    GameObject* far = level.AddKind<gametest::PooledObject>("Far", 0, 0, {});
    gametest::PutInSlot(level.synchronizer, 3, a, -1);
    gametest::PutInSlot(level.synchronizer, 11, b, -1);
    // The rocket fills the first three entries and has a launcher, so it is reported under its
    // launcher's slot, 11. The other object stands at index 3, the entry the table below calls id
    // 15, and is expected as 0.
    level.synchronizer.m_networkObjects = {rocket, rocket, rocket, far};
    rocket->m_launcher = b;
    struct Case
    {
        const char* name;
        GameObject* attacker;
        std::int32_t id;
    };
    const Case cases[] = {
        {"player slot 3", a, 3},
        {"launched by slot 11", rocket, 11},
        {"id 15", far, 0},
        {"unknown", soldier, 0},
        {"none", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soldier->lastAttacker = c.attacker;
        // The id occupies bits 3 to 6 of byte 5, between the health bits and the floor layer bit.
        // Since 0 also stands for an unknown attacker or none, a reader cannot tell these cases
        // apart.
        EXPECT_EQ((Written(soldier, 0xFF)[5] >> 3) & 0xF, c.id);
    }
}

// A client writes none of the server's fields: they keep what the buffer
// held.
TEST_F(CharacterNetworkTest, ServerFieldsAreLeftAloneOnAClient)
{
    level.Network(false);
    soldier->health = 50.0f;
    soldier->lastDamageType = 3;
    soldier->lastDamageKind = 1;
    // With every bit set beforehand, a server field written by mistake would almost surely clear
    // some: a health of 50, for example, would turn byte 4 into 0x32.
    const StateBytes record = Written(soldier, 0xFF);
    EXPECT_EQ(record[4], 0xFF);
    EXPECT_EQ(record[5], 0xFF);
    EXPECT_EQ(record[6] & 0x80, 0x80);
    EXPECT_EQ(record[7] & 0xF0, 0xF0);
    EXPECT_EQ(record[8] & 0x03, 0x03);

    level.Network(true);
    // The same fields written by the server replace the fill: damage type 3 in the high half of
    // byte 7, damage kind 1 in the two lowest bits of byte 8.
    const StateBytes server = Written(soldier, 0xFF);
    EXPECT_EQ(server[7] >> 4, 3);
    EXPECT_EQ(server[8] & 0x03, 1);
    EXPECT_EQ(server[6] & 0x80, 0) << "not the VIP";
}

TEST_F(CharacterNetworkTest, FloorLayerBitIsClearWithoutANavigationNode)
{
    soldier->m_flags |= GameObject::kFlagKeepOnGround;
    // Offline the server's fields are skipped too, so the rest of byte 5 keeps its fill and only
    // the top bit can change: 0xFF becomes 0x7F for a character kept on the ground. Without that
    // flag the bit is not touched at all and stays set.
    level.Offline();
    EXPECT_EQ(Written(soldier, 0xFF)[5], 0x7F);
    soldier->m_flags &= ~GameObject::kFlagKeepOnGround;
    EXPECT_EQ(Written(soldier, 0xFF)[5], 0xFF);
}

TEST_F(CharacterNetworkTest, ViewPitchNibbleAndYawByte)
{
    FPArms* arms = GiveArms(soldier);
    struct Case
    {
        const char* name;
        float pitch;
        std::int32_t nibble;
        float yaw;
        std::uint8_t yawByte;
    };
    // Pitch is held between -80 and 70 degrees and spread over the sixteen values of a nibble. A
    // full turn less 90 degrees is 270, which wraps to -90 and is then held at -80, so wrapping
    // has to come before clamping. Yaw puts 0 at 127, a half turn back at 0 and a half turn on at
    // 254; 7.0 less a full turn is about 0.717, or 0.228 of a half turn, which lands 29 above the
    // middle at 156.
    const Case cases[] = {
        {"-90 degrees clamped to -80", -90.0f * kOneDegree, 0, -kHalfTurn, 0},
        {"+90 degrees clamped to 70", 90.0f * kOneDegree, 15, kHalfTurn, 254},
        {"a turn past pi wraps", 2.0f * kHalfTurn - 90.0f * kOneDegree, 0, 7.0f, 156},
        {"level view", -75.0f * kOneDegree, 0, 0.0f, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arms->viewPitch = c.pitch;
        soldier->m_rotation.Y = c.yaw;
        const StateBytes record = Written(soldier, 0xFF);
        EXPECT_EQ(record[7] & 0x0F, c.nibble);
        EXPECT_EQ(record[9], c.yawByte);
    }
    // Without arms neither is written.
    soldier->fpArms = nullptr;
    const StateBytes record = Written(soldier, 0xFF);
    EXPECT_EQ(record[7] & 0x0F, 0x0F);
    EXPECT_EQ(record[9], 0xFF);
}

TEST_F(CharacterNetworkTest, ActionCodesFirstThatAppliesAndTheFallOverride)
{
    struct Case
    {
        const char* name;
        std::int32_t pending;
        bool special;
        bool sprinting;
        std::uint32_t fall;
        std::int32_t code;
        bool crouchedBit;
    };
    // The table pins the order of choice. Pending actions 12, 16, 19, 4, 15, 1 and 2 come before
    // the special move, which gives 7 and comes before the sprint, which gives 6. A pending action
    // outside that list, such as 20, counts as none. Falling overrides them all: even with action
    // 15 and a special move set, code 6 goes out together with the crouched bit.
    const Case cases[] = {
        {"12", 12, false, false, 0, 1, false},
        {"16", 16, false, false, 0, 1, false},
        {"19", 19, false, true, 0, 1, false},
        {"4 before sprint", 4, false, true, 0, 2, false},
        {"15", 15, true, false, 0, 3, false},
        {"weapon switch", 1, false, false, 0, 4, false},
        {"2", 2, false, false, 0, 5, false},
        {"special move before sprint", 0, true, true, 0, 7, false},
        {"sprint", 0, false, true, 0, 6, false},
        {"other pending action", 20, false, false, 0, 0, false},
        {"nothing", 0, false, false, 0, 0, false},
        {"falling", 15, true, false, 0x20, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soldier->pendingAction = c.pending;
        soldier->m_specialAction = c.special;
        // Only the player's own sprint is known here (its stamina allows it).
        soldier->sprinting = c.sprinting ? 1 : 0;
        if (c.sprinting)
            soldier->characterFlags |= Character::kCharacterPlayer;
        else
            soldier->characterFlags &= ~Character::kCharacterPlayer;
        soldier->m_stance = c.fall;
        const StateBytes record = Written(soldier, 0xFF);
        // The code takes bits 2 to 4 of byte 8, above the two bits of the damage kind. Bit 6 is
        // the crouched bit, which falling borrows, so code 6 with that bit set means falling and
        // code 6 without it means sprinting.
        EXPECT_EQ((record[8] >> 2) & 7, c.code);
        EXPECT_EQ((record[8] >> 6) & 1, c.crouchedBit ? 1 : 0);
    }
}

TEST_F(CharacterNetworkTest, HumanoidFlagsOfBytesSixAndEight)
{
    struct Case
    {
        const char* name;
        std::int32_t weapon;
        std::int32_t flash;
        std::int32_t stun;
        std::int32_t slowdown;
        bool moved;
        std::uint32_t fall;
        std::uint8_t crouched;
        std::uint8_t byte6;
        std::uint8_t byte8High;
    };
    // Byte 6 keeps the weapon in its five low bits, so -1 becomes 0x1F; 0x20 marks a flash and
    // 0x40 either a stun or a slowdown. In byte 8, 0x20 means moving and 0x40 crouched. The
    // falling case gives 0x58, which is the crouched bit plus code 6 shifted by two (0x18), and
    // the moving bit stays clear although the position changed.
    const Case cases[] = {
        {"weapon 3", 3, 0, 0, 0, false, 0, 0, 0x03, 0x00},
        // The reader range-checks the index: -1 travels as 31.
        {"no weapon", -1, 0, 0, 0, false, 0, 0, 0x1F, 0x00},
        {"flashed", 0, 1, 0, 0, false, 0, 0, 0x20, 0x00},
        {"stunned", 0, 0, 5, 0, false, 0, 0, 0x40, 0x00},
        {"slowed", 0, 0, 0, 1, false, 0, 0, 0x40, 0x00},
        {"moving", 0, 0, 0, 0, true, 0, 0, 0x00, 0x20},
        {"crouched", 0, 0, 0, 0, false, 0, 1, 0x00, 0x40},
        {"moving but falling (bit 0)", 0, 0, 0, 0, true, 0x01, 0, 0x00, 0x58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soldier->currentWeaponIndex = c.weapon;
        soldier->flashTime = c.flash;
        soldier->stunTime = c.stun;
        soldier->slowdownTime = c.slowdown;
        // Movement is judged by the distance between the previous and the current position, so
        // both are set for each case; a difference of 0.2 already counts.
        soldier->m_previousPosition = {};
        soldier->m_position = c.moved ? vector3df(0.2f, 0, 0) : vector3df();
        soldier->m_stance = c.fall;
        soldier->crouched = c.crouched;
        const StateBytes record = Written(soldier, 0x00);
        // The masks leave out bits other tests cover: the top bit of byte 6, which the server
        // writes, and the damage kind in the two lowest bits of byte 8.
        EXPECT_EQ(record[6] & 0x7F, c.byte6);
        EXPECT_EQ(record[8] & 0xFC, c.byte8High);
    }
}

// A soldier walked byte by byte: everything a server writes for an AI
// humanoid with arms.
TEST_F(CharacterNetworkTest, AWholeHumanoidRecord)
{
    Character* attacker = level.AddCharacter("Attacker", 1, {});
    gametest::PutInSlot(level.synchronizer, 5, attacker, -1);
    GiveArms(soldier)->viewPitch = 0.0f;
    soldier->m_position = {-1234.7f, 10.0f, 300.2f};
    // Equal positions keep the moving bit of byte 8 clear.
    soldier->m_previousPosition = soldier->m_position;
    soldier->m_rotation.Y = -kHalfTurn;
    soldier->health = 75.0f;
    soldier->SetMaxHealthBase(100);
    soldier->lastAttacker = attacker;
    soldier->lastDamageType = 4;
    soldier->lastDamageKind = 2;
    soldier->currentWeaponIndex = 1;
    soldier->pendingAction = 15;
    soldier->crouched = 1;
    // In order: x is -1234 (0xFB2E) and z is 300 (0x012C); health is 75 and fits unscaled;
    // attacker slot 5 is shifted past the health and scale bits; weapon 1. Byte 7 joins damage
    // type 4 with pitch 8, since level is 80 of the 150 degrees and 80 / 150 x 15 is 8. Byte 8
    // joins crouched, action code 3 and damage kind 2, and the yaw of minus a half turn is 0.
    EXPECT_EQ(Written(soldier, 0x00),
              (StateBytes{0x2E, 0xFB, 0x2C, 0x01, 75, 5 << 3, 0x01, 0x40 | 8, 0x40 | 3 << 2 | 2, 0}));
}

// Layer 5 (turrets and vehicles): yaw in byte 7, the aim yaw in byte 8 only
// while aiming or for the sentries, and the four flags of byte 9.
TEST_F(CharacterNetworkTest, VehicleLayerBytesSevenToNine)
{
    Character* turret = AddMachine("Turret", Character::kCharacterVehicleLayer);
    ASSERT_EQ(turret->GetCollisionLayer(), Character::kLayerVehicle);
    turret->m_rotation.Y = 0.0f;
    // Beyond a half turn on purpose: once the turret aims, the value has to be held at the edge
    // and sent as 254, not wrapped round.
    turret->aimYaw = 5.0f;
    StateBytes record = Written(turret, 0xFF);
    EXPECT_EQ(record[7], 127);
    EXPECT_EQ(record[8], 0xFF) << "not aiming";
    turret->aimEnabled = 1;
    record = Written(turret, 0xFF);
    EXPECT_EQ(record[8], 254) << "held to pi";
    turret->aimYaw = -kHalfTurn;
    EXPECT_EQ(Written(turret, 0xFF)[8], 0);

    // The sentries send their body yaw and always their aim.
    Character* sentry = AddMachine("Sentry", Character::kCharacterVehicleLayer, 470);
    // Body yaw and rotation point to opposite ends, so byte 7 shows which was sent: 0 for the
    // body, where the rotation would give 254. The aim goes out although aimEnabled was not set
    // here.
    sentry->m_rotation.Y = kHalfTurn;
    sentry->bodyYaw = -kHalfTurn;
    sentry->aimYaw = 0.0f;
    record = Written(sentry, 0xFF);
    EXPECT_EQ(record[7], 0);
    EXPECT_EQ(record[8], 127);

    struct Case
    {
        const char* name;
        bool moved;
        std::uint8_t crouched;
        bool busy;
        std::int32_t pending;
        std::uint8_t high;
    };
    const Case cases[] = {
        {"still", false, 0, false, 0, 0x00},   {"moving", true, 0, false, 0, 0x10},
        {"crouched", false, 1, false, 0, 0x20}, {"busy", false, 0, true, 0, 0x40},
        {"switching", false, 0, false, 1, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        turret->m_previousPosition = {};
        turret->m_position = c.moved ? vector3df(0, 0, 1) : vector3df();
        turret->crouched = c.crouched;
        turret->m_weaponBusy = c.busy;
        turret->pendingAction = c.pending;
        // The fill of 0x0F shows that the flags occupy only the high half of byte 9: the low half
        // has to come back unchanged.
        record = Written(turret, 0x0F);
        EXPECT_EQ(record[9], 0x0F | c.high);
    }
}

TEST_F(CharacterNetworkTest, LaunchedObjectsSendTheirLauncherAndActivity)
{
    Character* owner = level.AddCharacter("Owner", 1, {});
    gametest::PutInSlot(level.synchronizer, 9, owner, -1);
    Character* drone = AddMachine("Drone", Character::kCharacterMarker7);
    drone->m_launcher = owner;
    drone->m_lifeTime = 0;
    std::array<std::uint8_t, 7> record;
    // The top three bits of byte 6 are not the writer's and have to survive. The launcher's slot
    // goes into the low four bits and the activity into bit 4, so 0xE0 becomes 0xE9 while inactive
    // and 0xF9 once active.
    record.fill(0xE0);
    drone->WriteNetworkSnapshot(record.data());
    EXPECT_EQ(record[6], 0xE9) << "launcher 9, inactive";
    // The second write goes over the first without a new fill, so it has to build the same
    // launcher bits again, not add to them.
    drone->m_lifeTime = 300;
    drone->WriteNetworkSnapshot(record.data());
    EXPECT_EQ(record[6], 0xF9);
}

// ---- Match entry.

class CharacterMatchEntryTest : public CharacterNetworkTest
{
protected:
    CharacterMatchEntryTest()
    {
        player = level.AddCharacter("Player", 1, {});
        // The player's record carries the player flag: the reset takes it.
        static_cast<Structs::Character*>(player->m_record)->words[Structs::Character::kCharacterFlags] =
            static_cast<std::int32_t>(Character::kCharacterPlayer);
        // Set on the live character too, because no reset has copied the record's flags into it
        // yet.
        player->characterFlags |= Character::kCharacterPlayer;
        player->SetMaxHealthBase(100);
        level.synchronizer.m_matchState.state = MatchState::kPlaying;
        gametest::RecordingSoundManager::Get().plays.clear();
        CallLog::Clear();
    }
    ~CharacterMatchEntryTest() override
    {
        // Both handles are let go in the destructor's body, while the audio scope (a member) and
        // the level (in the base class) still exist.
        level.gameplay.m_levelMusicEmitter = tymp::EmitterHandle();
        level.gameplay.m_endMusicEmitter = tymp::EmitterHandle();
    }
    std::vector<std::int32_t> PlayedSounds() const
    {
        std::vector<std::int32_t> ids;
        for (const gametest::RecordedSounds::Play& play : gametest::RecordingSoundManager::Get().plays)
            ids.push_back(play.soundId);
        return ids;
    }
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> calls;
        // Searching backwards from position 0 can match only at the start of the text, so this
        // tests for a prefix.
        for (const std::string& call : CallLog::Calls())
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call);
        return calls;
    }

    gametest::AudioEngineScope audio;
    Character* player = nullptr;
    // The menus entering a match may push.
    gametest::MenuPushWitness pushes{MenuManager::GetInstance(), {"menu_armory", "menu_matchLobby"}};
};

TEST_F(CharacterMatchEntryTest, DuringTheMatchTheArmouryAndTheMatchMusic)
{
    // Made visible first, so the cleared flag below is the work of entering the match.
    player->SetVisible(true);
    AchievementsManager* achievements = AchievementsManager::singleton();
    achievements->SetMatchFlagG(true);
    achievements->SetMatchFlagH(true);
    player->EnterMatch();
    EXPECT_EQ(player->respawned, 1);
    // The maximum is back at 100 after the call, while the health that was filled up during the
    // reset stays at 0.
    EXPECT_EQ(player->maxHealthBase, 100);
    EXPECT_EQ(player->health, 0.0f) << "reset while the maximum was put aside";
    EXPECT_FALSE(player->m_flags & GameObject::kFlagVisible);
    EXPECT_TRUE(level.hud.IsHidden());
    EXPECT_EQ(pushes.Shown(), std::vector<std::string>{"menu_armory"});
    EXPECT_EQ(PlayedSounds(), std::vector<std::int32_t>{8621});
    EXPECT_TRUE(Calls("WorldSynchronizer::").empty()) << "no respawn asked with the maximum put aside";
    // A new life: the match flags start afresh.
    EXPECT_FALSE(achievements->GetMatchFlagG());
    EXPECT_FALSE(achievements->GetMatchFlagH());
}

TEST_F(CharacterMatchEntryTest, AfterTheMatchTheLobbyAndTheEndMusic)
{
    // State 4 is the one that makes entering choose the lobby menu and sound 8620 instead of the
    // armoury and 8621.
    level.synchronizer.m_matchState.state = static_cast<std::uint8_t>((true) ? 4 : 0);
    level.gameplay.postEffect = 16;
    player->EnterMatch();
    EXPECT_EQ(pushes.Shown(), std::vector<std::string>{"menu_matchLobby"});
    EXPECT_EQ(PlayedSounds(), std::vector<std::int32_t>{8620});
    EXPECT_EQ(level.gameplay.postEffect, -1);
    level.synchronizer.m_matchState.state = static_cast<std::uint8_t>((false) ? 4 : 0);
}

TEST_F(CharacterMatchEntryTest, EndingTheGameShowsNoMenuAndOthersOnlyGetReady)
{
    level.gameplay.gameOver = true;
    player->EnterMatch();
    EXPECT_TRUE(pushes.Shown().empty());
    level.gameplay.gameOver = false;

    // Drops the calls logged for the player, so the later check for menu calls concerns the
    // soldier alone.
    CallLog::Clear();
    AchievementsManager::singleton()->SetMatchFlagG(true);
    soldier->SetMaxHealthBase(80);
    soldier->EnterMatch();
    EXPECT_EQ(soldier->respawned, 1);
    EXPECT_EQ(soldier->maxHealthBase, 80);
    EXPECT_FALSE(soldier->m_flags & GameObject::kFlagVisible);
    EXPECT_TRUE(Calls("MenuManager::").empty());
    EXPECT_TRUE(AchievementsManager::singleton()->GetMatchFlagG()) << "only the player's life counts";
}

// The profile's match state (its credits earned, its match slot) starts
// afresh.
TEST_F(CharacterMatchEntryTest, ThePlayersCurrentLifeStartsAfreshUnlessOnAnUnplacedHost)
{
    PlayerProfileLocal* profile = level.settings.GetLocalProfile();
    ASSERT_NE(profile, nullptr);
    profile->ValidateProfile();
    struct Case
    {
        bool server;
        std::int32_t connectionId;
        bool waiting;
        bool reset;
    };
    // A client starts afresh even with slot -1. A server does so only with a local slot and while
    // it is not waiting for players, so either condition failing keeps the credits.
    const Case cases[] = {
        {false, -1, false, true},
        {true, 2, false, true},
        {true, -1, false, false},
        {true, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.server << " " << c.connectionId << " " << c.waiting);
        gametest::SetSyncRole(c.server);
        level.synchronizer.m_localSlot = c.connectionId;
        level.synchronizer.m_waitingForPlayers = c.waiting;
        // Clears what the previous case left. Without it the 7 credits kept in the third case
        // would add up to 14 in the fourth.
        profile->ResetMatchState();
        profile->AddCredits(7);
        player->EnterMatch();
        EXPECT_EQ(profile->GetTotalCreditsEarned(), c.reset ? 0 : 7);
    }
    // The role and the waiting flag were changed for the cases above and are put back for whatever
    // runs next.
    gametest::SetSyncRole(false);
    level.synchronizer.m_waitingForPlayers = false;
}

TEST_F(CharacterMatchEntryTest, OnAnUnplacedHostOthersFindNoProfile)
{
    PlayerProfileLocal* profile = level.settings.GetLocalProfile();
    profile->ValidateProfile();
    profile->ResetMatchState();
    profile->AddCredits(5);
    gametest::SetSyncRole(true);
    level.synchronizer.m_localSlot = -1;
    // Everything is silenced except the profile category, so the captured text has to be exactly
    // one error line and a second lookup that fails would show.
    gametest::LogFilterScope only(false, 3);
    AKLogger::SetCategoryEnabled(AKLP_ONLINE_PROFILE, true);
    gametest::ConsoleCapture console;
    soldier->EnterMatch();
    EXPECT_EQ(gametest::WithoutLineEnds(console.Take()),
              "ERROR in Character::GetProfile(). No credential for player. Return null profile.");
    // With no profile found for the soldier, the local player's 5 credits have to stay as they
    // were.
    EXPECT_EQ(profile->GetTotalCreditsEarned(), 5);
    gametest::SetSyncRole(false);
}

} // namespace
