/*
 * Drives spawn points, spawn groups and multiplayer start points through small hand-built levels
 * and checks what they do to pooled characters and to the census that paces them. A test fills a
 * set of record fields, AddPoint turns them into record bytes and builds a point from what is read
 * back, so the parsing is exercised as well. ReserveObject then moves a character into the point's
 * pending list, Update turns pending characters into living ones, and OnObjectGone takes them off
 * the counts again. Most tests reserve by hand through Reserve, while the pacing fixture lets the
 * census do it in its own Update. The point must be registered before the census can see it, and
 * the world must hold the census pointer for as long as the points run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "level/SceneRoom.h"
#include "objects/GameObjectManager.h"
#include "records/RecordReader.h"
#include "records/SpawnPoint.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKit.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitRooms.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "support/RecordingKinds.h"
#include "support/CallLog.h"
#include "weapons/SpawnGroup.h"
#include "weapons/SpawnPoint.h"
#include "weapons/SpawnPointMP.h"

namespace {

using vector3df = zanith::core::vector3df;
using gametest::SpawnPointFields;

// The record from Fields lists kSoldier alone, while AddStanding gives out kOfficer. A standing
// character is therefore no candidate for a default point and can serve as a blocker, target or
// enemy without being taken.
constexpr std::int32_t kSoldier = 700;
constexpr std::int32_t kOfficer = 701;


// A record with one wave of one soldier, no delays and no limits.
SpawnPointFields Fields()
{
    // The -1 entries switch a feature off: the range getters then return -1, the total does not
    // end the point, and the first delay is drawn like the later ones. A wave size of 1 makes a
    // single reservation enough for the next Update to spawn.
    SpawnPointFields fields;
    fields.words[SpawnPoint::kRecordAwarenessRange] = -1;
    fields.words[SpawnPoint::kRecordSlowMotionKill] = -1;
    fields.words[SpawnPoint::kRecordAlertRange] = -1;
    fields.words[SpawnPoint::kRecordMaxAlive] = 4;
    fields.words[SpawnPoint::kRecordTotalLimit] = -1;
    fields.words[SpawnPoint::kRecordWaveSize] = 1;
    fields.words[SpawnPoint::kRecordFirstDelay] = -1;
    fields.words[SpawnPoint::kRecordCharacterFlagsOverride] = -1;
    fields.words[SpawnPoint::kRecordObjectFlagsOverride] = -1;
    fields.words[SpawnPoint::kRecordWeaponId] = -1;
    fields.list20 = {kSoldier};
    return fields;
}

// Spawn points over pools of soldiers, in a level whose camera looks along
// +z from the origin, with the World's census.
struct SpawnLevel
{
    SpawnLevel() : census(&level.world, false)
    {
        // The world keeps a plain pointer to a member of this object. That is also why copying is
        // deleted: a copied level would go on pointing at the census of the original.
        level.world.m_characterManager = &census;
        level.rooms.SetCamera({0, 0, 0});
    }
    // Members are destroyed in reverse order, the census before the level, so the pointer is
    // cleared first and nothing in the level's teardown can reach a dead census.
    ~SpawnLevel() { level.world.m_characterManager = nullptr; }
    SpawnLevel(const SpawnLevel&) = delete;
    SpawnLevel& operator=(const SpawnLevel&) = delete;

    SpawnPoint* AddPoint(const SpawnPointFields& fields, const vector3df& position = {0, 0, 1000},
                         const std::string& name = "Spawn")
    {
        gametest::BasicFields basic;
        basic.type = GameObject::kTypeSpawnPoint;
        basic.name = name;
        gametest::RecordBytes bytes;
        // The basic record must come first and the spawn point's own fields directly after it,
        // because the reader takes them from one continuous run of bytes.
        bytes.Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildSpawnPointFields(fields));
        auto point = std::make_unique<SpawnPoint>(GameObject::kTypeSpawnPoint,
                                                  gametest::ReadObjectRecord(bytes.Get()).release(), nullptr,
                                                  &level.world);
        // Init is not called here. Tests that need the group or m_spawnsEnemies call it themselves
        // once the objects it looks for exist, or set the field by hand.
        point->m_initialFlags = point->m_flags = point->m_record->flags;
        point->m_position = position;
        return level.Join(std::move(point));
    }
    // A pooled (inactive) soldier of the metatype and faction.
    Character* AddPooled(const std::string& name, std::int32_t metatype = kSoldier, std::int32_t faction = 2)
    {
        Character* soldier = level.AddCharacter(name, faction, {0, 0, -5000});
        soldier->m_metatype = metatype;
        // The inactive mark is what makes a character free to reserve. Its metatype must also be
        // in the point's list, and the distant place keeps it clear of the spawn places until it
        // is moved there.
        soldier->m_runtimeFlags |= GameObject::kRuntimeInactive;
        return soldier;
    }
    // An active character of another metatype standing at the place.
    Character* AddStanding(const std::string& name, const vector3df& at, std::int32_t faction = 2)
    {
        Character* soldier = level.AddCharacter(name, faction, at);
        soldier->m_metatype = kOfficer;
        return soldier;
    }

    // The level is declared before the census because the census constructor takes the address of
    // the level's world.
    gametest::CombatLevel level;
    CharacterManager census;
};

// Registered, with objects reserved as the census would.
void Reserve(SpawnPoint* point, std::int32_t count)
{
    // Registering is skipped on a second call, so a test can add reservations to a point already
    // in use. The results are ignored, which lets a test ask for more objects than the point has
    // room for and then look at the count.
    if (!point->m_registered)
        point->Register();
    for (std::int32_t i = 0; i < count; ++i)
        point->ReserveObject();
}

class SpawnPoints : public ::testing::Test
{
protected:
    SpawnPoint* AddPoint(const SpawnPointFields& fields, const vector3df& position = {0, 0, 1000},
                         const std::string& name = "Spawn")
    {
        return kit.AddPoint(fields, position, name);
    }
    Character* AddPooled(const std::string& name) { return kit.AddPooled(name); }
    Character* AddStanding(const std::string& name, const vector3df& at, std::int32_t faction = 2)
    {
        return kit.AddStanding(name, at, faction);
    }

    // Declared ahead of the level, so the scope covers its building and its teardown. Tests that
    // read warnings open a second scope with true inside this one.
    gametest::LogFilterScope filters{false};
    SpawnLevel kit;
    gametest::CombatLevel& level = kit.level;
    CharacterManager& census = kit.census;
};

// Reserving has two stages. It first looks for an inactive object, falling back from the drawn
// metatype to the others in the list, and it deactivates an active one when that finds nothing.
// Either way the object ends in the pending list with the point as its owner.
TEST_F(SpawnPoints, ReservingTakesFreeObjectsThenGivesUpOneInUse)
{
    AddPooled("Pooled");
    SpawnPointFields fields = Fields();
    fields.list20 = {kSoldier, kOfficer};
    SpawnPoint* point = AddPoint(fields);
    // The first draw, 1, selects index 1 of the two listed metatypes, which is the officer. The
    // pool holds a soldier alone, so the fallback has to be used.
    gametest::ScriptedDraws draws({1, 0});

    // Officer drawn: none free, so any free one of the two metatypes.
    GameObject* first = point->ReserveObject();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "Pooled");
    EXPECT_EQ(first->m_owner, point);
    EXPECT_NE(point->m_runtimeFlags & GameObject::kRuntimeIsOwner, 0u);
    ASSERT_EQ(point->m_pendingCount, 1);
    EXPECT_EQ(point->m_pending[0], first);

    // Nothing free: the officer in play longest is given up.
    Character* busy = AddStanding("Busy", {5000, 0, 0});
    // Clearing here limits the log to what the second reservation does.
    CallLog::Clear();
    EXPECT_EQ(point->ReserveObject(), busy);
    EXPECT_EQ(gametest::LoggedCalls("Deactivate"), std::vector<std::string>{"Deactivate Busy"});
    EXPECT_EQ(point->m_pendingCount, 2);
}

// Each row breaks one condition for a reservation: the enabled flag, room under the limit, a
// metatype to choose, and an object to take. The first three are refused silently. The last one
// warns, since the level holds neither a free soldier nor an active one that could be given up.
TEST_F(SpawnPoints, ReservingRefusesWithoutRoomOrObjects)
{
    struct Case
    {
        const char* what;
        std::int32_t maxAlive;
        std::vector<std::int32_t> metatypes;
        bool enabled;
        bool pooled;
        const char* log;
    };
    const Case cases[] = {
        {"disabled", 4, {kSoldier}, false, true, ""},
        {"no room", 0, {kSoldier}, true, true, ""},
        {"no metatypes", 4, {}, true, true, ""},
        {"empty pool", 4, {kSoldier}, true, false, "WARNING: Spawn couldn't find any respawnable object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new level for each row keeps a soldier pooled by an earlier row from filling the empty
        // pool of the last one.
        SpawnLevel local;
        if (c.pooled)
            local.AddPooled("Pooled");
        SpawnPointFields fields = Fields();
        fields.words[SpawnPoint::kRecordMaxAlive] = c.maxAlive;
        fields.list20 = c.metatypes;
        SpawnPoint* point = local.AddPoint(fields);
        if (!c.enabled)
            point->m_flags &= ~GameObject::kFlagEnabled;
        gametest::LogFilterScope on(true, 0);
        gametest::ConsoleCapture console;
        EXPECT_EQ(point->ReserveObject(), nullptr);
        EXPECT_EQ(point->m_pendingCount, 0);
        const std::string text = console.Take();
        EXPECT_EQ(text.find("respawnable") != std::string::npos, *c.log != 0) << text;
        if (*c.log) {
            EXPECT_NE(text.find(c.log), std::string::npos) << text;
        }
    }
}

TEST_F(SpawnPoints, TheRecordIsReadWithinItsTables)
{
    // The capture has to start before AddPoint, because the warning about the limit is written
    // while the point is being built. The 9 in the record is cut to 8 there, and the later
    // reservations run against the cut value.
    gametest::LogFilterScope on(true, 0);
    gametest::ConsoleCapture console;
    SpawnPointFields fields = Fields();
    fields.words[SpawnPoint::kRecordMaxAlive] = 9;
    SpawnPoint* point = AddPoint(fields);
    EXPECT_EQ(point->m_maxAlive, SpawnPoint::kMaxObjects);
    EXPECT_EQ(console.Take(), "WARNING: Spawn allows 9 objects alive; 8 are used\n");

    // Nine soldiers in the pool: the ninth is never reserved.
    for (int i = 0; i < 9; ++i)
        AddPooled("Pooled" + std::to_string(i));
    Reserve(point, 9);
    EXPECT_EQ(point->m_pendingCount, 8);
}

TEST_F(SpawnPoints, SpawnedSoldiersTakeThePlaceNearestFree)
{
    // Blockers stand on the point and then on the first places around it,
    // in the order the point tries them.
    const vector3df offsets[] = {{-200, 0, -200}, {-200, 0, 0}, {-200, 0, 200}, {0, 0, -200},
                                 {0, 0, 200},     {200, 0, -200}, {200, 0, 0},  {200, 0, 200}};
    const vector3df base(0, 0, 1000);
    // The count includes the blocker on the point itself. With 3 blocked, the base and the first
    // two offsets are taken, so the soldier lands on the third, at (-200, 0, 1200). With 9 blocked
    // the base and all eight places around it are taken, and the soldier is put on the base after
    // all instead of being held back.
    for (int blocked = 0; blocked <= 9; ++blocked) {
        SCOPED_TRACE(blocked);
        SpawnLevel local;
        SpawnPoint* point = local.AddPoint(Fields(), base);
        point->m_rotation = {0, 1.25f, 0};
        Character* pooled = local.AddPooled("Pooled");
        if (blocked > 0)
            local.level.AddCharacter("Blocker", 1, base);
        // One blocker already stands on the base, so blocked - 1 go onto the offsets; at 9 this
        // fills indices 0 to 7.
        for (int i = 0; i + 1 < blocked && i < 8; ++i)
            local.level.AddCharacter("Blocker" + std::to_string(i), 1, base + offsets[i]);

        Reserve(point, 1);
        point->Update(16);
        ASSERT_EQ(point->m_aliveCount, 1);
        const vector3df expected = blocked == 0 || blocked == 9 ? base : base + offsets[blocked - 1];
        EXPECT_EQ(pooled->GetPosition(), expected);
        EXPECT_FLOAT_EQ(pooled->GetRotation().Y, 1.25f);
        EXPECT_FALSE(pooled->IsInactive());
    }
}

TEST_F(SpawnPoints, SpawnedCharactersArePreparedFromTheRecord)
{
    Character* soldier = AddPooled("Soldier");
    Character* target = AddStanding("Target", {3000, 0, 0}, 1);
    SpawnPointFields fields = Fields();
    fields.words[SpawnPoint::kRecordSlowMotionKill] = 1;
    constexpr std::int32_t kOverride = 0x40000;
    fields.words[SpawnPoint::kRecordCharacterFlagsOverride] = kOverride;
    fields.words[SpawnPoint::kRecordAlertLevel] = 2;
    // Three grenade types given; the rest of the ten read 0.
    fields.list4 = {2, 1, 4};
    fields.name23 = "Target";
    SpawnPoint* point = AddPoint(fields);
    // Every count starts at 7 and the removal order at 40, so the zeros and the -1 expected below
    // show that spawning overwrites what a soldier kept from an earlier life, including the
    // grenade types the record leaves out.
    for (std::int32_t type = 0; type < SpawnPoint::kGrenadeTypes; ++type)
        soldier->SetGrenadeCount(7, type);
    soldier->removalOrder = 40;

    Reserve(point, 1);
    point->Update(16);
    ASSERT_EQ(point->m_aliveCount, 1);
    EXPECT_EQ(soldier->m_spawner, point);
    EXPECT_EQ(soldier->scriptTarget, target);
    EXPECT_EQ(soldier->removalOrder, -1);
    EXPECT_EQ(soldier->alwaysSlowMotionKill, 1);
    // The override held only while the soldier was prepared.
    EXPECT_EQ(soldier->characterFlags & kOverride, 0u);
    EXPECT_NE(soldier->m_flags & GameObject::kFlagRoomActivator, 0u);
    const std::int32_t expected[] = {2, 1, 4, 0, 0, 0, 0, 0, 0, 0};
    for (std::int32_t type = 0; type < SpawnPoint::kGrenadeTypes; ++type)
        EXPECT_EQ(soldier->GetGrenadeCount(type), expected[type]) << type;
    EXPECT_EQ(soldier->alertLevel, 2);
    // Spawning reports to the census itself; no call to the census's own Update is needed for
    // these two counts to rise.
    EXPECT_EQ(census.m_aliveCount, 1);
    EXPECT_EQ(census.m_spawnedThisFrame, 1);
    // With no delay in the record the timer is the bare margin.
    EXPECT_EQ(point->m_busyTimer, SpawnPoint::kBusyMargin);
}

// The order of choice is the forced target, then the enemy found by the search, then the main
// character. The first row also has an enemy nearby, which shows that the forced target wins over
// it.
TEST_F(SpawnPoints, TheAlertTargetIsForcedFoundOrTheMainCharacter)
{
    struct Case
    {
        const char* what;
        bool forced;
        bool enemyNearby;
        const char* expected;
    };
    for (const Case& c : {Case{"forced", true, true, "Forced"}, Case{"nearest enemy", false, true, "Near"},
                          Case{"main character", false, false, "Player"}}) {
        SCOPED_TRACE(c.what);
        SpawnLevel local;
        // The player is no enemy the soldier's own search finds.
        local.level.AddPlayer({0, 0, -20000})->health = 0;
        Character* forced = local.level.AddCharacter("Forced", 3, {0, 0, -9000});
        // Near stands 500 units from the point. Forced is 10000 units away and present in each
        // row, yet without being forced it is not chosen, as the last row shows.
        if (c.enemyNearby)
            local.level.AddCharacter("Near", 1, {0, 0, 1500});
        SpawnPointFields fields = Fields();
        fields.words[SpawnPoint::kRecordAlertLevel] = 3;
        SpawnPoint* point = local.AddPoint(fields);
        if (c.forced)
            point->m_forcedTarget = forced;
        Character* soldier = local.AddPooled("Soldier");

        Reserve(point, 1);
        point->Update(16);
        ASSERT_NE(soldier->target, nullptr);
        EXPECT_STREQ(soldier->target->GetName(), c.expected);
        // The forced target is not used up by a spawn, so it also applies to soldiers that come
        // later.
        EXPECT_EQ(point->m_forcedTarget, c.forced ? forced : nullptr);
        EXPECT_EQ(soldier->alertLevel, 3);
    }
}

// Two pending soldiers out of a wave of three stay pending through an Update. The third
// reservation completes the wave, and the next Update moves all three from pending to alive
// together, not one per frame.
TEST_F(SpawnPoints, AWaveWaitsUntilItIsWholeAndThenComesAtOnce)
{
    for (int i = 0; i < 3; ++i)
        AddPooled("Pooled" + std::to_string(i));
    SpawnPointFields fields = Fields();
    fields.words[SpawnPoint::kRecordWaveSize] = 3;
    SpawnPoint* point = AddPoint(fields);
    Reserve(point, 2);
    point->Update(16);
    EXPECT_EQ(point->m_aliveCount, 0);
    EXPECT_EQ(point->m_pendingCount, 2);
    point->ReserveObject();
    point->Update(16);
    EXPECT_EQ(point->m_aliveCount, 3);
    EXPECT_EQ(point->m_pendingCount, 0);
}

// The second soldier can be reserved while the first is alive, but stays pending, so the counts
// hold at one alive and one pending. OnObjectGone lowers the alive count of the point and of the
// census, and the following Update lets the second one in.
TEST_F(SpawnPoints, WaitForClearHoldsTheNextWaveUntilTheLastIsGone)
{
    Character* first = AddPooled("First");
    AddPooled("Second");
    SpawnPointFields fields = Fields();
    fields.words[SpawnPoint::kRecordWaitForClear] = 1;
    SpawnPoint* point = AddPoint(fields);
    Reserve(point, 1);
    point->Update(16);
    ASSERT_EQ(point->m_aliveCount, 1);
    point->ReserveObject();
    point->Update(16);
    EXPECT_EQ(point->m_aliveCount, 1);
    EXPECT_EQ(point->m_pendingCount, 1);
    point->OnObjectGone(first);
    EXPECT_EQ(census.m_aliveCount, 0);
    point->Update(16);
    EXPECT_EQ(point->m_aliveCount, 1);
    EXPECT_EQ(point->m_pendingCount, 0);
}

// A delay is the minimum plus the draw modulo the span between the bounds: for 100 to 600 a draw
// of 7 gives 107 and a draw of 9 gives 109. A maximum of 0 means no delay even with a minimum of
// 300, and a minimum at or above the maximum, as with 700 and 600, is used as it is.
TEST_F(SpawnPoints, DelaysAreDrawnBetweenTheirBoundsAndTheFirstOnlyOnce)
{
    struct Case
    {
        const char* what;
        std::int32_t delayMin, delayMax, firstDelay;
        std::int32_t first, second;
    };
    const Case cases[] = {
        {"no delay", 300, 0, -1, 0, 0},
        {"drawn", 100, 600, -1, 100 + 7 % 500, 100 + 9 % 500},
        {"min not below max", 700, 600, -1, 700, 700},
        {"first delay once", 100, 600, 2500, 2500, 100 + 7 % 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpawnPointFields fields = Fields();
        fields.words[SpawnPoint::kRecordDelayMin] = c.delayMin;
        fields.words[SpawnPoint::kRecordDelayMax] = c.delayMax;
        fields.words[SpawnPoint::kRecordFirstDelay] = c.firstDelay;
        SpawnPoint* point = AddPoint(fields);
        gametest::ScriptedDraws draws({7, 9});
        point->NewDelay();
        EXPECT_EQ(point->m_spawnDelay, c.first);
        point->NewDelay();
        EXPECT_EQ(point->m_spawnDelay, c.second);
        // A reset arms the first delay again.
        point->Reset();
        // This holds in the rows without a first delay too: the mark is set by the reset whatever
        // the record says, and a -1 is dealt with when the delay is next chosen.
        EXPECT_TRUE(point->m_firstDelayPending);
    }
}

TEST_F(SpawnPoints, TotalLimitFinishesThePointAndTheGroupFollowsItsObjects)
{
    Character* soldier = AddPooled("Soldier");
    SpawnGroup* group = level.AddKind<SpawnGroup>("Squad", GameObject::kTypeSpawnGroup, 0, {});
    SpawnPointFields fields = Fields();
    fields.words[SpawnPoint::kRecordTotalLimit] = 1;
    fields.linkedObjectName = "Squad";
    SpawnPoint* point = AddPoint(fields);
    // Init finds the group by the linked name and adds the point to its active count, so the group
    // has to be in the level by now.
    point->Init();
    EXPECT_EQ(point->m_group, group);
    EXPECT_EQ(group->m_activePoints, 1);
    Reserve(point, 1);
    point->Update(16);
    EXPECT_FALSE(point->m_active);
    EXPECT_FALSE(point->m_registered);
    EXPECT_EQ(census.GetSpawnPointCount(), 0);
    // Reaching the total ends the point and takes it off the census at once, but the group goes on
    // counting it while its soldier lives. Dropping the count here would let a group finish with
    // enemies still standing.
    EXPECT_EQ(group->m_activePoints, 1);
    EXPECT_EQ(soldier->scriptLinkedObject, group);
    group->Update(16);
    EXPECT_FALSE(group->IsFinished());

    point->OnObjectGone(soldier);
    EXPECT_EQ(group->m_activePoints, 0);
    group->Update(16);
    EXPECT_TRUE(group->IsFinished());
    group->Reset();
    EXPECT_FALSE(group->IsFinished());
}

// Init decides whether a point spawns enemies from the faction of a matching inactive object. An
// enemy of the right metatype that is already in play does not count, and it must not be
// deactivated to find out.
TEST_F(SpawnPoints, InitLooksAtThePoolWithoutTakingAnything)
{
    struct Case
    {
        const char* what;
        std::int32_t faction;
        bool pooled;
        bool spawnsEnemies;
    };
    for (const Case& c : {Case{"pooled enemy", 2, true, true}, Case{"pooled ally", 1, true, false},
                          Case{"enemy only in play", 2, false, false}}) {
        SCOPED_TRACE(c.what);
        SpawnLevel local;
        Character* soldier = c.pooled ? local.AddPooled("Soldier", kSoldier, c.faction)
                                      : local.AddStanding("Soldier", {}, c.faction);
        // AddStanding makes an officer. Without this line the last row would pass because of the
        // metatype and not because the soldier is active.
        soldier->m_metatype = kSoldier;
        SpawnPoint* point = local.AddPoint(Fields());
        CallLog::Clear();
        point->Init();
        EXPECT_EQ(point->m_spawnsEnemies, c.spawnsEnemies);
        EXPECT_EQ(soldier->IsInactive(), c.pooled);
        EXPECT_EQ(gametest::LoggedCalls("Deactivate"), std::vector<std::string>{});
    }
}

// The first event switches the point on and the next one off, and its place in the census follows.
// An event sent by a trigger zone ends the point instead: m_active is cleared, not just the
// switch.
TEST_F(SpawnPoints, EventsToggleRegistrationAndATriggerZoneFinishes)
{
    SpawnPoint* point = AddPoint(Fields());
    point->Trigger(nullptr, 3, nullptr);
    point->Update(16);
    EXPECT_TRUE(point->m_toggledOn);
    EXPECT_TRUE(point->m_registered);
    EXPECT_EQ(census.GetSpawnPoint(0), point);
    point->Trigger(nullptr, 0, nullptr);
    point->Update(16);
    EXPECT_FALSE(point->m_registered);
    EXPECT_EQ(census.GetSpawnPointCount(), 0);

    GameObject* zone = level.AddKind<gametest::PooledObject>("Zone", GameObject::kTypeTriggerZone, 0, {});
    point->Trigger(zone, 0, nullptr);
    point->Update(16);
    EXPECT_FALSE(point->m_active);
    EXPECT_FALSE(point->m_toggledOn);
}

TEST_F(SpawnPoints, TurningAwayFromAViewPointUnregistersIt)
{
    Character* player = level.AddPlayer({0, 0, 0});
    AddPooled("Pooled");
    SpawnPointFields fields = Fields();
    fields.words[SpawnPoint::kRecordOnlyInPlayerView] = 1;
    // A yaw of 0 looks at +z.
    SpawnPoint* point = AddPoint(fields, {0, 0, 1000});
    player->m_rotation.Y = 0.0f;
    point->Trigger(nullptr, 1, nullptr);
    point->Update(16);
    ASSERT_TRUE(point->m_registered);
    point->ReserveObject();
    ASSERT_EQ(point->m_pendingCount, 1);
    GameObject* reserved = point->m_pending[0];
    // One soldier is pending and the wave size is 1, so the next Update could spawn it. The long
    // delay keeps it pending, which lets the test see the reservation being given back.
    point->m_spawnDelay = 5000;

    // A yaw of -3 radians is about 172 degrees from the point, which puts it behind the player.
    // Leaving the view also frees the pending soldier by clearing its owner, so that other points
    // can reserve it.
    player->m_rotation.Y = -3.0f;
    point->Update(16);
    EXPECT_FALSE(point->m_inPlayerView);
    EXPECT_FALSE(point->m_registered);
    EXPECT_EQ(point->m_pendingCount, 0);
    EXPECT_EQ(reserved->m_owner, nullptr);
}

TEST_F(SpawnPoints, TheBusyMarkRunsOutInARoom)
{
    SpawnPointFields fields = Fields();
    fields.words[SpawnPoint::kRecordDelayMax] = 500;
    SpawnPoint* point = AddPoint(fields);
    SceneRoom room{nullptr, nullptr};
    point->m_room = &room;
    point->Register();
    // The timer covers the longest delay of 500 and 2000 more. It runs on after the point is
    // unregistered, and the room activator flag stays until it reaches 0: 2500 less 2000 leaves
    // 500 with the flag still set, and the last 500 clears it.
    EXPECT_EQ(point->m_busyTimer, 2500);
    EXPECT_NE(point->m_flags & GameObject::kFlagRoomActivator, 0u);
    point->Unregister(false);
    point->Update(2000);
    EXPECT_EQ(point->m_busyTimer, 500);
    EXPECT_NE(point->m_flags & GameObject::kFlagRoomActivator, 0u);
    point->Update(500);
    EXPECT_EQ(point->m_flags & GameObject::kFlagRoomActivator, 0u);
    // The room is local to this test while the point lives on in the fixture, so the pointer must
    // not outlast it.
    point->m_room = nullptr;
}

// The getters return squares, so -1 cannot be mistaken for a real range and marks that the point
// has none. A soldier with a spawner asks the point first and falls back to its own ranges on -1.
// The awareness range of 1000 comes back as 1300 squared, while the alert range of 300 is squared
// unchanged.
TEST_F(SpawnPoints, GroupLookUpAndRangeOverrides)
{
    SpawnPointFields fields = Fields();
    fields.linkedObjectName = "Nobody";
    fields.words[SpawnPoint::kRecordAwarenessRange] = 1000;
    fields.words[SpawnPoint::kRecordAlertRange] = 300;
    SpawnPoint* point = AddPoint(fields);
    gametest::LogFilterScope on(true, 0);
    gametest::ConsoleCapture console;
    EXPECT_EQ(point->FindGroup(), nullptr);
    EXPECT_EQ(gametest::WithoutLineEnds(console.Take()), "WARNING: Spawn can't find Nobody");
    EXPECT_FLOAT_EQ(point->GetAwarenessRangeSquared(), 1300.0f * 1300.0f);
    EXPECT_FLOAT_EQ(point->GetAlertRangeSquared(), 90000.0f);
    // Its soldiers use the point's ranges instead of their record's.
    Character* soldier = AddStanding("Soldier", {});
    // The soldier's own ranges are read before the spawner is set, because afterwards the same
    // getters answer with the point's values.
    const float ownEngage = soldier->GetEngageRangeSquared();
    const float ownHearing = soldier->GetHearingRangeSquared();
    soldier->m_spawner = point;
    EXPECT_FLOAT_EQ(soldier->GetEngageRangeSquared(), 1300.0f * 1300.0f);
    EXPECT_FLOAT_EQ(soldier->GetHearingRangeSquared(), 90000.0f);
    point->m_awarenessRange = point->m_alertRange = -1;
    EXPECT_EQ(point->GetAwarenessRangeSquared(), -1.0f);
    EXPECT_EQ(point->GetAlertRangeSquared(), -1.0f);
    EXPECT_EQ(soldier->GetEngageRangeSquared(), ownEngage);
    EXPECT_EQ(soldier->GetHearingRangeSquared(), ownHearing);
}

// Each pair holds a count and then a metatype. A new metatype enters with maxAlive, cut to the
// total limit if that is lower: 6 with a limit of 2 gives 2. One already listed grows by maxAlive
// up to five, so 1 and 3 make 4 while 4 and 3 stop at 5. A count already above five stays, as the
// 7 does.
TEST_F(SpawnPoints, PoolRequirementsPerMetatype)
{
    struct Case
    {
        const char* what;
        std::int32_t maxAlive, totalLimit, before;
        std::int32_t after;
    };
    const Case cases[] = {
        {"new, no limit", 3, -1, -1, 3},
        {"new, total limits", 6, 2, -1, 2},
        {"held, raised by maxAlive", 3, -1, 1, 4},
        {"held, capped at five", 3, -1, 4, 5},
        {"held above the cap", 2, -1, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpawnPointFields fields = Fields();
        fields.words[SpawnPoint::kRecordMaxAlive] = c.maxAlive;
        fields.words[SpawnPoint::kRecordTotalLimit] = c.totalLimit;
        SpawnPoint* point = AddPoint(fields);
        std::int32_t pairs[256][2] = {};
        std::int32_t count = 0;
        if (c.before >= 0) {
            pairs[0][0] = c.before;
            pairs[0][1] = kSoldier;
            count = 1;
        }
        point->CollectSpawnMetatypes(pairs, count);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(pairs[0][1], kSoldier);
        EXPECT_EQ(pairs[0][0], c.after);
    }
}

// The level keeps the highest value it was given: -1 leaves it at 0, and a 2 after a 3 changes
// nothing. The condition turns to 1 as soon as the level is above 0.
TEST_F(SpawnPoints, GroupsAnswerTheirAlertConditionAndTheirLevelOnlyRises)
{
    SpawnGroup* group = level.AddKind<SpawnGroup>("Squad", GameObject::kTypeSpawnGroup, 0, {});
    EXPECT_EQ(group->GetConditionValue(nullptr, SpawnGroup::kConditionAlerted), 0);
    group->RaiseAlertLevel(-1);
    EXPECT_EQ(group->m_groupAlertLevel, 0);
    group->RaiseAlertLevel(1);
    EXPECT_EQ(group->GetConditionValue(nullptr, SpawnGroup::kConditionAlerted), 1);
    group->RaiseAlertLevel(3);
    group->RaiseAlertLevel(2);
    EXPECT_EQ(group->m_groupAlertLevel, 3);
}

TEST_F(SpawnPoints, MultiplayerPointsServeTheirModesAndNeedRoom)
{
    gametest::BasicFields basic;
    basic.type = SpawnPointMP::kTypeSpawnPointMP;
    basic.name = "MP";
    gametest::RecordBytes bytes;
    // The mask 0x205 has bits 0, 2 and 9 set, and a mode is served when the bit of its number is
    // set. The mode -1 has to be turned down before any shift, as shifting by a negative amount is
    // undefined in C++.
    bytes.Raw(gametest::BuildBasicRecord(basic)).Word(0).Word(0x205).Word(1);
    SpawnPointMP* point = level.Join(std::make_unique<SpawnPointMP>(
        SpawnPointMP::kTypeSpawnPointMP, gametest::ReadObjectRecord(bytes.Get()).release(), nullptr, &level.world));
    for (const auto& [mode, used] : std::vector<std::pair<std::int32_t, bool>>{
             {0, true}, {1, false}, {2, true}, {9, true}, {10, false}, {31, false}, {-1, false}})
        EXPECT_EQ(point->IsUsedInMode(mode), used) << mode;
    EXPECT_EQ(point->GetTeam(), 1);

    point->m_position = {0, 0, 0};
    // The distance limit includes 200 itself: a player at 201 leaves the point free and one at 200
    // blocks it. An inactive player blocks nothing, even at that distance.
    Character* player = level.AddCharacter("Player", 1, {0, 0, 201});
    EXPECT_TRUE(point->IsFree());
    player->m_position = {0, 0, 200};
    EXPECT_FALSE(point->IsFree());
    player->m_runtimeFlags |= GameObject::kRuntimeInactive;
    EXPECT_TRUE(point->IsFree());
}

TEST(SpawnKinds, TheFactoryBuildsThemAndLoadPreparesThem)
{
    gametest::LogFilterScope filters(false);
    gametest::RoomsWorld fixture;
    SpawnPointFields fields = Fields();
    fields.words[SpawnPoint::kRecordFirstDelay] = 1500;
    gametest::BasicFields basic;
    basic.name = "Spawn";
    basic.type = GameObject::kTypeSpawnPoint;
    gametest::RecordBytes point;
    point.Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildSpawnPointFields(fields));
    basic.name = "Squad";
    basic.type = GameObject::kTypeSpawnGroup;
    gametest::RecordBytes group;
    group.Raw(gametest::BuildBasicRecord(basic)).Word(0);
    basic.name = "Start";
    basic.type = SpawnPointMP::kTypeSpawnPointMP;
    gametest::RecordBytes start;
    start.Raw(gametest::BuildBasicRecord(basic)).Word(0).Word(1).Word(-1);

    // The kinds have to be registered before the streams are read, since the manager picks what to
    // build from the type in the record.
    SpawnPoint::RegisterKind();
    SpawnGroup::RegisterKind();
    SpawnPointMP::RegisterKind();
    RecordReader pointIn = gametest::Over(point.Get());
    std::unique_ptr<GameObject> made(fixture.manager().CreateFromStream(pointIn, nullptr));
    auto* spawn = dynamic_cast<SpawnPoint*>(made.get());
    ASSERT_NE(spawn, nullptr);
    // Creation from a stream already chooses a delay, so the first delay of 1500 is in place and
    // its mark is used up, unlike after a Reset.
    EXPECT_EQ(spawn->m_spawnDelay, 1500);
    EXPECT_FALSE(spawn->m_firstDelayPending);
    EXPECT_EQ(spawn->m_metatypes, std::vector<std::int32_t>{kSoldier});

    RecordReader groupIn = gametest::Over(group.Get());
    std::unique_ptr<GameObject> squad(fixture.manager().CreateFromStream(groupIn, nullptr));
    EXPECT_NE(dynamic_cast<SpawnGroup*>(squad.get()), nullptr);

    RecordReader startIn = gametest::Over(start.Get());
    std::unique_ptr<GameObject> mp(fixture.manager().CreateFromStream(startIn, nullptr));
    ASSERT_NE(dynamic_cast<SpawnPointMP*>(mp.get()), nullptr);
    ASSERT_EQ(fixture.world.m_spawnPointCount, 1);
    EXPECT_EQ(fixture.world.m_spawnPoints[0], mp.get());
    // The multiplayer point entered itself in the world's table, but it is owned by the pointer in
    // this test. The entry is removed before that pointer frees it.
    fixture.world.m_spawnPointCount = 0;
    fixture.world.m_spawnPoints[0] = nullptr;
    // The registry outlives the test, so the three kinds are taken out again to leave later tests
    // without them.
    for (const std::int32_t type : {SpawnPoint::kTypeSpawnPoint, SpawnGroup::kTypeSpawnGroup, SpawnPointMP::kTypeSpawnPointMP})
        GameObjectManager::RegisterKind(type, nullptr);
}

// The census's spawn pacing over the same level.
class SpawnPacing : public SpawnPoints
{
protected:
    // An enemy alive in the census this frame, at the place.
    Character* AddEnemy(const std::string& name, const vector3df& at, std::int32_t removalOrder = -1)
    {
        Character* enemy = kit.AddStanding(name, at);
        enemy->removalOrder = removalOrder;
        return enemy;
    }
    void RegisterAll()
    {
        // Inactive characters are skipped, so pooled soldiers are not counted as enemies in play.
        std::int32_t count = 0;
        GameObject** characters = level.world.GetCharacters(&count);
        for (std::int32_t i = 0; i < count; ++i)
            if (Character* character = characters[i]->AsCharacter())
                if (!character->IsInactive())
                    census.RegisterCharacter(character);
    }
    // One frame: the points update, then the census.
    void Frame(const std::vector<SpawnPoint*>& points)
    {
        // The census reserves at the end of a frame, and the point spawns from that reservation at
        // the start of the next. The tests therefore add the pending and alive counts instead of
        // expecting a spawn within the same frame.
        for (SpawnPoint* point : points)
            point->Update(16);
        RegisterAll();
        census.Update(16);
        ++level.world.m_tickCount;
    }
    SpawnPoint* ManagedPoint(std::int32_t waveSize, std::int32_t maxAlive, const std::string& name)
    {
        SpawnPointFields fields = Fields();
        fields.words[SpawnPoint::kRecordWaveSize] = waveSize;
        fields.words[SpawnPoint::kRecordMaxAlive] = maxAlive;
        SpawnPoint* point = AddPoint(fields, {0, 0, 1000}, name);
        // Set directly, because Init, which would work it out from the pool, is not called for
        // these points.
        point->m_spawnsEnemies = true;
        point->Register();
        return point;
    }
};

// Fifty alive and no limit leave nothing to hold the census back, yet the total grows by one per
// frame: 1, 2, 3. The pace of a point with a wave size of 1 is thus separate from the limit.
TEST_F(SpawnPacing, SinglePointsSpawnOneAtATimeEvenWithoutALimit)
{
    for (int i = 0; i < 4; ++i)
        AddPooled("Pooled" + std::to_string(i));
    census.m_maxAlive = CharacterManager::kNoLimit;
    census.m_aliveCount = 50;
    SpawnPoint* point = ManagedPoint(1, 4, "Spawn");
    gametest::ScriptedDraws draws;
    for (int frame = 1; frame <= 3; ++frame) {
        Frame({point});
        EXPECT_EQ(point->m_pendingCount + point->m_aliveCount, frame);
    }
}

// Room is measured by what the point may still have alive, not by its wave. With two alive, a wave
// of three would just fit into five, but the point's four would make six, so it is passed over.
// With one alive, 1 and 4 make 5 and it is taken.
TEST_F(SpawnPacing, AGroupPointIsTakenOnlyWhenItsRestFits)
{
    for (int i = 0; i < 4; ++i)
        AddPooled("Pooled" + std::to_string(i));
    SpawnPoint* point = ManagedPoint(3, 4, "Squad");
    gametest::ScriptedDraws draws;
    // Two of five used: the point's four do not fit.
    census.m_aliveCount = 2;
    Frame({point});
    EXPECT_EQ(point->m_pendingCount, 0);
    // One used: all four fit, and a wave of three is reserved in one update.
    census.m_aliveCount = 1;
    Frame({point});
    EXPECT_EQ(point->m_pendingCount + point->m_aliveCount, 3);
}

// Early is removed for its 100 against the 900 of Late. The guards carry -1, which is lower still,
// but they are left alone: a negative order means that a character is not up for removal this way.
TEST_F(SpawnPacing, RoomIsMadeByTheLowestRemovalOrder)
{
    AddPooled("Pooled");
    Character* late = AddEnemy("Late", {0, 0, 500}, 900);
    Character* early = AddEnemy("Early", {0, 0, 600}, 100);
    for (int i = 0; i < 3; ++i)
        AddEnemy("Guard" + std::to_string(i), {0, 0, 700.0f + i});
    census.m_aliveCount = 4;
    SpawnPoint* point = ManagedPoint(1, 4, "Spawn");
    gametest::ScriptedDraws draws;
    CallLog::Clear();
    Frame({point});
    EXPECT_EQ(gametest::LoggedCalls("Deactivate"), std::vector<std::string>{"Deactivate Early"});
    EXPECT_FALSE(late->IsInactive());
    EXPECT_TRUE(early->IsInactive());
    EXPECT_EQ(point->m_pendingCount, 1);
}

TEST_F(SpawnPacing, AFullSinglePlayerLevelRemovesTheFarthestEnemyBehindTheCamera)
{
    struct Case
    {
        const char* what;
        std::uint32_t farFlags;
        const char* removed;
    };
    // Ahead is the farthest from the camera at 9000, but it stands in front and is kept. Of the
    // two behind, Far at 4000 goes before Near at 1000. In the second row bit 22 of the character
    // flags protects Far, and the choice moves on to Near.
    for (const Case& c : {Case{"farthest behind", 0, "Far"}, Case{"kept in play", 1u << 22, "Near"}}) {
        SCOPED_TRACE(c.what);
        SpawnLevel local;
        local.level.AddCharacter("Ahead", 2, {0, 0, 9000});
        Character* far = local.level.AddCharacter("Far", 2, {0, 0, -4000});
        local.level.AddCharacter("Near", 2, {0, 0, -1000});
        for (int i = 0; i < 2; ++i)
            local.level.AddCharacter("Guard" + std::to_string(i), 2, {0, 0, 500.0f});
        far->characterFlags |= c.farFlags;
        local.census.m_aliveCount = 5;
        SpawnPoint* point = local.AddPoint(Fields(), {0, 0, 2000});
        // The point registers and updates before the census does, so that it is already waiting
        // for room when the full count of 5 is examined.
        point->Register();
        point->Update(16);

        std::int32_t count = 0;
        GameObject** characters = local.level.world.GetCharacters(&count);
        // Done by hand because RegisterAll works on the fixture's level and census, while each row
        // here has its own.
        for (std::int32_t i = 0; i < count; ++i)
            local.census.RegisterCharacter(characters[i]->AsCharacter());
        CallLog::Clear();
        gametest::ScriptedDraws draws;
        local.census.Update(16);
        EXPECT_EQ(gametest::LoggedCalls("Deactivate"), std::vector<std::string>{std::string("Deactivate ") + c.removed});
    }
}

} // namespace
