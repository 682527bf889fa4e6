/*
 * Checks the animation sets kept one per folder: how a set is found or made, how its table is
 * filled from loose files or from the package in a graph file, and how entries are loaded, mixed,
 * compiled and pinned. The fixtures mount a loose folder, a packed one and one whose clips lie in
 * streamed blocks. Indices 0 to 2 of a table are reserved, so a folder's own entries begin at 3.
 * An entry must be loaded before it has a length or can be pinned, and Finalize also drops cached
 * prefix queries. The registry is static and outlasts a test, so each one ends by emptying it with
 * DestroyAll.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "AnimationPackageBuilders.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "level/CustomSceneNodeAnimatorSet.h"
#include "level/CustomSceneNodeAnimatorSnapShot.h"
#include "level/SceneAnimationSet.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "support/LevelKit.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitMatch.h"
#include "support/SceneObjectModels.h"

namespace animsettest {

using IdPair = SceneAnimationSet::IdPair;

// A loose animation folder "data/animations/soldier" with three animation files
// (ids 1-3) and a texture (id 4), a packed-looking name elsewhere, and a
// second folder "data/animations/zombie" whose first file starts "zombie_".
class LooseFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<std::pair<std::string, std::string>> files = {
            {"data/misc/readme.txt", "readme_txt"},
            {"data/animations/soldier/walk.bsdb", "walk_bsdb"},
            {"data/animations/soldier/run.bsdb", "run_bsdb"},
            {"data/animations/soldier/run_fast.bsdb", "run_fast_bsdb"},
            {"data/animations/soldier/skin.tga", "skin_tga"},
            {"data/animations/zombie/zombie_walk.bsdb", "zombie_walk_bsdb"},
        };
        for (std::size_t id = 0; id < files.size(); ++id) {
            const auto i = static_cast<std::int32_t>(id);
            // The position in the list is the resource id, and tests use those numbers directly: 1
            // to 3 for the soldier clips, 4 for the texture, 5 for the zombie clip. Reordering the
            // list changes their expectations.
            m_scope.resources.SetPath(i, files[id].first);
            m_scope.Add(i, files[id].second, gametest::ModelFile({gametest::ModelNode("bone")}));
        }
        m_scope.Mount();
    }
    // Runs while m_scope is still alive, so the sets are gone before the resources they were made
    // from.
    void TearDown() override { SceneAnimationSet::DestroyAll(); }

    gametest::ModelScope m_scope;
};

// Any animation file of a folder leads to the same set, whether its name is written "walk.bsdb" or
// "walk_bsdb". The registry key is the folder's path.
TEST_F(LooseFolder, RegistryGivesOneSetPerFolder)
{
    SceneAnimationSet* soldier = SceneAnimationSet::GetOrCreate("walk.bsdb");
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(SceneAnimationSet::GetOrCreate("run_bsdb"), soldier);
    EXPECT_EQ(SceneAnimationSet::GetOrCreateByPrefix("zombie_"), SceneAnimationSet::GetOrCreate("zombie_walk_bsdb"));
    EXPECT_NE(SceneAnimationSet::GetOrCreate("zombie_walk_bsdb"), soldier);
    EXPECT_EQ(SceneAnimationSet::GetOrCreate("missing_bsdb"), nullptr);
    EXPECT_EQ(SceneAnimationSet::GetOrCreateByPrefix("nothing_"), nullptr);
    // The two failed look-ups above left no entry behind; the sets of soldier and zombie are the
    // only ones.
    EXPECT_EQ(SceneAnimationSet::s_animationSets.size(), 2u);
    EXPECT_EQ(SceneAnimationSet::s_animationSets.count("data/animations/soldier"), 1u);

    // TearDown calls this again, so destroying an already empty registry has to work too.
    SceneAnimationSet::DestroyAll();
    EXPECT_TRUE(SceneAnimationSet::s_animationSets.empty());
}

TEST_F(LooseFolder, TableHoldsReservedEntriesThenEveryAnimationFile)
{
    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("walk_bsdb");
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->IsPacked());
    EXPECT_EQ(set->GetGraphResourceId(), -1);
    const char* names[] = {"self", "&", "cutscene", "walk_bsdb", "run_bsdb", "run_fast_bsdb"};
    // Three reserved entries and three animation files. The texture lies in the same folder but
    // gets no entry.
    ASSERT_EQ(set->GetAnimationCount(), 6);
    for (std::int32_t i = 0; i < 6; ++i) {
        EXPECT_STREQ(set->GetAnimationName(i), names[i]);
        // Reserved entries start out as loaded (1) and have no resource, while files start as not
        // loaded (0). From index 3 on the resource id is the index less 2, so run_bsdb at index 4
        // has id 2.
        EXPECT_EQ(set->GetAnimation(i).state, i < 3 ? 1 : 0);
        EXPECT_EQ(set->GetAnimation(i).resourceId, i < 3 ? -1 : i - 2);
        EXPECT_EQ(set->GetAnimation(i).clip, -1);
    }
    // Both halves of the key must match: a loose file has clip -1, so asking for clip 0 of the
    // same resource finds nothing.
    EXPECT_EQ(set->FindAnimationIndex(2, -1), 4);
    EXPECT_EQ(set->FindAnimationIndex(2, 0), -1);
    // Loose names are looked up as given.
    EXPECT_EQ(set->FindAnimationIndexByName("run_bsdb", false), 4);
    EXPECT_EQ(set->FindAnimationIndexByName("run", false), -1);
    // Values no look-up would give, to show that a failed search leaves both outputs as they were.
    std::int32_t id = 77;
    std::int32_t clip = 78;
    set->FindAnimation("run", id, clip);
    EXPECT_EQ(id, 77);
    EXPECT_EQ(clip, 78);
    set->FindAnimation("run_fast_bsdb", id, clip);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(clip, -1);
}

// Reserved entry 0 stands in for an index out of range, so the accessors answer with a usable name
// and record and log the index. With six entries, 6 is the first index outside.
TEST_F(LooseFolder, AccessorsOutsideTheTableLogAndAnswerSelf)
{
    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("walk_bsdb");
    ASSERT_NE(set, nullptr);
    std::string name;
    const std::string log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] {
        name = set->GetAnimationName(99);
        EXPECT_EQ(set->GetAnimation(-1).resourceId, -1);
        EXPECT_EQ(set->GetAnimationLength(6), 0.0f);
    });
    EXPECT_EQ(name, "self");
    EXPECT_NE(log.find("Error in : SceneAnimationSet::GetAnimationName(int index = 99)"), std::string::npos) << log;
    EXPECT_NE(log.find("Error in : SceneAnimationSet::GetAnimation(int index = -1)"), std::string::npos) << log;
    EXPECT_NE(log.find("Error in : SceneAnimationSet::GetAnimationLength(int index = 6)"), std::string::npos) << log;
}

TEST_F(LooseFolder, AddAnimationOverwritesTheNameButKeepsBothIds)
{
    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("walk_bsdb");
    ASSERT_NE(set, nullptr);
    SceneAnimationSet::Animation entry;
    entry.resourceId = 40;
    entry.clip = 2;
    // Reuses a stored name on purpose and passes 9 as the variant, which differs from the entry's
    // clip 2, so the checks below can tell which of the two became the key.
    const std::int32_t index = set->AddAnimation(entry, "walk_bsdb", 9);
    EXPECT_EQ(index, 6);
    // The name now leads to the new entry, whereas the old one can still be reached by its
    // resource id and clip.
    EXPECT_EQ(set->FindAnimationIndexByName("walk_bsdb", true), 6);
    // Ordinary entries are keyed by their clip, not the variant given.
    EXPECT_EQ(set->FindAnimationIndex(40, 2), 6);
    EXPECT_EQ(set->FindAnimationIndex(40, 9), -1);
    EXPECT_EQ(set->FindAnimationIndex(1, -1), 3);
    // Both entries share the one stored name.
    EXPECT_EQ(set->GetAnimationName(3), set->GetAnimationName(6));
}

TEST_F(LooseFolder, LoadAnimationLoadsOnceAndOnlyUnloadedEntries)
{
    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("walk_bsdb");
    ASSERT_NE(set, nullptr);
    // Entry 4 uses this same resource. A model that is already loaded must not keep the entry from
    // being added to the engine set.
    ASSERT_NE(SceneObject::LoadModel(2), nullptr);
    // Loaded out of table order on purpose: setIndex counts loads, so entry 4 gets 0 and entry 3
    // gets 1.
    set->LoadAnimation(4);
    set->LoadAnimation(3);
    EXPECT_EQ(set->GetAnimation(4).state, 1);
    EXPECT_EQ(set->GetAnimation(4).setIndex, 0);
    EXPECT_EQ(set->GetAnimation(3).setIndex, 1);
    EXPECT_EQ(set->GetEngineSet()->Libraries.size(), 2u);
    // Loaded and reserved entries are left alone; so is an index outside.
    set->LoadAnimation(4);
    set->LoadAnimation(0);
    set->LoadAnimation(42);
    // Three calls changed nothing: entry 4 was loaded, entry 0 is reserved and 42 lies outside the
    // table. A second library for entry 4 would show up here as 3.
    EXPECT_EQ(set->GetEngineSet()->Libraries.size(), 2u);
    EXPECT_EQ(set->GetAnimation(0).setIndex, -1);
    EXPECT_EQ(set->GetAnimation(5).state, 0);

    set->Finalize();
    EXPECT_TRUE(set->IsFinalized());
    EXPECT_EQ(set->GetEngineSet()->KeepIncompleteTracks, 1u);
    EXPECT_EQ(set->GetAnimationLength(5), 0.0f);
}

// The animators read only what the engine set compiled: every clip of a
// loose folder is in the tables once the world's sets are finalized, those
// no state asked for yet among them, and so are the clips of a set first
// made after that.
TEST_F(LooseFolder, FinalizingCompilesEveryClipOfTheFolderAndOfSetsMadeLater)
{
    SceneAnimationSet* soldier = SceneAnimationSet::GetOrCreate("walk_bsdb");
    ASSERT_NE(soldier, nullptr);
    // Only one of the three clips is asked for, so the other two can enter the engine set only
    // through FinalizeAll.
    soldier->LoadAnimation(3);
    SceneAnimationSet::FinalizeAll();
    const auto compiled = [](const SceneAnimationSet& set, std::size_t clips) {
        const auto& engine = *set.GetEngineSet();
        EXPECT_EQ(engine.Libraries.size(), clips);
        // The compiled table has one source for each pair of clip and track, so its size is the
        // product of the two counts.
        EXPECT_EQ(engine.Sources.size(), engine.Libraries.size() * engine.TrackCount);
        EXPECT_EQ(engine.LibraryLengths.size(), clips);
    };
    EXPECT_TRUE(soldier->IsFinalized());
    compiled(*soldier, 3);
    for (std::int32_t i = 3; i < 6; ++i)
        EXPECT_EQ(soldier->GetAnimation(i).state, 1) << i;

    SceneAnimationSet* zombie = SceneAnimationSet::GetOrCreate("zombie_walk_bsdb");
    ASSERT_NE(zombie, nullptr);
    // Nobody called Finalize on this set. Being made after FinalizeAll is enough for it to arrive
    // finalized, with its clip compiled.
    EXPECT_TRUE(zombie->IsFinalized());
    compiled(*zombie, 1);
}

TEST_F(LooseFolder, PrefixQueriesAreCachedUntilFinalizeAndNeverOverrunTheCaller)
{
    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("walk_bsdb");
    ASSERT_NE(set, nullptr);
    // The pair 7, 7 marks slots that a query did not write.
    IdPair one[1] = {{7, 7}};
    EXPECT_EQ(set->FindAnimationsByPrefix("run", one, 1, false), 1);
    EXPECT_EQ(one[0], IdPair(2, -1));

    // The cached result (one hit) stands for a larger array too.
    IdPair wide[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    // Two names begin with "run", but the earlier query had room for one and its result was
    // cached. A larger array gets that same single hit until Finalize clears the cache.
    EXPECT_EQ(set->FindAnimationsByPrefix("run", wide, 4, false), 1);
    EXPECT_EQ(wide[0], IdPair(2, -1));
    EXPECT_EQ(wide[1], IdPair(7, 7));

    set->Finalize();
    EXPECT_EQ(set->FindAnimationsByPrefix("run", wide, 4, false), 2);
    EXPECT_EQ(wide[1], IdPair(3, -1));
    // A smaller array after a larger query gets only what it holds.
    IdPair small[1] = {{7, 7}};
    // The cached answer now holds two hits, and the capacity of 1 still limits what is written and
    // what is returned.
    EXPECT_EQ(set->FindAnimationsByPrefix("run", small, 1, false), 1);
    EXPECT_EQ(small[0], IdPair(2, -1));
    EXPECT_EQ(set->FindAnimationsByPrefix("jump", wide, 4, false), 0);
}

TEST_F(LooseFolder, MixedAnimationsAreMadeOncePerOrderedPair)
{
    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("walk_bsdb");
    ASSERT_NE(set, nullptr);
    // Mixed entries are appended to the table, so the first one gets index 6, after the six that
    // are there from the start.
    const std::int32_t ab = set->GetMixedAnimation(3, 4);
    EXPECT_EQ(ab, 6);
    EXPECT_EQ(set->GetMixedAnimation(3, 4), ab);
    // The order of the two counts: the same clips the other way round make an entry of their own.
    const std::int32_t ba = set->GetMixedAnimation(4, 3);
    EXPECT_NE(ba, ab);
    EXPECT_STREQ(set->GetAnimationName(ab), "walk_bsdb+run_bsdb");
    const SceneAnimationSet::Animation& mixed = set->GetAnimation(ab);
    // State 2 marks a mixed entry, which keeps the table indices of both sources.
    EXPECT_EQ(mixed.state, 2);
    EXPECT_EQ(mixed.firstAnimation, 3);
    EXPECT_EQ(mixed.secondAnimation, 4);
    const std::int32_t count = FileManager::s_mgr->GetCount();
    // Built from both resource ids as first + second * file count, here with ids 1 and 2. With a
    // count of 6 that would be 13, beyond the ids of the real files.
    EXPECT_EQ(mixed.resourceId, 1 + 2 * count);
    // Both clips -1: the stored variant is -1 for every such pair, and the
    // ordered pair of indices is what tells them apart.
    EXPECT_EQ(set->FindAnimationIndex(1 + 2 * count, -1), ab);
    // Skipping mixed entries leaves them out of prefix queries.
    IdPair pairs[4];
    EXPECT_EQ(set->FindAnimationsByPrefix("walk_bsdb+", pairs, 4, true), 0);
    // The prefix was just answered with nothing because mixed entries were skipped. Finalize drops
    // that cached answer before the same prefix is asked again with mixed entries allowed.
    set->Finalize();
    EXPECT_EQ(set->FindAnimationsByPrefix("walk_bsdb+", pairs, 4, false), 1);
}

TEST_F(LooseFolder, AnimatorsPlayTheSetsEngineSet)
{
    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("walk_bsdb");
    ASSERT_NE(set, nullptr);
    const auto snapShot = set->CreateSnapShotAnimator();
    const auto player = set->CreateSetAnimator();
    ASSERT_NE(dynamic_cast<CustomSceneNodeAnimatorSnapShot*>(snapShot.get()), nullptr);
    ASSERT_NE(dynamic_cast<CustomSceneNodeAnimatorSet*>(player.get()), nullptr);
    // The two animators differ in class but point at the set's own engine set, so clips added to
    // it later are there for both.
    EXPECT_EQ(snapShot->getAnimationSet(), set->GetEngineSet());
    EXPECT_EQ(player->getAnimationSet(), set->GetEngineSet());
}

// A folder listing beyond the set's limit is cut, and says so once.
TEST(SceneAnimationSetListingTest, AFolderBeyondTheLimitIsCutWithOneLine)
{
    gametest::LevelResources resources;
    // Two more than the limit of 1024, which gives the 1026 of the expected warning. That text
    // holds both numbers as digits and has to follow if the limit changes.
    const std::int32_t count = SceneAnimationSet::k_maxFolderResources + 2;
    for (std::int32_t id = 0; id < count; ++id) {
        resources.SetPath(id, "data/animations/crowd/a" + std::to_string(id) + ".bin");
        resources.SetName(id, "a" + std::to_string(id) + "_bsdb");
    }
    resources.Set(count - 1, {0});
    resources.Mount();
    SceneAnimationSet* set = nullptr;
    const std::string log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] { set = SceneAnimationSet::GetOrCreate("a0_bsdb"); });
    ASSERT_NE(set, nullptr);
    // The limit applies to the folder's files, not to the table: 1024 files and the three reserved
    // entries make 1027.
    EXPECT_EQ(set->GetAnimationCount(), 3 + SceneAnimationSet::k_maxFolderResources);
    EXPECT_EQ(log, "WARNING: animation folder data/animations/crowd holds 1026 resources, only the first 1024 are used\n");
    // There is no fixture here to do this, so the test empties the shared registry itself.
    SceneAnimationSet::DestroyAll();
}

// A packed third-person folder "data/animations/tp": the graph file whose
// package holds two animation files and a clip file of the graph.
class PackedFolder : public ::testing::Test
{
protected:
    static gametest::Bytes Bytes(const std::string& text) { return gametest::Bytes(text.begin(), text.end()); }

    void SetUp() override
    {
        zanith::test::SceneDatabaseBuilder graph;
        zanith::test::SPackageDesc package;
        package.name = "AnimationPackage";
        package.files = {{"tp_run", "tp_run.bsdb"}, {"tp_idle", "tp_idle.bsdb"}, {"clips", "TP_AnimationGraphClips.bsdb"}};
        zanith::test::writePackages(graph, {package});
        // Ids follow the position again: 1 is the graph, 2 tp_run, 3 tp_idle, 4 the graph's clip
        // file. The two numbers of a clip are its start and end, from which the lengths tested
        // later come.
        const std::vector<std::tuple<std::string, std::string, gametest::Bytes>> files = {
            {"data/misc/readme.txt", "readme_txt", {0}},
            {"data/animations/tp/TP_AnimationGraph.bsdb", "tp_animationgraph_bsdb", Bytes(graph.buildText())},
            {"data/animations/tp/tp_run.bsdb", "tp_run_bsdb",
             Bytes(zanith::test::writeAnimationLibrary({{"Run-auto_current_range", 0, 400},
                                                        {"run-auto_sceneanims_range", 0, 900},
                                                        {"walk-auto_sceneanims_range", 100, 300}}))},
            {"data/animations/tp/tp_idle.bsdb", "tp_idle_bsdb",
             Bytes(zanith::test::writeAnimationLibrary({{"idle", 50, 1050}}))},
            {"data/animations/tp/TP_AnimationGraphClips.bsdb", "tp_animationgraphclips_bsdb",
             Bytes(zanith::test::writeAnimationLibrary({{"TP_Shoot_Rifle", 10, 30}}))},
        };
        for (std::size_t id = 0; id < files.size(); ++id) {
            const auto i = static_cast<std::int32_t>(id);
            m_scope.resources.SetPath(i, std::get<0>(files[id]));
            m_scope.Add(i, std::get<1>(files[id]), std::get<2>(files[id]));
        }
        m_scope.Mount();
    }
    void TearDown() override { SceneAnimationSet::DestroyAll(); }

    gametest::ModelScope m_scope;
};

// Clips of an animation file are called file name, dash, clip name, all in lower case, while those
// of the graph's clip file keep the bare clip name. Asking for tp_idle still gives the set of the
// whole folder, with resource 1 as its graph.
TEST_F(PackedFolder, EveryClipOfThePackageIsAnEntry)
{
    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("tp_idle_bsdb");
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->IsPacked());
    EXPECT_EQ(set->GetGraphResourceId(), 1);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < set->GetAnimationCount(); ++i)
        names.emplace_back(set->GetAnimationName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"self", "&", "cutscene", "tp_run-run-auto_current_range",
                                               "tp_run-run-auto_sceneanims_range", "tp_run-walk-auto_sceneanims_range",
                                               "tp_idle-idle", "tp_shoot_rifle"}));
    // Entry 5 is the walk clip, the third in tp_run's library, so it is resource 2 with clip 2.
    // Clips count from 0 within their own file.
    EXPECT_EQ(set->GetAnimation(5).resourceId, 2);
    EXPECT_EQ(set->GetAnimation(5).clip, 2);
    EXPECT_EQ(set->GetAnimation(7).resourceId, 4);
    EXPECT_EQ(set->FindAnimationIndex(3, 0), 6);
}

TEST_F(PackedFolder, NamesResolveThroughTheRangeSuffixes)
{
    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("tp_idle_bsdb");
    ASSERT_NE(set, nullptr);
    struct Case
    {
        const char* name;
        bool exact;
        std::int32_t index;
    };
    // "tp_run-run" fits entries 3 and 4 once a suffix is added, and the current range wins.
    // "tp_run-walk" has no such range and so reaches entry 5. Whatever follows "_bsdb" is cut off
    // together with it.
    const Case cases[] = {
        {"tp_run-run", false, 3},      // the current range first
        {"tp_run-walk", false, 5},     // else the scene-animations range
        {"tp_run-run_bsdb", false, 3}, // cut at "_bsdb"
        {"tp_run-run_bsdb_x", false, 3},
        {"tp_idle-idle", false, -1},   // a plain entry needs its suffix
        {"tp_idle-idle", true, 6},     // unless the name is exact
        {"tp_run-run", true, -1},
        {"tp_run-jump", false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set->FindAnimationIndexByName(c.name, c.exact), c.index) << c.name;
    std::int32_t id = -5;
    std::int32_t clip = -5;
    set->FindAnimation("tp_run-walk", id, clip);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(clip, 2);
}

TEST_F(PackedFolder, LoadingTakesTheLengthFromTheClipLibrary)
{
    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("tp_idle_bsdb");
    ASSERT_NE(set, nullptr);
    set->LoadAnimation(5);
    set->LoadAnimation(6);
    EXPECT_EQ(set->GetAnimation(5).state, 1);
    EXPECT_EQ(set->GetAnimation(5).setIndex, 0);
    // The walk clip runs from 100 to 300, so its length is 200; the idle clip below runs from 50
    // to 1050 and gives 1000.
    EXPECT_FLOAT_EQ(set->GetAnimationLength(5), 200.0f);
    EXPECT_EQ(set->GetAnimation(6).setIndex, 1);
    EXPECT_FLOAT_EQ(set->GetAnimationLength(6), 1000.0f);
    // Entry 3 has a range of 400 in its file, but it was not loaded, so its length is still 0.
    EXPECT_FLOAT_EQ(set->GetAnimationLength(3), 0.0f);
    // Finalize recomputes the lengths of the loaded entries every time.
    set->Finalize();
    // The second call shows that lengths are computed afresh and not added up: entry 5 is still at
    // 200.
    set->Finalize();
    EXPECT_TRUE(set->IsFinalized());
    EXPECT_FLOAT_EQ(set->GetAnimationLength(5), 200.0f);
    // The mixed entry takes the first's length.
    EXPECT_FLOAT_EQ(set->GetAnimationLength(set->GetMixedAnimation(6, 5)), 1000.0f);
}

// A packed folder whose graph's clip database holds the clips itself (their
// names are the entries'), over two resident key segments 0-500 and
// 500-1000, and a streaming manager that loads blocks at once.
class PinnedFolder : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SceneAnimationSet::DestroyAll();
        // The switch is static and would otherwise stay off for whatever runs next in the same
        // process.
        zanith::collada::CAnimationBlock::CreateTaskThatWillStreamAnimationBlock = true;
    }

    // Every entry loaded.
    SceneAnimationSet* Mount(const std::string& graphFile, const std::vector<std::pair<std::string, std::int32_t>>& clips)
    {
        // Switched off before anything is loaded, so that blocks are there as soon as a clip is
        // asked for and the tests need not wait for a task.
        zanith::collada::CAnimationBlock::CreateTaskThatWillStreamAnimationBlock = false;
        std::vector<gametest::PackedClip> table;
        // Clips are 50 long, so a start below 450 keeps one within the first segment, and the
        // starts from 600 to 800 put it in the second.
        for (const auto& [name, start] : clips)
            table.push_back({name, start, start + 50});
        gametest::AddPackedAnimationFolder(m_scope.resources, 0, "data/animations/arms", graphFile, table);
        m_scope.Mount();
        std::string graphName = graphFile;
        // Turns the file name into its resource name: "FP_AnimationGraph.bsdb" becomes
        // "fp_animationgraph_bsdb". The cast to unsigned char is needed because tolower is
        // undefined for negative values other than EOF, and the name must contain a dot for the
        // replacement below.
        for (char& c : graphName)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        graphName[graphName.rfind('.')] = '_';
        SceneAnimationSet* set = SceneAnimationSet::GetOrCreate(graphName.c_str());
        // A null set is passed back for the caller to assert on. Loading begins at 3, past the
        // reserved entries.
        if (set)
            for (std::int32_t i = 3; i < set->GetAnimationCount(); ++i)
                set->LoadAnimation(i);
        return set;
    }

    static std::vector<std::string> PinnedNames(const SceneAnimationSet::BlockList& blocks)
    {
        std::vector<std::string> names;
        for (const auto& block : blocks) {
            const char* name = block->getClip().string(0);
            // A clip without a name becomes "?", which shows up as a mismatch in the list instead
            // of building a string from null.
            names.emplace_back(name ? name : "?");
            // The block holds the clip's first frame.
            EXPECT_TRUE(block->covers(block->getClip().i32(4))) << names.back();
        }
        return names;
    }

    gametest::ModelScope m_scope;
    // The tests do not refer to it; it is there from before Mount until after TearDown has
    // destroyed the sets.
    zanith::collada::CAnimationStreamingManager m_streaming;
};

TEST_F(PinnedFolder, FirstPersonSetsPinTheirIdleAndRunClips)
{
    SceneAnimationSet* set = Mount("FP_AnimationGraph.bsdb", {{"fp_idle", 0},
                                                              {"fp_idle_ironsight_ak", 10},
                                                              {"fp_idle2", 600},
                                                              {"fp_run", 20},
                                                              {"fp_run_ironsight_ak", 30},
                                                              {"fp_run_sprint_unarmed", 40},
                                                              {"fp_run_sprint", 700},
                                                              {"fp_shoot_ak", 50},
                                                              {"fp_reload_m4", 800},
                                                              {"tp_run", 60}});
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->IsPacked());
    set->Finalize();
    // General idle and run clips are pinned. The "ironsight" and "unarmed" variants, the shoot and
    // reload clips and the third-person run are left out, although all of them are loaded.
    EXPECT_EQ(PinnedNames(set->GetPinnedBlocks()),
              (std::vector<std::string>{"fp_idle", "fp_idle2", "fp_run", "fp_run_sprint"}));
    // Two from each segment.
    EXPECT_EQ(set->GetPinnedBytes(), 2 * set->GetPinnedBlocks()[0]->getDataSize() +
                                         2 * set->GetPinnedBlocks()[1]->getDataSize());
    // The sum counts pins, not distinct blocks. fp_idle and fp_run share the first segment,
    // fp_idle2 and fp_run_sprint the second, and each segment's size is counted twice.
    EXPECT_GT(set->GetPinnedBytes(), 0);

    const char* ak[] = {"ak"};
    // Weapon pins are kept in a list apart from the general ones and are chosen by the weapon text
    // in the clip's name.
    set->PinWeaponAnimations(ak, 1);
    EXPECT_EQ(PinnedNames(set->GetPinnedWeaponBlocks()),
              (std::vector<std::string>{"fp_idle_ironsight_ak", "fp_run_ironsight_ak", "fp_shoot_ak"}));
    const std::int64_t afterAk = set->GetPinnedBytes();
    // A new call releases the old weapon pins; the byte total only grows.
    const char* both[] = {"m4", "ironsight_ak"};
    // "ironsight_ak" is narrower than "ak" and no longer takes in fp_shoot_ak. The result follows
    // the table, not the order of the texts, so the m4 clip comes last although "m4" is given
    // first.
    set->PinWeaponAnimations(both, 2);
    EXPECT_EQ(PinnedNames(set->GetPinnedWeaponBlocks()),
              (std::vector<std::string>{"fp_idle_ironsight_ak", "fp_run_ironsight_ak", "fp_reload_m4"}));
    EXPECT_GT(set->GetPinnedBytes(), afterAk);
    // An empty request releases the weapon pins and leaves the four general ones in place.
    set->PinWeaponAnimations(nullptr, 0);
    EXPECT_TRUE(set->GetPinnedWeaponBlocks().empty());
    EXPECT_EQ(set->GetPinnedBlocks().size(), 4u);
}

// What gets pinned depends on the kind of set. Here run and shoot clips are taken, except the "1h"
// ones, and idle clips are not; fp_idle, pinned in a first-person set, is passed over.
TEST_F(PinnedFolder, ThirdPersonSetsPinTwoHandedRunAndShootClips)
{
    SceneAnimationSet* set = Mount("TP_AnimationGraph.bsdb", {{"tp_idle", 0},
                                                              {"tp_run_fwd", 10},
                                                              {"tp_runsprint_fwd", 600},
                                                              {"tp_run_1h_fwd", 20},
                                                              {"tp_gunhips_run_l", 30},
                                                              {"tp_shoot_rifle", 700},
                                                              {"tp_shoot_1h", 40},
                                                              {"fp_idle", 50}});
    ASSERT_NE(set, nullptr);
    // Entries not loaded are not pinned.
    set->Finalize();
    EXPECT_EQ(PinnedNames(set->GetPinnedBlocks()),
              (std::vector<std::string>{"tp_run_fwd", "tp_runsprint_fwd", "tp_gunhips_run_l", "tp_shoot_rifle"}));
    // Every finalize of a packed set pins again.
    set->Finalize();
    // The second call appends the same four clips to the first four instead of replacing them,
    // which makes 8.
    EXPECT_EQ(set->GetPinnedBlocks().size(), 8u);
}

} // namespace animsettest
