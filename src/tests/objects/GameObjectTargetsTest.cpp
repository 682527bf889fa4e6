/*
 * Tests how an object finds its targets by name, keyword, wildcard or numbered pattern, how it
 * steps through a target list, and how events, enabling and life work. The Targets fixture holds
 * one object list, which Add fills in call order; that order decides which match comes first.
 * ResolveTarget both returns a target and changes the object's list, index and count, so the
 * checks within a test build on each other and cannot be reordered freely. Rooms, worlds and
 * gameplay are created only in the tests that need them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "objects/GameObjectList.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "level/SceneRoom.h"
#include "weapons/SpawnPoint.h"
#include "records/SpawnPoint.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LogFilterScope.h"
#include "world/World.h"
#include "support/SyncRole.h"

namespace {

class Targets : public ::testing::Test
{
protected:
    // Builds the object from a record, so the loop flag and the initial target arrive the way
    // level data delivers them. The unique_ptr gives up the object when it goes to the list, and
    // the test keeps a borrowed pointer.
    GameObject* Add(const std::string& name, std::int32_t loops = 0, const std::string& initial = "",
                    std::int32_t type = 0, GameObject* owner = nullptr)
    {
        gametest::BasicFields basic;
        basic.name = name;
        basic.targetListLoops = loops;
        basic.initialTargetName = initial;
        GameObject* object = gametest::MakeObject(gametest::BuildKindRecord(type, basic), owner).release();
        list.Add(object);
        return object;
    }
    // Turns a missing target into text, so that a failed check prints a name instead of
    // dereferencing null. The object itself must have a name.
    std::string NameOf(GameObject* object) { return object ? object->GetName() : "(null)"; }

    gametest::LogFilterScope filters{false, 0};
    GameObjectList list;
};

// "previous", "next", "current" walk the list; "next" stops past the end
// without the loop flag and wraps with it.
TEST_F(Targets, ListWalks)
{
    GameObject* walker = Add("Walker");
    GameObject* looper = Add("Looper", 1);
    GameObject* points[] = {Add("P0"), Add("P1"), Add("P2")};
    // Setting a list also links its first entry, as the check on P0 shows.
    walker->SetTargetList(points, 3);
    looper->SetTargetList(points, 3);
    EXPECT_EQ(walker->GetLinkedObject(), points[0]);

    // Stepping back from index 0 wraps to the last entry even without the loop flag; only "next"
    // depends on that flag.
    EXPECT_EQ(NameOf(walker->ResolveTarget("previous")), "P2");
    EXPECT_EQ(walker->m_targetIndex, 2);
    EXPECT_EQ(walker->PeekNextTarget(), nullptr);
    EXPECT_EQ(walker->ResolveTarget("next"), nullptr);
    // The index rests at 3, equal to the count, one past the last entry. "current" finds nothing
    // there, and "previous" returns to index 2.
    EXPECT_EQ(walker->m_targetIndex, 3);
    EXPECT_EQ(walker->ResolveTarget("current"), nullptr);
    EXPECT_EQ(NameOf(walker->ResolveTarget("previous")), "P2");
    EXPECT_EQ(NameOf(walker->ResolveTarget("first")), "P0");
    EXPECT_EQ(NameOf(walker->ResolveTarget("last")), "P2");

    looper->ResolveTarget("last");
    EXPECT_EQ(NameOf(looper->PeekNextTarget()), "P0");
    // Still P0 after the peek: peeking does not move the index, otherwise this step would reach
    // P1.
    EXPECT_EQ(NameOf(looper->ResolveTarget("next")), "P0");

    // Names beginning with "0" empty the list.
    for (const char* zero : {"0", "0_anything"}) {
        // Refilled in each round, because the previous name has emptied the list.
        looper->SetTargetList(points, 3);
        EXPECT_EQ(looper->ResolveTarget(zero), nullptr);
        EXPECT_EQ(looper->m_targetCount, 0);
        EXPECT_EQ(looper->ResolveTarget("first"), nullptr);
    }
}

TEST_F(Targets, WildcardKeepsTheFirst128InListOrderInactiveIncluded)
{
    GameObject* asker = Add("Asker");
    // More guards than the limit allows, with each odd one inactive. If inactive objects were
    // skipped, entry 1 would be Guard_2 instead of Guard_1.
    for (int i = 0; i < 200; ++i) {
        GameObject* guard = Add("Guard_" + std::to_string(i));
        if (i % 2)
            guard->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }
    // The pattern is in lower case and the names are not, so matching ignores case.
    EXPECT_EQ(NameOf(asker->ResolveTarget("guard_*")), "Guard_0");
    // Must hold before entry 127 is read, hence an assertion that ends the test on failure.
    ASSERT_EQ(asker->m_targetCount, GameObject::kMaxWildcardTargets);
    EXPECT_EQ(NameOf(asker->GetTargetAt(1)), "Guard_1");
    EXPECT_EQ(NameOf(asker->GetTargetAt(127)), "Guard_127");
    // A wildcard without a match also discards the list of the previous one.
    EXPECT_EQ(asker->ResolveTarget("Nobody*"), nullptr);
    EXPECT_EQ(asker->m_targetCount, 0);
}

// A numbered family up to its first gap; an unchanged family keeps its place.
TEST_F(Targets, NumberedFamilies)
{
    GameObject* asker = Add("Asker");
    for (const char* name : {"Guard_00", "Guard_01", "Guard_03"})
        Add(name);
    // Tries Guard_00, Guard_01 and Guard_02 in turn. The missing Guard_02 ends the family, so
    // Guard_03 is not reached and the count is 2.
    EXPECT_EQ(NameOf(asker->ResolveTarget("Guard_%02d")), "Guard_00");
    EXPECT_EQ(asker->m_targetCount, 2);
    asker->ResolveTarget("next");
    // The same family is already loaded and "next" has moved to index 1, so resolving it again
    // returns Guard_01 and does not start over at Guard_00.
    EXPECT_EQ(NameOf(asker->ResolveTarget("Guard_%02d")), "Guard_01");
    EXPECT_EQ(asker->m_targetIndex, 1);
    // Flags, width and a literal per cent sign.
    Add("Post +0%");
    Add("Post +1%");
    Add("Gate 0  ");
    // The plus flag writes the sign and the doubled per cent sign stands for one, so number 0
    // becomes "Post +0%".
    EXPECT_EQ(NameOf(asker->ResolveTarget("Post %+i%%")), "Post +0%");
    EXPECT_EQ(asker->m_targetCount, 2);
    // Left-aligned in a width of three, 0 becomes the digit and two spaces, which is why the
    // object's name ends in blanks.
    EXPECT_EQ(NameOf(asker->ResolveTarget("Gate %-3d")), "Gate 0  ");
    EXPECT_EQ(asker->m_targetCount, 1);
}

// Level data is never a printf format: any other conversion makes a plain
// name, which is looked up as such.
TEST_F(Targets, UnsafeFormatsAndMissingNamesAreLogged)
{
    GameObject* asker = Add("Asker");
    asker->SetLinkedObject(Add("Old"));
    // An object that really bears this name shows that the rejected pattern is then looked up
    // literally; the other three patterns find nothing.
    Add("Guard_%s");
    for (const char* bad : {"Guard_%s", "Guard_%n", "Guard_%d%d", "Guard_%99999d"}) {
        AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
        gametest::ConsoleCapture console;
        GameObject* found = asker->ResolveTarget(bad);
        const std::string printed = console.Take();
        EXPECT_NE(printed.find("is no numbered name"), std::string::npos) << bad;
        EXPECT_EQ(found != nullptr, std::string(bad) == "Guard_%s") << bad;
    }
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    gametest::ConsoleCapture console;
    asker->SetLinkedObjectByName("Ghost");
    EXPECT_NE(console.Take().find("!!!!WARNING target Ghost (from Asker) not found!!!!"), std::string::npos);
    EXPECT_EQ(asker->GetLinkedObject(), nullptr);
    asker->SetLinkedObject(asker);
    asker->SetLinkedObjectByName("");
    // Null leaves the link alone, whereas the unknown name above cleared it.
    asker->SetLinkedObjectByName(nullptr);
    EXPECT_EQ(asker->GetLinkedObject(), asker);
}

TEST_F(Targets, WordsNameTheObjectsLinks)
{
    World world;
    GameObject* spawn = Add("Spawn", 0, "Door", GameObject::kTypeSpawnPoint);
    GameObject* door = Add("Door");
    // Has no initial target of its own but is owned by the spawn point, whose record names "Door".
    GameObject* spawned = Add("Spawned", 0, "", 0, spawn);
    GameObject* user = Add("User");
    spawned->m_world = &world;
    // The word "CutsceneStarter" is answered from this field of the world, so the object needs its
    // world pointer set first.
    world.m_scriptValueB = door;
    spawned->SetUser(user);
    spawned->m_triggerer = door;
    EXPECT_EQ(spawned->ResolveTarget("owner"), spawn);
    EXPECT_EQ(spawned->ResolveTarget("user"), user);
    EXPECT_EQ(spawned->ResolveTarget("triggerer"), door);
    EXPECT_EQ(spawned->ResolveTarget("CutsceneStarter"), door);
    EXPECT_EQ(spawned->ResolveTarget("self"), spawned);
    EXPECT_EQ(spawned->ResolveTarget("initial"), door); // through its spawn point
    // A plain object has nothing to shoot at; the soldier below answers the same word with its
    // target.
    EXPECT_EQ(spawned->ResolveTarget("shoot"), nullptr);

    auto soldier = gametest::MakeCharacter("Soldier", 1);
    auto foe = gametest::MakeCharacter("Foe", 2);
    soldier->target = foe.get();
    soldier->m_pinnedBy = user;
    EXPECT_EQ(soldier->ResolveTarget("shoot"), foe.get());
    EXPECT_EQ(soldier->ResolveTarget("pinned"), user);
    EXPECT_EQ(soldier->ResolveTarget("grenade"), nullptr);

    // An initial target "user" links the user.
    GameObject* follower = Add("Follower", 0, "user");
    // Setting the user is enough to create the link; no call to ResolveTarget is needed.
    follower->SetUser(user);
    EXPECT_EQ(follower->GetLinkedObject(), user);
    GameObject* selfish = Add("Selfish", 0, "initial");
    // The initial target is the word "initial" itself. The lookup has to end with null instead of
    // resolving itself again and again.
    EXPECT_EQ(selfish->ResolveTarget("initial"), nullptr);
}

TEST_F(Targets, EventsAreConsumedBitByBit)
{
    GameObject* object = Add("Object");
    object->m_eventBits = (1u << 31) | (1u << 3);
    EXPECT_FALSE(object->ConsumeEvent(32));
    // Only the low eight bits of the event number count: 287 is 256 + 31 and consumes event 31.
    // The 32 above stays 32, which has no bit, and is refused.
    EXPECT_TRUE(object->ConsumeEvent(31 + 256));
    EXPECT_FALSE(object->ConsumeEvent(31));
    // Bit 3 is the only one left. This call clears it, so the two checks that follow find nothing.
    EXPECT_TRUE(object->ConsumeAnyEvent());
    EXPECT_FALSE(object->ConsumeAnyEvent());
    EXPECT_FALSE(object->ConsumeEvent(3));
}

// Events 31 sets the top bit; 32 and 300 set none but still store the user
// and triggerer. A triggered spawn point in a room flags itself.
TEST_F(Targets, TriggerSetsBitsUserRoomAndSpawnPointFlag)
{
    SceneRoom room{nullptr, nullptr};
    GameObject* user = Add("User");
    GameObject* other = Add("Other");
    GameObject* door = Add("Door");
    door->m_room = &room;
    struct Case
    {
        std::int32_t event;
        std::uint32_t bits;
    };
    // The numbers are reduced to their low eight bits first: 300 becomes 44, beyond the 32 bits,
    // and sets nothing, while 259 becomes 3 and sets bit 3.
    for (const Case& c : {Case{31, 1u << 31}, Case{32, 0}, Case{300, 0}, Case{256 + 3, 1u << 3}}) {
        door->m_eventBits = 0;
        door->m_triggerer = other;
        door->Trigger(user, c.event, c.event == 32 ? nullptr : door);
        EXPECT_EQ(door->m_eventBits, c.bits) << c.event;
        EXPECT_EQ(door->m_user, user);
        // Event 32 is sent without a triggerer, and the earlier one stays; null does not overwrite
        // it.
        EXPECT_EQ(door->m_triggerer, c.event == 32 ? other : door) << c.event;
    }
    EXPECT_TRUE(room.IsActive());

    World world;
    gametest::BasicFields basic;
    basic.type = GameObject::kTypeSpawnPoint;
    basic.name = "Spawn";
    gametest::SpawnPointFields fields;
    fields.words[Structs::SpawnPoint::kDelayMax] = 500;
    gametest::RecordBytes bytes;
    // The basic part has to come first, followed directly by the spawn point's own fields. The
    // type is set by hand above because BuildBasicRecord takes no separate type.
    bytes.Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildSpawnPointFields(fields));
    SpawnPoint point(GameObject::kTypeSpawnPoint, gametest::ReadObjectRecord(bytes.Get()).release(), nullptr, &world);
    point.Trigger(user, 1, nullptr);
    EXPECT_EQ(point.m_flags & GameObject::kFlagRoomActivator, 0u); // in no room
    point.m_room = &room;
    point.Trigger(user, 1, nullptr);
    EXPECT_NE(point.m_flags & GameObject::kFlagRoomActivator, 0u);
    EXPECT_EQ(point.m_busyTimer, 2500);

    // Puts the room to sleep, so that the next checks show which call wakes it. Enabling a door
    // that is already enabled does not; a real change does, even when it disables the door.
    room.SetInactive();
    door->SetEnabled(user, true); // unchanged
    EXPECT_FALSE(room.IsActive());
    door->SetEnabled(other, false);
    EXPECT_TRUE(room.IsActive());
    EXPECT_EQ(door->m_flags & GameObject::kFlagEnabled, 0u);
    EXPECT_EQ(door->m_user, other);
    // The room is a local and is destroyed before the fixture's list, so the door must not keep
    // pointing at it.
    door->m_room = nullptr;
    point.m_room = nullptr;
}

TEST_F(Targets, RandomTargetIsAListedOneOrTheLink)
{
    GameRandom::Seed(7);
    GameObject* object = Add("Object");
    GameObject* linked = Add("Linked");
    object->SetLinkedObject(linked);
    EXPECT_EQ(object->GetRandomTarget(), linked);
    EXPECT_EQ(object->GetFirstTarget(), linked);
    GameObject* points[] = {Add("A"), Add("B")};
    object->SetTargetList(points, 2);
    // Either entry is accepted on each draw, so the test does not depend on the sequence that the
    // seed produces.
    for (int i = 0; i < 10; ++i) {
        GameObject* target = object->GetRandomTarget();
        EXPECT_TRUE(target == points[0] || target == points[1]);
    }
    // Emptying the list removes the link as well.
    object->SetTargetList(nullptr, 0);
    EXPECT_EQ(object->GetLinkedObject(), nullptr);
}

// A character's life is its network state's alive bit, not its health,
// except on a multiplayer server, where it is its health (or immortality),
// never its life time; other objects live while immortal or with life time
// left.
TEST_F(Targets, AliveFollowsTheNetworkStateOrTheLifeTime)
{
    GameObject* crate = Add("Crate");
    EXPECT_FALSE(crate->IsAlive());
    crate->m_lifeTime = 5;
    EXPECT_TRUE(crate->IsAlive());
    crate->m_lifeTime = 0;
    crate->m_immortal = 1;
    EXPECT_TRUE(crate->IsAlive());

    auto soldier = gametest::MakeCharacter("Soldier", 1);
    soldier->health = 100.0f;
    EXPECT_FALSE(soldier->IsAlive()); // no network state
    std::uint8_t state[8] = {};
    soldier->m_networkState = state;
    EXPECT_FALSE(soldier->IsAlive());
    // Sets the alive bit and then takes the health away, so only the bit can make the soldier
    // live.
    state[6] = 0x10;
    soldier->health = 0.0f;
    EXPECT_TRUE(soldier->IsAlive());

    Gameplay gameplay;
    WorldSynchronizer synchronizer;
    gametest::SetSyncRole(true);
    gameplay.m_synchronizer = &synchronizer;
    // This fixture does not manage the global instance, so the test saves the old value and puts
    // it back before its own gameplay is destroyed.
    Gameplay* previous = Gameplay::s_instance;
    Gameplay::s_instance = &gameplay;
    // The alive bit is still set, yet health 0 now decides: the same soldier counts as dead on the
    // server.
    EXPECT_FALSE(soldier->IsAlive());
    soldier->m_lifeTime = 1;
    EXPECT_FALSE(soldier->IsAlive());
    soldier->m_lifeTime = 0;
    soldier->health = 0.5f;
    EXPECT_TRUE(soldier->IsAlive());
    soldier->health = 0.0f;
    soldier->m_immortal = 1;
    EXPECT_TRUE(soldier->IsAlive());
    soldier->m_immortal = 0;
    Gameplay::s_instance = previous;
    // The state array is declared after the soldier and destroyed before it, so the pointer is
    // cleared first.
    soldier->m_networkState = nullptr;
}

} // namespace
