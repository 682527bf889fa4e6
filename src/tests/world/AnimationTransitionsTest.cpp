#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "objects/GameObject.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitObjects.h"
#include "support/LogFilterScope.h"
#include "support/SceneObjectModels.h"
#include "world/AnimationTransitions.h"
#include "world/World.h"

namespace {

using gametest::Bytes;
using gametest::TransitionEntry;
// (from, to, transition) as model indices.
using Pair = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

// The soldier's packed set: its clips, named with the range suffix that
// plain names resolve through; a model's index of an animation is its
// position + 3.
const std::vector<std::string> kSoldierSet = {
    "soldier_walk",   "soldier_walk_1h",     "soldier_run",
    "soldier_run_1h", "soldier_walk_to_run", "soldier_walk_to_run_1h",
    "soldier_crouch", "soldier_turn",        "soldier_idle_a",
    "soldier_idle_b",
};

// Packed clips of the names, each taking one of the two range suffixes.
std::vector<gametest::PackedClip> Clips(const std::vector<std::string>& names)
{
    std::vector<gametest::PackedClip> clips;
    for (std::size_t i = 0; i < names.size(); ++i)
        clips.push_back({names[i] + (i % 2 ? "-auto_sceneanims_range" : "-auto_current_range"), 0, 100});
    return clips;
}

// The folders of the soldier's set ("data/chars/Animations") and the
// medic's ("data/chars/animations"), from id 20 on.
void AddSetFolders(gametest::LevelResources& resources)
{
    const std::int32_t next = gametest::AddPackedAnimationFolder(resources, 20, "data/chars/Animations",
                                                                 "TP_AnimationGraph.bsdb", Clips(kSoldierSet),
                                                                 "soldier_folder_txt");
    // The other graph file, so that the two folders' resource names differ.
    gametest::AddPackedAnimationFolder(resources, next, "data/chars/animations", "FP_AnimationGraph.bsdb",
                                       Clips({"medic_a", "medic_b", "medic_t"}), "medic_folder_txt");
}
enum : std::int32_t
{
    kWalk = 3,
    kWalk1h,
    kRun,
    kRun1h,
    kWalkToRun,
    kWalkToRun1h,
    kCrouch,
    kTurn,
    kIdleA,
    kIdleB,
};

// Every pair the table holds, asked for all from/to combinations of the set.
std::vector<Pair> PairsOf(const AnimationTransitions& table)
{
    std::vector<Pair> out;
    for (std::int32_t from = 0; from < 20; ++from)
        for (std::int32_t to = 0; to < 20; ++to)
            if (table.Find(from, to) >= 0)
                out.emplace_back(from, to, table.Find(from, to));
    return out;
}

class AnimationTransitionsTest : public ::testing::Test
{
protected:
    // addContent adds a test's own resources beside the sets' folders.
    explicit AnimationTransitionsTest(const std::function<void(gametest::LevelResources&)>& addContent = {})
    {
        AddSetFolders(scope.resources);
        if (addContent)
            addContent(scope.resources);
        scope.Mount();
        // "Animations" is no animation folder to a prefix search: the set is
        // found through a resource of its folder.
        model.m_animationSet = SceneAnimationSet::GetOrCreate("soldier_folder_txt");
    }
    ~AnimationTransitionsTest() override { SceneAnimationSet::DestroyAll(); }

    // Reads the file's bytes with the soldier's prefix; the log lines written.
    bool Read(AnimationTransitions& table, const Bytes& bytes, std::string* log = nullptr)
    {
        gametest::LogFilterScope filters(false, 0);
        AKLogger::SetCategoryEnabled(AKLP_ANIMATION, true);
        gametest::ConsoleCapture console;
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        const bool read = table.Read(in, "Soldier_", &model);
        if (log)
            *log = console.Take();
        return read;
    }

