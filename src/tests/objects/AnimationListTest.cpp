#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/AnimationList.h"
#include "objects/GameObject.h"
#include "objects/IdleState.h"
#include "random/GameRandom.h"
#include "records/StructsIdleState.h"
#include "records/RecordReader.h"
#include "support/CallLog.h"
#include "level/SceneObject.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitStates.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"

namespace {

using gametest::BasicFields;

std::vector<std::int32_t> Elements(const AnimationList& list)
{
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetAt(i));
    return out;
}

// The soldier's animation folder (resource ids 0 to 63): an animation's
// index on the model is its position here plus 3; fillers up to 64.
std::vector<std::string> SoldierSet()
{
    std::vector<std::string> names = {
        "soldier_walk_bsdb",   "soldier_walk_1h_bsdb", "soldier_walk_grip_bsdb",      "soldier_run_bsdb",
        "soldier_idle_a_bsdb", "soldier_idle_b_bsdb",  "soldier_idle_c_bsdb",         "soldier_aim_gripoffset_bsdb",
        "soldier_aim_bsdb",
    };
    while (names.size() < 64)
        names.push_back("soldier_filler" + std::to_string(names.size()) + "_bsdb");
    return names;
}

class AnimationListTest : public ::testing::Test
{
protected:
    AnimationListTest() { CallLog::Clear(); }

    // Mounts the folders once, before the first owner that needs them.
    void MountFolders(const std::string& prefix, const std::vector<std::string>& names)
    {
        if (m_mounted)
            return;
        folders.Add(prefix, names);
        folders.Mount();
        m_mounted = true;
    }

    // An object of the kind whose automaton name is prefix, over model.
    GameObject* Owner(std::int32_t type, const std::string& prefix, SceneObject* over)
    {
        BasicFields basic;
        basic.name = "Owner" + std::to_string(owners.size());
        basic.automatonName = prefix;
        owners.push_back(gametest::MakeObject(gametest::BuildKindRecord(type, basic)));
        owners.back()->m_sceneObject = over;
        return owners.back().get();
    }
    GameObject* Soldier(std::int32_t type = GameObject::kTypeCharacter)
    {
        MountFolders("soldier_", SoldierSet());
        return Owner(type, "Soldier_", &model);
    }

    gametest::AnimationFolders folders;
    bool m_mounted = false;

    SceneObject model;
    gametest::ScriptedDraws draws;
    std::vector<std::unique_ptr<GameObject>> owners;
};

