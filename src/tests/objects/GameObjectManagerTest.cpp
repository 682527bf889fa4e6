/*
 * Drives the object manager through the life of a level: building objects from records, loading
 * gmaps, initialising, reloading a checkpoint, removing objects and putting parents ahead of
 * children. The tests use a small world whose objects write their calls into one shared order
 * list, so that both the calls and their sequence can be compared. Resources are set first and
 * then mounted, which also opens the metatypes file that objects are created from. That file and
 * the registered kinds are static state of the manager, so they have to be undone before the next
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "records/GameObjectBasic.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitRooms.h"
#include "support/LogFilterScope.h"
#include "world/World.h"

namespace {

using gametest::BasicFields;
using gametest::Bytes;
using gametest::BuildKindRecord;
using gametest::RoomsWorld;
using gametest::WalkedObject;

// Resource ids used by these tests. The id of a gmap also becomes the checkpoint slot of the
// objects loaded from it, which is what a reload later compares with its list of frozen gmaps.
constexpr std::int32_t kMetatypes = 2;
constexpr std::int32_t kGmapA = 5;
constexpr std::int32_t kGmapB = 6;

Bytes Kind(std::int32_t type, const std::string& name, std::int32_t metatype = 0)
{
    BasicFields basic;
    basic.name = name;
    basic.metatype = metatype;
    return BuildKindRecord(type, basic);
}

// Records the objects the factory announces creations to.
class AnnouncedObject : public GameObject
{
public:
    using GameObject::GameObject;
    void OnObjectCreated(GameObject* object) override { seen.push_back(object); }
    // Notes the mode without running the base method, so the test sees exactly what the manager
    // passed and how often.
    void Deactivate(std::int32_t mode) override { deactivations.push_back(mode); }
    std::vector<GameObject*> seen;
    std::vector<std::int32_t> deactivations;
};

// Has the signature RegisterKind takes. It passes its arguments straight on, so an announced
// object is built from the same record, owner and world as a built-in one.
GameObject* MakeAnnounced(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new AnnouncedObject(type, record, owner, world);
}

class GameObjectManagerTest : public ::testing::Test
{
protected:
    // Call this after the resources are set: it mounts them and then opens the metatypes file,
    // whose records CreateObject looks up by index.
    void Mount()
    {
        resources.Mount();
        GameObjectManager::OpenMetatypesFile(kMetatypes);
    }
    // Runs after each test, also after those that never mounted anything, so that no open file is
    // carried over into the next one.
    void TearDown() override { GameObjectManager::CloseMetatypesFile(true); }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (GameObject* o = fixture.manager().GetHead(); o; o = o->m_next)
            names.push_back(o->GetName());
        return names;
    }

    // Members are destroyed in reverse order: the world with its objects goes first, while the
    // resources and log filters are still there.
    gametest::LogFilterScope filters;
    gametest::LevelResources resources;
    RoomsWorld fixture;
};

TEST_F(GameObjectManagerTest, FactoryBuildsEachKnownTypeAndRefusesTheOthers)
{
    struct Case
    {
        std::int32_t type;
        bool built;
    };
    // Types 0 to 16, 20 and 21 can be built. The refused ones cover the gap from 17 to 19, the
    // values just outside both ends (-1 and 22) and one far off.
    const Case cases[] = {{0, true},   {1, true},   {2, true},   {3, true},   {4, true},  {5, true},  {6, true},
                          {7, true},   {8, true},   {9, true},   {10, true},  {11, true}, {12, true}, {13, true},
                          {14, true},  {15, true},  {16, true},  {17, false}, {18, false}, {19, false}, {20, true},
                          {21, true},  {22, false}, {-1, false}, {99, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Bytes bytes = Kind(c.type, "Thing");
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        gametest::ConsoleCapture console;
        GameObject* object = fixture.manager().CreateFromStream(in, nullptr);
        const std::string printed = console.Take();
        if (c.built) {
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->m_type, c.type); // 2 and 4 share their classes but keep their id
            EXPECT_EQ(object->GetWorld(), &fixture.world);
            // The reader must stop exactly at the end of the record. A class that read too little
            // or too much would put the reader out of place for whatever follows in the stream.
            EXPECT_EQ(in.Tell(), static_cast<std::int32_t>(bytes.size()));
            delete object;
        } else {
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(in.Tell(), 0); // left where it was
            EXPECT_NE(printed.find("Unknown object type: " + std::to_string(c.type) + "\n"), std::string::npos);
        }
    }
}

TEST_F(GameObjectManagerTest, RegisteredKindsAreBuiltAndCreationsAnnounced)
{
    // From here on objects of type 5 come from MakeAnnounced instead of the built-in class. The
    // registration outlives the fixture, so the test ends by registering null for the type.
    GameObjectManager::RegisterKind(5, MakeAnnounced);
    // CreateObject takes the position in this file: 0 is Zone and 1 is Cover, while 7, used
    // further down, has no record.
    resources.Set(kMetatypes, gametest::BuildFramedRecords({Kind(5, "Zone", 0), Kind(5, "Cover", 1)}));
    Mount();
    auto* first = dynamic_cast<AnnouncedObject*>(fixture.manager().CreateObject(0, nullptr));
    ASSERT_NE(first, nullptr);
    auto* second = dynamic_cast<AnnouncedObject*>(fixture.manager().CreateObject(1, first));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_owner, first);
    // Every object of the list, the new one included, hears of the creation.
    EXPECT_EQ(first->seen, (std::vector<GameObject*>{first, second}));
    // The second object did not exist when the first was announced, so it has heard only of
    // itself.
    EXPECT_EQ(second->seen, (std::vector<GameObject*>{second}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Zone", "Cover"}));

    // A pooled object is made like any other, then flagged and put to sleep once with mode 0. It
    // has no owner yet. A checkpoint reload uses mode 1 instead.
    GameObject* pooled = fixture.manager().CreatePooledObject(1);
    ASSERT_NE(pooled, nullptr);
    EXPECT_TRUE(pooled->m_runtimeFlags & GameObject::kRuntimePooled);
    EXPECT_EQ(static_cast<AnnouncedObject*>(pooled)->deactivations, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(pooled->m_owner, nullptr);
    // Only objects made while pooling are pooled; a missing metatype adds nothing.
    GameObject* plain = fixture.manager().CreateObject(0, nullptr);
    EXPECT_FALSE(plain->m_runtimeFlags & GameObject::kRuntimePooled);
    EXPECT_EQ(fixture.manager().CreateObject(7, nullptr), nullptr);
    // Zone, Cover, the pooled Cover and the plain Zone; the failed creation left nothing behind.
    EXPECT_EQ(Names().size(), 4u);
    GameObjectManager::RegisterKind(5, nullptr);
}

TEST_F(GameObjectManagerTest, GmapEntriesAreRealignedAndKeepTheirGmap)
{
    // The second entry is longer than its record, the third of an unknown
    // type, the fourth shorter than its record (refused), the last whole.
    resources.Set(kGmapA, gametest::BuildGmap({{Kind(0, "First"), 0},
                                               {Kind(1, "Padded"), 12},
                                               {Kind(18, "Unknown"), 0},
                                               {Kind(0, "Cut"), -5},
                                               {Kind(6, "Last"), 0}}));
    resources.Set(kGmapB, gametest::BuildGmap({}));
    resources.Set(7, {5, 0, 0, 0, 8, 0}); // a count beyond the bytes there
    Mount();
    gametest::ConsoleCapture console;
    fixture.manager().LoadGmap(kGmapA);
    fixture.manager().LoadGmap(kGmapB);
    fixture.manager().LoadGmap(7);
    const std::string printed = console.Take();
    // The three good entries come out in gmap order. Last is whole although the entries before it
    // were too long, unknown or cut, because loading goes on from the end of an entry and not from
    // where the reader stopped.
    EXPECT_EQ(Names(), (std::vector<std::string>{"First", "Padded", "Last"}));
    for (GameObject* o = fixture.manager().GetHead(); o; o = o->m_next)
        EXPECT_EQ(o->GetCheckpointSlot(), kGmapA);
    std::size_t warnings = 0;
    // Counts the warnings; each search starts one character behind the previous hit, so the same
    // one is not found twice.
    for (std::size_t at = printed.find("WARNING: unused parameters were defined\n"); at != std::string::npos;
         at = printed.find("WARNING: unused parameters were defined\n", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 2u); // padded, unknown (the cut record read up to its entry's end)
    EXPECT_NE(printed.find("Unknown object type: 18\n"), std::string::npos);
    EXPECT_NE(printed.find("ERROR: a record of object type 0 is refused"), std::string::npos);
    EXPECT_NE(printed.find("ERROR: gmap 7 is refused"), std::string::npos);
}

TEST_F(GameObjectManagerTest, InitialisationOwnedFirstFrozenOnlyThawedPooledSkippedOnReload)
{
    WalkedObject* owner = fixture.Add("Owner");
    WalkedObject* part = fixture.Add("Part");
    // An owner has what it owns initialised before itself. Starting at Owner, the walk goes to
    // Part, finds Owner already under way, initialises Part and only then Owner.
    owner->owned = {part, owner}; // an object that lists itself ends there
    part->owned = {owner};        // and so does a cycle
    WalkedObject* frozen = fixture.Add("Frozen");
    // A frozen object is only thawed by the first pass: it loses the mark but gets no init call,
    // so it is missing from the first order below.
    frozen->SetFrozen();
    struct Pooled
    {
        std::int32_t type;
        bool initOnReload;
    };
    const Pooled pooled[] = {{0, false}, {1, true}, {2, true}, {4, false}, {16, true}};
    std::vector<WalkedObject*> pool;
    for (const Pooled& p : pooled) {
        pool.push_back(fixture.Add("Pool" + std::to_string(p.type), nullptr, p.type));
        pool.back()->m_runtimeFlags |= GameObject::kRuntimePooled | GameObject::kRuntimeInactive;
    }
    WalkedObject* always = fixture.Add("Always", nullptr, 0, GameObject::kFlagAlwaysUpdated);

    fixture.manager().InitObjects(false);
    EXPECT_FALSE(frozen->IsFrozen());
    // With false, pooled objects of types 1, 2 and 16 are initialised, while those of types 0 and
    // 4 are passed over until a pass with true.
    EXPECT_EQ(fixture.order, (std::vector<std::string>{"init Part", "init Owner", "init Pool1", "init Pool2",
                                                        "init Pool16", "init Always"}));
    // The same pass also collects the objects flagged as always updated, so no separate rebuild is
    // needed here.
    EXPECT_EQ(fixture.manager().GetAlwaysUpdated(), (std::vector<GameObject*>{always}));

    fixture.order.clear();
    // Objects already marked as initialised are skipped, so the mark is taken off the pool to see
    // it handled again. Owner, Part and Always keep theirs and stay out of the second order;
    // Frozen was thawed but never initialised, so its turn comes now.
    for (WalkedObject* o : pool)
        o->m_runtimeFlags &= ~GameObject::kRuntimeInitialised;
    fixture.manager().InitObjects(true);
    EXPECT_EQ(fixture.order, (std::vector<std::string>{"init Frozen", "init Pool0", "init Pool1", "init Pool2",
                                                        "init Pool4", "init Pool16"}));
}

TEST_F(GameObjectManagerTest, CheckpointReloadFreezesKeepsPoolsAndDeletesTheRest)
{
    SceneRoom* room = fixture.rooms.AddRowRoom(0);
    WalkedObject* frozenA = fixture.Add("FrozenA", room);
    frozenA->SetCheckpointSlot(kGmapA);
    WalkedObject* placed = fixture.Add("Placed", room);
    placed->SetCheckpointSlot(kGmapB);
    WalkedObject* pooled = fixture.Add("Pooled");
    pooled->m_runtimeFlags |= GameObject::kRuntimePooled;
    WalkedObject* spawned = fixture.Add("Spawned");
    // 99 belongs to no object here and has no effect. FrozenA's slot is in this list and Placed's
    // is not.
    const std::int32_t frozenGmaps[] = {kGmapA, 99};

    // Turns the other log categories off so that the captured text is exactly the one checkpoint
    // line.
    gametest::LogFilterScope only(false, 2);
    AKLogger::SetCategoryEnabled(AKLP_CHECKPOINT, true);
    gametest::ConsoleCapture console;
    // This deletes Placed and Spawned, so their pointers must not be used afterwards; only the
    // names they left in the order list can be checked.
    fixture.manager().PrepareCheckpointReload(frozenGmaps, 2);
    EXPECT_EQ(console.Take(), "Freezing object FrozenA for current checkpoint\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"FrozenA", "Pooled"}));
    EXPECT_TRUE(frozenA->IsFrozen());
    // Objects to be deleted have their links cleared first, the pooled one is deactivated with
    // mode 1, and the frozen one gets neither call.
    EXPECT_EQ(fixture.order, (std::vector<std::string>{"clearlinks Placed", "deactivate 1 Pooled",
                                                        "clearlinks Spawned"}));
    // The deleted object left its room; the frozen one stays there.
    EXPECT_EQ(RoomsWorld::Run(room), (std::vector<std::string>{"FrozenA"}));
    (void)spawned;

    // Without frozen gmaps nothing is frozen: an empty list and a null one.
    fixture.order.clear();
    frozenA->ClearFrozen();
    // A count of 0 means the array is not read: FrozenA's slot is in it, yet the object is
    // deleted, since its frozen mark was taken off just before.
    fixture.manager().PrepareCheckpointReload(frozenGmaps, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Pooled"}));
    // A null list counts as empty whatever the count says, so the 3 must not lead to a read.
    fixture.manager().PrepareCheckpointReload(nullptr, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Pooled"}));
}

// Found from outside: a frozen soldier came back from a reload without the
// weapons and arms it made at its load (no gmap of theirs, so deleted), still
// pointing at them, and the level held fewer objects than when the gmap was
// made again. What a kept object carries stays with it, down its owners;
// pooled objects stay pooled, and what a deleted object carries goes.
TEST_F(GameObjectManagerTest, CheckpointReloadKeepsWhatAFrozenObjectCarries)
{
    // Only Soldier has a slot in the frozen list. Weapon and Attachment are given none and survive
    // through their owners: Attachment leads to Weapon, and Weapon to Soldier.
    WalkedObject* soldier = fixture.Add("Soldier");
    soldier->SetCheckpointSlot(kGmapA);
    WalkedObject* weapon = fixture.Add("Weapon");
    weapon->m_owner = soldier;
    WalkedObject* attachment = fixture.Add("Attachment");
    attachment->m_owner = weapon;
    WalkedObject* borrowed = fixture.Add("Borrowed");
    borrowed->m_runtimeFlags |= GameObject::kRuntimePooled;
    borrowed->m_owner = soldier;
    WalkedObject* carriedByBorrowed = fixture.Add("CarriedByBorrowed");
    // The owners lead from here over Borrowed to Soldier, but a pooled owner does not pass the
    // protection on, so this object is deleted.
    carriedByBorrowed->m_owner = borrowed;
    WalkedObject* placed = fixture.Add("Placed");
    placed->SetCheckpointSlot(kGmapB);
    WalkedObject* carriedByPlaced = fixture.Add("CarriedByPlaced");
    carriedByPlaced->m_owner = placed;
    // Owners that loop end the walk up them.
    WalkedObject* loopA = fixture.Add("LoopA");
    WalkedObject* loopB = fixture.Add("LoopB");
    loopA->m_owner = loopB;
    loopB->m_owner = loopA;

    const std::int32_t frozenGmaps[] = {kGmapA};
    fixture.manager().PrepareCheckpointReload(frozenGmaps, 1);
    // An assertion rather than an expectation, because the lines below read the kept objects and
    // must not run if one of them was deleted.
    ASSERT_EQ(Names(), (std::vector<std::string>{"Soldier", "Weapon", "Attachment", "Borrowed"}));
    for (GameObject* kept : {static_cast<GameObject*>(soldier), static_cast<GameObject*>(weapon),
                             static_cast<GameObject*>(attachment)})
        EXPECT_TRUE(kept->IsFrozen()) << kept->GetName();
    EXPECT_FALSE(borrowed->IsFrozen());
    EXPECT_EQ(weapon->m_owner, soldier);
    EXPECT_EQ(attachment->m_owner, weapon);
    // Borrowed is both pooled and owned by a kept object; it must still be deactivated just once.
    EXPECT_EQ(std::count(fixture.order.begin(), fixture.order.end(), "deactivate 1 Borrowed"), 1);

    // The initialisation after the reload only thaws them.
    fixture.order.clear();
    fixture.manager().InitObjects(false);
    EXPECT_TRUE(fixture.order.empty());
    EXPECT_FALSE(weapon->IsFrozen());
}

// Found from outside: a reload deleted objects that the frozen and pooled
// objects it kept still held (linked object, owner, user, targets), and a kept
// object playing a sound then read the deleted owner.
TEST_F(GameObjectManagerTest, CheckpointReloadLeavesNoKeptObjectHoldingADeletedOne)
{
    SceneRoom* room = fixture.rooms.AddRowRoom(0);
    WalkedObject* gone = fixture.Add("Gone", room);
    gone->SetCheckpointSlot(kGmapB);
    WalkedObject* mount = fixture.Add("Seat", room);
    mount->SetCheckpointSlot(kGmapB);
    WalkedObject* other = fixture.Add("Other", room);
    other->SetCheckpointSlot(kGmapA);
    WalkedObject* frozen = fixture.Add("Frozen", room);
    frozen->SetCheckpointSlot(kGmapA);
    // Gone is deleted by the reload, and it is put into the fields of Frozen that can point at
    // another object, so that one field left uncleared fails the test.
    frozen->m_owner = gone;
    frozen->m_ownerMP = gone;
    frozen->m_launcher = gone;
    frozen->m_triggerer = gone;
    frozen->m_turnTarget = gone;
    frozen->m_scriptObject = gone;
    frozen->SetUser(gone);
    // Gone stands in the list twice to show that the clearing does not stop at the first hit, and
    // Other is there to show that a kept target stays.
    GameObject* const targets[] = {other, gone, gone};
    frozen->SetTargetList(targets, 3);
    frozen->SetLinkedObject(gone);
    frozen->SetMount(mount, 50);
    WalkedObject* pooled = fixture.Add("Pooled");
    pooled->m_runtimeFlags |= GameObject::kRuntimePooled;
    pooled->m_owner = gone;
    // The pooled object is kept for a different reason than the frozen one, so its links are
    // checked as well, this time with the deleted mount.
    pooled->SetLinkedObject(mount);

    const std::int32_t frozenGmaps[] = {kGmapA};
    fixture.manager().PrepareCheckpointReload(frozenGmaps, 1);
    std::vector<std::string> kept = Names();
    // Sorted because this test is about which objects remain, not about their order in the list.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"Frozen", "Other", "Pooled"}));
    for (GameObject* link : {frozen->m_owner, frozen->m_ownerMP, frozen->m_launcher, frozen->m_triggerer,
                             frozen->m_turnTarget, frozen->m_scriptObject, frozen->m_user, frozen->GetLinkedObject(),
                             frozen->m_mount, pooled->m_owner, pooled->GetLinkedObject()})
        EXPECT_EQ(link, nullptr);
    // The count stays 3: deleted targets become null in place and the list is not closed up. Other
    // keeps index 0, and code that walks the targets has to expect null entries.
    ASSERT_EQ(frozen->m_targetCount, 3);
    EXPECT_EQ(frozen->m_targets[0], other);
    EXPECT_EQ(frozen->m_targets[1], nullptr);
    EXPECT_EQ(frozen->m_targets[2], nullptr);
    // What the kept objects do next reads none of the deleted ones.
    EXPECT_FALSE(frozen->IsPlayerOrOwnedByPlayer());
    EXPECT_FALSE(pooled->IsPlayerOrOwnedByPlayer());
    frozen->PlaySound(7, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
    pooled->PlaySound(7, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
}

TEST_F(GameObjectManagerTest, RemovedObjectLeavesRoomListLinksAndUpdateArray)
{
    SceneRoom* room = fixture.rooms.AddRowRoom(0);
    WalkedObject* first = fixture.Add("First", room);
    WalkedObject* gone = fixture.Add("Gone", room);
    WalkedObject* linker = fixture.Add("Linker", room);
    WalkedObject* always = fixture.Add("Always", nullptr, 0, GameObject::kFlagAlwaysUpdated);
    linker->SetLinkedObject(gone);
    // Puts Always into the update array, so that its removal below has an entry to empty.
    fixture.manager().RebuildUpdateList();

    // RemoveObject takes the object out of its list and room and clears links that others hold to
    // it, but does not delete it. That is left to the caller, as the delete below shows.
    fixture.manager().RemoveObject(gone);
    EXPECT_EQ(gone->m_list, nullptr);
    EXPECT_EQ(gone->m_room, nullptr);
    EXPECT_EQ(linker->GetLinkedObject(), nullptr);
    EXPECT_EQ(RoomsWorld::Run(room), (std::vector<std::string>{"First", "Linker"}));
    delete gone;

    fixture.manager().RemoveObject(always);
    fixture.manager().Update(16); // the emptied entry is passed over
    delete always;
    (void)first;
}

TEST_F(GameObjectManagerTest, ParentKeptAheadOfChild)
{
    SceneRoom* room = fixture.rooms.AddRowRoom(0);
    SceneRoom* other = fixture.rooms.AddRowRoom(1);
    WalkedObject* first = fixture.Add("First", room);
    WalkedObject* parent = fixture.Add("Parent", room);
    WalkedObject* child = fixture.Add("Child", room);
    WalkedObject* last = fixture.Add("Last", room);
    // A new object goes in right behind the first of the room: First, then First Parent, then
    // First Child Parent, then First Last Child Parent. This leaves the child ahead of its parent,
    // which is the case to be corrected.
    EXPECT_EQ(RoomsWorld::Run(room), (std::vector<std::string>{"First", "Last", "Child", "Parent"}));

    // The parent moves to the place right behind First, while Last and Child keep their order.
    fixture.manager().OrderParentFirst(child, parent);
    EXPECT_EQ(RoomsWorld::Run(room), (std::vector<std::string>{"First", "Parent", "Last", "Child"}));
    // Already ahead, or in another room: nothing changes.
    fixture.manager().OrderParentFirst(child, parent);
    fixture.manager().OrderParentFirst(last, first);
    WalkedObject* elsewhere = fixture.Add("Elsewhere", other);
    fixture.manager().OrderParentFirst(child, elsewhere);
    EXPECT_EQ(RoomsWorld::Run(room), (std::vector<std::string>{"First", "Parent", "Last", "Child"}));
    // A child that is the room's first object gives its place up.
    fixture.manager().OrderParentFirst(first, last);
    const std::vector<std::string> run = RoomsWorld::Run(room);
    // Only the relative order is checked, and the count shows that no object was lost while the
    // head of the room changed.
    EXPECT_LT(std::find(run.begin(), run.end(), "Last"), std::find(run.begin(), run.end(), "First"));
    EXPECT_EQ(run.size(), 4u);

    // Without rooms: the always-updated array swaps a child ahead of its parent only.
    const std::uint32_t always = GameObject::kFlagAlwaysUpdated;
    WalkedObject* a = fixture.Add("A", nullptr, 0, always);
    WalkedObject* b = fixture.Add("B", nullptr, 0, always);
    fixture.manager().RebuildUpdateList();
    // B is the child and A the parent here, and A is already ahead, so nothing moves. The next
    // call turns the roles round and the two entries are swapped.
    fixture.manager().OrderParentFirst(b, a);
    EXPECT_EQ(fixture.manager().GetAlwaysUpdated(), (std::vector<GameObject*>{a, b}));
    fixture.manager().OrderParentFirst(a, b);
    EXPECT_EQ(fixture.manager().GetAlwaysUpdated(), (std::vector<GameObject*>{b, a}));
    // The parent is in a room and has no entry in the array, so there is nothing to swap with.
    fixture.manager().OrderParentFirst(a, elsewhere);
    EXPECT_EQ(fixture.manager().GetAlwaysUpdated(), (std::vector<GameObject*>{b, a}));
}

} // namespace
