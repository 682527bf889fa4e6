/*
 * Checks the parts of a character that work without a full level: construction values,
 * destruction, accessors and setters, the limb table, static helpers and creation through the
 * factory. Most tests build a bare character with Construct, write its public fields directly,
 * call one or two methods and compare the result, often from a table of cases. Such a character
 * has none of the arrays that loading makes, so a test that needs weapons or grenades allocates
 * them first and the character frees them. Objects the character merely points at stay with the
 * test, which makes their lifetimes and declaration order matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/LocomotionBlendSet.h"
#include "objects/CoverZone.h"
#include "objects/GameObjectManager.h"
#include "records/CoverZone.h"
#include "records/RecordReader.h"
#include "settings/GameSettings.h"
#include "ai/AIAwareness.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "support/ProgressionTables.h"
#include "weapons/SpawnPoint.h"
#include "records/Weapon.h"
#include "weapons/Weapon.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelHud.h"
#include "support/LevelKitRooms.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"

namespace {

using gametest::CharacterFields;
using vector3df = zanith::core::vector3df;

using gametest::kPi;

// A character as the factory builds it, over the fields given (nothing
// loaded); the player when named "Player" with the player flag.
std::unique_ptr<Character> Construct(const CharacterFields& fields = {}, std::int32_t type = GameObject::kTypeCharacter,
                                     const std::string& name = "Soldier")
{
    return gametest::ConstructCharacter(name, fields, 0, type);
}

TEST(CharacterConstruction, StoresTheConstructionValues)
{
    gametest::LogFilterScope filters(false);
    gametest::ProgressionTables tables;
    // The perk table has to be in place before the character is built, because the perk set takes
    // its size from it during construction.
    tables.SetPerks(gametest::Perks(40));
    auto c = Construct();
    ASSERT_NE(c, nullptr);
    // For the index fields -1 means none, since 0 is a valid slot or type.
    EXPECT_EQ(c->currentWeaponIndex, -1);
    EXPECT_EQ(c->requestedWeaponIndex, -1);
    EXPECT_EQ(c->queuedGrenadeType, -1);
    EXPECT_EQ(c->droppedWeaponIndex, -1);
    EXPECT_EQ(c->grenadeToThrowType, -1);
    EXPECT_EQ(c->threatWeight, 100);
    EXPECT_EQ(c->crouchAllowed, 1);
    EXPECT_EQ(c->healthRegenEnabled, 1);
    EXPECT_EQ(c->groundedFlag, 1);
    EXPECT_EQ(c->sweepReverse, 1);
    EXPECT_EQ(c->meleeEnabled, 1);
    EXPECT_EQ(c->meleeCooldown, 500);
    EXPECT_EQ(c->turretAimSettled, 1);
    EXPECT_EQ(c->fireReadyFlag, 1);
    EXPECT_EQ(c->lookDirection, vector3df(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(c->moveOrderSpeed, -1.0f);
    EXPECT_EQ(c->moveOrderState, -1);
    EXPECT_EQ(c->moveTargetKind, -1);
    EXPECT_EQ(c->coverSlot, -1);
    EXPECT_EQ(c->previousCoverSlot, -1);
    EXPECT_EQ(c->coverExitCode, -1);
    EXPECT_EQ(c->coverMoveLockTimer, -1);
    EXPECT_EQ(c->removalOrder, -1);
    EXPECT_EQ(c->lastGrenadeMetatype, -1);
    EXPECT_EQ(c->idleAnimation, -1);
    EXPECT_EQ(c->weaponHand, -1);
    EXPECT_EQ(c->stamina, 10000.0f);
    EXPECT_EQ(c->sprintRampMs, 500);
    EXPECT_EQ(c->fireSoundIndex, 0);
    EXPECT_EQ(c->health, 0.0f);
    EXPECT_EQ(c->characterFlags, 0u);
    // Nothing the loading makes exists yet.
    EXPECT_EQ(c->displayName, nullptr);
    EXPECT_EQ(c->weapons, nullptr);
    EXPECT_EQ(c->weaponAvailable, nullptr);
    EXPECT_EQ(c->reserveAmmo, nullptr);
    EXPECT_EQ(c->grenadeCounts, nullptr);
    EXPECT_EQ(c->locomotionBlends, nullptr);
    EXPECT_EQ(c->limbTable, nullptr);
    EXPECT_EQ(c->GetCurrentWeapon(), nullptr);
    // The perk set has a place for every perk of the table.
    EXPECT_EQ(c->perks.GetBitCount(), 40);
    c->perks.AddPerk(39);
    // Perk numbers run from 0 to 39 here. Adding 40 must be ignored, not written past the end of
    // the set.
    c->perks.AddPerk(40);
    EXPECT_TRUE(c->perks.HasPerk(39));
    EXPECT_FALSE(c->perks.HasPerk(40));
    EXPECT_FALSE(c->IsAnyRadarSatelliteActive());
}

// The radar sweeps are cleared with one multiplayer line at level 0.
TEST(CharacterConstruction, ClearingTheRadarSweepsLogsAsMultiplayerAtLevelZero)
{
    struct Case
    {
        const char* name;
        bool multiplayerOn;
        int minimumLevel;
        const char* printed;
    };
    const Case cases[] = {
        {"multiplayer on", true, 0, "Character::ResetRadarSatellites"},
        {"multiplayer off", false, 0, ""},
        {"level 1 and above only", true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::LogFilterScope filters(false, c.minimumLevel);
        AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, c.multiplayerOn);
        // The capture starts before the character is built because construction clears the sweeps
        // too. That gives one line from the constructor and one from the explicit reset, hence the
        // expected text twice over.
        gametest::ConsoleCapture console;
        auto character = Construct();
        // One time that is not zero is enough to count as an active sweep.
        character->radarSatelliteTimes[2] = 30;
        EXPECT_TRUE(character->IsAnyRadarSatelliteActive());
        character->ResetRadarSatellites();
        EXPECT_FALSE(character->IsAnyRadarSatelliteActive());
        EXPECT_EQ(gametest::WithoutLineEnds(console.Take()), std::string(c.printed) + c.printed);
    }
}

TEST(CharacterConstruction, LowHealthHintTimeFollowsTheDifficulty)
{
    gametest::LogFilterScope filters(false);
    const std::int32_t expected[] = {5000, 7500, 10000, 15000};
    GameSettings settings;
    for (std::int32_t difficulty = 0; difficulty < 4; ++difficulty) {
        SCOPED_TRACE(difficulty);
        // The hint time is fixed while the character is built, so the difficulty is set first and
        // a new character made for each step. Difficulty 2, for example, gives 10000.
        settings.currentDifficulty = difficulty;
        EXPECT_EQ(Construct()->lowHealthHintTime, expected[difficulty]);
    }
}

// Two emitters are in use for others, three for the player; a reset leaves
// the rest alone.
TEST(CharacterConstruction, ThePlayerUsesThreeSoundEmittersOthersTwo)
{
    gametest::LogFilterScope filters(false);
    for (bool player : {false, true}) {
        SCOPED_TRACE(player ? "player" : "soldier");
        // The player flag is set after construction, so the emitter count has to be worked out
        // from the flag at each call and cannot be stored by the constructor.
        auto c = Construct();
        if (player)
            c->characterFlags |= Character::kCharacterPlayer;
        // Each place gets a valid handle first, so that a handle found invalid afterwards was
        // cleared by the reset and was not empty from the start.
        for (std::uint64_t i = 0; i < Character::kSoundEmitters; ++i)
            c->sounds[i] = tymp::EmitterHandle(i, nullptr, nullptr, 0, 0);
        EXPECT_EQ(c->GetSoundEmitterCount(), player ? 3 : 2);
        c->ResetSoundEmitters();
        EXPECT_FALSE(c->sounds[0].IsValid());
        EXPECT_FALSE(c->sounds[1].IsValid());
        // For the player the third handle is in use and is cleared; for others it lies beyond the
        // count of two and stays valid.
        EXPECT_EQ(c->sounds[2].IsValid(), !player);
    }
}

// Everything a character owns is freed with it (the leak check and the
// allocator's pairing check run on every test); what was never made is
// skipped.
TEST(CharacterConstruction, DestructionFreesWhatTheCharacterOwns)
{
    gametest::LogFilterScope filters(false);
    // Destroying a character with none of its arrays made must cope with null pointers throughout.
    Construct().reset();

    auto c = Construct();
    c->SetDisplayName("Sergeant");
    // The count has to match the length of the arrays set below, because the inventory is walked
    // by it.
    c->weaponCount = 2;
    c->weapons = new Weapon*[2]();
    c->weaponAvailable = new std::int32_t[2]();
    c->reserveAmmo = new std::int32_t[Character::kAmmoTypes]();
    c->maxReserveAmmo = new std::int32_t[Character::kAmmoTypes]();
    c->grenadeCounts = new std::int32_t[Character::kGrenadeTypes]();
    c->grenadeMaxCounts = new std::int32_t[Character::kGrenadeTypes]();
    c->locomotionBlends = new LocomotionBlendSet[Character::kLocomotionBlendSets];
    // Only animation 0 gets distances, two of them. Frame 1 reads 2.5, frame 2 is past frameCount
    // and reads 0, and animation 1 has no array and reads 0 as well.
    c->locomotionBlends[3].frameCount = 2;
    c->locomotionBlends[3].frameDistances[0] = new float[2]{1.5f, 2.5f};
    c->limbTable = new Character::Limb[Character::kLimbCount];
    c->m_perksQuantity = new std::int32_t[40]();
    c->killStreaksEnabled = new std::uint8_t[12]();
    EXPECT_EQ(c->locomotionBlends[3].GetFrameDistance(0, 1), 2.5f);
    EXPECT_EQ(c->locomotionBlends[3].GetFrameDistance(0, 2), 0.0f);
    EXPECT_EQ(c->locomotionBlends[3].GetFrameDistance(1, 0), 0.0f);
    c.reset();
}

TEST(CharacterAccessors, CurrentWeaponOnlyFromAValidUsableSlotOrTheTurret)
{
    gametest::LogFilterScope filters(false);
    // The weapons live on the stack and serve all the cases. The character may free its array of
    // pointers, but not the weapons they point to.
    Weapon rifle(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    Weapon pistol(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    Weapon mounted(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    struct Case
    {
        const char* name;
        std::int32_t index;
        std::int32_t availableCount;
        std::int32_t secondUsable;
        bool onTurret;
        Weapon* expected;
    };
    // The turret is looked at first and overrides index, count and usability. Otherwise the index
    // must lie within the two slots, at least one weapon must be available, and the slot itself
    // must be usable.
    const Case cases[] = {
        {"the weapon in hand", 1, 2, 1, false, &pistol},
        {"no weapon in hand", -1, 2, 1, false, nullptr},
        {"index past the inventory", 2, 2, 1, false, nullptr},
        {"no usable weapon", 1, 0, 1, false, nullptr},
        {"the weapon in hand is unusable", 1, 1, 0, false, nullptr},
        {"on a turret, whatever the index", -1, 0, 0, true, &mounted},
        {"on a turret with a weapon in hand", 1, 2, 1, true, &mounted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto character = Construct();
        character->weaponCount = 2;
        character->weapons = new Weapon*[2]{&rifle, &pistol};
        character->weaponAvailable = new std::int32_t[2]{1, c.secondUsable};
        character->availableWeaponCount = c.availableCount;
        character->currentWeaponIndex = c.index;
        character->turretWeapon = &mounted;
        character->mountedOnTurret = c.onTurret;
        EXPECT_EQ(character->GetCurrentWeapon(), c.expected);
    }
}

TEST(CharacterAccessors, ViewAngleWidensWithAlertAndAllRoundInCoverSlots)
{
    gametest::LogFilterScope filters(false);
    CharacterFields fields;
    // The record holds the full angle in degrees. The result is in radians: half of it normally,
    // so 90 gives pi / 4, and all of it at alert level 3.
    fields.words[Structs::Character::kFieldOfView] = 90;
    auto c = Construct(fields);
    CoverZone zone(GameObject::kTypeCoverZone, nullptr, nullptr, nullptr);
    struct Case
    {
        std::int32_t alert;
        bool inCover;
        std::int32_t slot;
        float expected;
    };
    // All-round view needs both a cover zone and a slot above 0: slot 0 in cover keeps the normal
    // angle, and so does slot 1 without a zone.
    const Case cases[] = {
        {2, false, -1, kPi / 4.0f}, {3, false, -1, kPi / 2.0f}, {0, true, 0, kPi / 4.0f},
        {2, true, 1, 2.0f * kPi},   {3, true, 2, 2.0f * kPi},   {2, false, 1, kPi / 4.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("alert " + std::to_string(k.alert) + " slot " + std::to_string(k.slot));
        c->alertLevel = k.alert;
        c->coverZone = k.inCover ? &zone : nullptr;
        c->coverSlot = k.slot;
        EXPECT_FLOAT_EQ(c->GetViewAngle(), k.expected);
    }
    // The zone is declared after the character and so is destroyed before it. The pointer is taken
    // away first, so the character's destructor does not meet a dead zone.
    c->coverZone = nullptr;
}

TEST(CharacterAccessors, RangesFromTheRecordAndTheSpawnPointsOverrides)
{
    gametest::LogFilterScope filters(false);
    CharacterFields fields;
    fields.words[Structs::Character::kSightRange] = 30;
    fields.words[Structs::Character::kAttackRange] = 20;
    fields.words[Structs::Character::kHearingRange] = 10;
    fields.words[Structs::Character::kValue37] = 7;
    fields.words[Structs::Character::kValue72] = 8;
    fields.words[Structs::Character::kHudRangeMax] = 900;
    fields.words[Structs::Character::kHudRangeMin] = 50;
    fields.words[Structs::Character::kWeaponRange] = 150;
    fields.words[Structs::Character::kUnarmedRange] = 90;
    fields.words[Structs::Character::kFaction] = 2;
    auto c = Construct(fields);
    // Ranges are squared so they can be compared with squared distances: 30 gives 900, 20 gives
    // 400 and 10 gives 100.
    EXPECT_EQ(c->GetSightRangeSquared(), 900.0f);
    EXPECT_EQ(c->GetAttackRangeSquared(), 400.0f);
    EXPECT_EQ(c->GetHearingRangeSquared(), 100.0f);
    EXPECT_EQ(c->GetConditionValueA(), 7);
    EXPECT_EQ(c->GetConditionValueB(), 8);
    EXPECT_EQ(c->GetMarkerMaxDistance(), 900);
    EXPECT_EQ(c->GetMarkerMinDistance(), 50);
    EXPECT_EQ(c->GetMeleeRange(), 90.0f);
    Weapon knife(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    // With a weapon in hand the melee range comes from kWeaponRange, 150, in place of
    // kUnarmedRange, 90.
    gametest::HandWeapon(c, &knife);
    EXPECT_EQ(c->GetMeleeRange(), 150.0f);
    EXPECT_EQ(c->GetFaction(), 2);

    // Negative sight and small attack ranges are used as they stand.
    CharacterFields odd;
    odd.words[Structs::Character::kSightRange] = -5;
    odd.words[Structs::Character::kAttackRange] = 0;
    auto d = Construct(odd);
    // A negative range is passed through unsquared; squaring -5 would turn it into a range of 5.
    EXPECT_EQ(d->GetSightRangeSquared(), -5.0f);
    EXPECT_EQ(d->GetAttackRangeSquared(), 0.0f);

    SpawnPoint spawner(GameObject::kTypeSpawnPoint, nullptr, nullptr, nullptr);
    c->m_spawner = &spawner;
    // A spawn animation is no faction.
    spawner.m_spawnAnimation = 3;
    EXPECT_EQ(c->GetFaction(), 2);
    // Zero is a real override for the faction and for condition value A. A freshly made spawn
    // point left faction 2 in force above, so its unset state is something other than 0.
    spawner.m_faction = 0;
    spawner.m_alertRange = 50;
    spawner.m_conditionValueA = 0;
    spawner.m_conditionValueB = 11;
    spawner.m_aiProfile = "sniper";
    EXPECT_EQ(c->GetFaction(), 0);
    // The spawn point's alert range replaces the record's hearing range and is squared in the same
    // way: 50 x 50 = 2500.
    EXPECT_EQ(c->GetHearingRangeSquared(), 2500.0f);
    EXPECT_EQ(c->GetConditionValueA(), 0);
    EXPECT_EQ(c->GetConditionValueB(), 11);
    EXPECT_STREQ(c->GetAIProfile(), "sniper");
}

TEST(CharacterAccessors, GrenadeStocksTakeOnlyTypesZeroToNine)
{
    gametest::LogFilterScope filters(false);
    auto c = Construct();
    // No stock made yet: nothing to read or change.
    c->SetGrenadeCount(4, 1);
    EXPECT_EQ(c->GetGrenadeCount(1), 0);
    EXPECT_FALSE(c->AddGrenades(1, 0));

    // Makes the grenade arrays that were missing above. The maximum is then set to 4 for each
    // type, so clamping can be seen with small numbers.
    gametest::PrepareCharacter(c.get());
    for (std::int32_t type = 0; type < Character::kGrenadeTypes; ++type)
        c->grenadeMaxCounts[type] = 4;
    c->selectedGrenadeType = 3;
    // The count comes first and the type second, here and in AddGrenades: this stores two grenades
    // of type 3.
    c->SetGrenadeCount(2, 3);
    EXPECT_EQ(c->GetGrenadeCount(3), 2);
    EXPECT_FALSE(c->IsGrenadeStockFull(3));
    // Only the selected type takes grenades, clamped to its maximum.
    EXPECT_FALSE(c->AddGrenades(5, 4));
    EXPECT_EQ(c->GetGrenadeCount(4), 0);
    // 2 + 5 would be 7, which is cut to the maximum of 4. The call still reports success because
    // the stock grew.
    EXPECT_TRUE(c->AddGrenades(5, 3));
    EXPECT_EQ(c->GetGrenadeCount(3), 4);
    EXPECT_TRUE(c->IsGrenadeStockFull(3));
    // Types outside 0 to 9, negative ones included, read 0 and change nothing.
    for (std::int32_t type : {-1, -10, 10, 1000}) {
        SCOPED_TRACE(type);
        c->SetGrenadeCount(9, type);
        EXPECT_EQ(c->GetGrenadeCount(type), 0);
        EXPECT_FALSE(c->IsGrenadeStockFull(type));
        // Selecting the bad type as well makes sure the refusal comes from the range check and not
        // from the rule that only the selected type takes grenades.
        c->selectedGrenadeType = type;
        EXPECT_FALSE(c->AddGrenades(1, type));
    }
    // A write through a bad index could land in a neighbouring type's count, so the whole stock is
    // compared: only type 3 may hold anything.
    for (std::int32_t type = 0; type < Character::kGrenadeTypes; ++type)
        EXPECT_EQ(c->grenadeCounts[type], type == 3 ? 4 : 0) << type;
}

TEST(CharacterAccessors, GrenadeTypesNormalise)
{
    // Each pair is input and result. Type 2 becomes 3 and 7 becomes 8, while 10 and 55, outside
    // the ten types, fall back to 0.
    const std::int32_t cases[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {7, 8}, {8, 8}, {9, 9}, {10, 0}, {55, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Character::NormaliseGrenadeType(c[0]), c[1]) << c[0];
    gametest::LogFilterScope filters(false);
    auto character = Construct();
    character->SelectNormalisedGrenadeType(7);
    EXPECT_EQ(character->GetSelectedGrenadeType(), 8);
}

TEST(CharacterAccessors, LayerAndNetworkStateSizeFollowTheKind)
{
    gametest::LogFilterScope filters(false);
    struct Case
    {
        const char* name;
        std::int32_t type;
        bool headBone;
        bool player;
        std::uint32_t recordFlags;
        bool humanoid;
        std::int32_t layer;
        std::int32_t size;
    };
    // A type 8 object is humanoid with a head bone or the player flag, and then its record flags
    // do not matter. Type 9 is a vehicle even with both. Without head or player flag the record
    // decides: 0x8000 gives the vehicle's layer 5 and size 10, 0x80000 keeps layer 0 but gives
    // size 7, and neither leaves 0 and 6.
    const Case cases[] = {
        {"soldier with a head", 8, true, false, 0, true, 6, 10},
        {"humanoid whatever its flags", 8, true, false, 0x80000, true, 6, 10},
        {"player without a head", 8, false, true, 0, true, 6, 10},
        {"vehicle with a head", 9, true, true, 0, false, 5, 10},
        {"vehicle-like record", 8, false, false, 0x8000, false, 5, 10},
        {"marked object", 8, false, false, 0x80000, false, 0, 7},
        {"plain object", 8, false, false, 0, false, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterFields fields;
        // Record words are signed, so the flag bits are cast when they are stored among them.
        fields.words[Structs::Character::kCharacterFlags] = static_cast<std::int32_t>(c.recordFlags);
        auto character = Construct(fields, c.type);
        character->headBone = c.headBone ? gametest::KitHeadBone() : nullptr;
        if (c.player)
            character->characterFlags |= Character::kCharacterPlayer;
        EXPECT_EQ(character->IsHumanoid(), c.humanoid);
        EXPECT_EQ(character->GetCollisionLayer(), c.layer);
        EXPECT_EQ(character->GetNetworkStateSize(), c.size);
    }
}

TEST(CharacterAccessors, RecentAttackersHoldFive)
{
    gametest::LogFilterScope filters(false);
    auto c = Construct();
    std::vector<std::unique_ptr<GameObject>> attackers;
    for (std::int32_t i = 0; i < 6; ++i)
        attackers.push_back(std::make_unique<GameObject>(0, nullptr, nullptr, nullptr));
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(c->AddRecentAttacker(attackers[std::size_t(i)].get())) << i;
    {
        // The sixth is dropped with a refusal line.
        gametest::LogFilterScope on(true, 2);
        gametest::ConsoleCapture console;
        EXPECT_FALSE(c->AddRecentAttacker(attackers[5].get()));
        EXPECT_EQ(console.Take(), "Character Soldier already has 5 recent attackers: one more is dropped\n");
    }
    EXPECT_EQ(c->GetRecentAttackerCount(), 5);
    EXPECT_EQ(c->GetRecentAttacker(4), attackers[4].get());
    // Valid places run from 0 to the count less one; both ends beyond that answer null instead of
    // reading outside the list.
    EXPECT_EQ(c->GetRecentAttacker(5), nullptr);
    EXPECT_EQ(c->GetRecentAttacker(-1), nullptr);
    c->ClearRecentAttackers();
    EXPECT_EQ(c->GetRecentAttackerCount(), 0);
    EXPECT_EQ(c->GetRecentAttacker(0), nullptr);
}

TEST(CharacterAccessors, ReactionsAreRefusedByTheRules)
{
    gametest::LogFilterScope filters(false);
    struct Case
    {
        const char* name;
        std::int32_t code;
        std::int32_t lastStandChance;
        bool objectBit12;
        bool onTurret;
        bool lineFollowing;
        bool airborne;
        std::uint32_t fallState;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"accepted", 3, 0, true, false, false, false, 0, 3},
        {"last stand at once without bit 12", 12, -1, false, false, false, true, 0x20, 12},
        {"last stand by the rules otherwise", 12, 0, false, false, false, false, 0, 0},
        {"no bit 12", 3, 0, false, false, false, false, 0, 0},
        {"code 4 on a turret", 4, 0, true, true, false, false, 0, 0},
        {"code 3 on a turret", 3, 0, true, true, false, false, 0, 3},
        {"code 4 following a line", 4, 0, true, false, true, false, 0, 0},
        {"code 5 following a line", 5, 0, true, false, true, false, 0, 5},
        {"any code in the air", 9, 0, true, false, false, true, 0, 0},
        // The fall state alone refuses, on the ground as in the air.
        {"a fall off a ledge", 3, 0, true, false, false, false, 0x20, 0},
        {"a launch off a ledge", 3, 0, true, false, false, false, 0x80, 0},
        {"a climb", 9, 0, true, false, false, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto character = Construct();
        character->lastStandChance = c.lastStandChance;
        // All flags are replaced, so this one bit alone decides whether the object may react.
        character->m_flags = c.objectBit12 ? std::uint32_t(GameObject::kFlagFlashBlindable) : 0u;
        character->mountedOnTurret = c.onTurret;
        character->lineFollowing = c.lineFollowing;
        character->airborne = c.airborne;
        character->m_stance = c.fallState;
        // RaiseReaction gives no answer of its own; the outcome shows in pendingReaction, which
        // stays 0 on a refusal.
        character->RaiseReaction(c.code);
        EXPECT_EQ(character->pendingReaction, c.expected);
    }
    // The highest code is kept; clearing keeps the last stand only.
    auto character = Construct();
    character->m_flags = GameObject::kFlagFlashBlindable;
    character->RaiseReaction(7);
    character->RaiseReaction(2);
    EXPECT_EQ(character->pendingReaction, 7);
    EXPECT_TRUE(character->HasReaction5To11());
    character->ClearReaction();
    EXPECT_FALSE(character->HasPendingReaction());
    // Code 12 is taken here by the ordinary rules, since the object flag is set and the character
    // stands free on the ground.
    character->RaiseReaction(12);
    character->ClearReaction();
    EXPECT_TRUE(character->HasLastStandReaction());
}

TEST(CharacterAccessors, AlertLevelsAndNoticedObjects)
{
    gametest::LogFilterScope filters(false);
    AIAwareness awareness;
    auto c = Construct();
    c->awarenessManager = &awareness;
    GameObject noise(0, nullptr, nullptr, nullptr);

    // Without force a level not above the present one is ignored.
    c->alertLevel = 2;
    c->SetAlertLevel(1, false);
    EXPECT_EQ(c->alertLevel, 2);
    // An ignored call must leave the alert timer alone too, not just the level.
    EXPECT_EQ(awareness.GetAlertTimer(), 0);
    c->SetAlertLevel(1, true);
    EXPECT_EQ(c->alertLevel, 1);
    EXPECT_EQ(awareness.GetAlertTimer(), 1000);

    // Level 0 forgets the noise and the detected object.
    c->heardNoise = 1;
    c->detectedObject = &noise;
    c->SetAlertLevel(0, true);
    EXPECT_EQ(c->heardNoise, 0);
    EXPECT_EQ(c->detectedObject, nullptr);

    // Level 3 forgets the noise only while somebody is tracked.
    c->heardNoise = 1;
    // This passes without force because 3 is above the present 0. The awareness table is still
    // empty, so the noise stays.
    c->SetAlertLevel(3, false);
    EXPECT_EQ(c->heardNoise, 1);
    auto tracked = Construct();
    awareness.Track(tracked.get());
    // The level is already 3, so force is needed for the call to take effect a second time, now
    // with somebody in the table.
    c->SetAlertLevel(3, true);
    EXPECT_EQ(c->heardNoise, 0);

    // A noticed character needs a threat weight; it raises the alert to 2.
    auto enemy = Construct();
    auto harmless = Construct();
    harmless->threatWeight = 0;
    // The level is written directly, so the rise to 2 further down can only come from
    // NoticeObject.
    c->alertLevel = 1;
    c->NoticeObject(harmless.get());
    EXPECT_EQ(c->detectedObject, nullptr);
    c->NoticeObject(enemy.get());
    EXPECT_EQ(c->detectedObject, enemy.get());
    EXPECT_EQ(c->alertLevel, 2);
    // The first noticed object stays.
    auto other = Construct();
    c->NoticeObject(other.get());
    EXPECT_EQ(c->detectedObject, enemy.get());
    // At level 3 the newly noticed object must not bring the alert down to 2.
    c->alertLevel = 3;
    c->detectedObject = nullptr;
    c->NoticeObject(other.get());
    EXPECT_EQ(c->alertLevel, 3);
}

TEST(CharacterAccessors, AwarenessRecordsAreReadWithinTheTable)
{
    gametest::LogFilterScope filters(false);
    auto c = Construct();
    // Without an awareness table both readers answer 0 instead of following a null pointer.
    EXPECT_EQ(c->GetAwarenessRecordValue(0), 0);
    EXPECT_EQ(c->GetTrackedCount(), 0);
    AIAwareness awareness;
    c->awarenessManager = &awareness;
    // One more character than the table holds: the last is not tracked.
    std::vector<std::unique_ptr<Character>> others;
    // The loop runs up to and including k_records, which makes the one character too many.
    for (std::int32_t i = 0; i <= AIAwareness::k_records; ++i) {
        others.push_back(Construct());
        awareness.Track(others.back().get());
    }
    awareness.SetAwareness(0, 5);
    awareness.SetAwareness(47, 9);
    // A freed record reads 0 whatever it held.
    awareness.SetAwareness(2, 6);
    // Forgetting frees the record in its place: the others keep their indices, so record 47 still
    // reads 9 afterwards.
    awareness.Forget(2);
    EXPECT_EQ(c->GetAwarenessRecordValue(0), 5);
    EXPECT_EQ(c->GetAwarenessRecordValue(1), 0);
    EXPECT_EQ(c->GetAwarenessRecordValue(2), 0);
    EXPECT_EQ(c->GetAwarenessRecordValue(47), 9);
    EXPECT_EQ(c->GetAwarenessRecordValue(48), 0);
    EXPECT_EQ(c->GetAwarenessRecordValue(-1), 0);
    // The capacity less the one forgotten. Had the extra character been let in or counted, the
    // number would be higher.
    EXPECT_EQ(c->GetTrackedCount(), AIAwareness::k_records - 1);
    // The table is declared after the character and destroyed before it, so the link is cut while
    // both still exist.
    c->awarenessManager = nullptr;
}

TEST(CharacterAccessors, SmallSettersAndTests)
{
    gametest::LogFilterScope filters(false);
    auto c = Construct();

    // Crouch permission: 0 and 1 store, 2 toggles, others change nothing.
    const std::int32_t crouch[][2] = {{0, 0}, {2, 1}, {2, 0}, {1, 1}, {5, 1}};
    for (const auto& k : crouch) {
        c->SetCrouchAllowed(k[0]);
        EXPECT_EQ(c->crouchAllowed, k[1]) << k[0];
    }

    // The target lock keeps the target; clearing forgets the search sector.
    auto enemy = Construct();
    c->SetShootTarget(enemy.get());
    EXPECT_EQ(c->target, enemy.get());
    c->characterFlags |= Character::kCharacterTargetLock;
    c->SetShootTarget(nullptr);
    EXPECT_EQ(c->target, enemy.get());
    c->targetSearchSector = 3;
    // The lock only holds against SetShootTarget. ClearTarget goes through it and resets the
    // sector to 0 as well.
    c->ClearTarget();
    EXPECT_EQ(c->target, nullptr);
    EXPECT_EQ(c->targetSearchSector, 0);

    // A cancelled order under way stops at the position; a kept one stays.
    c->m_position = {5, 6, 7};
    // States 0 and 1 are orders under way and fall back to -1; state 2 is the one that survives a
    // cancel.
    for (const std::int32_t k : {0, 1, 2}) {
        c->moveOrderState = k;
        c->CancelMoveOrder();
        EXPECT_EQ(c->moveOrderState, k < 2 ? -1 : 2);
        EXPECT_EQ(c->moveTarget, c->m_position);
    }

    c->SetCoverSide(1);
    // Setting a side moves the old one to previousCoverSide, so two calls are needed to see both
    // values.
    c->SetCoverSide(2);
    EXPECT_EQ(c->coverSide, 2);
    EXPECT_EQ(c->previousCoverSide, 1);

    c->SetSpeedFactor(0.75f);
    EXPECT_EQ(c->speedFactor, 0.75f);
    EXPECT_EQ(c->speedFactorCopy, 0.75f);

    c->moveStartedFlag = 1;
    // Taking the flag reads and clears it in one call, so the second call finds nothing.
    EXPECT_TRUE(c->TakeMoveStartedFlag());
    EXPECT_FALSE(c->TakeMoveStartedFlag());

    // A shift of 0.1 counts as standing still and 0.2 as a move, so the threshold lies between the
    // two.
    c->m_previousPosition = c->m_position + vector3df(0.1f, 0.0f, 0.0f);
    EXPECT_FALSE(c->HasMovedSinceLastUpdate());
    c->m_previousPosition = c->m_position + vector3df(0.2f, 0.0f, 0.0f);
    EXPECT_TRUE(c->HasMovedSinceLastUpdate());

    // The HUD aims only when neither aim request (plain or scope), the
    // trigger nor a crouch change stands in the way.
    {
        // The HUD lives only inside this block. After it the same character is asked again without
        // one.
        gametest::LevelHud level;
        EXPECT_TRUE(c->IsReadyForHudAim());
        c->crouchChanged = 1;
        EXPECT_FALSE(c->IsReadyForHudAim());
        c->crouchChanged = 0;
        // Each request is raised alone through its address and lowered again, so either must be
        // enough to block aiming by itself.
        for (bool* request : {&level.hud.m_weaponActionPending, &level.hud.m_scopeActionPending}) {
            *request = true;
            EXPECT_FALSE(c->IsReadyForHudAim());
            *request = false;
        }
        // The last frame's scope request alone is no request.
        level.hud.m_scopeActionPrevious = true;
        EXPECT_TRUE(c->IsReadyForHudAim());

        // The character the HUD follows is the local main one, never the
        // player object.
        EXPECT_FALSE(c->IsLocalMainCharacter());
        // Being followed by the HUD is not enough: the player flag set below turns the answer back
        // to false.
        level.hud.SetPlayer(c.get());
        EXPECT_TRUE(c->IsLocalMainCharacter());
        c->characterFlags |= Character::kCharacterPlayer;
        EXPECT_FALSE(c->IsLocalMainCharacter());
        c->characterFlags &= ~Character::kCharacterPlayer;
    }
    // Without a level's HUD nothing is followed.
    EXPECT_FALSE(c->IsLocalMainCharacter());

    // The home turret counts as disabled by its bit 0, with a turret weapon.
    GameObject turret(GameObject::kTypeTurret, nullptr, nullptr, nullptr);
    Weapon gun(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    // Bit 0 alone gives no answer yet. The check before the turret weapon is set expects false
    // even though the bit is already there.
    turret.m_flags = 1;
    c->homeTurret = &turret;
    EXPECT_FALSE(c->IsHomeTurretDisabled());
    c->turretWeapon = &gun;
    EXPECT_TRUE(c->IsHomeTurretDisabled());
    turret.m_flags = 0;
    EXPECT_FALSE(c->IsHomeTurretDisabled());
    c->LinkHomeTurret();
    EXPECT_EQ(c->GetLinkedObject(), &turret);

    // Turning the object turns the body.
    c->SetRotation({0.0f, 1.25f, 0.0f});
    // The body's yaw takes the Y component of the rotation.
    EXPECT_EQ(c->bodyYaw, 1.25f);
}

// A display name longer than the buffer is cut to 127 characters.
TEST(CharacterAccessors, DisplayNameIsCopiedWithinItsBuffer)
{
    gametest::LogFilterScope filters(false);
    auto c = Construct();
    EXPECT_EQ(c->GetDisplayName(), nullptr);
    c->SetDisplayName("Kowalski");
    EXPECT_STREQ(c->GetDisplayName(), "Kowalski");
    const std::string longName(300, 'x');
    c->SetDisplayName(longName.c_str());
    // The last place of the buffer is kept for the terminating zero, which is why one character
    // less than its size survives from the 300.
    EXPECT_EQ(std::string(c->GetDisplayName()), std::string(Character::kDisplayNameSize - 1, 'x'));
    // A null name stores an empty string. The getter returns null only while no name has been set
    // at all, as at the start of this test.
    c->SetDisplayName(nullptr);
    EXPECT_STREQ(c->GetDisplayName(), "");
}

TEST(CharacterAccessors, OwnedObjectsAreTheWeaponsTheTurretWeaponAndTheArms)
{
    gametest::LogFilterScope filters(false);
    auto c = Construct();
    Weapon rifle(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    Weapon pistol(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    Weapon mounted(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    auto arms = gametest::MakeArms(c.get());
    GameObject* owned[GameObject::kMaxOwnedObjects] = {};
    // Starting from -1 shows that the count of 0 was written by the call and not left over.
    std::int32_t count = -1;
    c->GetOwnedObjects(owned, count);
    EXPECT_EQ(count, 0);
    c->weaponCount = 2;
    c->weapons = new Weapon*[2]{&rifle, &pistol};
    c->GetOwnedObjects(owned, count);
    ASSERT_EQ(count, 2);
    c->turretWeapon = &mounted;
    c->fpArms = arms.get();
    c->GetOwnedObjects(owned, count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(owned[0], &rifle);
    EXPECT_EQ(owned[1], &pistol);
    EXPECT_EQ(owned[2], &mounted);
    EXPECT_EQ(owned[3], arms.get());

    // Empty inventory slots are no objects; past the list's 32 places the
    // rest (here the turret weapon and the arms) is left out with a refusal
    // line each.
    std::vector<std::unique_ptr<Weapon>> many;
    // The old array is freed by hand because the test replaces the pointer itself. The two weapons
    // in it are on the stack and stay untouched.
    delete[] c->weapons;
    // Thirty-three slots with slot 0 left empty give exactly 32 weapons, which fill the list and
    // leave no place for the turret weapon or the arms.
    c->weaponCount = GameObject::kMaxOwnedObjects + 1;
    c->weapons = new Weapon*[std::size_t(c->weaponCount)]();
    for (std::int32_t i = 1; i < c->weaponCount; ++i) {
        many.push_back(std::make_unique<Weapon>(GameObject::kTypeWeapon, nullptr, nullptr, nullptr));
        c->weapons[i] = many.back().get();
    }
    gametest::LogFilterScope on(true, 2);
    gametest::ConsoleCapture console;
    c->GetOwnedObjects(owned, count);
    EXPECT_EQ(count, GameObject::kMaxOwnedObjects);
    // The empty slot 0 is skipped without leaving a gap, so the first entry is the weapon from
    // slot 1.
    EXPECT_EQ(owned[0], c->weapons[1]);
    // The turret weapon was built without a name and is printed as (null).
    EXPECT_EQ(console.Take(), "Character Soldier owns more than 32 objects: (null) is left out\n"
                              "Character Soldier owns more than 32 objects: Arms is left out\n");
}

// An activated object named by the record's script target becomes the
// script target unless an enabled one is already there.
TEST(CharacterAccessors, ActivatedObjectsBecomeTheScriptTarget)
{
    gametest::LogFilterScope filters(false);
    CharacterFields fields;
    fields.preferredTargetName = "sniper";
    auto c = Construct(fields);
    const auto named = [](const std::string& name, std::uint32_t flags) {
        auto object = gametest::MakePooledObject(name, 0);
        object->m_flags = flags;
        return object;
    };
    auto rifleman = named("Rifleman", GameObject::kFlagEnabled);
    // The record's "sniper" has to match with case ignored and with further characters after it.
    // "Rifleman" does not contain it and is passed over.
    auto first = named("SNIPER_1", 0);
    auto second = named("Sniper_2", GameObject::kFlagEnabled);
    auto third = named("sniper_3", GameObject::kFlagEnabled);
    c->OfferLink(rifleman.get());
    EXPECT_EQ(c->scriptTarget, nullptr);
    // While there is no script target yet, even a disabled object is taken.
    c->OfferLink(first.get());
    EXPECT_EQ(c->scriptTarget, first.get());
    // A disabled script target gives way; an enabled one stays.
    c->OfferLink(second.get());
    EXPECT_EQ(c->scriptTarget, second.get());
    c->OfferLink(third.get());
    EXPECT_EQ(c->scriptTarget, second.get());
}

// Operations whose behaviour is built later answer their neutral values
// and leave the character as it was.
TEST(CharacterAccessors, OperationsNotBuiltYetAnswerNeutralValues)
{
    gametest::LogFilterScope filters(false);
    auto c = Construct();
    auto other = Construct();
    EXPECT_EQ(c->SpawnOwnedObject(0), nullptr);
    EXPECT_FALSE(c->GetCarriedFlag());
    EXPECT_FALSE(c->CanMoveNow());
    EXPECT_FALSE(c->IsRunning());
    EXPECT_EQ(c->GetNextAvailableWeapon(), nullptr);
    EXPECT_EQ(c->FindWeaponIndexById(3), -1);
    EXPECT_EQ(c->FindNearestEnemy(true), nullptr);
    EXPECT_FALSE(c->StartWeaponCycle(true));
    EXPECT_EQ(c->LaunchGrenade(1303), nullptr);
    EXPECT_FALSE(c->TryDismember());
    EXPECT_FALSE(c->HasSeveredLimb());
    EXPECT_EQ(c->GetProfile(), nullptr);
    c->OnDeath(other.get(), 10.0f, 0, false);
    c->UpdateHealthRegeneration(16);
    c->UpdateMoveOrder(16);
    EXPECT_EQ(c->health, 0.0f);
    EXPECT_EQ(c->alertLevel, 0);
    EXPECT_EQ(c->pendingAction, 0);
    // The pending-action family reads and writes the one code.
    c->SetPendingAction(23);
    EXPECT_TRUE(c->IsPendingAction(23));
    EXPECT_TRUE(c->HasPendingAction());
    c->ClearPendingAction();
    EXPECT_EQ(c->GetPendingAction(), 0);
}

TEST(CharacterLimbs, TheLimbTableStandsAsGiven)
{
    const Character::LimbRecord* limbs = Character::kLimbRecords;
    struct Expected
    {
        const char* endBone;
        float alongBone;
        float factor;
        float pieceScale;
        std::int32_t zone;
        std::vector<std::string> cut;
        // One name is enough for each row because all cut bones of a limb hang on the same parent.
        std::string cutParent;
        std::int32_t kind;
        std::string kept;
        std::string keptParent;
    };
    // Rows are matched to kLimbRecords by position: head, left and right forearm, left and right
    // calf. Names are compared exactly, so UpperArm in the cut list and Upperarm as the kept
    // parent are two spellings that must both stay as they are.
    const Expected expected[] = {
        {"Bip01_Head", -0.4f, 0.8f, 1.4f, 0,
         {"Bip01_Neck", "Bip01_Spine1", "Bip01_Spine", "Bip01_L_Clavicle", "Bip01_R_Clavicle"}, "Bip01_Head", 1,
         "Bip01_Head", "Bip01_Neck"},
        {"Bip01_L_Forearm", -0.5f, 0.6f, 1.0f, 3, {"Bip01_L_UpperArm", "Bip01_L_ForeTwist"}, "Bip01_L_Forearm", 1,
         "Bip01_L_Forearm", "Bip01_L_Upperarm"},
        {"Bip01_R_Forearm", -0.5f, 0.6f, 1.0f, 4, {"Bip01_R_UpperArm", "Bip01_R_ForeTwist"}, "Bip01_R_Forearm", 1,
         "Bip01_R_Forearm", "Bip01_R_Upperarm"},
        {"Bip01_L_Calf", -0.4f, 0.8f, 1.5f, 5, {"Bip01_L_Thigh"}, "Bip01_L_Calf", 2, "Bip01_L_Calf", "Bip01_L_Thigh"},
        {"Bip01_R_Calf", -0.4f, 0.8f, 1.5f, 6, {"Bip01_R_Thigh"}, "Bip01_R_Calf", 2, "Bip01_R_Calf", "Bip01_R_Thigh"},
    };
    for (std::int32_t i = 0; i < Character::kLimbCount; ++i) {
        SCOPED_TRACE(i);
        const Character::LimbRecord& limb = limbs[i];
        const Expected& e = expected[i];
        EXPECT_STREQ(limb.endBone, e.endBone);
        EXPECT_EQ(limb.alongBone, e.alongBone);
        EXPECT_EQ(limb.offset[0], 0.0f);
        EXPECT_EQ(limb.offset[1], 0.0f);
        EXPECT_EQ(limb.offset[2], 0.0f);
        EXPECT_EQ(limb.factor, e.factor);
        EXPECT_EQ(limb.pieceScale, e.pieceScale);
        EXPECT_EQ(limb.hitZone, e.zone);
        // This has to stop the test on a mismatch: the loop below indexes e.cut by limb.cutCount
        // and would read past its end.
        ASSERT_EQ(limb.cutCount, static_cast<std::int32_t>(e.cut.size()));
        for (std::int32_t j = 0; j < Character::kLimbListSize; ++j) {
            if (j < limb.cutCount) {
                // With a std::string on one side the text is compared and not the address.
                EXPECT_EQ(limb.cutBones[j], e.cut[std::size_t(j)]);
                EXPECT_EQ(limb.cutParents[j], e.cutParent);
            } else {
                // Places beyond the count must be null, not left with arbitrary pointers.
                EXPECT_EQ(limb.cutBones[j], nullptr);
                EXPECT_EQ(limb.cutParents[j], nullptr);
            }
        }
        EXPECT_EQ(limb.kind, e.kind);
        ASSERT_EQ(limb.keptCount, 1);
        EXPECT_EQ(limb.keptBones[0], e.kept);
        EXPECT_EQ(limb.keptParents[0], e.keptParent);
        for (std::int32_t j = 1; j < Character::kLimbListSize; ++j) {
            EXPECT_EQ(limb.keptBones[j], nullptr);
            EXPECT_EQ(limb.keptParents[j], nullptr);
        }
    }
    EXPECT_EQ(Character::kLimbPieceVector[0], 0.5f);
    EXPECT_EQ(Character::kLimbPieceVector[1], 0.5f);
    EXPECT_EQ(Character::kLimbPieceVector[2], 0.5f);
}

TEST(CharacterUtilities, RotationAboutAVerticalAxisInDegrees)
{
    const float pivot[3] = {10.0f, 5.0f, -2.0f};
    // The point lies 1 along x from the pivot. A quarter turn carries that offset to +z, so x
    // becomes 10 and z becomes -2 + 1 = -1. The height of 8 stays, though the pivot is at 5.
    float point[3] = {11.0f, 8.0f, -2.0f};
    // The point is changed in place, and the same pointer comes back.
    EXPECT_EQ(Character::RotateAboutVerticalAxis(point, 90.0, pivot), point);
    // The cosine of 90 degrees does not come out as exactly 0 in floating point, so x and z are
    // compared with a tolerance.
    EXPECT_NEAR(point[0], 10.0f, 1e-6f);
    EXPECT_EQ(point[1], 8.0f);
    EXPECT_NEAR(point[2], -1.0f, 1e-6f);
    // The angle is in degrees: a = angle x 0.017453292519943295.
    float turned[3] = {2.0f, 0.0f, 0.0f};
    const float origin[3] = {};
    Character::RotateAboutVerticalAxis(turned, 30.0, origin);
    const double a = 30.0 * 0.017453292519943295;
    // An exact comparison works only because the expected value is computed in double and narrowed
    // at the end; arithmetic in float could differ in the last bit.
    EXPECT_EQ(turned[0], static_cast<float>(std::cos(a) * 2.0));
    EXPECT_EQ(turned[2], static_cast<float>(std::sin(a) * 2.0));
}

TEST(CharacterUtilities, RandomInRangeDrawsOnlyForARange)
{
    gametest::ScriptedDraws draws({17, 4});
    // Equal or reversed bounds return the second argument and leave the sequence alone, as the two
    // remaining draws show. The upper bound is never drawn: 10 to 15 can give 10 to 14.
    EXPECT_EQ(Character::RandomInRange(5, 5), 5);
    EXPECT_EQ(Character::RandomInRange(7, 3), 3);
    EXPECT_EQ(draws.Remaining(), 2u);
    EXPECT_EQ(Character::RandomInRange(10, 15), 12); // 17 % 5 + 10
    EXPECT_EQ(Character::RandomInRange(-3, 3), 1);   // 4 % 6 - 3
    EXPECT_EQ(draws.Remaining(), 0u);
    // A span past the 32-bit range stays defined.
    draws.Set(std::vector<std::int32_t>{1});
    // The span is 4294967295, too large for a signed 32-bit value. Taken as unsigned, 1 %
    // 4294967295 is 1, which is then added to the lower bound.
    EXPECT_EQ(Character::RandomInRange(INT32_MIN, INT32_MAX), INT32_MIN + 1);
}

TEST(CharacterUtilities, SegmentAgainstBoxSlabTest)
{
    // The smallest corner comes first and then the largest; a segment is likewise its start
    // followed by its end.
    const float box[6] = {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f};
    struct Case
    {
        const char* name;
        float segment[6];
        bool hit;
        float tMin;
        float tMax;
    };
    // tMin and tMax are fractions of the segment. From x = -10 to 20 the length is 30, so it
    // enters at 10 / 30 and leaves at 20 / 30. Run backwards the two crossings swap roles and the
    // fractions are the same. A segment that starts and ends inside gives 0 and 1.
    const Case cases[] = {
        {"through along x", {-10, 5, 5, 20, 5, 5}, true, 1.0f / 3.0f, 2.0f / 3.0f},
        {"through backwards", {20, 5, 5, -10, 5, 5}, true, 1.0f / 3.0f, 2.0f / 3.0f},
        {"inside", {1, 1, 1, 9, 9, 9}, true, 0.0f, 1.0f},
        {"ends just short", {-10, 5, 5, -0.01f, 5, 5}, false, 0.0f, 0.0f},
        {"beside on y", {-10, 11, 5, 20, 11, 5}, false, 0.0f, 0.0f},
        // s = e on y and z: only x limits it.
        {"in the slabs without moving on y and z", {-5, 5, 5, 5, 5, 5}, true, 0.5f, 1.0f},
        // The x and y intervals do not overlap: false after y.
        {"misses the corner", {-5, 8, 5, 8, 21, 5}, false, 0.0f, 0.0f},
        // x limits it to [0.5, 1], z to [0, 0.25]: false only at the end.
        {"leaves on z before entering on x", {-10, 5, 0, 10, 5, 40}, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float tMin = -1.0f;
        float tMax = -1.0f;
        EXPECT_EQ(Character::SegmentIntersectsBox(box, c.segment, tMin, tMax), c.hit);
        // On a miss the fractions carry no meaning, so the zeros in those rows are not compared.
        if (c.hit) {
            EXPECT_FLOAT_EQ(tMin, c.tMin);
            EXPECT_FLOAT_EQ(tMax, c.tMax);
        }
    }
}

TEST(CharacterUtilities, RecordFieldsOfCharactersWeaponsAndCoverZones)
{
    gametest::LogFilterScope filters(false);
    CharacterFields fields;
    fields.words[Structs::Character::kFaction] = 3;
    auto c = Construct(fields);
    EXPECT_EQ(Character::GetRecordSide(c.get()), 3);

    // No delete follows here: the record passes to the weapon together with its ownership. The
    // cover zone records below are handed over in the same way.
    auto* weaponRecord = new Structs::Weapon;
    weaponRecord->weaponClass = 6;
    weaponRecord->field28 = 2;
    Weapon weapon(GameObject::kTypeWeapon, weaponRecord, nullptr, nullptr);
    EXPECT_EQ(Character::GetWeaponClass(&weapon), 6);
    EXPECT_EQ(Character::GetWeaponField28(&weapon), 2);

    for (std::int32_t kind : {1, 3}) {
        auto* zoneRecord = new Structs::CoverZone;
        zoneRecord->kind = kind;
        CoverZone zone(GameObject::kTypeCoverZone, zoneRecord, nullptr, nullptr);
        EXPECT_EQ(Character::GetCoverKind(&zone), kind);
        EXPECT_EQ(Character::IsCoverKind3(&zone), kind == 3);
    }
}

// Without a transport a human-controlled humanoid is driven over the
// network (no object is a remote player then); a computer-controlled one and
// other kinds are not.
TEST(CharacterUtilities, NetworkDrivenCharacters)
{
    gametest::LogFilterScope filters(false);
    auto c = gametest::MakeCharacter("Soldier", 1);
    EXPECT_FALSE(Character::IsNetworkDriven(c.get()));
    c->m_flags |= GameObject::kFlagHumanControlled;
    EXPECT_TRUE(Character::IsNetworkDriven(c.get()));
    // The remote-player flag must make no difference to the answer while there is no transport.
    c->m_flags |= GameObject::kFlagRemotePlayer;
    EXPECT_TRUE(Character::IsNetworkDriven(c.get()));
    // Without a head bone, and without the player flag, the character no longer counts as a
    // humanoid.
    c->headBone = nullptr;
    EXPECT_FALSE(Character::IsNetworkDriven(c.get()));
    // The crate carries the human-controlled flag but is no character, so the test must turn it
    // down before looking at anything only characters have.
    auto crate = gametest::MakePooledObject("Crate", 0);
    crate->m_flags |= GameObject::kFlagHumanControlled;
    EXPECT_FALSE(Character::IsNetworkDriven(crate.get()));
}

// The factory builds a Character for type id 8 once the kind is registered.
TEST(CharacterFactory, TypeEightBuildsACharacter)
{
    gametest::LogFilterScope filters(false);
    gametest::RoomsWorld fixture;
    CharacterFields fields;
    fields.words[Structs::Character::kFaction] = 2;
    // 140 differs from the constructed value of 100, so finding it later shows that the record was
    // really loaded.
    fields.words[Structs::Character::kThreatWeight] = 140;
    gametest::BasicFields basic;
    basic.type = GameObject::kTypeCharacter;
    basic.name = "Guard";
    gametest::RecordBytes bytes;
    // The basic record comes first and the character's fields follow, the order in which the
    // stream is read back.
    bytes.Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildCharacterFields(fields));
    const gametest::Bytes record = bytes.Get();

    Character::RegisterKind();
    RecordReader in = gametest::Over(record);
    std::unique_ptr<GameObject> object(fixture.manager().CreateFromStream(in, nullptr));
    // The kind is taken out again before the first assertion, so a failing one cannot leave it
    // registered for other tests.
    GameObjectManager::RegisterKind(GameObject::kTypeCharacter, nullptr);
    ASSERT_NE(object, nullptr);
    Character* character = object->AsCharacter();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->m_type, GameObject::kTypeCharacter);
    EXPECT_EQ(character->GetFaction(), 2);
    // Loaded as the factory loads it: the record's threat weight.
    EXPECT_EQ(character->threatWeight, 140);
    EXPECT_EQ(character->GetCharacterRecord(), character->GetDescriptor());
}

} // namespace
