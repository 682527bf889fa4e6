/*
 * Exercises trigger zones in a small combat level: the two inside tests, the events raised when
 * objects come in and go out, the upkeep of the watch list, the script actions and the debug
 * outline. The fixture turns a ZoneSpec into record bytes, reads them back and joins the resulting
 * zone to the level. A typical test then writes m_position by hand, calls Update(16) and reads the
 * raised event bits with TakeEvents. AddZone gathers watched objects and targets at once, so
 * objects meant for a zone are added before it, unless the test is about rebuilding. The last test
 * covers the And and Or condition groups and needs no level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionAnd.h"
#include "objects/IterationConditionName.h"
#include "objects/IterationConditionOr.h"
#include "records/TriggerZone.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitObjects.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"
#include "weapons/TriggerZone.h"
#include "world/World.h"

namespace {

using zanith::core::vector3df;
constexpr float kPi = 3.14159265f;
constexpr float kDegree = kPi / 180.0f;

// The zone's record words and name lists, as a level file holds them.
struct ZoneSpec
{
    // 0 gives the oriented shape, which turns with the yaw and counts its faces as inside; 1 gives
    // the box shape, which leaves its faces out.
    std::int32_t shape = 0;
    std::int32_t requireFacing = 0;
    // Decides only whether targets hear the enter and leave events. The signal script actions
    // reach the targets with 0 here as well.
    std::int32_t signalTargets = 0;
    // With -1 the zone raises the number of objects now inside. A small number such as 5 is raised
    // as it stands on every enter and leave, while 16 and 256 fall back to the count just as -1
    // does.
    std::int32_t fixedEvent = -1;
    std::int32_t signalEnterer = 0;
    // With 1 the zone signals only when the last missing object comes in and when the first one
    // goes out again.
    std::int32_t allInside = 0;
    // Names match as prefixes, so "Walker" also takes WalkerA and WalkerB. An empty list watches
    // every object, and names after the eighth are ignored.
    std::vector<std::string> triggerNames{"Walker"};
    std::vector<std::string> targetNames{};
    std::vector<std::int32_t> actionIcons{};
    std::int32_t metatype = 0;
};

// GoogleTest constructs the fixture anew for each test, so each one starts with its own level and
// adds what it needs.
class TriggerZones : public ::testing::Test
{
protected:
    // Goes through the byte form of the record instead of filling a TriggerZone directly, so the
    // order of the fields in the record is exercised too. Placement is not part of these bytes'
    // job here: position, yaw and scale are written onto the object afterwards.
    TriggerZone* AddZone(const ZoneSpec& spec, const vector3df& position = {}, float yaw = 0.0f,
                         const vector3df& scale = {1, 1, 1}, const std::string& name = "Zone")
    {
        gametest::BasicFields basic;
        basic.type = GameObject::kTypeTriggerZone;
        basic.metatype = spec.metatype;
        basic.name = name;
        gametest::TriggerZoneFields fields;
        fields.hudItems = spec.actionIcons;
        fields.firstPrefixes = spec.triggerNames;
        fields.secondPrefixes = spec.targetNames;
        fields.values[TriggerZone::kFieldShape] = spec.shape;
        fields.values[TriggerZone::kFieldRequireFacing] = spec.requireFacing;
        fields.values[TriggerZone::kFieldSignalTargets] = spec.signalTargets;
        fields.values[TriggerZone::kFieldFixedEvent] = spec.fixedEvent;
        fields.values[TriggerZone::kFieldSignalEnterer] = spec.signalEnterer;
        fields.values[TriggerZone::kFieldAllInside] = spec.allInside;
        gametest::RecordBytes bytes;
        bytes.Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildTriggerZoneFields(fields));
        std::unique_ptr<Structs::GameObjectBasic> record = gametest::ReadObjectRecord(bytes.Get());
        EXPECT_NE(record, nullptr);
        // release() gives up the unique_ptr's hold on the record, so from here on the zone has the
        // only pointer to it.
        auto zone = std::make_unique<TriggerZone>(GameObject::kTypeTriggerZone, record.release(), nullptr,
                                                  &level.world);
        zone->m_initialFlags = zone->m_flags = GameObject::kFlagEnabled;
        zone->m_metatype = spec.metatype;
        zone->m_position = position;
        zone->m_rotation = {0, yaw, 0};
        zone->m_scale = scale;
        zone->m_localBox = zanith::core::aabbox3df(-50, -50, -50, 50, 50, 50);
        // The level takes the zone over; the raw pointer returned is what the tests work with.
        TriggerZone* joined = level.Join(std::move(zone));
        // The three steps are run by hand after joining. The corners depend on the position, yaw
        // and scale set above, and the two lists hold only what the level contains at this moment.
        joined->RefreshWatchList();
        joined->CollectTargets();
        joined->BuildCorners();
        return joined;
    }
    // A plain object named name, far outside every zone.
    GameObject* AddWalker(const std::string& name, const vector3df& position = {5000, 0, 0})
    {
        return level.AddKind<GameObject>(name, GameObject::kTypePlain, 0, position);
    }
    // The events raised on the object since the last call, as numbers.
    static std::vector<std::int32_t> TakeEvents(GameObject* object)
    {
        std::vector<std::int32_t> events;
        // Walks the 32 bits from low to high, so a mask of 0x6 comes back as {1, 2}. The numbers
        // are sorted by value, and the order in which events were raised within one call is lost.
        for (std::int32_t bit = 0; bit < 32; ++bit)
            if (object->m_eventBits & (1u << bit))
                events.push_back(bit);
        object->ClearEvents();
        return events;
    }

    gametest::CombatLevel level;
};

// Four corners are enough to describe the solid: 0 and 1 are the ends of one bottom edge, 2 and 3
// the ends of the top edge diagonally opposite.
TEST_F(TriggerZones, CornersAreTheCubeOfTheScaleTurnedByTheYaw)
{
    TriggerZone* zone = AddZone({});
    EXPECT_EQ(zone->GetCorner(0), vector3df(-50, -50, -50));
    EXPECT_EQ(zone->GetCorner(1), vector3df(50, -50, -50));
    EXPECT_EQ(zone->GetCorner(2), vector3df(-50, 50, 50));
    EXPECT_EQ(zone->GetCorner(3), vector3df(50, 50, 50));

    // Scale (2, 1, 3), a quarter turn: x' = -z, z' = x.
    zone->m_scale = {2, 1, 3};
    zone->m_rotation.Y = kPi / 2;
    zone->BuildCorners();
    // Corner 0 is (-100, -50, -150) before the turn, 50 times the scale on each axis. With x' =
    // 150 and z' = -100 it lands on the first entry.
    const vector3df expected[4] = {{150, -50, -100}, {150, -50, 100}, {-150, 50, -100}, {-150, 50, 100}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The cosine of a float quarter turn is not exactly zero, so x and z need a tolerance. The
        // yaw leaves y alone, which is why y is compared exactly.
        EXPECT_NEAR(zone->GetCorner(i).X, expected[i].X, 1e-3f);
        EXPECT_EQ(zone->GetCorner(i).Y, expected[i].Y);
        EXPECT_NEAR(zone->GetCorner(i).Z, expected[i].Z, 1e-3f);
    }
}

TEST_F(TriggerZones, InsideTestsOfTheOrientedAndTheBoxShapes)
{
    // Oriented: 200 long on x, turned 90 degrees, so long on z.
    TriggerZone* oriented = AddZone({}, {1000, 0, 0}, kPi / 2, {2, 1, 1});
    ZoneSpec boxSpec;
    boxSpec.shape = 1;
    TriggerZone* box = AddZone(boxSpec, {0, 0, 0});
    struct Case
    {
        const char* name;
        TriggerZone* zone;
        vector3df point;
        bool inside;
    };
    // The two shapes differ at the boundary. The oriented zone accepts y = 50 and z = 100, exactly
    // on its faces, but not y = 50.5; the box refuses x = 50 and y = 50 and accepts 49.9.
    const std::vector<Case> cases = {
        {"oriented centre", oriented, {1000, 0, 0}, true},
        {"oriented long side", oriented, {1000, 0, 90}, true},
        {"oriented beyond the turned length", oriented, {1090, 0, 0}, false},
        {"oriented on the top face", oriented, {1000, 50, 0}, true},
        {"oriented on the end face", oriented, {1000, 0, 100}, true},
        {"oriented above", oriented, {1000, 50.5f, 0}, false},
        {"box centre", box, {0, 0, 0}, true},
        {"box on a face", box, {50, 0, 0}, false},
        {"box on the top", box, {0, 50, 0}, false},
        {"box just inside", box, {49.9f, 49.9f, -49.9f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.zone->IsPointInside(c.point), c.inside) << c.name;
}

TEST_F(TriggerZones, CanTriggerNeedsAnEnabledObjectAndFacingOnlyWithoutAimAssist)
{
    ZoneSpec spec;
    spec.requireFacing = 1;
    // The zone itself is turned by 10 degrees, so facing has to be measured against the zone's yaw
    // and not against zero.
    TriggerZone* zone = AddZone(spec, {}, 10 * kDegree);
    GameObject* walker = AddWalker("Walker", {0, 0, 0});
    level.settings.aimAssist = false;
    struct Case
    {
        float yawDegrees;
        bool disabled;
        bool aimAssist;
        bool triggers;
    };
    // The allowed difference in yaw lies between 29 and 31 degrees to either side: 39 and -19
    // pass, 41 and -21 fail. Aim assist lets the 41 degrees pass, but it does not help an inactive
    // object even when that one faces exactly right.
    const std::vector<Case> cases = {
        {10 + 29, false, false, true}, {10 - 29, false, false, true}, {10 + 31, false, false, false},
        {10 - 31, false, false, false}, {10 + 31, false, true, true}, {10, true, false, false},
        {10, true, true, false},
    };
    for (const Case& c : cases) {
        walker->m_rotation.Y = c.yawDegrees * kDegree;
        walker->m_runtimeFlags = c.disabled ? GameObject::kRuntimeInactive : 0u;
        level.settings.aimAssist = c.aimAssist;
        EXPECT_EQ(zone->CanTrigger(walker), c.triggers) << c.yawDegrees << " " << c.disabled << " " << c.aimAssist;
    }
    // Outside is outside, facing or not.
    walker->m_runtimeFlags = 0;
    walker->m_position = {200, 0, 0};
    EXPECT_FALSE(zone->CanTrigger(walker));
}

// Three walkers go in one after another, then out in the same order.
TEST_F(TriggerZones, EnterAndLeaveEventsByTheFixedEvent)
{
    // Without a usable fixed event the numbers follow the count after each step: 1, 2, 3 on the
    // way in and 2, 1, 0 on the way out. The 16 shows where fixed events stop being usable for
    // this, and 5 replaces the count every time.
    const std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> cases = {
        {-1, {1, 2, 3, 2, 1, 0}},
        {16, {1, 2, 3, 2, 1, 0}},
        {5, {5, 5, 5, 5, 5, 5}},
    };
    for (const auto& [fixedEvent, expected] : cases) {
        SCOPED_TRACE(fixedEvent);
        ZoneSpec spec;
        spec.fixedEvent = fixedEvent;
        // A prefix of its own for each case keeps the walkers of earlier cases, which stay in the
        // level, out of this zone's watch list.
        const std::string family = "Fixed" + std::to_string(fixedEvent);
        spec.triggerNames = {family};
        std::vector<GameObject*> walkers;
        for (const char* name : {"A", "B", "C"})
            walkers.push_back(AddWalker(family + name));
        TriggerZone* zone = AddZone(spec, {}, 0.0f, {1, 1, 1}, "Zone" + family);
        ASSERT_EQ(zone->GetWatchCount(), 3);
        std::vector<std::int32_t> events;
        for (const vector3df& place : {vector3df(0, 0, 0), vector3df(5000, 0, 0)}) {
            for (GameObject* walker : walkers) {
                walker->m_position = place;
                // One update follows each single move. If all three moved before one update, their
                // events would share one mask and the order of the steps could not be seen.
                zone->Update(16);
                for (std::int32_t e : TakeEvents(zone))
                    events.push_back(e);
                EXPECT_EQ(zone->m_user, walker);
                EXPECT_EQ(zone->m_triggerer, walker);
            }
        }
        EXPECT_EQ(events, expected);
        EXPECT_EQ(zone->GetInsideCount(), 0);
    }
}

TEST_F(TriggerZones, AllInsideSignalsTheLastInAndTheFirstOut)
{
    ZoneSpec spec;
    spec.allInside = 1;
    GameObject* a = AddWalker("WalkerA");
    GameObject* b = AddWalker("WalkerB");
    TriggerZone* zone = AddZone(spec);
    std::vector<std::vector<std::int32_t>> steps;
    // Both have to be inside before anything is raised, so the first step stays silent. The event
    // 1 on the second step and 0 on the third are not counts: two objects are inside at the first
    // of these and one at the second.
    for (auto [walker, place] : {std::pair{a, vector3df(0, 0, 0)}, std::pair{b, vector3df(0, 0, 0)},
                                 std::pair{a, vector3df(5000, 0, 0)}, std::pair{b, vector3df(5000, 0, 0)}}) {
        walker->m_position = place;
        zone->Update(16);
        steps.push_back(TakeEvents(zone));
    }
    EXPECT_EQ(steps, (std::vector<std::vector<std::int32_t>>{{}, {1}, {0}, {}}));
}

TEST_F(TriggerZones, TargetsAndTheEntererGetTheEventsAndCountsBeyondTheBitsSetNone)
{
    GameObject* door = AddWalker("DoorLeft");
    GameObject* closed = AddWalker("DoorRight");
    // An inactive target still gets its place in the target list, as checked below, but no events
    // are raised on it.
    closed->m_runtimeFlags |= GameObject::kRuntimeInactive;
    GameObject* walker = AddWalker("Walker");
    ZoneSpec spec;
    spec.signalTargets = 1;
    spec.signalEnterer = 1;
    // Written in lower case on purpose for the check below: it still finds DoorLeft and DoorRight.
    spec.targetNames = {"door"};
    TriggerZone* zone = AddZone(spec);
    // The zone stands last in its own target list, after the objects found by name.
    EXPECT_EQ(zone->GetTargets(), (std::vector<GameObject*>{door, closed, zone}));
    EXPECT_TRUE(zone->IsTarget(door));
    EXPECT_FALSE(zone->IsTarget(walker));

    walker->m_position = {};
    zone->Update(16);
    EXPECT_EQ(TakeEvents(door), std::vector<std::int32_t>{1});
    EXPECT_EQ(door->m_user, walker);
    // A target sees the walker as its user and the zone as its triggerer. The walker that entered
    // sees the zone in both roles.
    EXPECT_EQ(door->m_triggerer, zone);
    EXPECT_TRUE(TakeEvents(closed).empty());
    EXPECT_EQ(TakeEvents(walker), std::vector<std::int32_t>{1});
    EXPECT_EQ(walker->m_user, zone);
    EXPECT_EQ(walker->m_triggerer, zone);

    // 33 walkers inside at once: events 1 to 31 set their bits, 32 and 33
    // none; a fixed event 256 does not wrap round to bit 0.
    ZoneSpec crowdSpec;
    crowdSpec.triggerNames = {"Crowd"};
    crowdSpec.fixedEvent = 256;
    for (int i = 0; i < 33; ++i)
        AddWalker("Crowd" + std::to_string(i), {});
    TriggerZone* crowd = AddZone(crowdSpec, {}, 0.0f, {1, 1, 1}, "Mob");
    crowd->Update(16);
    EXPECT_EQ(crowd->GetInsideCount(), 33);
    // All 33 enter in a single update. Counts 1 to 31 fill every bit except bit 0, which gives
    // 0xFFFFFFFE.
    EXPECT_EQ(crowd->m_eventBits, 0xFFFFFFFEu);
    crowd->ClearEvents();
    crowd->ExecuteScriptAction(TriggerZone::kActionSignalFixedEvent, 0);
    EXPECT_EQ(crowd->m_eventBits, 0u);
}

TEST_F(TriggerZones, WatchListRebuildsKeepMembersOnTheSameCountAndCarryFlags)
{
    GameObject* a = AddWalker("WalkerA", {});
    TriggerZone* zone = AddZone({});
    zone->Update(16);
    ASSERT_TRUE(zone->IsObjectInside(a));
    TakeEvents(zone);

    // A rebuild that finds as many objects keeps the members, even when
    // another object now matches in place of one.
    ZoneSpec keepSpec;
    keepSpec.triggerNames = {"Keep"};
    GameObject* kept = AddWalker("KeepA");
    TriggerZone* keep = AddZone(keepSpec, {}, 0.0f, {1, 1, 1}, "ZoneKeep");
    level.world.m_objectManager->Remove(kept);
    // Keeps the removed object alive, since the zone's list still points at it and the check below
    // compares that pointer.
    const std::unique_ptr<GameObject> removed(kept);
    AddWalker("KeepB");
    // The search finds one object, KeepB, and the list already holds one, so the equal count
    // leaves KeepA in place.
    keep->RefreshWatchList();
    EXPECT_EQ(keep->GetWatchCount(), 1);
    EXPECT_EQ(keep->GetWatched(0), kept);
    keep->m_runtimeFlags |= GameObject::kRuntimeInactive;

    // A new walker joins through the creation broadcast; the flag of the
    // one inside comes along, so it enters no second time.
    a->m_runtimeFlags = 0;
    GameObject* b = AddWalker("WalkerB", {});
    // This time the count goes from 1 to 2, so the list is rebuilt. Only membership changes here;
    // b stands inside the zone already but counts as inside only after the next update.
    zone->OnObjectCreated(b);
    EXPECT_EQ(zone->GetWatchCount(), 2);
    EXPECT_TRUE(zone->IsObjectInside(a));
    EXPECT_FALSE(zone->IsObjectInside(b));
    zone->Update(16);
    // A lone 2 proves that only b entered. Had the flag of a been lost, both would have entered
    // and bits 1 and 2 would be set.
    EXPECT_EQ(TakeEvents(zone), std::vector<std::int32_t>{2});
    EXPECT_EQ(zone->GetInsideCount(), 2);

    // An object that goes away while inside leaves once.
    zone->UnlinkObject(b);
    // Unlinking raises the leave event at once, without an update, and its number is the count
    // that remains, 1.
    EXPECT_EQ(zone->GetInsideCount(), 1);
    EXPECT_EQ(TakeEvents(zone), std::vector<std::int32_t>{1});
    EXPECT_FALSE(zone->IsObjectInside(b));

    // Reset clears the flags without events; they enter again.
    zone->Reset();
    EXPECT_EQ(zone->GetInsideCount(), 0);
    EXPECT_FALSE(zone->IsObjectInside(a));
    // Deactivation empties the list for a rebuild with every flag 0.
    zone->Deactivate(0);
    // -1 marks a list that has not been built, as opposed to 0, a list that was built and matched
    // nothing.
    EXPECT_EQ(zone->GetWatchCount(), -1);
    EXPECT_TRUE(zone->m_watchListDirty);
}

TEST_F(TriggerZones, ANameListThatMatchesNothingNeverSignalsAndNoNamesWatchEverything)
{
    AddWalker("Walker", {});
    ZoneSpec none;
    none.triggerNames = {"Nobody"};
    TriggerZone* empty = AddZone(none);
    empty->Update(16);
    EXPECT_EQ(empty->GetWatchCount(), 0);
    EXPECT_EQ(empty->m_eventBits, 0u);

    ZoneSpec all;
    all.triggerNames = {};
    TriggerZone* everything = AddZone(all, {}, 0.0f, {1, 1, 1}, "All");
    std::int32_t objects = 0;
    for (GameObject* o = level.world.m_objectManager->GetHead(); o; o = o->m_next)
        ++objects;
    // The expected number is counted from the manager's own linked list, so the check holds
    // whatever else the level fixture has put there.
    EXPECT_EQ(everything->GetWatchCount(), objects);
}

TEST_F(TriggerZones, MoreThanEightNamesUseTheFirstEightWithOneLine)
{
    ZoneSpec spec;
    spec.triggerNames.clear();
    for (int i = 0; i < 10; ++i)
        spec.triggerNames.push_back("Name" + std::to_string(i));
    // The filter and the capture have to be in place before AddZone, because the line is written
    // while the zone is being set up.
    gametest::LogFilterScope filters(true, 2);
    gametest::ConsoleCapture console;
    TriggerZone* zone = AddZone(spec);
    EXPECT_EQ(console.Take(), "Trigger zone Zone has 10 trigger names; the first 8 are used\n");
    // Counting starts at 0, so Name7 is the eighth name and the last one used.
    EXPECT_TRUE(zone->MatchesTriggerNames(AddWalker("Name7x")));
    EXPECT_FALSE(zone->MatchesTriggerNames(AddWalker("Name8x")));
}

TEST_F(TriggerZones, ResizeCompoundsTheBoxAndSetsTheScale)
{
    TriggerZone* zone = AddZone({}, {}, 0.0f, {3, 3, 3});
    zone->m_localBox = zanith::core::aabbox3df(0, 0, 0, 100, 40, 20);
    // Each call halves the box about its centre (50, 20, 10): the x side goes 100, 50, 25 and ends
    // at 37.5 to 62.5. The scale is set, not multiplied, so it ends at 0.5 and not at 0.25 or
    // 0.75.
    zone->Resize(0.5f);
    zone->Resize(0.5f);
    EXPECT_EQ(zone->m_localBox, zanith::core::aabbox3df(37.5f, 15, 7.5f, 62.5f, 25, 12.5f));
    EXPECT_EQ(zone->GetScale(), vector3df(0.5f, 0.5f, 0.5f));
    // The corners have been rebuilt by Resize itself and come from the scale, 50 * 0.5 = 25, not
    // from the shrunken box.
    EXPECT_EQ(zone->GetCorner(3), vector3df(25, 25, 25));
}

TEST_F(TriggerZones, SignalActions)
{
    GameObject* door = AddWalker("Door");
    struct Case
    {
        std::int32_t fixedEvent;
        std::int32_t action;
        std::vector<std::int32_t> events;
    };
    // The zone event uses the fixed event only when it is small enough: 7 goes out as 7, but 20
    // and -1 give 0 in these empty zones. The fixed event action has no such limit and raises 20
    // as bit 20.
    const std::vector<Case> cases = {
        {20, TriggerZone::kActionSignalZoneEvent, {0}}, {-1, TriggerZone::kActionSignalZoneEvent, {0}},
        {7, TriggerZone::kActionSignalZoneEvent, {7}},  {20, TriggerZone::kActionSignalFixedEvent, {20}},
        {3, TriggerZone::kActionSignalFixedEvent, {3}}, {0, TriggerZone::kActionSignalEvent0, {0}},
        {0, TriggerZone::kActionSignalEvent7, {7}},     {0, 343, {4}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ZoneSpec spec;
        spec.fixedEvent = c.fixedEvent;
        spec.targetNames = {"Door"};
        TriggerZone* zone = AddZone(spec, {}, 0.0f, {1, 1, 1}, "Zone" + std::to_string(n++));
        zone->ExecuteScriptAction(c.action, 0);
        EXPECT_EQ(TakeEvents(zone), c.events);
        // The actions always reach the targets.
        EXPECT_EQ(TakeEvents(door), c.events);
        zone->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }
}

TEST_F(TriggerZones, UserActionsStunsKillsAndActionIcons)
{
    ZoneSpec spec;
    spec.triggerNames = {"Soldier"};
    spec.actionIcons = {7, 9};
    Character* enemy = level.AddCharacter("SoldierEnemy", 2, {0, 0, 0});
    Character* ally = level.AddCharacter("SoldierAlly", 1, {0, 0, 0});
    Character* away = level.AddCharacter("SoldierAway", 2, {900, 0, 0});
    GameObject* crate = AddWalker("SoldierCrate", {0, 0, 0});
    TriggerZone* zone = AddZone(spec);
    zone->Update(16);
    // The enemy, the ally and the crate are inside. The crate matters below because the actions
    // must cope with a watched object that is not a character.
    ASSERT_EQ(zone->GetInsideCount(), 3);

    // The stun reaches the characters inside, passes over the plain object
    // inside and leaves the one outside alone.
    zone->ExecuteScriptAction(TriggerZone::kActionStunInside, 0);
    EXPECT_EQ(enemy->stunTime, TriggerZone::kZoneStunMs);
    EXPECT_EQ(ally->stunTime, TriggerZone::kZoneStunMs);
    EXPECT_EQ(away->stunTime, 0);
    EXPECT_TRUE(zone->IsObjectInside(crate));

    zone->ExecuteScriptAction(TriggerZone::kActionShowActionIcons, 0);
    EXPECT_EQ(level.hud.GetActionButton(0), 7);
    EXPECT_EQ(level.hud.GetActionButton(1), 9);
    zone->ExecuteScriptAction(TriggerZone::kActionHideActionIcons, 0);
    EXPECT_EQ(level.hud.GetActionButton(0), -1);
    EXPECT_EQ(level.hud.GetActionButton(1), -1);

    GameObject* lift = AddWalker("Lift");
    zone->m_linkedObject = lift;
    // The update left the last object to enter in m_user, so it is cleared to show that attaching
    // without a user mounts nobody.
    zone->m_user = nullptr;
    zone->ExecuteScriptAction(TriggerZone::kActionAttachUserToLinked, 0);
    EXPECT_EQ(enemy->m_mount, nullptr);
    zone->m_user = enemy;
    zone->ExecuteScriptAction(TriggerZone::kActionAttachUserToLinked, 0);
    EXPECT_EQ(enemy->m_mount, lift);
    // Attaching again without detaching first simply replaces the lift with the zone as the mount.
    zone->ExecuteScriptAction(TriggerZone::kActionAttachUserToZone, 0);
    EXPECT_EQ(enemy->m_mount, zone);
    zone->ExecuteScriptAction(TriggerZone::kActionDetachUser, 0);
    EXPECT_EQ(enemy->m_mount, nullptr);
    zone->ExecuteScriptAction(TriggerZone::kActionAttachUserToZone, 0);
    zone->ExecuteScriptAction(TriggerZone::kActionDetachUserAndFindFloor, 0);
    EXPECT_EQ(enemy->m_mount, nullptr);

    // Mode 1 kills the living enemies inside, mode 2 the allies; an unknown
    // mode nobody.
    zone->ExecuteScriptAction(TriggerZone::kActionKillInside, 5);
    EXPECT_GT(enemy->health, 0.0f);
    EXPECT_GT(ally->health, 0.0f);
    zone->ExecuteScriptAction(TriggerZone::kActionKillInside, 1);
    EXPECT_LE(enemy->health, 0.0f);
    EXPECT_GT(ally->health, 0.0f);
    EXPECT_GT(away->health, 0.0f);
    zone->ExecuteScriptAction(TriggerZone::kActionKillInside, 2);
    EXPECT_LE(ally->health, 0.0f);
    EXPECT_GT(away->health, 0.0f);
}

// What UpdateSensors logs at the minimum level (category 9 only).
std::string SensorLog(TriggerZone* zone, int minLevel)
{
    // The filters are narrowed before the capture starts and before the action runs, so lines of
    // other categories cannot get into the compared text.
    gametest::LogFilterScope only(false, minLevel);
    AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
    gametest::ConsoleCapture console;
    zone->ExecuteScriptAction(TriggerZone::kActionUpdateSensors, 0);
    // With the line ends gone, several messages become one string, and the callers can write the
    // expected text as prefix + message + prefix + message.
    return gametest::WithoutLineEnds(console.Take());
}

TEST_F(TriggerZones, UpdateSensorsLogsItsFailuresAndMarksTheCharactersInside)
{
    const std::string prefix = "K(SA_Script, UpdateSensors) - ";
    ZoneSpec plainSpec;
    TriggerZone* plain = AddZone(plainSpec, {}, 0.0f, {1, 1, 1}, "Plain");
    // The failures are met in the order the action checks for them: the wrong metatype, then no
    // linked character, then no main character. Each part of the setup below removes one of them.
    EXPECT_EQ(SensorLog(plain, 3), prefix + "Can be used only on a SensorZoneMP");

    ZoneSpec spec;
    spec.metatype = TriggerZone::kMetatypeSensorZone;
    spec.triggerNames = {"Soldier"};
    Character* inside = level.AddCharacter("SoldierIn", 2, {0, 0, 0});
    Character* outside = level.AddCharacter("SoldierOut", 2, {900, 0, 0});
    TriggerZone* zone = AddZone(spec, {}, 0.0f, {1, 1, 1}, "Sensed");
    EXPECT_EQ(SensorLog(zone, 3), prefix + "SensorZoneMP should always have a SensorMP (character) owner");

    Character* sensor = level.AddCharacter("Sensor", 1, {5000, 0, 0});
    sensor->m_metatype = TriggerZone::kMetatypeSensor;
    zone->m_linkedObject = sensor;
    const std::string noOwner = prefix +
                                "SensorZoneMP doesn't have a ownerMP, it can happen when the character is dead, we "
                                "update sensors one last time.";
    // The missing owner is a level-2 line; the missing main character a
    // level-3 one.
    EXPECT_EQ(SensorLog(zone, 3), prefix + "Main character doesn't exist");
    // A missing owner does not stop the action: it goes on to the check of the main character, so
    // at level 2 both lines appear, in that order.
    EXPECT_EQ(SensorLog(zone, 2), noOwner + prefix + "Main character doesn't exist");

    Character* owner = level.AddCharacter("Owner", 1, {5000, 0, 0});
    owner->m_team = 1;
    sensor->m_ownerMP = owner;
    level.world.m_mainCharacter = owner;
    level.gameplay.m_synchronizer = &level.synchronizer;
    GameObject* notZone = AddWalker("NotAZone");
    // An empty slot and an object of another kind come before the real zone, to show that each is
    // logged and passed over and the loop still reaches slot 2.
    level.synchronizer.m_sensorZones[0] = nullptr;
    level.synchronizer.m_sensorZones[1] = notZone;
    level.synchronizer.m_sensorZones[2] = zone;
    level.synchronizer.m_sensorZoneCount = 3;
    // The marking relies on the inside flags, so the zone has to be updated before the action
    // runs.
    zone->Update(16);
    // A mark set beforehand on the character outside shows that the action also clears marks, not
    // only sets them.
    outside->sensorMark = 1;
    EXPECT_EQ(SensorLog(zone, 3), prefix + "Sensor zone 0 doesn't exist" + prefix +
                                      "Sensor zone 1 is not a trigger zone");
    // The sensor itself is not alive here: the first zone marks by the flags.
    EXPECT_EQ(inside->sensorMark, 1);
    EXPECT_EQ(outside->sensorMark, 0);

    // A sensor that is down clears the marks of the first zone.
    sensor->m_runtimeFlags |= GameObject::kRuntimeInactive;
    // Level 4 keeps the two slot messages out of the output; only the marks matter from here on.
    SensorLog(zone, 4);
    EXPECT_EQ(inside->sensorMark, 0);

    // A main character of another team skips the zone: nothing changes.
    sensor->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    // The sensor is active again, so if the zone were handled the mark would return to 1. It stays
    // 0 because team 2 differs from the owner's team 1.
    level.world.m_mainCharacter = inside;
    inside->m_team = 2;
    SensorLog(zone, 4);
    EXPECT_EQ(inside->sensorMark, 0);
    level.world.m_mainCharacter = nullptr;
    level.gameplay.m_synchronizer = nullptr;
}

TEST_F(TriggerZones, DebugDrawingShowsTheOutlineRedWhenEmptyAndGreenWhenOccupied)
{
    GameObject* walker = AddWalker("Walker");
    TriggerZone* zone = AddZone({}, {0, 0, 0});
    ZoneSpec boxSpec;
    boxSpec.shape = 1;
    TriggerZone* box = AddZone(boxSpec, {1000, 0, 0}, 0.0f, {1, 1, 1}, "Box");
    CustomSceneManager& scene = level.rooms.scene;
    // This switch is static and not part of the level, so it has to be set back at the end or it
    // would carry over into later tests.
    Application::s_debugDrawing = true;
    for (const bool occupied : {false, true}) {
        SCOPED_TRACE(occupied);
        walker->m_position = occupied ? vector3df(0, 0, 0) : vector3df(5000, 0, 0);
        const std::uint32_t colour = occupied ? TriggerZone::kColourOccupied : TriggerZone::kColourEmpty;
        // Shapes pile up in the scene, so the list is emptied before each update to leave only
        // those of the zone just updated.
        scene.m_debugShapes.clear();
        zone->Update(16);
        const std::vector<gametest::DebugLine> lines = gametest::DebugLines(scene);
        ASSERT_EQ(lines.size(), 8u);
        for (const gametest::DebugLine& line : lines)
            EXPECT_EQ(line.colour, colour);
        // The first line is the top edge over c0 and c1.
        EXPECT_EQ(lines[0].from, vector3df(-50, 50, -50));
        EXPECT_EQ(lines[0].to, vector3df(50, 50, -50));
        // Four of them are the vertical edges, 100 high.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const gametest::DebugLine& l) { return l.to - l.from == vector3df(0, 100, 0); }),
                  4);
        scene.m_debugShapes.clear();
        box->Update(16);
        EXPECT_EQ(gametest::DebugBoxes(scene),
                  (std::vector<zanith::core::aabbox3df>{zanith::core::aabbox3df(950, -50, -50, 1050, 50, 50)}));
        // The walker never comes near x = 1000, so the box keeps the empty colour in both passes,
        // even while the other zone is occupied.
        EXPECT_EQ(scene.m_debugShapes.back().colour, TriggerZone::kColourEmpty);
    }
    Application::s_debugDrawing = false;
}

TEST(IterationConditionGroups, AndIsTrueWithNoneOrIsFalseWithNoneAndBothStopAtTheirTables)
{
    IterationConditionAnd all;
    IterationConditionOr any;
    GameObject* object = nullptr;
    EXPECT_TRUE(all.Matches(object));
    EXPECT_FALSE(any.Matches(object));
    std::vector<std::unique_ptr<IterationConditionName>> names;
    // Thirteen is one more than the larger table holds, so both groups have to refuse at least
    // once.
    for (int i = 0; i < 13; ++i)
        names.push_back(std::make_unique<IterationConditionName>("x"));
    int andAdded = 0;
    int orAdded = 0;
    for (auto& name : names) {
        andAdded += all.Add(name.get()) ? 1 : 0;
        orAdded += any.Add(name.get()) ? 1 : 0;
    }
    // Add reports a full table by returning false. The And group takes 8 and refuses 5; the Or
    // group takes 12 and refuses 1.
    EXPECT_EQ(andAdded, 8);
    EXPECT_EQ(orAdded, 12);
}

} // namespace