TEST_F(AnimationListTest, NamesResolveInTheModelsSetWithTheKindsVariants)
{
    struct Case
    {
        std::int32_t type;
        const char* name;
        std::vector<std::int32_t> elements;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {GameObject::kTypePlain, "self", {0}, 0},
        {GameObject::kTypePlain, "&", {1}, 0},
        {GameObject::kTypePlain, "cutscene", {2}, 0},
        // Only characters, vehicles and arms look for variants.
        {GameObject::kTypePlain, "Walk", {3}, 0},
        {GameObject::kTypeCharacter, "Walk", {3, 4, 5}, AnimationList::kOneHanded | AnimationList::kGrip},
        {GameObject::kTypeVehicle, "run", {6}, 0},
        {GameObject::kTypeFPArms, "aim", {11, 10}, AnimationList::kGripOffset},
        {GameObject::kTypeCharacter, "idle_*", {7, 8, 9}, 0},
        {GameObject::kTypeCharacter, "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(c.type));
        AnimationList list;
        list.Load(c.name, Soldier(c.type));
        EXPECT_EQ(Elements(list), c.elements);
        EXPECT_EQ(list.GetFlags(), c.flags);
    }
    // The model took the set its owner's automaton name names, in lower case.
    ASSERT_NE(model.GetAnimationSet(), nullptr);
    EXPECT_EQ(model.GetAnimationSet(), SceneAnimationSet::GetOrCreate("soldier_walk_bsdb"));
}

TEST_F(AnimationListTest, PicksTheVariantAskedForOrElementZero)
{
    // walk with its one-handed and grip variants; aim (arms) with grip offset.
    AnimationList walk;
    walk.Load("walk", Soldier());
    struct Case
    {
        bool oneHanded, grip, gripOffset;
        std::int32_t expected;
    };
    for (const Case& c : {Case{false, false, false, 3}, Case{true, false, false, 4}, Case{false, true, false, 5},
                          Case{true, true, false, 4}, Case{false, false, true, 3}})
        EXPECT_EQ(walk.Pick(c.oneHanded, c.grip, c.gripOffset, -1), c.expected);
    AnimationList aim;
    aim.Load("aim", Soldier(GameObject::kTypeFPArms));
    EXPECT_EQ(aim.Pick(false, false, true, -1), 10);
    EXPECT_EQ(aim.Pick(true, true, false, -1), 11);

    // Alternatives: a random one, the next when it is the excluded one; an
    // exclude also makes a variant list pick at random.
    AnimationList idle;
    idle.Load("idle_*", Soldier());
    draws.Set({1, 1, 5});
    EXPECT_EQ(idle.Pick(false, false, false, -1), 8);
    EXPECT_EQ(idle.Pick(false, false, false, 8), 9);
    EXPECT_EQ(idle.Pick(false, false, false, 9), 7);
    draws.Set({2});
    EXPECT_EQ(walk.Pick(true, false, false, 5), 3);
    AnimationList empty;
    EXPECT_EQ(empty.Pick(false, false, false, -1), -1);
}

TEST_F(AnimationListTest, MissingAnimationsAreLoggedAndLeaveTheListEmpty)
{
    gametest::LogFilterScope filters(false, 2);
    AKLogger::SetCategoryEnabled(AKLP_ANIMATION, true);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    GameObject* soldier = Soldier();
    {
        gametest::ConsoleCapture console;
        AnimationList list;
        list.Load("jump", soldier);
        EXPECT_EQ(list.GetCount(), 0);
        list.Load("crawl*", soldier);
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(console.Take(), "Could not find animName soldier_jump_bsdb for owner Owner0\n"
                                  "WARNING: Animation not found: soldier_crawl\n");
    }
    // The first line is written at level 2 of the animation category.
    AKLogger::SetCategoryEnabled(AKLP_ANIMATION, false);
    gametest::ConsoleCapture console;
    AnimationList list;
    list.Load("jump", soldier);
    EXPECT_EQ(console.Take(), "");
}

TEST_F(AnimationListTest, WithoutASetNamesAreResources)
{
    gametest::LevelResources resources;
    resources.SetNamed(1, "walk_bsdb", {1});
    resources.SetNamed(2, "walk_1h_bsdb", {2});
    resources.SetNamed(3, "idle_a_bsdb", {3});
    resources.SetPath(3, "data/anims/idle_a.bsdb");
    resources.SetNamed(4, "idle_b_bsdb", {4});
    resources.SetPath(4, "data/anims/idle_b.bsdb");
    resources.SetNamed(5, "idle_x_bsdb", {5});
    resources.SetPath(5, "data/other/idle_x.bsdb");
    resources.Mount();

    // The model's first lookup gives it the set of that resource's folder.
    GameObject* character = Owner(GameObject::kTypeCharacter, "", &model);
    AnimationList walk;
    walk.Load("walk", character);
    EXPECT_EQ(Elements(walk),
              (std::vector<std::int32_t>{model.GetAnimationIndex(1, -1), model.GetAnimationIndex(2, -1)}));
    EXPECT_GE(model.GetAnimationIndex(1, -1), 3);
    EXPECT_EQ(walk.GetFlags(), AnimationList::kOneHanded);
    // A prefix lists the folder of the first resource it finds.
    SceneObject other;
    GameObject* second = Owner(GameObject::kTypeCharacter, "", &other);
    AnimationList idle;
    idle.Load("idle_*", second);
    EXPECT_EQ(Elements(idle),
              (std::vector<std::int32_t>{other.GetAnimationIndex(3, -1), other.GetAnimationIndex(4, -1)}));
    EXPECT_GE(other.GetAnimationIndex(3, -1), 3);
}

// A table of 64 animations of the set, entry 3 left empty.
AnimationList::Resolution TableWithAGap()
{
    AnimationList::Resolution table;
    table.Clear();
    table.count = 64;
    for (std::int32_t i = 0; i < 64; ++i)
        if (i != 3)
            table.ids[i][0] = i, table.ids[i][1] = -1;
    return table;
}

TEST_F(AnimationListTest, FillingKeepsOrDropsEmptyEntries)
{
    GameObject* owner = Soldier();
    AnimationList kept;
    kept.Fill(owner, TableWithAGap(), true);
    ASSERT_EQ(kept.GetCount(), 64);
    EXPECT_EQ(kept.GetAt(2), 5);
    EXPECT_EQ(kept.GetAt(3), -1);
    EXPECT_EQ(kept.GetAt(4), 7);
    EXPECT_EQ(kept.GetAt(63), 66);

    AnimationList dropped;
    dropped.Fill(owner, TableWithAGap(), false);
    ASSERT_EQ(dropped.GetCount(), 63);
    EXPECT_EQ(dropped.GetAt(2), 5);
    EXPECT_EQ(dropped.GetAt(3), 7);
    EXPECT_EQ(dropped.GetAt(62), 66);

    // An animation the model cannot prepare (a resource its set does not
    // hold) counts as an empty entry.
    AnimationList::Resolution unknown = TableWithAGap();
    unknown.ids[10][0] = 500;
    AnimationList unprepared;
    unprepared.Fill(owner, unknown, false);
    ASSERT_EQ(unprepared.GetCount(), 62);
    EXPECT_EQ(unprepared.GetAt(8), 12);
    EXPECT_EQ(unprepared.GetAt(9), 14);
}

TEST_F(AnimationListTest, RefillingKeepsPreparedElementsOnlyInAnArrayLargeEnough)
{
    GameObject* owner = Soldier();
    AnimationList list;
    list.Load("idle_*", owner);
    ASSERT_EQ(Elements(list), (std::vector<std::int32_t>{7, 8, 9}));

    // The array holds three: a table of two keeps the prepared elements
    // (the model has a set) without looking at the table.
    AnimationList::Resolution table;
    table.Clear();
    table.count = 2;
    table.ids[0][0] = 0;
    table.ids[1][0] = 1;
    list.Fill(owner, table, false);
    EXPECT_EQ(Elements(list), (std::vector<std::int32_t>{7, 8}));

    // A larger table takes a new array whose elements all start empty, so
    // every entry is resolved afresh.
    table.count = 5;
    for (std::int32_t i = 0; i < 5; ++i)
        table.ids[i][0] = 4 - i;
    list.Fill(owner, table, false);
    EXPECT_EQ(Elements(list), (std::vector<std::int32_t>{7, 6, 5, 4, 3}));
    EXPECT_EQ(list.GetCapacity(), 5);

    // An empty table empties the list and keeps its flags.
    AnimationList walk;
    walk.Load("walk", owner);
    table.Clear();
    walk.Fill(owner, table, false);
    EXPECT_EQ(walk.GetCount(), 0);
    EXPECT_EQ(walk.GetFlags(), AnimationList::kOneHanded | AnimationList::kGrip);
}

// An idle state over names "i1" to "i13" for the record fields, with main
// animation "main" and second "second"; the model's set holds them all.
class IdleChoice : public AnimationListTest
{
protected:
    void SetUp() override
    {
        std::vector<std::string> names = {"main_bsdb", "second_bsdb"};
        gametest::ObjectStateFields fields;
        fields.animation = "main";
        fields.secondaryAnimation = "second";
        for (std::int32_t i = 1; i <= 13; ++i) {
            fields.names.push_back("i" + std::to_string(i));
            names.push_back("i" + std::to_string(i) + "_bsdb");
            if (i == 11)
                names.push_back("i11_1h_bsdb");
        }
        MountFolders("idle", names);
        model.SetAnimationSet("idle");
        bytes = gametest::BuildStateRecord(gametest::ObjectState(21, fields));
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        ASSERT_TRUE(record.Read(in));
        state = std::make_unique<IdleState>(nullptr, &record, nullptr);
        state->BindToModel(Owner(GameObject::kTypeCharacter, "", &model));
    }
    // The model index of idle field n (1 to 13); the main animation is 3,
    // the second 4.
    static std::int32_t Field(std::int32_t n) { return n + 4 + (n > 11 ? 1 : 0); }

    gametest::Bytes bytes;
    Structs::IdleState record;
    std::unique_ptr<IdleState> state;
};

TEST_F(IdleChoice, PostureConditionsChooseTheList)
{
    struct Case
    {
        std::int32_t idleIndex;
        bool c2, c3, c4, c5, c6, c7, oneHanded;
        std::int32_t expected;
    };
    const Case cases[] = {
        // c7 and c6 ignore the one-handed variant.
        {0, false, false, false, false, false, true, true, Field(4)},
        {0, true, false, false, false, false, true, false, Field(5)},
        {0, false, false, false, false, true, false, false, Field(2)},
        {0, true, false, false, false, true, false, false, Field(3)},
        {2, false, false, false, true, false, false, false, Field(12)},
        {3, false, false, false, true, false, false, false, Field(13)},
        {0, false, false, false, false, false, false, false, Field(11)},
        {0, false, false, false, false, false, false, true, Field(11) + 1},
        {1, false, false, false, false, false, false, false, Field(6)},
        {2, false, false, false, false, false, false, false, Field(1)},
        {5, false, false, true, false, false, false, false, Field(7)},
        {5, false, true, false, false, false, false, false, Field(10)},
        {5, false, false, false, false, false, false, false, 3},
        {0, true, false, true, false, false, false, false, Field(8)},
        {0, true, true, false, false, false, false, false, Field(9)},
        {0, true, false, false, false, false, false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("idleIndex " + std::to_string(c.idleIndex) + " expected " + std::to_string(c.expected));
        EXPECT_EQ(state->PickAnimation(c.idleIndex, c.c2, c.c3, c.c4, c.c5, c.c6, c.c7, c.oneHanded), c.expected);
    }
}

TEST_F(IdleChoice, AnEmptyIndexedListFallsBackOnThePosture)
{
    // Field 11 (list 2, idleIndex 0) gone: c3 plays list 4 (field 10), c4
    // alone does not count for idleIndex 0 to 2.
    record.idleAnimation[10][0] = 'x';
    state = std::make_unique<IdleState>(nullptr, &record, nullptr);
    state->BindToModel(owners.back().get());
    EXPECT_EQ(state->PickAnimation(0, false, true, false, false, false, false, false), Field(10));
    EXPECT_EQ(state->PickAnimation(0, false, false, true, false, false, false, false), 3);
}

} // namespace
