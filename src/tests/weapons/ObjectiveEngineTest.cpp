/*
 * Builds objectives files from ObjectiveSpec trees, reads them into an ObjectiveEngine and checks
 * both the tree that comes out and how it behaves in a running level. The reading tests use an
 * engine without a world and compare records, counts and log text. The level tests go through
 * Load, which reads, initialises and starts the current objective in that order, so the named
 * objects must already be in the level. From there a test changes health, hit flags or a zone's
 * count and calls engine.Update, which turns the change into objective states, the current index
 * and the visibility of linked objects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/SceneRoom.h"
#include "records/ObjectivePure.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitObjectives.h"
#include "support/LevelKitWeapons.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "support/LocalProfileKit.h"
#include "weapons/Objective.h"
#include "weapons/ObjectiveEngine.h"
#include "weapons/ObjectiveList.h"
#include "weapons/TriggerZone.h"
#include "weapons/Weapon.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::ObjectiveSpec;

// The type stays at the spec's default, which reads back as kKindObjective. With the default
// completion, the level tests see a leaf done once its target's health is 0 or less.
ObjectiveSpec Leaf(const std::string& name, const std::string& target = "", std::vector<std::string> linked = {})
{
    ObjectiveSpec spec;
    spec.name = name;
    spec.targetName = target;
    spec.linkedNames = std::move(linked);
    return spec;
}

// Type 1 makes the record a list. Children and fail conditions are full specs themselves, so a
// list can sit in either place where a leaf can.
ObjectiveSpec List(const std::string& name, std::vector<ObjectiveSpec> children,
                   std::vector<ObjectiveSpec> failConditions = {})
{
    ObjectiveSpec spec;
    spec.type = 1;
    spec.name = name;
    spec.children = std::move(children);
    spec.failConditions = std::move(failConditions);
    return spec;
}

// What reading the bytes logs at level 2 and above, and whether it read.
struct ReadResult
{
    bool read;
    std::string log;
};

// The filter and the capture have to exist before Read runs, or its lines would not be caught. The
// log is taken in the return statement, while the capture is still alive.
ReadResult ReadInto(ObjectiveEngine& engine, const contentkit::Bytes& bytes)
{
    gametest::LogFilterScope filters(true, 2);
    gametest::ConsoleCapture console;
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    const bool read = engine.Read(in);
    return {read, console.Take()};
}

// Wraps one leaf in the given number of lists, from the inside out: Nested(2) is Level1 holding
// Level0 holding Deepest, and Nested(0) is the bare leaf.
ObjectiveSpec Nested(std::int32_t depth)
{
    ObjectiveSpec spec = Leaf("Deepest");
    for (std::int32_t i = 0; i < depth; ++i)
        spec = List("Level" + std::to_string(i), {spec});
    return spec;
}

TEST(ObjectiveFile, TheRecordTreeAndItsFields)
{
    // Reading alone needs no level, so the world is null; names are matched to objects only later,
    // in Init.
    ObjectiveEngine engine(nullptr);
    ObjectiveSpec first = Leaf("Kill", "Guard", {"Door"});
    // The four ids all differ, so two fields read in the wrong order would show up in the
    // comparison below.
    first.labelId = 11;
    first.textId = 12;
    first.subTextId = 13;
    first.startSoundId = 14;
    first.showMarker = 1;
    first.completion = 1;
    ASSERT_TRUE(ReadInto(engine, gametest::BuildObjectives(List("Root", {first, Leaf("Two")}, {Leaf("Fail")}))).read);
    // The cast gives null for a root that is a plain objective, and the assert then stops the test
    // before the pointer is used.
    auto* root = dynamic_cast<ObjectiveList*>(engine.GetRoot());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_kind, Objective::kKindList);
    EXPECT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->m_failConditions.size(), 1u);
    const Structs::ObjectivePure* record = root->GetChild(0)->GetRecord();
    EXPECT_STREQ(record->name, "Kill");
    EXPECT_STREQ(record->targetName, "Guard");
    EXPECT_EQ(record->linkedObjectCount, 1);
    EXPECT_EQ((std::vector<std::int32_t>{record->labelId, record->completion, record->textId, record->showMarker,
                                         record->startSoundId, record->subTextId}),
              (std::vector<std::int32_t>{11, 1, 12, 1, 14, 13}));
    // A string of length 0 is none.
    EXPECT_EQ(root->GetChild(1)->GetRecord()->targetName, nullptr);
    EXPECT_EQ(root->GetChild(0)->m_parent, root);
    // Reading is enough to make the first child of a list current, without Init or Start.
    EXPECT_EQ(engine.GetCurrentIndex(), 0);

    ObjectiveEngine single(nullptr);
    ASSERT_TRUE(ReadInto(single, gametest::BuildObjectives(Leaf("Only"))).read);
    EXPECT_EQ(single.GetRoot()->m_kind, Objective::kKindObjective);
    // A root that is no list has no children to index, hence -1. Passed to GetObjective, -1 asks
    // for the current objective, which here is the root itself.
    EXPECT_EQ(single.GetCurrentIndex(), -1);
    EXPECT_EQ(single.GetObjective(-1), single.GetRoot());
}

TEST(ObjectiveFile, HostileAndTruncatedFiles)
{
    const contentkit::Bytes whole = gametest::BuildObjectives(List("Root", {Leaf("A"), Leaf("B")}));
    // Six bytes are missing from the end, so the file runs out before the list is complete. The
    // root was read by then, yet nothing of it may be kept.
    contentkit::Bytes cut(whole.begin(), whole.end() - 6);
    contentkit::Bytes unknownRoot = gametest::BuildObjectives(Leaf("X"));
    // A file begins with the type word of its root, so changing the first byte is enough to make
    // that type unknown.
    unknownRoot[0] = 7;
    // The second child's type word sits after the root record and the first
    // child: changed, the read ends there and keeps the first child.
    contentkit::Bytes unknownChild = whole;
    // A leaf with the same name takes as many bytes as a list's own record before its child count.
    // The second child's type word therefore lies at rootSize, plus 4 for the count, plus leafSize
    // for the first child.
    const std::size_t leafSize = gametest::BuildObjectives(Leaf("A")).size();
    const std::size_t rootSize = gametest::BuildObjectives(Leaf("Root")).size();
    unknownChild[rootSize + 4 + leafSize] = 9;
    // With no children, the child count follows directly after the root record. Four bytes of 0xFF
    // make it -1 as a signed 32-bit number.
    contentkit::Bytes negative = gametest::BuildObjectives(List("Root", {}));
    negative[rootSize] = 0xFF;
    negative[rootSize + 1] = 0xFF;
    negative[rootSize + 2] = 0xFF;
    negative[rootSize + 3] = 0xFF;

    struct Case
    {
        const char* name;
        contentkit::Bytes bytes;
        bool read;
        // The number of children of the root list, or -1 when the engine holds no list at all.
        std::int32_t children;
        std::string log;
    };
    // An unknown type below the root ends the reading but still counts as success with what came
    // before, while an unknown root, missing bytes or a negative count leave nothing. The last two
    // cases sit on either side of the nesting limit: 16 lists are accepted and 17 are refused.
    const std::vector<Case> cases = {
        {"truncated", cut, false, -1,
         "ERROR: the objectives file is refused: the record ends early\n"},
        {"empty", {}, false, -1, "ERROR: the objectives file is refused: an objective record is cut short\n"},
        {"unknown root type", unknownRoot, false, -1,
         "ERROR: an objective record of an unknown type ends the objectives file\n"},
        {"unknown child type", unknownChild, true, 1,
         "ERROR: an objective record of an unknown type ends the objectives file\n"},
        {"negative count", negative, false, -1,
         "ERROR: the objectives file is refused: an objective list count is negative\n"},
        {"16 lists deep", gametest::BuildObjectives(Nested(16)), true, 1, ""},
        {"17 lists deep", gametest::BuildObjectives(Nested(17)), false, -1,
         "ERROR: the objectives file is refused: objective lists nest too deep\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectiveEngine engine(nullptr);
        const ReadResult result = ReadInto(engine, c.bytes);
        EXPECT_EQ(result.read, c.read);
        EXPECT_EQ(result.log, c.log);
        auto* root = dynamic_cast<ObjectiveList*>(engine.GetRoot());
        EXPECT_EQ(root ? root->GetChildCount() : -1, c.children);
        // A refused file must leave the engine without objectives, not with a half-built tree.
        EXPECT_EQ(engine.HasObjectives(), c.read);
    }
}

TEST(ObjectiveFile, EntriesPastTheTablesAreReadAndDropped)
{
    // Each count is just over its limit: 52 children against 50, 33 fail conditions against 32
    // and, below, 6 linked names against 5. The expected log gives the overflow, 2 children and 1
    // fail condition.
    std::vector<ObjectiveSpec> children(52, Leaf("Child"));
    std::vector<ObjectiveSpec> fails(33, Leaf("Fail"));
    ObjectiveSpec root = List("Root", children, fails);
    root.linkedNames = {"L1", "L2", "L3", "L4", "L5", "L6"};
    ObjectiveEngine engine(nullptr);
    // The oversized list is placed inside another one so that a record follows it. If the dropped
    // entries were not read through to their end, that record would start at the wrong byte.
    const ReadResult result = ReadInto(engine, gametest::BuildObjectives(List("Outer", {root, Leaf("After")})));
    ASSERT_TRUE(result.read);
    EXPECT_EQ(result.log, "Objective list Root names 6 linked objects; the first 5 are used\n"
                          "Objective list Root: 2 children past its table are dropped\n"
                          "Objective list Root: 1 fail conditions past its table are dropped\n");
    auto* outer = dynamic_cast<ObjectiveList*>(engine.GetRoot());
    ASSERT_NE(outer, nullptr);
    auto* inner = dynamic_cast<ObjectiveList*>(outer->GetChild(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetChildCount(), ObjectiveList::kMaxChildren);
    EXPECT_EQ(inner->m_failConditions.size(), static_cast<std::size_t>(ObjectiveList::kMaxFailConditions));
    // The stream stayed in step: the record after the big list is read.
    ASSERT_EQ(outer->GetChildCount(), 2);
    EXPECT_STREQ(outer->GetChild(1)->GetRecord()->name, "After");
}

// A level with four soldiers and two doors that the objectives refer to by name. The raw pointers
// are for changing and checking these objects in the tests; index 3 of soldiers is the Friend used
// by fail conditions.
class Objectives : public ::testing::Test
{
protected:
    Objectives()
    {
        for (const char* name : {"Guard1", "Guard2", "Guard3", "Friend"})
            soldiers.push_back(level.AddCharacter(name, 2, {}));
        for (const char* name : {"Door1", "Door2"}) {
            GameObject* door = level.AddKind<GameObject>(name, GameObject::kTypePlain, 0, {});
            // Doors start enabled and visible, so a door found hidden after Load was hidden by the
            // engine.
            door->m_flags = GameObject::kFlagEnabled | GameObject::kFlagVisible;
            doors.push_back(door);
        }
    }
    // A failed read leaves this function before Init, so the engine is never initialised on a
    // refused file.
    void Load(const ObjectiveSpec& root)
    {
        // These bytes are gone when Load returns, while tests go on reading names from the
        // records, so a record must not point into them.
        const contentkit::Bytes bytes = gametest::BuildObjectives(root);
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        ASSERT_TRUE(engine.Read(in));
        engine.Init();
        // There may be no current leaf, for example when a list's index is past its last child, so
        // the pointer is checked before Start.
        if (Objective* current = engine.GetObjective(-1))
            current->Start(0);
    }
    ObjectiveList* Root() { return dynamic_cast<ObjectiveList*>(engine.GetRoot()); }
    static bool Shown(const GameObject* object)
    {
        return (object->m_flags & GameObject::kFlagVisible) && (object->m_flags & GameObject::kFlagEnabled);
    }
    // Not the opposite of Shown: both flags must be off here and both on there, so an object with
    // just one of them set fails either check.
    static bool Hidden(const GameObject* object)
    {
        return !(object->m_flags & GameObject::kFlagVisible) && !(object->m_flags & GameObject::kFlagEnabled);
    }

    gametest::CombatLevel level;
    // Declared after level because it takes the address of level.world. Members are destroyed in
    // reverse order, so the engine also goes before the world it points to.
    ObjectiveEngine engine{&level.world};
    std::vector<Character*> soldiers;
    std::vector<GameObject*> doors;
};

TEST_F(Objectives, InitStartAndCompleteShowAndHideTheLinkedObjects)
{
    Load(List("Mission", {Leaf("First", "Guard1", {"Door1"}), Leaf("Second", "Guard2", {"Door2"}),
                          Leaf("Third", "Guard3", {""})}));
    ObjectiveList* root = Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChild(0)->m_target, soldiers[0]);
    EXPECT_EQ(root->GetChild(0)->m_linkedObjects[0], doors[0]);
    // The first is current: its door shows; the second's waits hidden.
    EXPECT_TRUE(Shown(doors[0]));
    EXPECT_TRUE(Hidden(doors[1]));
    // One empty name: nothing belongs to the third.
    EXPECT_EQ(root->GetChild(2)->m_linkedObjects[0], nullptr);

    // Killing the first target completes it and starts the second in the
    // same frame; the engine is changed again after the update cleared it.
    engine.Update(16);
    EXPECT_FALSE(engine.HasChanged());
    soldiers[0]->health = 0.0f;
    CallLog::Clear();
    // The objective's credits (0 here) go to the local profile.
    EXPECT_TRUE(gametest::AddsCredits([&] { engine.Update(16); }));
    EXPECT_EQ(root->GetChild(0)->m_state, Objective::kStateDone);
    EXPECT_EQ(engine.GetCurrentIndex(), 1);
    EXPECT_TRUE(engine.HasChanged());
    // The time is 0 in the same frame in which the second objective becomes current, although
    // updates have already run.
    EXPECT_EQ(engine.m_time, 0);
    EXPECT_TRUE(Hidden(doors[0]));
    EXPECT_TRUE(Shown(doors[1]));
    EXPECT_TRUE(CallLog::Calls().empty());

    // The last one done completes the list.
    soldiers[1]->health = -5.0f;
    engine.Update(16);
    soldiers[2]->health = 0.0f;
    engine.Update(16);
    EXPECT_EQ(root->m_state, Objective::kStateDone);
    // Completing the list does not move the index past the end: it stays on the last child, 2,
    // rather than becoming 3.
    EXPECT_EQ(engine.GetCurrentIndex(), 2);
}

TEST_F(Objectives, AFailConditionFailsTheListWhileItsChildIsInProgress)
{
    // A fail condition is an ordinary objective whose completion counts against the list: once
    // Friend is dead, Protect is met and the mission fails.
    Load(List("Mission", {Leaf("First", "Guard1"), Leaf("Second", "Guard2")}, {Leaf("Protect", "Friend")}));
    soldiers[3]->health = 0.0f;
    engine.Update(16);
    EXPECT_EQ(Root()->m_state, Objective::kStateFailed);
    EXPECT_EQ(Root()->GetChild(0)->m_state, Objective::kStateInProgress);
    // A failed list updates nothing more.
    soldiers[0]->health = 0.0f;
    engine.Update(16);
    EXPECT_EQ(Root()->GetChild(0)->m_state, Objective::kStateInProgress);
}

TEST_F(Objectives, TheCurrentObjectiveIsTheDeepestCurrentLeaf)
{
    Load(List("Mission", {Leaf("First"), List("Inner", {Leaf("InnerA"), Leaf("InnerB")}), Leaf("Last")}));
    // GetObjective goes down through lists to a leaf. Index 1 is the list Inner, whose own index
    // is still 0, so the answer is InnerA and not Inner.
    EXPECT_STREQ(engine.GetObjective(-1)->GetRecord()->name, "First");
    EXPECT_STREQ(engine.GetObjective(1)->GetRecord()->name, "InnerA");
    EXPECT_EQ(engine.GetObjective(3), nullptr);
    auto* inner = dynamic_cast<ObjectiveList*>(Root()->GetChild(1));
    ASSERT_NE(inner, nullptr);
    Root()->m_current = 1;
    inner->m_current = 1;
    EXPECT_STREQ(engine.GetObjective(-1)->GetRecord()->name, "InnerB");
    // Inner has two children, so index 2 is past its end. The search then gives null and does not
    // fall back to the list or to an earlier leaf.
    inner->m_current = 2;
    EXPECT_EQ(engine.GetObjective(-1), nullptr);
}

TEST_F(Objectives, StartAtResetsTheLaterChildrenAndRestoresTheFailConditions)
{
    Load(List("Mission", {Leaf("A", "Guard1"), Leaf("B", "Guard2"), Leaf("C", "Guard3", {"Door1"}), Leaf("D")},
              {Leaf("Protect", "Friend")}));
    ObjectiveList* root = Root();
    for (std::int32_t i = 0; i < 4; ++i)
        root->GetChild(i)->m_state = Objective::kStateDone;
    // Emptied by hand, so that the condition found later can only have come back from
    // m_savedFailConditions.
    root->m_failConditions.clear();
    engine.Update(16);
    // Children before the index keep their state, so B stays done. C and D, from index 2 on, go
    // back to in progress, and C's door is shown because C is now current.
    engine.StartAt(2);
    EXPECT_TRUE(engine.HasChanged());
    EXPECT_EQ(engine.GetCurrentIndex(), 2);
    EXPECT_EQ(root->GetChild(1)->m_state, Objective::kStateDone);
    EXPECT_EQ(root->GetChild(2)->m_state, Objective::kStateInProgress);
    EXPECT_EQ(root->GetChild(3)->m_state, Objective::kStateInProgress);
    EXPECT_EQ(root->m_failConditions, root->m_savedFailConditions);
    EXPECT_EQ(root->m_failConditions.size(), 1u);
    EXPECT_TRUE(Shown(doors[0]));

    // An index from a checkpoint outside the list changes nothing.
    for (const std::int32_t index : {4, -1, 1000}) {
        SCOPED_TRACE(index);
        gametest::LogFilterScope filters(true, 2);
        gametest::ConsoleCapture console;
        engine.StartAt(index);
        EXPECT_EQ(console.Take(), "Objective " + std::to_string(index) +
                                      " is not in the objective list of 4; the objectives stay\n");
        EXPECT_EQ(engine.GetCurrentIndex(), 2);
    }
}

// A shoot objective against a real shot: the player at the origin fires
// along +z through the target's body 600 units ahead.
TEST_F(Objectives, AShootObjectiveCompletesOnceAfterAShotThroughItsTarget)
{
    gametest::LogFilterScope quiet(false);
    SceneRoom* room = level.rooms.AddRoom({-8000, -8000, -8000}, {8000, 8000, 8000});
    level.rooms.SetCamera({0, 0, 0}, room);
    Character* player = level.AddPlayer({0, 0, 0});
    std::unique_ptr<Weapon> gun = gametest::MakeWeapon("Gun", {}, player, &level.world);
    // One pellet per shot means a single ray, and the 30 rounds set below cover both shots of this
    // test.
    gun->GetWeaponDescriptor().pelletCount = 1;
    gun->GetWeaponDescriptor().clipCapacity = 30;
    gun->SetClipAmmo(30);
    zanith::scene::ISceneNode::Ptr muzzle(new zanith::scene::CEmptySceneNode(-1));
    level.rooms.scene.getRootSceneNode()->addChild(muzzle);
    gun->m_muzzleFlashNode = muzzle.get();
    gametest::HandWeapon(player, gun.get());
    level.AimHud(player);
    GameObject* target = level.AddKind<GameObject>("Target", GameObject::kTypePlain, 0, {0, 0, 600});
    // The object and its physics body are added separately. The body stands at the same place and
    // carries target as its object, so a hit on it is reported to target.
    level.AddCrate({0, 0, 600}, target);
    // Points the screen ray from the origin to 5000 along +z, well past the target at 600, before
    // each shot. The scripted draws last only for that shot.
    auto fire = [&] {
        level.rooms.scene.m_hasScreenRay = true;
        level.rooms.scene.m_screenRay[0] = {0, 0, 0};
        level.rooms.scene.m_screenRay[1] = {0, 0, 5000};
        gametest::ScriptedDraws draws;
        player->FireWeapon(-1, false);
    };

    ObjectiveSpec shoot = Leaf("Shoot", "Target");
    shoot.completion = Objective::kCompletionShoot;
    Load(List("Mission", {shoot, Leaf("Next", "Guard1")}));
    ObjectiveList* root = Root();
    ASSERT_NE(root, nullptr);

    // A blast that reaches the target's body tells it, but is no shot.
    const float centre[3] = {0, 0, 600};
    level.physics->NotifyObjectsInSphere(player, 1, centre, 200.0f, 7);
    // Shows that the blast did arrive, so the objective staying in progress is not merely the
    // result of a miss.
    ASSERT_NE(target->m_eventBits, 0u);
    engine.Update(16);
    EXPECT_EQ(root->GetChild(0)->m_state, Objective::kStateInProgress);

    CallLog::Clear();
    fire();
    // The flag has to be on the target before Update, because the engine learns of the shot by
    // reading it.
    ASSERT_EQ(target->m_hitFlags, GameObject::kHitFlagShot);
    EXPECT_TRUE(gametest::AddsCredits([&] { engine.Update(16); }));
    EXPECT_EQ(root->GetChild(0)->m_state, Objective::kStateDone);
    EXPECT_EQ(engine.GetCurrentIndex(), 1);
    // The check took the flags; a later shot does not complete it again.
    EXPECT_EQ(target->m_hitFlags, 0u);
    fire();
    EXPECT_FALSE(gametest::AddsCredits([&] { engine.Update(16); }));
    EXPECT_EQ(engine.GetCurrentIndex(), 1);

    // Takes the node out of the scene while the test's own pointer still keeps it alive.
    muzzle->remove();
}

} // namespace

// A reach objective is done once its zone counts something inside: the zone
// belongs to it, so it stays hidden and disabled while an earlier objective
// is current and an occupant then counts for nothing; a target that is no
// zone is never reached.
TEST_F(Objectives, AReachObjectiveIsDoneOnceItsZoneCountsSomeoneInside)
{
    auto* exit = level.AddKind<TriggerZone>("Exit", GameObject::kTypeTriggerZone, 0, {});
    // The zone is named twice on purpose: as the target it decides completion, and as a linked
    // object it is hidden and shown with the objective.
    ObjectiveSpec reach = Leaf("Reach", "Exit", {"Exit"});
    reach.completion = Objective::kCompletionReach;
    // Door1 is a plain object, not a TriggerZone, so it has no count that the reach check could
    // use.
    ObjectiveSpec door = Leaf("Door", "Door1");
    door.completion = Objective::kCompletionReach;
    Load(List("Mission", {Leaf("Kill", "Guard1"), reach, door}));
    ObjectiveList* root = Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChild(1)->m_target, exit);
    EXPECT_TRUE(Hidden(exit));

    exit->m_insideCount = 1;
    engine.Update(16);
    EXPECT_EQ(root->GetChild(1)->m_state, Objective::kStateInProgress);
    // The zone is emptied before the first objective ends; otherwise the reach objective would
    // find an occupant as soon as it became current.
    exit->m_insideCount = 0;
    soldiers[0]->health = 0.0f;
    engine.Update(16);
    ASSERT_EQ(engine.GetCurrentIndex(), 1);
    EXPECT_TRUE(Shown(exit));
    engine.Update(16);
    EXPECT_EQ(root->GetChild(1)->m_state, Objective::kStateInProgress);

    exit->m_insideCount = 1;
    engine.Update(16);
    EXPECT_EQ(root->GetChild(1)->m_state, Objective::kStateDone);
    // Completion hides the linked objects again, and that includes the zone that brought it about.
    EXPECT_TRUE(Hidden(exit));
    ASSERT_EQ(engine.GetCurrentIndex(), 2);
    for (int frame = 0; frame < 3; ++frame)
        engine.Update(16);
    EXPECT_EQ(root->GetChild(2)->m_state, Objective::kStateInProgress);
}
