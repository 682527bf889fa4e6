/*
 * Checks what a World answers about the objects of its level: characters by faction, room
 * activators, mounted objects, the oldest or farthest object, and pooled objects that can be used
 * again. Objects are built from small records and put into the object manager; where several would
 * qualify, the order of adding often decides, so the order of the setup lines matters. The faction
 * queries read a list that CollectCharacters builds, so it has to run after the characters are
 * added. Results are compared by name or pointer, and side effects such as a deactivation are read
 * from the call log. Tests that lend the World a local scene manager take it back at their end,
 * because the fixture outlives the test body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionMetatype.h"
#include "render/IrradianceSimulator.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "characters/Character.h"
#include "level/SceneObject.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitRooms.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"
#include "support/RecordingKinds.h"
#include "world/World.h"
#include "zanith/video/SColor.h"

namespace {

using gametest::MakeCharacter;
using gametest::MakePooledObject;
using Names = std::vector<std::string>;

// count by reference: it is read once the query that writes it has run, in
// whichever order the call's arguments are evaluated.
Names NamesOf(GameObject* const* objects, const std::int32_t& count)
{
    // With a count of 0 the loop does not touch objects, so the null that an empty query returns
    // simply becomes an empty list.
    Names names;
    for (std::int32_t i = 0; i < count; ++i)
        names.push_back(objects[i]->GetName());
    return names;
}

// A World with an object manager that owns the objects added.
class WorldQueries : public ::testing::Test
{
protected:
    WorldQueries() { world.m_objectManager = new GameObjectManager(&world); }

    // Ownership moves into the level, and the caller gets back a plain pointer of its own type, so
    // it can go on setting fields of the derived class.
    template <typename T>
    T* Add(std::unique_ptr<T> object)
    {
        return gametest::AddToLevel(world, std::move(object));
    }
    Character* AddCharacter(const std::string& name, std::int32_t faction, std::int32_t metatype = 0,
                            std::int32_t type = GameObject::kTypeCharacter)
    {
        return Add(MakeCharacter(name, faction, metatype, type, nullptr, &world));
    }

    World world;
};

// The characters are added with their factions mixed, to show that the list is grouped by faction
// and keeps the order of adding within each. The crate and Z1 of faction 0 are left out, while the
// inactive vehicle A2 still counts.
TEST_F(WorldQueries, CharactersAreOrderedByFactionWithAlliesAndEnemies)
{
    AddCharacter("B1", 2);
    AddCharacter("A1", 1);
    Add(MakePooledObject("Crate", 0));
    AddCharacter("N1", 3);
    AddCharacter("A2", 1, 0, GameObject::kTypeVehicle)->m_runtimeFlags |= GameObject::kRuntimeInactive;
    AddCharacter("B2", 2);
    AddCharacter("Z1", 0);
    world.CollectCharacters();

    std::int32_t count = 0;
    // The groups come in the order 1, 3, 2, not by number, so each faction is one unbroken run of
    // the list.
    EXPECT_EQ(NamesOf(world.GetCharacters(&count), count), (Names{"A1", "A2", "N1", "B1", "B2"}));
    EXPECT_EQ(NamesOf(world.GetFaction1Characters(&count), count), (Names{"A1", "A2"}));
    EXPECT_EQ(NamesOf(world.GetFaction3Characters(&count), count), (Names{"N1"}));
    EXPECT_EQ(NamesOf(world.GetFaction2Characters(&count), count), (Names{"B1", "B2"}));

    struct Case
    {
        std::int32_t faction;
        Names allies;
        Names enemies;
    };
    // Factions 1 and 2 are each other's enemies. Faction 3 has all five listed characters as
    // allies and no enemies, and faction 0 has neither.
    for (const Case& c : {Case{1, {"A1", "A2"}, {"B1", "B2"}}, Case{2, {"B1", "B2"}, {"A1", "A2"}},
                          Case{3, {"A1", "A2", "N1", "B1", "B2"}, {}}, Case{0, {}, {}}}) {
        // The asker is not added to the level: its faction is enough for the answer, and it does
        // not turn up among its own allies.
        auto asker = MakeCharacter("Asker", c.faction);
        GameObject** allies = world.GetAlliesOf(asker.get(), &count);
        EXPECT_EQ(NamesOf(allies, count), c.allies) << c.faction;
        GameObject** enemies = world.GetEnemiesOf(asker.get(), &count);
        EXPECT_EQ(NamesOf(enemies, count), c.enemies) << c.faction;
        // An empty answer is a null pointer as well as a count of 0, so callers cannot count on an
        // array being there.
        if (c.enemies.empty()) {
            EXPECT_EQ(enemies, nullptr);
        }
    }

    // A new character joins the list once it exists.
    Character* late = AddCharacter("N2", 3);
    // Puts the newcomer at the end of its faction's run without a second CollectCharacters.
    world.OnObjectAdded(late);
    EXPECT_EQ(NamesOf(world.GetFaction3Characters(&count), count), (Names{"N1", "N2"}));
}

TEST_F(WorldQueries, LevelWithoutCharactersHasEmptyRuns)
{
    Add(MakePooledObject("Crate", 0));
    world.CollectCharacters();
    // Starts at -1 so that the check for 0 proves the query writes the count even when it finds
    // nothing.
    std::int32_t count = -1;
    EXPECT_EQ(world.GetCharacters(&count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(world.GetFaction2Characters(&count), nullptr);
    EXPECT_EQ(count, 0);
}

// In a multiplayer level an owned object that is no character (a grenade, a
// turret) takes its owner's faction; in single player its own record counts.
TEST_F(WorldQueries, MultiplayerOwnedObjectsSpeakForTheirOwner)
{
    AddCharacter("A1", 1);
    Character* owner = AddCharacter("B1", 2);
    world.CollectCharacters();
    auto grenade = MakePooledObject("Grenade", 7, owner);

    std::int32_t count = 0;
    // In single player the owner B1 is not looked at, and the grenade itself has no enemies. With
    // multiplayer on, it asks as faction 2 and gets A1.
    world.GetEnemiesOf(grenade.get(), &count);
    EXPECT_EQ(count, 0);
    world.m_isMultiplayer = true;
    EXPECT_EQ(NamesOf(world.GetEnemiesOf(grenade.get(), &count), count), (Names{"A1"}));
    // A humanoid owned character keeps its own faction.
    auto escort = MakeCharacter("Escort", 1, 0, GameObject::kTypeCharacter, owner);
    // The escort is of faction 1 and its owner of faction 2. The answer B1 shows that its own
    // faction was used, since the owner's would have given A1.
    EXPECT_EQ(NamesOf(world.GetEnemiesOf(escort.get(), &count), count), (Names{"B1"}));
}

TEST_F(WorldQueries, NearestAllyIsAnotherCharacter)
{
    // Two nearer candidates must be passed over: self, and the enemy B1 at distance 1. Among the
    // real allies A3 at distance 3 beats A2 at 10.
    Character* self = AddCharacter("A1", 1);
    AddCharacter("A2", 1)->m_position = {10, 0, 0};
    AddCharacter("A3", 1)->m_position = {0, 3, 0};
    AddCharacter("B1", 2)->m_position = {0, 1, 0};
    world.CollectCharacters();
    ASSERT_NE(world.GetNearestAlly(self), nullptr);
    EXPECT_STREQ(world.GetNearestAlly(self)->GetName(), "A3");
    // Faction 0 has no allies, so there is no nearest one either.
    auto lone = MakeCharacter("N", 0);
    EXPECT_EQ(world.GetNearestAlly(lone.get()), nullptr);
}

TEST_F(WorldQueries, RoomActivatorsKeepTheFirst128ActiveNonPlayers)
{
    // The first three objects each fail one condition: the player has the flag but is the main
    // character, Sleeping has it but is inactive, and Plain lacks it. If one of them got in,
    // Activator0 would not be the first entry.
    GameObject* player = Add(MakePooledObject("Player", 0));
    player->m_flags |= GameObject::kFlagRoomActivator;
    world.m_mainCharacter = player;
    GameObject* sleeping = Add(MakePooledObject("Sleeping", 0));
    sleeping->m_flags |= GameObject::kFlagRoomActivator;
    sleeping->m_runtimeFlags |= GameObject::kRuntimeInactive;
    Add(MakePooledObject("Plain", 0));
    // 130 candidates for 128 places: Activator0 to Activator127 are kept, and the last two are
    // dropped.
    for (int i = 0; i < 130; ++i)
        Add(MakePooledObject("Activator" + std::to_string(i), 0))->m_flags |= GameObject::kFlagRoomActivator;

    world.RebuildRoomActivators();
    std::int32_t count = 0;
    GameObject** activators = world.GetRoomActivators(&count);
    // An assertion that ends the test, because the lines below index up to 127.
    ASSERT_EQ(count, World::kMaxRoomActivators);
    EXPECT_STREQ(activators[0]->GetName(), "Activator0");
    EXPECT_STREQ(activators[127]->GetName(), "Activator127");
}

TEST_F(WorldQueries, MountedObjectsTakeEmptySameOrInactiveSlots)
{
    std::vector<std::unique_ptr<GameObject>> objects;
    // One object more than there are slots, so that the last one has to be turned away while all
    // the others are active.
    for (int i = 0; i < World::kMaxMountedObjects + 1; ++i)
        objects.push_back(MakePooledObject("Gun" + std::to_string(i), 0));
    for (int i = 0; i < World::kMaxMountedObjects; ++i)
        world.AddMountedObject(objects[i].get());
    world.AddMountedObject(objects[0].get()); // already there: stays in its slot
    world.AddMountedObject(objects.back().get()); // full: left out
    EXPECT_EQ(world.m_mountedObjects[0], objects[0].get());
    EXPECT_EQ(world.m_mountedObjects[1], objects[1].get());
    EXPECT_EQ(world.m_mountedObjects[World::kMaxMountedObjects - 1], objects[World::kMaxMountedObjects - 1].get());

    // An inactive occupant gives up its slot: the object refused a moment ago now takes slot 5 in
    // place of Gun5.
    objects[5]->m_runtimeFlags |= GameObject::kRuntimeInactive;
    world.AddMountedObject(objects.back().get());
    EXPECT_EQ(world.m_mountedObjects[5], objects.back().get());

    // Removing empties the slot where it is, and the neighbours do not move up to fill it.
    world.RemoveMountedObject(objects[2].get());
    EXPECT_EQ(world.m_mountedObjects[2], nullptr);
    // Also needed because the objects belong to this test and are destroyed before the World.
    world.ClearMountedObjects();
    for (GameObject* slot : world.m_mountedObjects)
        EXPECT_EQ(slot, nullptr);
}

// The stored scale is kept within 0 and 10. A request of -0.5 becomes 0, 500 becomes 10, and a
// value that is not a number becomes 0, each with a warning. In multiplayer a living player holds
// it at 1 without a warning, but with health 0 the requested 0.2 goes through.
TEST_F(WorldQueries, TargetTimeScaleIsClampedAndHeldInMultiplayer)
{
    Character* player = AddCharacter("Player", 1);
    world.m_mainCharacter = player;
    struct Case
    {
        bool multiplayer;
        float health;
        float scale;
        float stored;
        bool logged;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{false, 100, 0.2f, 0.2f, false}, Case{true, 100, 0.2f, 1.0f, false},
                          Case{true, 0, 0.2f, 0.2f, false}, Case{false, 100, -0.5f, 0.0f, true},
                          Case{false, 100, 500.0f, 10.0f, true}, Case{false, 100, nan, 0.0f, true}}) {
        world.m_isMultiplayer = c.multiplayer;
        player->health = c.health;
        gametest::LogFilterScope filters(false, 0);
        // The category is switched on before the capture starts, so that a missing warning means
        // that none was given.
        AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
        gametest::ConsoleCapture console;
        world.SetTargetTimeScale(c.scale);
        EXPECT_FLOAT_EQ(world.m_targetTimeScale, c.stored) << c.scale;
        EXPECT_EQ(console.Take().find("WARNING: time scale") != std::string::npos, c.logged) << c.scale;
    }
}

// The camera at the origin looks along +z; spawn groups bring objects in
// from the farthest active one behind it.
TEST_F(WorldQueries, FarthestBehindTheCameraAndReadiness)
{
    constexpr std::int32_t kGroup = 60;
    // Asked before there is a scene manager: the answer is null.
    EXPECT_EQ(world.FindFarthestBehindCameraOfMetatype(kGroup), nullptr);
    gametest::LevelRooms rooms;
    world.m_sceneManager = &rooms.scene;
    EXPECT_FALSE(world.HasCamera());
    rooms.SetCamera({0, 0, 0});
    EXPECT_TRUE(world.HasCamera());
    // A camera alone does not make the World ready; the tick count has to have advanced too, and 3
    // is enough.
    EXPECT_FALSE(world.IsReady());
    world.m_tickCount = 3;
    EXPECT_TRUE(world.IsReady());

    struct Place
    {
        const char* name;
        float z;
        bool inactive;
        std::int32_t metatype;
    };
    // Behind means a negative z here. Of the group, Behind at -10 and FarBehind at -30 qualify.
    // Asleep at -90 is farther but inactive, and Other at -80 has the next metatype, so it is
    // found when both metatypes are asked for.
    for (const Place& p : {Place{"Ahead", 50, false, kGroup}, Place{"Behind", -10, false, kGroup},
                           Place{"FarBehind", -30, false, kGroup}, Place{"Asleep", -90, true, kGroup},
                           Place{"Other", -80, false, kGroup + 1}}) {
        GameObject* object = Add(MakePooledObject(p.name, p.metatype));
        object->m_position = {5, 0, p.z};
        if (p.inactive)
            object->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }
    EXPECT_STREQ(world.FindFarthestBehindCameraOfMetatype(kGroup)->GetName(), "FarBehind");
    EXPECT_STREQ(world.FindFarthestBehindCameraOfMetatypes(kGroup, kGroup + 1)->GetName(), "Other");
    // rooms is local, so its scene must not stay in the World.
    world.m_sceneManager = nullptr;
}

TEST_F(WorldQueries, WeaponRacksAreDeactivated)
{
    CallLog::Clear();
    // One object each of types 2, 0, 4 and 16. The log must name just types 2 and 4, in the order
    // in which they were added.
    for (std::int32_t type : {2, 0, 4, 16}) {
        gametest::BasicFields basic;
        basic.name = "Kind" + std::to_string(type);
        Add(std::make_unique<gametest::PooledObject>(
            type, gametest::ReadObjectRecord(gametest::BuildKindRecord(type, basic)).release(), nullptr, &world));
    }
    world.DeactivateWeaponRacks();
    EXPECT_EQ(CallLog::Calls(), (std::vector<std::string>{"Deactivate Kind2", "Deactivate Kind4"}));
}

TEST_F(WorldQueries, ScriptValuesAndGameOver)
{
    GameObject* starter = Add(MakePooledObject("Starter", 0));
    world.SetScriptValues(12, starter);
    world.SetScriptResult(3);
    EXPECT_EQ(world.m_scriptValueA, 12);
    EXPECT_EQ(world.m_scriptValueB, starter);
    EXPECT_EQ(world.m_scriptObjectValue, 3);

    Character* player = AddCharacter("Player", 1);
    world.m_mainCharacter = player;
    world.SetGameOver(true, -1);
    EXPECT_TRUE(world.m_missionFailed);
    // A result of -1 leaves the earlier script value of 3 alone, while the 7 passed further down
    // replaces it.
    EXPECT_EQ(world.m_scriptObjectValue, 3);
    player->health = 0.0f;
    world.SetGameOver(false, 7);
    EXPECT_FALSE(world.m_missionFailed);
    EXPECT_EQ(world.m_scriptObjectValue, 7);
}

TEST_F(WorldQueries, OldestActiveObjectOfTheCondition)
{
    world.m_time = 10000;
    struct Place
    {
        const char* name;
        std::int32_t activationTime;
        bool inactive;
        std::int32_t metatype;
    };
    // A smaller activation time means older, and 0 means not activated yet. Among metatype 5, Old
    // at 2000 is the oldest with a real time, since Asleep at 1000 is inactive. Passing true lets
    // Never with its 0 win. Asking for 5 and 6 together brings in OtherKind at 500.
    for (const Place& p : {Place{"Recent", 9000, false, 5}, Place{"Never", 0, false, 5}, Place{"Old", 2000, false, 5},
                           Place{"Asleep", 1000, true, 5}, Place{"OtherKind", 500, false, 6}}) {
        GameObject* object = Add(MakePooledObject(p.name, p.metatype));
        object->m_activationTime = p.activationTime;
        if (p.inactive)
            object->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }
    EXPECT_STREQ(world.GetOldestObjectOfMetatype(5, false)->GetName(), "Old");
    EXPECT_STREQ(world.GetOldestObjectOfMetatype(5, true)->GetName(), "Never");
    EXPECT_STREQ(world.FindOldestObjectOfMetatypes(5, 6, false)->GetName(), "OtherKind");
    // No object has metatype 9, so there is nothing to return even with objects of time 0 allowed.
    EXPECT_EQ(world.GetOldestObjectOfMetatype(9, true), nullptr);
}

// The pools: an inactive object without owner first; else the character in
// use longest (smallest non-negative stamp, first on ties), else the first
// other active object; the one taken over is deactivated before it is
// returned. Both with the metatype's cached condition and without.
class WorldPools : public WorldQueries, public ::testing::WithParamInterface<bool>
{
protected:
    // The tests compare the whole log, so entries from earlier tests have to go first.
    void SetUp() override { CallLog::Clear(); }
    // Does nothing in the uncached run, which leaves the World to search the objects itself. In
    // the cached run the condition is stored under its metatype, where the pool queries look for
    // it. The tests call this once their objects are in the manager, so the cache is built over
    // the full set.
    void Cache(std::int32_t metatype)
    {
        if (!GetParam())
            return;
        auto* condition = new IterationConditionMetatype(metatype);
        world.m_objectManager->BuildConditionCache(condition);
        world.m_poolConditions[metatype] = condition;
    }
};

TEST_P(WorldPools, FreeObjectOrRecycledOne)
{
    constexpr std::int32_t kPooled = 40;
    Character* owner = AddCharacter("Owner", 1, 1);
    // Inactive, but it has an owner, so it must not be counted or handed out as free.
    GameObject* owned = Add(MakePooledObject("Owned", kPooled, owner));
    owned->m_runtimeFlags |= GameObject::kRuntimeInactive;
    Character* unused = AddCharacter("Unused", 1, kPooled);
    Character* late = AddCharacter("Late", 1, kPooled);
    Character* early = AddCharacter("Early", 1, kPooled);
    Character* tie = AddCharacter("Tie", 1, kPooled);
    // The stamps decide which active character is recycled. Unused with -1 is not in use and is
    // passed over, and Late with 900 is newer than the two with 300. Early and Tie are level, and
    // Early was added first.
    unused->m_timeStamp = -1;
    late->m_timeStamp = 900;
    early->m_timeStamp = 300;
    tie->m_timeStamp = 300;
    Add(MakePooledObject("OtherKind", 41))->m_runtimeFlags |= GameObject::kRuntimeInactive;
    Cache(kPooled);

    // Counting does not recycle: it is 0 although the next call still manages to supply an object.
    EXPECT_EQ(world.CountFreeObjects(kPooled), 0);
    EXPECT_EQ(world.GetFreeObjectOfMetatype(kPooled), early);
    EXPECT_EQ(CallLog::Calls(), (std::vector<std::string>{"Deactivate Early"}));
    // Now inactive and without owner: handed out as it is.
    CallLog::Clear();
    EXPECT_EQ(world.CountFreeObjects(kPooled), 1);
    EXPECT_EQ(world.GetFreeObjectOfMetatype(kPooled), early);
    EXPECT_TRUE(CallLog::Calls().empty());

    // The slave number is added to this base: 30 + 11 = 41, the metatype of the inactive
    // OtherKind. It needs no deactivation, so both calls can return the same object.
    world.m_slaveMetatype = 30;
    EXPECT_EQ(world.GetFreeSlave(11), world.GetFreeObjectOfMetatype(41));
    // With no object of the metatype at all there is nothing to recycle either, and the answer is
    // null.
    EXPECT_EQ(world.GetFreeObjectOfMetatype(99), nullptr);
}

// Without stamped characters the first other active object is taken, unless
// it was stamped in this very tick.
TEST_P(WorldPools, OtherActiveObjectIsTakenWithoutStampedCharacters)
{
    constexpr std::int32_t kPooled = 50;
    // The current tick spans from 980 to 1000. Spark0 with its stamp of 990 falls inside and is
    // skipped although it comes first; Spark1 and Spark2 with 500 are outside, and the earlier one
    // is taken.
    world.m_previousTime = 980;
    world.m_time = 1000;
    // A character without a stamp does not serve as a fallback, even though it comes before the
    // sparks.
    AddCharacter("Idle", 1, kPooled);
    Add(MakePooledObject("Spark0", kPooled, nullptr, &world))->m_stateTime = 990;
    Add(MakePooledObject("Spark1", kPooled, nullptr, &world))->m_stateTime = 500;
    Add(MakePooledObject("Spark2", kPooled, nullptr, &world))->m_stateTime = 500;
    Cache(kPooled);
    GameObject* taken = world.GetFreeObjectOfMetatype(kPooled);
    ASSERT_NE(taken, nullptr);
    EXPECT_STREQ(taken->GetName(), "Spark1");
    EXPECT_EQ(CallLog::Calls(), (std::vector<std::string>{"Deactivate Spark1"}));
    // Spark1 was deactivated by the call above and has no owner, so it is now a free object. No
    // object has metatype 7, so the match comes from the second bound.
    EXPECT_STREQ(world.FindFreeObjectOfMetatypes(7, kPooled)->GetName(), "Spark1");
}

// Runs each WorldPools test twice, without and with the cached condition, since both ways must
// pick the same objects.
INSTANTIATE_TEST_SUITE_P(CachedAndUncached, WorldPools, ::testing::Bool());

// An object that asks for two pooled metatypes.
class Spawner : public GameObject
{
public:
    using GameObject::GameObject;
    // A pair holds the wanted count first and the metatype second. The new pair goes to the end of
    // those in use, and the count is raised so that the next object appends after it.
    void CollectSpawnMetatypes(std::int32_t (*pairs)[2], std::int32_t& pairCount) override
    {
        pairs[pairCount][0] = 2;
        pairs[pairCount++][1] = m_metatype + 1;
    }
};

TEST_F(WorldQueries, SpawnMetatypesAreCollectedOnceAndConditionsCleared)
{
    for (std::int32_t metatype : {10, 20}) {
        gametest::BasicFields basic;
        basic.metatype = metatype;
        auto* spawner = new Spawner(0, gametest::ReadObjectRecord(gametest::BuildKindRecord(0, basic)).release(),
                                    nullptr, &world);
        spawner->m_metatype = metatype;
        world.m_objectManager->Add(spawner);
    }
    // Takes the pending mark off the spawner of metatype 20, so it is not asked and 21 must not
    // appear in the table.
    world.m_objectManager->GetTail()->m_runtimeFlags &= ~GameObject::kRuntimeSpawnMetatypesPending;

    World::PoolTable table;
    world.CollectSpawnMetatypes(table);
    // The second pass must add nothing, because the first one has already dealt with the spawner
    // that was pending. The pair {2, 11} therefore appears once.
    world.CollectSpawnMetatypes(table);
    ASSERT_EQ(table.count, 1);
    EXPECT_EQ(table.pairs[0][0], 2);
    EXPECT_EQ(table.pairs[0][1], 11);

    auto* condition = new IterationConditionMetatype(10);
    world.m_objectManager->BuildConditionCache(condition);
    world.m_poolConditions[10] = condition;
    world.ClearPoolConditions();
    EXPECT_TRUE(world.m_poolConditions.empty());
    // An active object stamped in the current tick would be passed over, so the clock is moved
    // away from the spawner's untouched stamp. The query then has to find it without the cached
    // condition.
    world.m_previousTime = world.m_time = 100;
    EXPECT_EQ(world.GetFreeObjectOfMetatype(10), world.m_objectManager->GetHead());
}

// Multiplayer: the pool list's metatypes get a count of at least 1 (the
// entry's own count is not used); a full table leaves a new one out.
TEST_F(WorldQueries, MultiplayerPoolListRaisesCountsAndStopsAtAFullTable)
{
    gametest::LogFilterScope filters(false, 0);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    gametest::LevelResources resources;
    gametest::RecordBytes list;
    // The first word is the number of entries, and each entry is a count followed by a metatype: 5
    // of 70, 9 of 71, 1 of 70.
    list.Word(3).Word(5).Word(70).Word(9).Word(71).Word(1).Word(70);
    resources.Set(World::kMultiplayerPoolResource, list.Get());
    resources.Mount();
    world.m_isMultiplayer = true;

    World::PoolTable table;
    table.pairs[0][0] = 0;
    table.pairs[0][1] = 71;
    table.pairs[1][0] = 4;
    table.pairs[1][1] = 72;
    table.count = 2;
    world.CollectSpawnMetatypes(table);
    // Metatype 71 was in the table with 0 and is raised to 1, not to 9. Metatype 70 is new and
    // gets one pair although it is listed twice. Metatype 72 is not in the list and keeps its 4.
    ASSERT_EQ(table.count, 3);
    EXPECT_EQ(table.pairs[0][0], 1);
    EXPECT_EQ(table.pairs[1][0], 4);
    EXPECT_EQ(table.pairs[2][0], 1);
    EXPECT_EQ(table.pairs[2][1], 70);

    World::PoolTable full;
    // The metatypes start at 1000 so that none matches the list; a match would only need its count
    // raised and no free place.
    for (std::int32_t i = 0; i < World::PoolTable::kMaxPairs; ++i)
        full.pairs[i][1] = 1000 + i;
    full.count = World::PoolTable::kMaxPairs;
    gametest::ConsoleCapture console;
    world.CollectSpawnMetatypes(full);
    EXPECT_EQ(full.count, World::PoolTable::kMaxPairs);
    EXPECT_NE(console.Take().find("WARNING: the pool table is full: metatype 70 left out"), std::string::npos);
}

// The pool table's pairs in use with a count above 0 make that many pooled
// (created, then deactivated) objects of their metatype.
TEST_F(WorldQueries, PoolObjectsAreCreatedForEachCountedPair)
{
    gametest::LogFilterScope filters(false, 0);
    gametest::LevelResources resources;
    std::vector<gametest::Bytes> kinds;
    for (std::int32_t metatype = 0; metatype < 3; ++metatype) {
        gametest::BasicFields basic;
        basic.name = "Kind" + std::to_string(metatype);
        basic.metatype = metatype;
        kinds.push_back(gametest::BuildKindRecord(0, basic));
    }
    // This is the id of the resource that holds the records, not one of the metatypes in it.
    constexpr std::int32_t kMetatypes = 2;
    resources.Set(kMetatypes, gametest::BuildFramedRecords(kinds));
    resources.Mount();
    // The records must be open before CreatePoolObjects can build from them. The file is opened
    // and closed through static calls, so it is closed at the end to keep it from reaching into
    // other tests.
    GameObjectManager::OpenMetatypesFile(kMetatypes);

    World::PoolTable table;
    // Each pair is a count and a metatype: two of Kind1, none of Kind2, one of Kind0. The pair {4,
    // 2} lies beyond the count of 3, so the absence of Kind2 covers both a zero count and an
    // unused pair.
    const std::int32_t pairs[][2] = {{2, 1}, {0, 2}, {1, 0}, {4, 2}};
    for (std::int32_t i = 0; i < 4; ++i) {
        table.pairs[i][0] = pairs[i][0];
        table.pairs[i][1] = pairs[i][1];
    }
    table.count = 3; // the last pair is not in use
    world.CreatePoolObjects(table);
    Names made;
    for (GameObject* object = world.m_objectManager->GetHead(); object; object = object->m_next) {
        made.push_back(object->GetName());
        EXPECT_TRUE(object->m_runtimeFlags & GameObject::kRuntimePooled);
    }
    EXPECT_EQ(made, (Names{"Kind1", "Kind1", "Kind0"}));
    GameObjectManager::CloseMetatypesFile(true);
}

TEST_F(WorldQueries, SlavesSpawnAndTheMainCharacterItem)
{
    constexpr std::int32_t kSlaves = 60;
    world.m_slaveMetatype = kSlaves;
    Character* slave = AddCharacter("Slave", 1, kSlaves + 1);
    slave->m_runtimeFlags |= GameObject::kRuntimeInactive;
    Character* player = AddCharacter("Player", 1);
    world.m_mainCharacter = player;
    CallLog::Clear();

    // Starts out non-null so that the failed spawn visibly writes null to it. Slave 0 means
    // metatype 60, which no object has; slave 1 means 61, which is the inactive Slave.
    GameObject* out = player;
    EXPECT_EQ(world.SpawnSlave(0, {1, 2, 3}, 0.5f, false, &out), nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(world.SpawnSlave(1, {1, 2, 3}, 0.5f, false, &out), slave);
    EXPECT_EQ(out, slave);
    EXPECT_EQ(slave->m_position, (zanith::core::vector3df{1, 2, 3}));
    // With true the main character itself is moved and returned, whatever slave number is given.
    EXPECT_EQ(world.SpawnSlave(1, {4, 5, 6}, 0.0f, true, &out), player);
    EXPECT_EQ(player->m_position, (zanith::core::vector3df{4, 5, 6}));

    // The item counts only while in use and attached to a node.
    auto item = MakePooledObject("Binoculars", 0);
    player->m_extraItem = item.get();
    player->m_itemInUse = true;
    // In use but not yet attached to a node, so it does not count.
    EXPECT_FALSE(world.IsMainCharacterItemInUse());
    SceneObject hand(1, 0);
    item->m_attachNode = hand.GetRootNode();
    EXPECT_TRUE(world.IsMainCharacterItemInUse());
    player->m_itemInUse = false;
    EXPECT_FALSE(world.IsMainCharacterItemInUse());
    // hand is destroyed before item, so the item must drop the node first.
    item->m_attachNode = nullptr;
}

TEST_F(WorldQueries, ModelsJoinTheSceneRootAndLightsReachTheSimulation)
{
    // There is no scene manager yet, so the model has no parent node and the test deletes it
    // itself.
    SceneObject* loose = world.CreateSceneObject(4, 2);
    EXPECT_EQ(loose->GetRootNode()->getParent(), nullptr);
    delete loose;
    // The holder keeps the scene alive for the whole test body, while the World is given just a
    // plain pointer to it.
    const boost::intrusive_ptr<CustomSceneManager> sceneHolder = gametest::MakeSceneManager();
    CustomSceneManager& scene = *sceneHolder;
    world.m_sceneManager = &scene;
    SceneObject* model = world.CreateSceneObject(5, 3);
    EXPECT_EQ(model->m_modelId, 5);
    EXPECT_EQ(model->m_creationFlags, 3);
    EXPECT_EQ(model->GetRootNode()->getParent(), scene.GetRootSceneNode());
    model->GetRootNode()->setName("muzzle");

    // Without a light simulation the lights go nowhere and nothing breaks.
    world.AddDynamicLight(model->GetRootNode(), zanith::video::SColorf(1.0f, 0.5f, 0.25f), 3);
    scene.m_irradianceSimulator = new IrradianceSimulator(&scene);
    IrradianceSimulator& lights = *scene.m_irradianceSimulator;
    world.AddDynamicLight(model->GetRootNode(), zanith::video::SColorf(1.0f, 0.5f, 0.25f), 3);
    // A null node adds no light, so the count below is 1 and not 2.
    world.AddDynamicLight(nullptr, zanith::video::SColorf(1.0f, 1.0f, 1.0f), 1);
    ASSERT_EQ(lights.GetLightCount(), 1u);
    // The node is moved after its light was added, and its absolute position is updated by hand
    // because no frame is run here to do it.
    model->GetRootNode()->setPosition({300, 0, 0});
    model->GetRootNode()->updateAbsolutePosition();
    EXPECT_EQ(lights.GetStrongestLight({301, 0, 0}).GetNode(), model->GetRootNode());
    EXPECT_EQ(lights.GetStrongestLight({301, 0, 0}).GetColour(), zanith::core::vector3df(1.0f, 0.5f, 0.25f));
    // The light is found again through its node and changes colour in place.
    world.SetDynamicLightColour(model->GetRootNode(), zanith::video::SColorf(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(lights.GetStrongestLight({301, 0, 0}).GetColour(), zanith::core::vector3df(0.0f, 1.0f, 0.0f));
    // The next frame starts without them.
    scene.StartIrradianceFrame();
    EXPECT_EQ(lights.GetLightCount(), 0u);
    delete model;
    // The scene ends with this test body, before the World of the fixture does.
    world.m_sceneManager = nullptr;
}

} // namespace