    gametest::ModelScope scope;
    SceneObject model;
};

TEST_F(AnimationTransitionsTest, EntriesAddTheirPairs)
{
    const TransitionEntry walkToRun{"Walk", "RUN", "walk_to_run"};
    const TransitionEntry crouchToIdle{"crouch", "idle_a", "turn"};
    struct Case
    {
        const char* what;
        std::vector<TransitionEntry> entries;
        std::vector<Pair> pairs;
    };
    const Case cases[] = {
        {"one-handed variants of all three pair up, never crossed",
         {walkToRun},
         {{kWalk, kRun, kWalkToRun}, {kWalk1h, kRun1h, kWalkToRun1h}}},
        {"a name without a variant ends variant look-ups for the rest of the file",
         {crouchToIdle, walkToRun},
         {{kWalk, kRun, kWalkToRun}, {kCrouch, kIdleA, kTurn}}},
        {"a transition without a variant crosses every pair",
         {{"idle_*", "walk", "turn"}},
         {{kIdleA, kWalk, kTurn}, {kIdleA, kWalk1h, kTurn}, {kIdleB, kWalk, kTurn}, {kIdleB, kWalk1h, kTurn}}},
        {"an empty or negative transition length adds nothing",
         {{"walk", "run", "", 0}, {"idle_a", "idle_b", "", -4}},
         {}},
        {"the first transition of a pair stays",
         {crouchToIdle, {"crouch", "idle_a", "walk_to_run"}},
         {{kCrouch, kIdleA, kTurn}}},
        {"names missing from the set add nothing",
         {{"crouch", "swim", "turn"}, {"fly", "idle_a", "turn"}, {"crouch", "idle_b", "dive"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationTransitions table("t");
        EXPECT_TRUE(Read(table, gametest::BuildTransitionsFile(c.entries)));
        EXPECT_EQ(PairsOf(table), c.pairs);
        EXPECT_EQ(table.GetPairCount(), static_cast<std::int32_t>(c.pairs.size()));
    }
}

TEST_F(AnimationTransitionsTest, DamagedFilesAreRefusedWhole)
{
    const Bytes good = gametest::BuildTransitionsFile({{"walk", "run", "walk_to_run"}, {"crouch", "idle_a", "turn"}});
    auto withWord = [&](std::size_t at, std::uint32_t value) {
        Bytes bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        return bytes;
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a count the file cannot hold", withWord(0, 1000000)},
        {"a name longer than the file", withWord(4, 0x7FFFFFF0u)},
        {"a negative name length", withWord(4, 0xFFFFFFFEu)},
        {"a transition name longer than the file", withWord(4 + 8 + 7 + 4, 0x7FFFFFFFu)},
        {"cut inside the second entry", Bytes(good.begin(), good.end() - 6)},
        {"cut inside the count", Bytes(good.begin(), good.begin() + 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationTransitions table("data/a/animations/soldier_transitions.trans");
        table.Add(kCrouch, kTurn, kIdleB);
        std::string log;
        EXPECT_FALSE(Read(table, c.bytes, &log));
        EXPECT_EQ(log.rfind("Damaged animation transitions file data/a/animations/soldier_transitions.trans: ", 0),
                  0u)
            << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // What the table held before stays; nothing of the damaged file is added.
        EXPECT_EQ(PairsOf(table), (std::vector<Pair>{{kCrouch, kIdleB, kTurn}}));
    }
    // A count below 1 is no table, and no damage.
    for (std::int32_t count : {0, -3}) {
        AnimationTransitions table("t");
        std::string log;
        EXPECT_FALSE(Read(table, gametest::BuildTransitionsFile({}, count), &log));
        EXPECT_EQ(log, "");
    }
}

TEST_F(AnimationTransitionsTest, AddKeepsTheFirstTransitionAndRefusesWhatCannotBeAPair)
{
    AnimationTransitions table("t");
    table.Add(kWalk, kWalkToRun, kRun);
    table.Add(kWalk, kTurn, kRun);
    table.Add(kWalk, -1, kIdleA);
    table.Add(-1, kTurn, kIdleA);
    table.Add(kWalk, kTurn, -1);
    table.Add(kWalk, 40000, kIdleB);
    table.Add(kWalk, kTurn, 70000);
    EXPECT_EQ(PairsOf(table), (std::vector<Pair>{{kWalk, kRun, kWalkToRun}}));
    EXPECT_EQ(table.Find(kWalk, 70000 - 65536), -1);
}

TEST_F(AnimationTransitionsTest, FindAnimationsListsVariantsAndWildcards)
{
    std::int32_t out[AnimationTransitions::kMaxFound] = {};
    bool variants = true;
    EXPECT_EQ(AnimationTransitions::FindAnimations("soldier_walk", out, 100, &model, &variants), 2);
    EXPECT_EQ(std::vector<std::int32_t>(out, out + 2), (std::vector<std::int32_t>{kWalk, kWalk1h}));
    EXPECT_EQ(AnimationTransitions::FindAnimations("soldier_swim", out, 100, &model, &variants), 1);
    EXPECT_EQ(out[0], -1);
    EXPECT_FALSE(variants);
    EXPECT_EQ(AnimationTransitions::FindAnimations("soldier_walk", out, 100, &model, &variants), 1);
    // A wildcard lists in the set's order and stops at max.
    EXPECT_EQ(AnimationTransitions::FindAnimations("soldier_*", out, 100, &model, &variants), 10);
    EXPECT_EQ(AnimationTransitions::FindAnimations("soldier_idle*", out, 100, &model, &variants), 2);
    EXPECT_EQ(std::vector<std::int32_t>(out, out + 2), (std::vector<std::int32_t>{kIdleA, kIdleB}));
    SceneAnimationSet* set = model.GetAnimationSet();
    ASSERT_NE(set, nullptr);
    for (std::int32_t i = 0; i < 150; ++i) {
        SceneAnimationSet::Animation extra;
        extra.resourceId = 500;
        extra.clip = i;
        set->AddAnimation(extra, "soldier_idle_x" + std::to_string(i), -1);
    }
    EXPECT_EQ(AnimationTransitions::FindAnimations("soldier_*", out, 100, &model, &variants), 100);
}

// A level whose soldiers and medics have sets with transitions files of
// their own, and whose pilots' prefix has none; a loose set elsewhere.
class WorldTransitionsTest : public AnimationTransitionsTest
{
protected:
    WorldTransitionsTest() : AnimationTransitionsTest(AddFiles) { medicModel.SetAnimationSet("medic_"); }

    static void AddFiles(gametest::LevelResources& resources)
    {
        resources.SetNamed(2, "other_a_bsdb", {1});
        resources.SetPath(2, "data/other/other_a.bsdb");
        resources.SetPath(3, "data/chars/Animations/soldier_transitions.trans");
        resources.SetNamed(3, "soldier_transitions_trans",
                           gametest::BuildTransitionsFile({{"walk", "run", "walk_to_run"}}));
        resources.SetPath(4, "data/chars/animations/medic_transitions.trans");
        resources.SetNamed(4, "medic_transitions_trans", gametest::BuildTransitionsFile({{"b", "a", "t"}}));
        resources.SetPath(5, "data/chars/animations/empty_transitions.trans");
        resources.SetNamed(5, "empty_transitions_trans", gametest::BuildTransitionsFile({}));
        // A third-person prefix's file that lies only under its whole path.
        resources.SetPath(6, "data/chars/animations/tp_medic_transitions.trans");
        resources.SetNamed(6, "tp_medic_transitions_trans", gametest::BuildTransitionsFile({{"b", "a", "t"}}));
    }

    GameObject* Object(const std::string& prefix, SceneObject* over)
    {
        gametest::BasicFields basic;
        basic.name = "Object" + std::to_string(objects.size());
        basic.automatonName = prefix;
        objects.push_back(gametest::MakeObject(gametest::BuildKindRecord(GameObject::kTypeCharacter, basic)));
        objects.back()->m_sceneObject = over;
        return objects.back().get();
    }

    World world;
    SceneObject medicModel;
    std::vector<std::unique_ptr<GameObject>> objects;
};

TEST_F(WorldTransitionsTest, ObjectsOfOneFileShareItsTableAndOtherFilesGetTheirOwn)
{
    AnimationTransitions* soldiers = world.LoadAnimationTransitions(Object("Soldier_", &model));
    ASSERT_NE(soldiers, nullptr);
    EXPECT_EQ(soldiers->GetPath(), "data/chars/Animations/soldier_transitions.trans");
    EXPECT_EQ(PairsOf(*soldiers), (std::vector<Pair>{{kWalk, kRun, kWalkToRun}, {kWalk1h, kRun1h, kWalkToRun1h}}));
    EXPECT_EQ(world.LoadAnimationTransitions(Object("SOLDIER_", &model)), soldiers);

    // A later object of another set reads its own file: the first table's
    // indices mean other animations in its set.
    AnimationTransitions* medics = world.LoadAnimationTransitions(Object("Medic_", &medicModel));
    ASSERT_NE(medics, nullptr);
    EXPECT_NE(medics, soldiers);
    EXPECT_EQ(PairsOf(*medics), (std::vector<Pair>{{4, 3, 5}}));

    // Pairs added by index go to that table.
    world.AddAnimationTransition(1, 3, 5, 4);
    world.AddAnimationTransition(7, 3, 5, 4);
    EXPECT_EQ(medics->Find(3, 4), 5);
    EXPECT_EQ(soldiers->Find(3, 4), -1);
}

TEST_F(WorldTransitionsTest, ObjectsWithoutAFileGetNoTable)
{
    SceneObject bare;
    SceneObject elsewhere;
    elsewhere.m_animationSet = SceneAnimationSet::GetOrCreate("other_a_bsdb");
    ASSERT_NE(elsewhere.m_animationSet, nullptr);

    EXPECT_EQ(world.LoadAnimationTransitions(nullptr), nullptr);
    EXPECT_EQ(world.LoadAnimationTransitions(Object("Soldier_", nullptr)), nullptr);
    // A model without an animation set.
    EXPECT_EQ(world.LoadAnimationTransitions(Object("Soldier_", &bare)), nullptr);
    // A prefix without a "transitions_trans" resource, even after another
    // object loaded a table.
    ASSERT_NE(world.LoadAnimationTransitions(Object("Soldier_", &model)), nullptr);
    EXPECT_EQ(world.LoadAnimationTransitions(Object("Pilot_", &model)), nullptr);
    EXPECT_EQ(world.LoadAnimationTransitions(Object("", &model)), nullptr);
    // A set whose path has no animations folder.
    EXPECT_EQ(world.LoadAnimationTransitions(Object("Soldier_", &elsewhere)), nullptr);
    // A file without entries.
    EXPECT_EQ(world.LoadAnimationTransitions(Object("Empty_", &medicModel)), nullptr);
    EXPECT_EQ(world.m_transitions.size(), 1u);
}

// A path holding "tp_" is opened from its first "tp_" on, not as a whole:
// a file that lies only under the whole path is not found.
TEST_F(WorldTransitionsTest, ThirdPersonFilesOpenFromTheirPrefix)
{
    EXPECT_EQ(world.LoadAnimationTransitions(Object("TP_Medic_", &medicModel)), nullptr);
    EXPECT_TRUE(world.m_transitions.empty());
    // Without "tp_" the same kind of path is read.
    EXPECT_NE(world.LoadAnimationTransitions(Object("Medic_", &medicModel)), nullptr);
}

} // namespace
