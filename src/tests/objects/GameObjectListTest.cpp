/*
 * Checks an intrusive object list: linking and unlinking, filtered searches, caches kept per
 * condition, random choice and teardown. The helpers build objects from record bytes, hand them to
 * a list and read results back as names, so that expectations are plain string vectors. A list
 * owns the objects it holds, so raw pointers are kept only for comparing, and an object taken out
 * by hand has to be deleted by hand. Conditions carry search state of their own, a cache id and a
 * cursor, which ties a cached condition to the list that built its cache.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "objects/GameObjectList.h"
#include "objects/IterationConditionAnd.h"
#include "objects/IterationConditionFaction.h"
#include "objects/IterationConditionFlag.h"
#include "objects/IterationConditionInitialFlag.h"
#include "objects/IterationConditionIsCharacter.h"
#include "objects/IterationConditionMetatype.h"
#include "objects/IterationConditionMetatypes.h"
#include "objects/IterationConditionName.h"
#include "objects/IterationConditionOr.h"
#include "objects/IterationConditionOwner.h"
#include "objects/IterationConditionPrefix.h"
#include "objects/IterationConditionType.h"
#include "random/GameRandom.h"
#include "records/Character.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitObjects.h"
#include "support/LogFilterScope.h"

namespace {

using gametest::MakeObject;

// Releases the new object into the list, which from then on owns it. The returned pointer is for
// comparisons and stays valid only until the object is deleted, at the latest with the list.
GameObject* Add(GameObjectList& list, std::int32_t type, std::int32_t metatype, const std::string& name,
                GameObject* owner = nullptr)
{
    GameObject* object = MakeObject(type, metatype, name, owner).release();
    list.Add(object);
    return object;
}

// A character (8) or vehicle (9) of that faction.
GameObject* AddCharacter(GameObjectList& list, std::int32_t type, const std::string& name, std::int32_t faction)
{
    // The record is put together in reading order: the basic fields first, then the character
    // fields.
    gametest::BasicFields basic;
    basic.type = type;
    basic.name = name;
    gametest::CharacterFields character;
    character.words[Structs::Character::kFaction] = faction;
    gametest::RecordBytes bytes;
    bytes.Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildCharacterFields(character));
    // A vehicle record goes on after the character fields, so it needs 27 more words before the
    // object can be read from it.
    if (type == GameObject::kTypeVehicle)
        bytes.Raw(gametest::BuildWordRun(27));
    GameObject* object = MakeObject(bytes.Get()).release();
    list.Add(object);
    return object;
}

// Turns a result array into names in result order. An object added with an empty name reports a
// null one, which becomes "(null)" here, since a std::string must not be built from a null
// pointer.
std::vector<std::string> Names(GameObject* const* objects, std::int32_t count)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < count; ++i)
        names.push_back(objects[i]->GetName() ? objects[i]->GetName() : "(null)");
    return names;
}

// Collects the names from head to tail and checks the links on the way: the next object must point
// back at this one, and the last one must be the list's tail. It reads names without a null check,
// so it suits only lists whose objects are all named.
std::vector<std::string> Walk(const GameObjectList& list)
{
    std::vector<std::string> names;
    for (GameObject* o = list.GetHead(); o; o = o->m_next) {
        names.push_back(o->GetName());
        // The back links agree.
        EXPECT_EQ(o->m_next ? o->m_next->m_prev : list.GetTail(), o);
    }
    return names;
}

// Searches without a limit (-1) into a fixed array, so a test must not expect more than 64
// matches. The result must be true, because a search without a limit cannot leave a match over.
std::vector<std::string> Find(GameObjectList& list, IterationCondition* condition, bool includeInactive = false,
                              bool sorted = false)
{
    GameObject* found[64];
    std::int32_t count = -1;
    EXPECT_TRUE(list.FindObjects(condition, -1, found, &count, includeInactive, sorted));
    return Names(found, count);
}

using Strings = std::vector<std::string>;

TEST(GameObjectList, AddInsertAndRemoveKeepHeadAndTail)
{
    GameObjectList list;
    GameObject* a = Add(list, 0, 1, "A");
    GameObject* b = Add(list, 0, 1, "B");
    GameObject* c = Add(list, 0, 1, "C");
    EXPECT_EQ(Walk(list), (Strings{"A", "B", "C"}));

    // D is not in the list yet. Going in behind C, the tail, it has to become the new tail, while
    // E behind A lands in the middle and leaves both ends alone.
    GameObject* d = MakeObject(0, 1, "D").release();
    list.InsertAfter(d, c);
    EXPECT_EQ(list.GetTail(), d);
    GameObject* e = MakeObject(0, 1, "E").release();
    list.InsertAfter(e, a);
    EXPECT_EQ(Walk(list), (Strings{"A", "E", "B", "C", "D"}));

    // Moving what the list holds: behind another object, to the tail.
    list.InsertAfter(d, a);
    list.Add(a);
    // From A E B C D, putting D behind A gives A D E B C. Adding A again then moves it from the
    // head to the tail, so no object appears twice.
    EXPECT_EQ(Walk(list), (Strings{"D", "E", "B", "C", "A"}));

    // Remove returns the object that followed the removed one, so a caller can go on from there. D
    // is the head here and gives E; the tail gives null.
    EXPECT_EQ(list.Remove(d), e);
    EXPECT_EQ(list.GetHead(), e);
    EXPECT_EQ(d->m_prev, nullptr);
    EXPECT_EQ(d->m_next, nullptr);
    EXPECT_EQ(list.Remove(a), nullptr);
    EXPECT_EQ(list.GetTail(), c);
    EXPECT_EQ(list.Remove(b), c);
    EXPECT_EQ(Walk(list), (Strings{"E", "C"}));
    // An object of no list is not touched.
    EXPECT_EQ(list.Remove(d), nullptr);
    // These three are out of the list by now, so nothing else would delete them.
    delete d;
    delete a;
    delete b;
    // Empties the list from the front: E goes first, then C as the only object left, after which
    // both ends must be null.
    list.Remove(e);
    EXPECT_EQ(list.Remove(c), nullptr);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    delete c;
    delete e;

    // Deleting an object takes it out of its list.
    GameObject* f = Add(list, 0, 1, "F");
    Add(list, 0, 1, "G");
    delete f;
    EXPECT_EQ(Walk(list), (Strings{"G"}));
}

TEST(GameObjectList, FindObjectsLimitsInactiveAndSortedOrder)
{
    GameObjectList list;
    GameObject* a = Add(list, 0, 1, "A");
    GameObject* b = Add(list, 0, 1, "B");
    GameObject* c = Add(list, 0, 1, "C");
    GameObject* d = Add(list, 0, 1, "D");
    // A and C share index 5 to show how ties come out: sorted, D (1) and B (2) lead, then A stays
    // ahead of C.
    a->m_loadIndex = 5;
    b->m_loadIndex = 2;
    c->m_loadIndex = 5;
    d->m_loadIndex = 1;
    IterationConditionMetatype one(1);

    GameObject* found[8] = {};
    std::int32_t count = -1;
    // A full result with a match left is false; running out of objects is true.
    EXPECT_FALSE(list.FindObjects(&one, 0, found, &count, false, false));
    EXPECT_EQ(count, 0);
    // There are four matches. A limit of 3 leaves D over and gives false, while a limit of 4 is
    // filled exactly and gives true, because no further match turns up.
    EXPECT_FALSE(list.FindObjects(&one, 3, found, &count, false, false));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(list.FindObjects(&one, 4, found, &count, false, false));
    EXPECT_EQ(count, 4);
    IterationConditionMetatype none(9);
    EXPECT_TRUE(list.FindObjects(&none, 0, found, &count, false, false));
    EXPECT_EQ(count, 0);
    // A null array only counts; a null condition takes everything.
    EXPECT_TRUE(list.FindObjects(nullptr, -1, nullptr, &count, false, false));
    EXPECT_EQ(count, 4);

    // Sorted by load index, equal indices in list order.
    EXPECT_EQ(Find(list, &one, false, true), (Strings{"D", "B", "A", "C"}));

    // Inactive objects, the head among them, only when asked for.
    a->m_runtimeFlags |= GameObject::kRuntimeInactive;
    c->m_runtimeFlags |= GameObject::kRuntimeInactive;
    EXPECT_EQ(Find(list, &one), (Strings{"B", "D"}));
    EXPECT_EQ(Find(list, &one, true), (Strings{"A", "B", "C", "D"}));
    // GetNext goes on behind the object it is given and skips inactive ones: from B it passes C
    // and reaches D. The object passed in may itself be inactive, as A is.
    EXPECT_EQ(list.GetNext(&one, a, false), b);
    EXPECT_EQ(list.GetNext(&one, b, false), d);
    EXPECT_EQ(list.GetNext(&one, d, false), nullptr);

    GameObjectList empty;
    EXPECT_TRUE(empty.FindObjects(nullptr, 0, found, &count, true, false));
    EXPECT_EQ(count, 0);
}

TEST(GameObjectList, ConditionKinds)
{
    GameObjectList list;
    GameObject* owner = Add(list, 0, 10, "Boss");
    GameObject* guard = Add(list, 0, 11, "Guard_A", owner);
    Add(list, 0, 11, "guard_b");
    // The empty name reads back as null, so this object fails the prefix test even for an empty
    // prefix.
    Add(list, 0, 12, "");
    AddCharacter(list, 8, "Soldier", 2);
    AddCharacter(list, 9, "Jeep", 1);
    guard->m_flags = 0x400;
    guard->m_initialFlags = 0x80;
    // A character kind over a record of another class has no faction.
    gametest::BasicFields oddFields;
    oddFields.name = "Odd";
    // Type 8 is passed to the constructor beside a record built as kind 0. The character condition
    // goes by the type and takes this object, but the faction condition does not match it, not
    // even for faction 0.
    auto* odd = new GameObject(8, gametest::ReadObjectRecord(gametest::BuildKindRecord(0, oddFields)).release(),
                               nullptr, nullptr);
    list.Add(odd);

    const std::int32_t metatypes[] = {12, 10, 99};
    IterationConditionName name("Guard_A");
    IterationConditionName nameCase("guard_a");
    IterationConditionPrefix prefix("GUARD_");
    IterationConditionPrefix emptyPrefix("");
    // One common bit is enough: the guard has 0x400 set but not 0x4, and still matches 0x404.
    IterationConditionFlag flag(0x404);
    IterationConditionInitialFlag initialFlag(0x80);
    IterationConditionType type(9);
    IterationConditionMetatype metatype(11);
    // The count cuts the array to 12 and 10, so 99 is not looked at. Matches come in list order,
    // not array order: Boss (10) precedes the unnamed object (12).
    IterationConditionMetatypes someMetatypes(metatypes, 2);
    IterationConditionMetatypes noMetatypes(metatypes, 0);
    IterationConditionOwner owned(owner);
    IterationConditionIsCharacter character;
    IterationConditionFaction enemies(2);
    IterationConditionFaction noFaction(0);
    IterationConditionFaction allies(1);
    IterationConditionAnd andNone;
    IterationConditionOr orNone;
    IterationConditionAnd guardsOf11;
    guardsOf11.Add(&prefix);
    guardsOf11.Add(&metatype);
    // Guard_A meets both the owner and the metatype condition, yet is expected once, at its place
    // in the list.
    IterationConditionOr bossOrJeep;
    bossOrJeep.Add(&type);
    bossOrJeep.Add(&owned);
    bossOrJeep.Add(&metatype);

    struct Case
    {
        const char* what;
        IterationCondition* condition;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {"name is case-sensitive", &name, {"Guard_A"}},
        {"name in another case", &nameCase, {}},
        {"prefix ignores case", &prefix, {"Guard_A", "guard_b"}},
        {"empty prefix: every named object", &emptyPrefix, {"Boss", "Guard_A", "guard_b", "Soldier", "Jeep", "Odd"}},
        {"flags", &flag, {"Guard_A"}},
        {"initial flags", &initialFlag, {"Guard_A"}},
        {"type", &type, {"Jeep"}},
        {"metatype", &metatype, {"Guard_A", "guard_b"}},
        {"first metatypes only", &someMetatypes, {"Boss", "(null)"}},
        {"metatypes, count 0", &noMetatypes, {}},
        {"owner", &owned, {"Guard_A"}},
        {"characters and vehicles", &character, {"Soldier", "Jeep", "Odd"}},
        {"faction 2", &enemies, {"Soldier"}},
        {"faction 1", &allies, {"Jeep"}},
        {"faction 0", &noFaction, {}},
        {"and of none", &andNone, {"Boss", "Guard_A", "guard_b", "(null)", "Soldier", "Jeep", "Odd"}},
        {"or of none", &orNone, {}},
        {"and", &guardsOf11, {"Guard_A", "guard_b"}},
        {"or", &bossOrJeep, {"Guard_A", "guard_b", "Jeep"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(list, c.condition), c.expected) << c.what;

    // The sub-condition slots are bounded.
    IterationConditionAnd full;
    // The same pointer is added over and over: duplicates are not merged, and each takes a slot.
    for (int i = 0; i < IterationConditionAnd::kMaxConditions; ++i)
        EXPECT_TRUE(full.Add(&andNone));
    EXPECT_FALSE(full.Add(&andNone));
    EXPECT_FALSE(full.Add(nullptr));
    IterationConditionOr fullOr;
    for (int i = 0; i < IterationConditionOr::kMaxConditions; ++i)
        EXPECT_TRUE(fullOr.Add(&orNone));
    EXPECT_FALSE(fullOr.Add(&orNone));

    EXPECT_EQ(list.FindObjectByName("guard_b"), list.GetHead()->m_next->m_next);
    EXPECT_EQ(list.FindObjectByName("Nobody"), nullptr);
    // The first match in list order wins, so Guard_A hides guard_b until it is made inactive
    // below.
    EXPECT_EQ(list.FindObjectByPrefix("gUaRd"), guard);
    guard->m_runtimeFlags |= GameObject::kRuntimeInactive;
    EXPECT_STREQ(list.FindObjectByPrefix("guard")->GetName(), "guard_b");
}

// The value FixedDraw returns, set by the test before a choice, so that the index picked is known.
std::int32_t s_draw = 0;
std::int32_t FixedDraw() { return s_draw; }

TEST(GameObjectList, RandomChoiceAmongTheFirst256Matches)
{
    GameObjectList list;
    std::vector<GameObject*> spawns;
    Add(list, 0, 1, "Other");
    for (int i = 0; i < 300; ++i)
        spawns.push_back(Add(list, 0, 1, "Spawn_" + std::to_string(i)));
    spawns[1]->m_runtimeFlags |= GameObject::kRuntimeInactive;

    GameRandom::Replace(FixedDraw);
    s_draw = 0;
    EXPECT_EQ(list.FindRandomObjectByPrefix("spawn_"), spawns[0]);
    // The 256 matches are spawns 0 and 2 to 256: draw 255 is the last of them.
    s_draw = 255;
    EXPECT_EQ(list.FindRandomObjectByPrefix("spawn_"), spawns[256]);
    // A draw wraps around the number of matches: 257 modulo 256 is 1, the second match, which is
    // spawn 2 because the inactive spawn 1 is not counted.
    s_draw = 256 + 1;
    EXPECT_EQ(list.FindRandomObjectByPrefix("spawn_"), spawns[2]);
    EXPECT_EQ(list.FindRandomObjectByPrefix("nothing"), nullptr);
    // Ends the replacement. Without it the draws after seeding would still be the fixed value.
    GameRandom::Replace(nullptr);

    GameRandom::Seed(7);
    for (int i = 0; i < 20; ++i) {
        GameObject* chosen = list.FindRandomObjectByPrefix("SPAWN");
        ASSERT_NE(chosen, nullptr);
        EXPECT_NE(chosen, spawns[1]);
        // An object that is not a spawn would give index 300, the end of the vector, and fail as
        // well.
        EXPECT_LE(std::find(spawns.begin(), spawns.end(), chosen) - spawns.begin(), 256);
    }
}

TEST(GameObjectList, CachesAreSnapshotsWithoutDanglingObjects)
{
    GameObjectList list;
    GameObject* a = Add(list, 0, 5, "A");
    GameObject* b = Add(list, 0, 5, "B");
    GameObject* c = Add(list, 0, 5, "C");
    Add(list, 0, 6, "D");
    b->m_runtimeFlags |= GameObject::kRuntimeInactive;

    IterationConditionMetatype five(5);
    // Writes the cache's id into the condition. Later searches with this condition read the cache
    // instead of testing objects; an id of -1 means that it has none.
    list.BuildConditionCache(&five);
    EXPECT_NE(five.m_cacheId, -1);
    IterationConditionMetatype seven(7);
    list.BuildConditionCache(&seven);
    EXPECT_NE(seven.m_cacheId, five.m_cacheId);

    // The snapshot: inactive objects included, later changes and additions
    // not seen, objects not tested again.
    Add(list, 0, 5, "E");
    c->m_metatype = 6;
    EXPECT_EQ(Find(list, &five), (Strings{"A", "B", "C"}));
    GameObject* found[4];
    std::int32_t count = -1;
    // The limit rules hold for a cache too: three entries against a limit of 1 give false, and an
    // empty cache gives true even with a limit of 0.
    EXPECT_FALSE(list.FindObjects(&five, 1, found, &count, false, false));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(list.FindObjects(&seven, 0, found, &count, false, false));
    EXPECT_EQ(count, 0);

    // Stepping: the cursor, then null.
    five.m_cursor = 0;
    // With a cache the position comes from the condition's cursor, not from the object argument,
    // so null will do. The cursor was set to 0 by hand to start at the first entry.
    EXPECT_EQ(list.GetNext(&five, nullptr, false), a);
    EXPECT_EQ(list.GetNext(&five, nullptr, false), b);
    // An object that leaves the list (removed or deleted) leaves the cache at
    // once, also in the middle of a walk; moving one inside the list does not.
    delete c;
    EXPECT_EQ(list.GetNext(&five, nullptr, false), nullptr);
    list.Add(a);
    EXPECT_EQ(Find(list, &five), (Strings{"A", "B"}));
    list.Remove(a);
    EXPECT_EQ(Find(list, &five), (Strings{"B"}));
    delete a;
    delete b;
    EXPECT_EQ(Find(list, &five), Strings{});

    // A cache id the list does not have yields nothing.
    IterationConditionMetatype foreign(6);
    // D has metatype 6 and would match on a plain walk, so an empty result shows that the id alone
    // decides.
    foreign.m_cacheId = 40;
    EXPECT_EQ(Find(list, &foreign), Strings{});
    EXPECT_EQ(list.GetNext(&foreign, list.GetHead(), true), nullptr);

    // The condition keeps its old id, and E still has metatype 5, yet nothing is found: there is
    // no falling back to a walk of the list.
    list.ClearCaches();
    EXPECT_EQ(Find(list, &five), Strings{});
}

TEST(GameObjectList, OfferLinkToAllAndClearInListOrder)
{
    gametest::LogFilterScope filters(true, 0);
    // Held by pointer so that the destructor can be run inside the test, by the reset at the end.
    auto list = std::make_unique<GameObjectList>();
    gametest::BasicFields basic;
    basic.initialTargetName = "pickup";
    for (const char* name : {"First", "Second"}) {
        basic.name = name;
        list->Add(MakeObject(gametest::BuildKindRecord(0, basic)).release());
    }
    GameObject* third = Add(*list, 0, 1, "Third");
    GameObject* pickup = Add(*list, 0, 1, "PICKUP_Ammo");
    // First and Second name "pickup" as their target, which fits the start of PICKUP_Ammo
    // regardless of case. Third names no target and stays unlinked.
    list->OfferLinkToAll(pickup);
    EXPECT_EQ(list->GetHead()->GetLinkedObject(), pickup);
    EXPECT_EQ(list->GetHead()->m_next->GetLinkedObject(), pickup);
    EXPECT_EQ(third->GetLinkedObject(), nullptr);

    // This cache covers objects that Clear is about to delete, so the search after it must come
    // back empty rather than with their pointers.
    IterationConditionType plain(0);
    list->BuildConditionCache(&plain);
    gametest::ConsoleCapture console;
    list->Clear();
    EXPECT_EQ(list->GetHead(), nullptr);
    EXPECT_EQ(list->GetTail(), nullptr);
    EXPECT_EQ(console.Take(), "Unloading game object: First\nUnloading game object: Second\n"
                              "Unloading game object: Third\nUnloading game object: PICKUP_Ammo\n");
    EXPECT_EQ(Find(*list, &plain), Strings{});
    // The destructor of a list deletes what it still holds.
    Add(*list, 0, 1, "Last");
    list.reset();
}

} // namespace
