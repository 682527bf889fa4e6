#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KeyedAnimationBuilders.h"
#include "ParametricBuilders.h"
#include "level/AnimatorTreeSelector.h"
#include "level/CustomTimelineController.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "resources/AKLogger.h"
#include "resources/HashString.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "support/CallLog.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LevelKitAnimations.h"
#include "support/LogFilterScope.h"
#include "support/SceneObjectModels.h"
#include "world/World.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlenderBase.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

namespace sceneobject_animation_test {

using zanith::core::quaternion;
using zanith::core::vector3df;
using Animator = zanith::scene::ISceneNodeAnimator;

constexpr float kPi = 3.14159265f;

float Weight(Animator* blender, std::uint32_t child)
{
    auto* base = dynamic_cast<zanith::collada::CSceneNodeAnimatorBlenderBase*>(blender);
    return base ? base->getWeight(child) : -1.0f;
}

zanith::scene::ITimelineController* Timeline(const Animator* animator)
{
    return animator ? animator->getTimelineController().get() : nullptr;
}

float Heading(const quaternion& q)
{
    return std::atan2(2.0f * (q.X * q.Z - q.W * q.Y), 1.0f - 2.0f * (q.Y * q.Y + q.Z * q.Z));
}

// An animator that notes whether the streaming cache was on while it ran.
class CacheProbe : public zanith::collada::ISceneNodeAnimator
{
public:
    void computeAnimation(float, const boost::intrusive_ptr<zanith::collada::CAnimationTreeCookie>&) override
    {
        seen.push_back(zanith::collada::CAnimationStreamingManager::isCachingEnabled());
    }
    std::vector<bool> seen;
};

// The hero (model 0, animated: its own animation lasts 1000 ms): "Hips"
// with the pivot node "Pivot" and the named motion node "Arm" below it.
// Its loose animation folder (tracks of the pivot, uid "node1"): "walk"
// (1000 ms, the pivot travels 100),
// "run" (3000 ms, travel 300) and "wave" (1000 ms, played as a one-shot
// overlay). Model 5 is a model whose root children are leaves, model 6 the
// cut-scene model "CutHips" mirroring the hero's tree.
class SceneObjectAnimation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CallLog::Clear();
        gametest::ModelNode hips("Hips", {gametest::ModelNode("Pivot"), gametest::ModelNode("Arm")});
        m_scope.Add(0, "hero_bsdb", gametest::ModelFile({hips}, true));
        gametest::AddAnimationFolder(m_scope.resources, 1, "walk", {"walk_bsdb", "run_bsdb", "wave_bsdb"});
        m_scope.Add(1, "walk_bsdb", gametest::KeyedClipFile(1000, "node1", 100.0f));
        m_scope.Add(2, "run_bsdb", gametest::KeyedClipFile(3000, "node1", 300.0f));
        m_scope.Add(3, "wave_bsdb", gametest::KeyedClipFile(1000, "node1", 0.0f));
        m_scope.Add(5, "flat_bsdb", gametest::ModelFile({gametest::ModelNode("a"), gametest::ModelNode("b")}));
        gametest::ModelNode cut("CutHips", {gametest::ModelNode("CutPivot"), gametest::ModelNode("CutArm")});
        m_scope.Add(6, "cut_bsdb", gametest::ModelFile({cut}));
        m_scope.Mount();
        hero = std::make_unique<SceneObject>(0, 0);
    }
    void TearDown() override
    {
        hero.reset();
        SceneAnimationSet::DestroyAll();
    }

    // The clips loaded, then the tree built with the layers asked.
    void Build(bool mix, bool transition, bool additive, SceneObject* object = nullptr)
    {
        SceneObject& o = object ? *object : *hero;
        walk = o.PrepareAnimation(1, -1);
        run = o.PrepareAnimation(2, -1);
        wave = o.PrepareAnimation(3, -1);
        o.GetAnimationSet()->Finalize();
        o.BuildAnimatorTree(mix, transition, additive, false);
    }
    AnimatorTreeSelector& Selector() { return hero->m_animatorTreeSelector; }
    float Elapsed(std::int32_t slot)
    {
        Selector().GetTime(slot);
        return Selector().GetElapsed(slot);
    }

    gametest::ModelScope m_scope;
    std::unique_ptr<SceneObject> hero;
    std::int32_t walk = -1;
    std::int32_t run = -1;
    std::int32_t wave = -1;
};

// Indices -1 and 0 name the model, 1 and 2 the reserved entries, 3 and up
// the set's, which the first lookup of another resource finds by that
// resource's folder; preparing loads the clip.
TEST_F(SceneObjectAnimation, IndexSpaceNamesAndCounts)
{
    EXPECT_EQ(hero->GetAnimationCount(), 1);
    SceneObject still(5, 0);
    EXPECT_EQ(still.GetAnimationCount(), 0);
    EXPECT_EQ(hero->GetAnimationIndex(-1, -1), -1);
    EXPECT_EQ(hero->GetAnimationIndex(0, -1), 0);
    EXPECT_EQ(hero->GetAnimationSet(), nullptr);

    const std::int32_t index = hero->GetAnimationIndex(2, -1);
    ASSERT_NE(hero->GetAnimationSet(), nullptr);
    EXPECT_EQ(hero->GetAnimationSet(), SceneAnimationSet::GetOrCreate("run_bsdb"));
    EXPECT_GE(index, 3);
    EXPECT_EQ(hero->GetAnimationSet()->GetAnimation(index).state, 0);
    EXPECT_EQ(hero->PrepareAnimation(2, -1), index);
    EXPECT_EQ(hero->GetAnimationSet()->GetAnimation(index).state, 1);
    hero->GetAnimationSet()->Finalize();
    EXPECT_EQ(hero->GetAnimationLength(index), 3000.0f);
    EXPECT_EQ(hero->GetAnimationCount(), hero->GetAnimationSet()->GetAnimationCount());

    const std::pair<std::int32_t, std::string> names[] = {
        {-1, "hero_bsdb"}, {0, "hero_bsdb"}, {1, "&"}, {2, "cutscene"}, {index, "run_bsdb"}};
    for (const auto& [i, name] : names)
        EXPECT_EQ(hero->GetAnimationName(i), name) << i;
    EXPECT_EQ(hero->FindAnimationIndexByName("run_bsdb", true), index);
    EXPECT_EQ(still.FindAnimationIndexByName("run_bsdb", true), -1);
    const std::int32_t wave = hero->PrepareAnimationByName("wave_bsdb", true);
    EXPECT_EQ(hero->GetAnimationSet()->GetAnimation(wave).state, 1);
    EXPECT_FALSE(hero->IsAnimationSetPacked());

    // A mixed entry of two loaded entries, whose base is its first.
    const std::int32_t mixed = hero->GetMixedAnimation(index, wave);
    ASSERT_GE(mixed, 3);
    hero->PlayAnimation(mixed, 0, 0, true);
    EXPECT_EQ(hero->GetCurrentBaseAnimation(), index);

    // By prefix only while the object has no set.
    still.UseAnimationSetByPrefix("walk");
    EXPECT_EQ(still.GetAnimationSet(), hero->GetAnimationSet());
}

// Features: 1 pivot, 2 set, 4 transition and 8 mix blender (with a set);
// objects sharing a model must agree on each, one log line per difference.
TEST_F(SceneObjectAnimation, FeaturesAndSharedSetup)
{
    EXPECT_EQ(hero->GetAnimationFeatures(), 0u);
    hero->SetPivotNode("Pivot", 0, 0.0f);
    EXPECT_EQ(hero->GetAnimationFeatures(), 1u);
    Build(true, true, false);
    EXPECT_EQ(hero->GetAnimationFeatures(), 15u);
    EXPECT_TRUE(hero->HasBlender());

    gametest::LogFilterScope general(false, 0);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    SceneObject plain(0, 0);
    SceneObject otherMotion(0, 0);
    otherMotion.SetPivotNode("Arm", 0, 0.0f);
    otherMotion.CopyAnimatorTreeSetup(*hero);
    EXPECT_EQ(otherMotion.GetAnimationSet(), hero->GetAnimationSet());
    EXPECT_EQ(otherMotion.GetAnimationFeatures(), 15u);
    SceneObject same(0, 0);
    same.SetPivotNode("Pivot", 0, 0.0f);
    same.CopyAnimatorTreeSetup(*hero);
    struct Case
    {
        const SceneObject* other;
        bool agrees;
        std::string log;
    };
    const Case cases[] = {
        {&same, true, ""},
        {&otherMotion, false, "ERROR: hero_bsdb is shared with different motion nodes\n"},
        {&plain, false,
         "ERROR: hero_bsdb is shared with and without motion\n"
         "ERROR: hero_bsdb is shared with and without animationSet\n"
         "ERROR: hero_bsdb is shared with and without mix blending\n"
         "ERROR: hero_bsdb is shared with and without transition blending\n"},
    };
    for (const Case& c : cases) {
        gametest::ConsoleCapture console;
        EXPECT_EQ(hero->CheckSharedSetup(*c.other), c.agrees);
        EXPECT_EQ(console.Take(), c.log);
    }
}

// An index the set does not hold changes nothing; -1 empties the main slot
// and the model's own slot and rewinds the model's own timeline; the first
// index played is the one a reset replays.
TEST_F(SceneObjectAnimation, PlayingIgnoresBadIndicesAndMinusOneStops)
{
    Build(false, false, false);
    hero->PlayAnimation(run, 0, 0, true);
    hero->m_animationDirty = false;
    for (std::int32_t bad : {-2, 6, 100}) {
        hero->PlayAnimation(bad, 0, 0, true);
        EXPECT_EQ(hero->GetCurrentAnimation(), run) << bad;
        EXPECT_EQ(Selector().GetAnimationIndex(g_slotMixed), run) << bad;
        EXPECT_FALSE(hero->m_animationDirty) << bad;
    }
    EXPECT_EQ(hero->m_restartAnimation, run);
    hero->PlayAnimation(walk, 0, 0, true);
    EXPECT_EQ(hero->m_restartAnimation, run);
    EXPECT_TRUE(hero->m_animationDirty);

    Timeline(hero->m_directAnimator.get())->setCurrentTime(300.0f);
    hero->PlayAnimation(-1, 0, 0, true);
    const AnimatorTreeChannel mixed = Selector().GetChannel(g_slotMixed);
    EXPECT_EQ(mixed.animationIndex, -1);
    EXPECT_EQ(mixed.length, 0.0f);
    EXPECT_FALSE(mixed.loop);
    EXPECT_EQ(mixed.time, 0.0f);
    EXPECT_EQ(Selector().GetChannel(g_slotDefault).animationIndex, -1);
    EXPECT_EQ(Timeline(hero->m_directAnimator.get())->getCurrentTime(), 0.0f);
    EXPECT_EQ(hero->GetCurrentAnimator(), nullptr);
    EXPECT_EQ(hero->GetCurrentAnimatorDuration(), 0.0f);

    // 0 runs the model's own animation, 1 the selector's tree, 2 neither.
    hero->PlayAnimation(0, 0, 0, true);
    EXPECT_EQ(hero->GetCurrentAnimator(), hero->m_directAnimator.get());
    hero->PlayAnimation(1, 0, 0, true);
    EXPECT_EQ(hero->GetCurrentAnimator(), Selector().GetRootAnimator());
    EXPECT_EQ(hero->GetAnimationName(hero->GetCurrentAnimation()), std::string("&"));
}

// The start time and loop by mode, after 1500 ms of run: mode 1 goes on
// from there unless the new clip is shorter, mode 2 takes the tree's time.
TEST_F(SceneObjectAnimation, StartModesSetTimeLoopAndAnimationTime)
{
    Build(false, false, false);
    struct Case
    {
        std::int32_t mode;
        std::int32_t next;
        float start;
        bool loop;
        float animationTime;
    };
    hero->m_treeAnimationTime = 250.0f;
    const Case cases[] = {
        {0, 0, 0.0f, true, 0.0f},     {1, 0, 0.0f, false, 1234.0f}, {1, 1, 1500.0f, false, 1234.0f},
        {2, 0, 250.0f, true, 250.0f}, {3, 0, 0.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        hero->PlayAnimation(run, 0, 0, true);
        hero->Update(1500);
        hero->m_animationTime = 1234.0f;
        hero->m_loop = false;
        const std::int32_t next = c.next == 0 ? walk : run;
        hero->PlayAnimation(next, 0, c.mode, true);
        EXPECT_FLOAT_EQ(Elapsed(g_slotMixed), c.start);
        EXPECT_EQ(Selector().IsLooping(g_slotMixed), c.loop);
        EXPECT_EQ(Timeline(Selector().m_mixedSetAnimator)->isLooping(), c.loop);
        EXPECT_EQ(Timeline(Selector().m_mixedSetAnimator)->getSpeed(), 1.0f);
        EXPECT_FLOAT_EQ(hero->m_animationTime, c.animationTime);
        EXPECT_EQ(hero->m_loop, c.mode == 0 || c.mode == 2);
    }
}

// A 200 ms transition over 50 ms frames: the new animation takes 0.25,
// 0.5, 0.75, and the fourth frame switches the transition off. A distance
// limit without a known camera distance still transitions here; without a
// transition blender nothing counts down.
TEST_F(SceneObjectAnimation, TransitionsFadeInTheNewAnimation)
{
    Build(false, true, false);
    hero->SetTransitionDistance(10.0f);
    EXPECT_EQ(hero->m_animationDistanceSq, 100.0f);
    hero->PlayAnimation(walk, 0, 0, true);
    hero->PlayAnimation(run, 200, 0, true);
    EXPECT_EQ(hero->m_transitionTime, 200);
    EXPECT_TRUE(Selector().HasTransitionLayer());
    Animator* blender = Selector().m_transitionBlender;
    for (float weight : {0.25f, 0.5f, 0.75f}) {
        hero->Update(50);
        EXPECT_FLOAT_EQ(Weight(blender, 0), weight);
        EXPECT_FLOAT_EQ(Weight(blender, 1), 1.0f - weight);
    }
    hero->Update(50);
    EXPECT_EQ(hero->m_transitionTime, 0);
    EXPECT_EQ(hero->m_transitionDuration, 0);
    EXPECT_FALSE(Selector().HasTransitionLayer());
    EXPECT_EQ(Weight(blender, 0), 1.0f);
    EXPECT_EQ(Weight(blender, 1), 0.0f);

    SceneObject bare(0, 0);
    Build(false, false, false, &bare);
    bare.PlayAnimation(walk, 200, 0, true);
    EXPECT_EQ(bare.m_transitionTime, 0);
}

// Stopping a loop folds the start time into one cycle of the animator; the
// flag goes to the model's own timeline for index 0, else to the main slot.
TEST_F(SceneObjectAnimation, StoppingALoopFoldsTheAnimationTime)
{
    Build(false, false, false);
    hero->PlayAnimation(0, 0, 0, true);
    hero->m_animationTime = 2500.0f;
    hero->SetLoop(false);
    EXPECT_EQ(hero->m_animationTime, 500.0f);
    EXPECT_FALSE(Timeline(hero->m_directAnimator.get())->isLooping());
    EXPECT_TRUE(Selector().IsLooping(g_slotDefault));

    hero->PlayAnimation(run, 0, 0, true);
    hero->m_animationTime = 4000.0f;
    hero->SetLoop(false);
    EXPECT_EQ(hero->m_animationTime, 1000.0f);
    EXPECT_FALSE(Selector().IsLooping(g_slotMixed));
    hero->m_animationTime = 4000.0f;
    hero->SetLoop(false);
    EXPECT_EQ(hero->m_animationTime, 4000.0f);
}

// Synchronised weights share one cycle of W = w0 d0 + w1 d1 ms between
// the clips of a mixed entry; weights that leave no cycle keep speed 1.
TEST_F(SceneObjectAnimation, SynchronisedWeightsShareOneCycle)
{
    Build(true, false, false);
    const std::int32_t mixed = hero->GetMixedAnimation(walk, run);
    hero->PlayAnimation(mixed, 0, 0, true);
    ASSERT_TRUE(Selector().HasMixedLayer());
    struct Case
    {
        float w0, w1;
        bool synchronise;
        float speed0, speed1;
    };
    const Case cases[] = {{0.5f, 0.5f, true, 0.5f, 1.5f},
                          {1.0f, 0.0f, true, 1.0f, 3.0f},
                          {0.0f, 0.0f, true, 1.0f, 1.0f},
                          {0.5f, 0.5f, false, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        hero->m_animationDirty = false;
        hero->SetBlendWeights(mixed, c.w0, c.w1, c.synchronise);
        EXPECT_FLOAT_EQ(Timeline(Selector().m_mixedSetAnimator)->getSpeed(), c.speed0);
        EXPECT_FLOAT_EQ(Timeline(Selector().m_mixedSecondAnimator)->getSpeed(), c.speed1);
        float w0 = -1.0f;
        float w1 = -1.0f;
        hero->GetMixedWeights(w0, w1);
        EXPECT_EQ(w0, c.w0);
        EXPECT_EQ(w1, c.w1);
        EXPECT_TRUE(hero->m_animationDirty);
    }
    hero->SetMixedSpeeds(2.0f, 0.25f);
    EXPECT_EQ(Timeline(Selector().m_mixedSetAnimator)->getSpeed(), 2.0f);
    EXPECT_EQ(Timeline(Selector().m_mixedSecondAnimator)->getSpeed(), 0.25f);
    // Off the mixed layer the weights are left alone.
    hero->PlayAnimation(walk, 0, 0, true);
    hero->SetBlendWeights(walk, 0.25f, 0.75f, false);
    float w0 = 0.0f;
    float w1 = 0.0f;
    hero->GetMixedWeights(w0, w1);
    EXPECT_EQ(w1, 0.0f);
}

// A longer fade hands the running overlay to the fading slot, which then
// gives way; a one-shot overlay that reaches its end is switched off in the
// same update.
TEST_F(SceneObjectAnimation, AdditiveFadesAndOneShots)
{
    Build(false, false, true);
    Animator* additive = Selector().m_additiveBlender;
    hero->PlayAnimation(walk, 0, 0, true);
    hero->PlayAdditive(run, 0, true);
    EXPECT_EQ(Selector().GetAnimationIndex(g_slotAdditive), run);
    EXPECT_EQ(Selector().GetAnimationIndex(g_slotAdditiveTrans), -1);

    hero->PlayAdditive(walk, 300, true);
    EXPECT_EQ(hero->m_additiveFadeTime, 300);
    EXPECT_EQ(Selector().GetAnimationIndex(g_slotAdditiveTrans), run);
    EXPECT_TRUE(Selector().IsLooping(g_slotAdditiveTrans));
    EXPECT_EQ(Selector().GetAnimationIndex(g_slotAdditive), walk);
    hero->Update(100);
    EXPECT_FLOAT_EQ(Weight(additive, 1), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Weight(additive, 2), 2.0f / 3.0f);
    // A shorter fade than the one running takes nothing over.
    hero->PlayAdditive(run, 100, true);
    EXPECT_EQ(hero->m_additiveFadeTime, 200);
    EXPECT_EQ(Selector().GetAnimationIndex(g_slotAdditiveTrans), run);
    hero->Update(200);
    EXPECT_EQ(hero->m_additiveFadeTime, 0);
    EXPECT_EQ(hero->m_additiveFadeDuration, 0);
    EXPECT_EQ(Selector().GetAnimationIndex(g_slotAdditiveTrans), -1);
    EXPECT_EQ(Weight(additive, 1), 1.0f);
    EXPECT_EQ(Weight(additive, 2), 0.0f);

    hero->SetAdditiveBlendWeights(0.5f, 0.5f);
    hero->PlayAdditive(wave, 0, false);
    hero->Update(20);
    hero->Update(600);
    EXPECT_EQ(Weight(additive, 0), 0.5f);
    EXPECT_FALSE(hero->IsAnimationAtEnd(g_slotAdditive));
    hero->Update(400);
    EXPECT_TRUE(hero->IsAnimationAtEnd(g_slotAdditive));
    EXPECT_EQ(Weight(additive, 0), 1.0f);
    EXPECT_EQ(Weight(additive, 1), 0.0f);
    hero->SetAdditiveSpeed(2.0f);
    EXPECT_EQ(Timeline(Selector().m_additiveSetAnimator)->getSpeed(), 2.0f);
}

// Loop points: every wrap inside an update is applied at the clip's end,
// the update answers whether a slot wrapped, and the whole time is
// consumed even when a frame spans several cycles.
TEST_F(SceneObjectAnimation, UpdatesSplitAtLoopPointsAndReportWraps)
{
    Build(false, false, false);
    hero->SetForceFullUpdate(true);
    hero->SetPivotNode("Pivot", 0, 0.0f);
    hero->PlayAnimation(walk, 0, 0, true);
    EXPECT_FALSE(hero->Update(400));
    EXPECT_FLOAT_EQ(Elapsed(g_slotMixed), 400.0f);
    EXPECT_NEAR(hero->m_pivotDelta.X, 40.0f, 1e-3f);
    EXPECT_EQ(hero->FindNode("Pivot")->getPosition(), vector3df(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(hero->GetPivotPosition().X, 40.0f, 1e-3f);
    EXPECT_TRUE(hero->Update(700));
    EXPECT_FLOAT_EQ(Elapsed(g_slotMixed), 100.0f);
    // The travel after the loop point, from the clip's start.
    EXPECT_NEAR(hero->m_pivotDelta.X, 10.0f, 1e-3f);

    // A frame of several cycles is split once and still consumed whole.
    for (std::int32_t frame : {2500, 3000, 1000}) {
        SCOPED_TRACE(frame);
        hero->PlayAnimation(walk, 0, 0, true);
        hero->Update(frame);
        EXPECT_FLOAT_EQ(Elapsed(g_slotMixed), static_cast<float>(frame % 1000));
    }
    // A slot standing still does not count as wrapped.
    hero->PlayAnimation(walk, 0, 0, true);
    EXPECT_FALSE(hero->Update(0));
}

// The selector runs in full detail for forced objects and for frames
// shorter than one exported frame (but not 0).
TEST_F(SceneObjectAnimation, FullDetailForShortFramesOrWhenForced)
{
    Build(false, false, false);
    hero->PlayAnimation(walk, 0, 0, true);
    struct Case
    {
        bool forced;
        std::int32_t t;
        bool full;
    };
    const Case cases[] = {{false, 16, true}, {false, 1, true},   {false, -16, true}, {false, 33, true},
                          {false, 34, false}, {false, 0, false}, {true, 100, true},  {true, 0, true}};
    for (const Case& c : cases) {
        hero->SetForceFullUpdate(c.forced);
        hero->Update(c.t);
        const auto* leaf = dynamic_cast<zanith::collada::ISceneNodeAnimator*>(Selector().m_mixedSetAnimator);
        EXPECT_EQ(leaf->getModeWord() == zanith::collada::EIM_DEFAULT, c.full) << c.forced << " " << c.t;
    }
    // So is every frame of a multiplayer game.
    World world;
    world.m_isMultiplayer = true;
    {
        Gameplay gameplay;
        gameplay.m_world = &world;
        hero->SetForceFullUpdate(false);
        hero->Update(100);
        gameplay.m_world = nullptr;
    }
    Gameplay::s_instance = nullptr;
    const auto* leaf = dynamic_cast<zanith::collada::ISceneNodeAnimator*>(Selector().m_mixedSetAnimator);
    EXPECT_EQ(leaf->getModeWord(), zanith::collada::EIM_DEFAULT);
}

// The second selector: its own transition counts down with the signed
// frame time, its time wraps at the clip's length, and its frame is the
// time in exported frames.
TEST_F(SceneObjectAnimation, TreePlaysItsOwnClip)
{
    Build(false, true, false);
    EXPECT_EQ(hero->GetTreeFrame(), -1.0f);
    hero->CreateAnimationTree(false, true, false);
    AnimatorTreeSelector* tree = hero->m_animationTree;
    ASSERT_NE(tree, nullptr);
    hero->CreateAnimationTree(true, true, false);
    EXPECT_EQ(hero->m_animationTree, tree);
    EXPECT_FALSE(hero->HasTreeBlender());

    hero->PlayTreeAnimation(walk, 200);
    EXPECT_EQ(hero->m_treeTransitionTime, 200);
    EXPECT_FALSE(hero->UpdateTree(50));
    EXPECT_FLOAT_EQ(Weight(tree->m_transitionBlender, 0), 0.25f);
    hero->UpdateTree(-50);
    EXPECT_EQ(hero->m_treeTransitionTime, 200);
    EXPECT_FLOAT_EQ(Weight(tree->m_transitionBlender, 0), 0.0f);
    hero->UpdateTree(200);
    EXPECT_EQ(hero->m_treeTransitionTime, 0);
    EXPECT_FALSE(tree->HasTransitionLayer());

    hero->m_treeAnimationTime = 900.0f;
    EXPECT_TRUE(hero->UpdateTree(200));
    EXPECT_FLOAT_EQ(hero->m_treeAnimationTime, 100.0f);
    EXPECT_EQ(hero->m_treeStep, 200.0f);
    hero->Update(16);
    EXPECT_EQ(hero->m_treeStep, 0.0f);
    const float duration = dynamic_cast<zanith::collada::ISceneNodeAnimator*>(tree->GetRootAnimator())->getDuration();
    EXPECT_FLOAT_EQ(hero->GetTreeFrame(), std::fmod(100.0f, duration + 1.0f) * 0.030000001f);
    EXPECT_EQ(hero->GetTreeFrameOf(tree->m_mixedSetAnimator), 3);
    EXPECT_EQ(hero->GetTreeBaseAnimation(), walk);

    // A distance limit without a known camera distance: no tree transition,
    // while the object's own still transitions.
    hero->SetTransitionDistance(10.0f);
    hero->PlayTreeAnimation(run, 200);
    EXPECT_EQ(hero->m_treeTransitionTime, 0);
    hero->PlayAnimation(run, 200, 0, true);
    EXPECT_EQ(hero->m_transitionTime, 200);
}

// Tracking takes the pivot's motion out of the tree: the node goes back to
// the origin (and, with the flag, loses its heading), and the owner reads
// the step's travel, turned into the heading of the last step, and the
// heading change.
TEST_F(SceneObjectAnimation, PivotTrackingHandsTheMotionToTheOwner)
{
    hero->SetPivotNode("Pivot", 1, 0.25f);
    zanith::scene::ISceneNode* pivot = hero->FindNode("Pivot");
    quaternion turned;
    turned.fromAngleAxis(0.75f, vector3df(0.0f, 1.0f, 0.0f));
    pivot->setPosition(vector3df(0.0f, 0.0f, 10.0f));
    pivot->setRotation(turned);
    hero->m_pivotYaw = 0.5f;
    hero->TrackPivot(true);

    const float heading = Heading(turned) - 0.25f;
    EXPECT_FLOAT_EQ(hero->m_pivotYaw, heading);
    EXPECT_FLOAT_EQ(hero->m_pivotYawDelta, Application::GetAngleDelta(0.5f, heading));
    // (0, 0, 10) turned by -0.5 about the vertical axis.
    quaternion back;
    back.fromAngleAxis(-0.5f, vector3df(0.0f, 1.0f, 0.0f));
    const vector3df expected = back * vector3df(0.0f, 0.0f, 10.0f);
    EXPECT_NEAR(hero->m_pivotDelta.X, expected.X, 1e-4f);
    EXPECT_NEAR(hero->m_pivotDelta.Z, expected.Z, 1e-4f);
    EXPECT_NEAR(std::fabs(hero->m_pivotDelta.X), 10.0f * std::sin(0.5f), 1e-4f);
    EXPECT_EQ(pivot->getPosition(), vector3df(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(Heading(pivot->getRotation()), 0.25f, 1e-5f);
    EXPECT_EQ(hero->GetPivotPosition(), vector3df(0.0f, 0.0f, 10.0f));
    float yaw = 0.0f;
    quaternion rotation;
    hero->GetPivotOrientation(yaw, rotation);
    EXPECT_EQ(yaw, heading);
    EXPECT_EQ(rotation, turned);

    // Without the flag the travel is taken as it is.
    SceneObject plain(0, 0);
    plain.SetPivotNode("Pivot", 0, 0.0f);
    plain.FindNode("Pivot")->setPosition(vector3df(3.0f, 0.0f, 4.0f));
    plain.TrackPivot(true);
    EXPECT_EQ(plain.m_pivotDelta, vector3df(3.0f, 0.0f, 4.0f));
    EXPECT_EQ(plain.m_pivotYawDelta, 0.0f);

    plain.SetPivotPosition(vector3df(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(plain.FindNode("Pivot")->getPosition(), vector3df(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(plain.GetPivotPosition(), vector3df(1.0f, 2.0f, 3.0f));
    plain.SetPivotYaw(kPi / 2.0f);
    EXPECT_FLOAT_EQ(plain.m_pivotYaw, kPi / 2.0f);
    EXPECT_NEAR(Heading(plain.FindNode("Pivot")->getRotation()), kPi / 2.0f, 1e-5f);

    // A change with nothing to apply puts the pivot back to its rest place.
    plain.ResetPivotOnChange();
    EXPECT_EQ(plain.GetPivotPosition(), plain.m_pivotPosition);
    EXPECT_EQ(plain.FindNode("Pivot")->getPosition(), vector3df(0.0f, 0.0f, 0.0f));
}

// The transition's snapshot is taken from the pose at the last tracking
// step: the pivot goes back there first.
TEST_F(SceneObjectAnimation, TransitionsCaptureThePoseAtThePivot)
{
    Build(false, true, false);
    hero->SetForceFullUpdate(true);
    hero->SetPivotNode("Pivot", 0, 0.0f);
    hero->PlayAnimation(walk, 0, 0, true);
    hero->Update(20);
    hero->Update(380);
    const vector3df last = hero->GetPivotPosition();
    EXPECT_NEAR(last.X, 40.0f, 1e-3f);
    hero->PlayAnimation(run, 0, 0, true);
    EXPECT_EQ(hero->FindNode("Pivot")->getPosition(), vector3df(0.0f, 0.0f, 0.0f));
    hero->PlayAnimation(walk, 100, 0, true);
    EXPECT_EQ(hero->FindNode("Pivot")->getPosition(), last);
}

// A cut-scene hangs the object under the cut-scene model's node and copies
// that model's pose each update; playing another index puts it back under
// the scene with the pose it had, its animation root at the origin.
TEST_F(SceneObjectAnimation, CutscenesFollowTheModelAndLeaveWhereTheyStood)
{
    Build(false, true, false);
    SceneObject cut(6, 0);
    zanith::scene::ISceneNode* node = cut.FindNode("CutHips");
    node->setPosition(vector3df(7.0f, 0.0f, 0.0f));
    cut.FindNode("CutArm")->setPosition(vector3df(5.0f, 6.0f, 7.0f));
    zanith::scene::ISceneNode* hips = hero->FindNode("Hips");
    hips->setPosition(vector3df(1.0f, 0.0f, 0.0f));
    hero->PlayAnimation(walk, 0, 0, true);

    hero->PrepareCutscene(node, false, nullptr);
    EXPECT_EQ(hero->m_animationRootNode, hips);
    EXPECT_EQ(hero->m_animationRootKey, node);
    EXPECT_EQ(hero->m_animationRootPosition, vector3df(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(hero->GetCurrentAnimation(), 2);
    EXPECT_EQ(hero->GetRootNode()->getParent(), node);
    EXPECT_EQ(hips->getPosition(), vector3df(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(hero->GetCurrentAnimator(), nullptr);
    EXPECT_FALSE(hero->IsReferenceBlending());
    hero->Update(16);
    EXPECT_EQ(hero->FindNode("Arm")->getPosition(), vector3df(5.0f, 6.0f, 7.0f));

    cut.GetRootNode()->refreshAbsolutePosition(true);
    hero->PlayAnimation(run, 200, 0, true);
    EXPECT_EQ(hero->GetRootNode()->getParent(), nullptr);
    EXPECT_EQ(hero->GetRootNode()->getRelativeTransformation(), node->getAbsoluteTransformation());
    EXPECT_EQ(hips->getPosition(), vector3df(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(hero->m_transitionTime, 0);

    // A reset replays the first cut-scene's node, then puts the animation
    // root back and restarts the first index played.
    hero->Reset();
    EXPECT_EQ(hips->getPosition(), vector3df(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(hero->GetCurrentAnimation(), -1);
    EXPECT_EQ(hero->m_restartAnimation, walk);
}

// With a reference the object blends over 1000 ms from where it stood
// into the cut-scene's pose; the end frees its partner.
TEST_F(SceneObjectAnimation, CutsceneBlendsFromTheReferencePose)
{
    Build(false, false, false);
    SceneObject cut(6, 0);
    SceneObject partner(0, 0);
    zanith::scene::ISceneNode* node = cut.FindNode("CutHips");
    hero->GetRootNode()->setPosition(vector3df(100.0f, 0.0f, 0.0f));
    hero->GetRootNode()->refreshAbsolutePosition(true);
    hero->PrepareCutscene(node, true, &partner);
    EXPECT_EQ(hero->m_referenceBlendTime, 1000);
    EXPECT_EQ(hero->m_referenceTransform.getTranslation(), vector3df(100.0f, 0.0f, 0.0f));
    EXPECT_TRUE(partner.m_isReferencePartner);
    EXPECT_TRUE(hero->IsReferenceBlending());

    hero->Update(250);
    zanith::scene::ISceneNode* hips = hero->FindNode("Hips");
    EXPECT_EQ(hero->m_referenceBlendTime, 750);
    EXPECT_NEAR(hips->getPosition().X, 75.0f, 1e-3f);
    EXPECT_FALSE(hips->getFlags() & 0x100);
    hero->Update(0);
    EXPECT_EQ(hips->getPosition(), vector3df(0.0f, 0.0f, 0.0f));

    partner.GetRootNode()->setPosition(vector3df(3.0f, 0.0f, 0.0f));
    hero->Update(750);
    EXPECT_EQ(hero->m_referenceBlendTime, 0);
    EXPECT_TRUE(hero->m_referenceTransform.isIdentity());
    EXPECT_EQ(hero->m_referencePartner, nullptr);
    EXPECT_FALSE(partner.m_isReferencePartner);
    EXPECT_EQ(partner.GetRootNode()->getPosition(), vector3df(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(hero->IsReferenceBlending());
}

// A model with no child of its root to move stays out of the cut-scene.
TEST_F(SceneObjectAnimation, ACutsceneWithoutAnimationRootIsRefused)
{
    gametest::LogFilterScope general(false, 0);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    SceneObject flat(5, 0);
    SceneObject cut(6, 0);
    gametest::ConsoleCapture console;
    flat.PrepareCutscene(cut.FindNode("CutHips"), true, nullptr);
    EXPECT_EQ(console.Take(), "ERROR: flat_bsdb has no animation root for the cut-scene\n");
    EXPECT_EQ(flat.GetCurrentAnimation(), -1);
    EXPECT_EQ(flat.GetRootNode()->getParent(), nullptr);
    EXPECT_EQ(flat.m_referenceBlendTime, 0);
    flat.m_currentAnimation = 2;
    EXPECT_FALSE(flat.ApplyAnimation(16));
}

// The model's own animation reports cut-scene cues through the event
// callback; a rewind starts every slot over.
TEST_F(SceneObjectAnimation, EventsRewindAndSync)
{
    Build(false, false, false);
    hero->BuildAnimatorTree(false, false, false, true);
    EXPECT_EQ(hero->m_directAnimator->getEventsCallback(), &receivedEvent);

    hero->PlayAnimation(walk, 0, 0, true);
    hero->Update(300);
    hero->Rewind();
    EXPECT_EQ(Elapsed(g_slotMixed), 0.0f);

    SceneObject other(0, 0);
    other.CopyAnimatorTreeSetup(*hero);
    hero->m_animationTime = 120.0f;
    other.SyncAnimationWith(*hero);
    EXPECT_EQ(other.GetCurrentAnimation(), walk);
    EXPECT_EQ(other.m_animationTime, 120.0f);
    SceneObject unrelated(5, 0);
    unrelated.SyncAnimationWith(*hero);
    EXPECT_EQ(unrelated.GetCurrentAnimation(), -1);
}

// Stepping without loops reaches every timeline of the slots, however many
// there are, and gives each its own loop flag back.
TEST_F(SceneObjectAnimation, UnloopedStepsRestoreEveryLoopFlag)
{
    Build(false, false, true);
    hero->PlayAnimation(walk, 0, 0, true);
    std::vector<boost::intrusive_ptr<zanith::collada::ISceneNodeAnimator>> extra;
    for (std::int32_t i = 0; i < 80; ++i) {
        extra.push_back(hero->GetAnimationSet()->CreateSetAnimator());
        extra.back()->setTimelineController(new CustomTimelineController());
        Timeline(extra.back().get())->setLoop(i % 2 == 0);
        Selector().AddChannel(1000 + i, 5, extra.back().get(), nullptr);
    }
    hero->AdvanceUnlooped(16);
    for (std::int32_t i = 0; i < 80; ++i)
        EXPECT_EQ(Timeline(extra[i].get())->isLooping(), i % 2 == 0) << i;
    EXPECT_TRUE(Timeline(Selector().m_mixedSetAnimator)->isLooping());
    // The main clip ran unlooped up to its end and stays there.
    hero->AdvanceUnlooped(2000);
    EXPECT_EQ(Elapsed(g_slotMixed), 1000.0f);
}

// Blender helpers: every blender back to its first child, or one slot's
// animator alone in its blender.
TEST_F(SceneObjectAnimation, BlendersResetOrSelectOneSlot)
{
    Build(true, true, true);
    const std::int32_t mixed = hero->GetMixedAnimation(walk, run);
    hero->PlayAnimation(mixed, 0, 0, true);
    hero->SetBlendWeights(mixed, 0.5f, 0.5f, false);
    hero->SetAdditiveBlendWeights(0.5f, 0.5f);
    hero->ResetBlends();
    for (Animator* blender : {Selector().m_mixedBlender, Selector().m_transitionBlender, Selector().m_additiveBlender}) {
        EXPECT_EQ(Weight(blender, 0), 1.0f);
        EXPECT_EQ(Weight(blender, 1), 0.0f);
    }
    hero->SelectSlotChild(g_slotAdditive);
    Animator* additive = Selector().m_additiveBlender;
    EXPECT_EQ(Weight(additive, 0), 0.0f);
    EXPECT_EQ(Weight(additive, 1), 1.0f);
    EXPECT_EQ(Weight(additive, 2), 0.0f);
}

// Slot queries read the slot's refreshed time; the model's own animation
// is at its end when its timeline stands there.
TEST_F(SceneObjectAnimation, SlotQueriesAndTheOwnAnimationsEnd)
{
    Build(false, false, false);
    hero->PlayAnimation(run, 0, 0, true);
    hero->Update(20);
    hero->Update(480);
    EXPECT_FLOAT_EQ(hero->GetSlotElapsed(g_slotMixed), 500.0f);
    EXPECT_FLOAT_EQ(hero->GetSlotCurrentTime(g_slotMixed), Selector().GetStart(g_slotMixed) + 500.0f);
    EXPECT_EQ(hero->GetSlotLength(g_slotMixed), 3000.0f);
    EXPECT_FALSE(hero->IsAnimationAtEnd(g_slotMixed));
    hero->SetLoop(false);
    hero->Update(3000);
    EXPECT_TRUE(hero->IsAnimationAtEnd(g_slotMixed));
    // A slot the selector does not have answers the empty record.
    EXPECT_EQ(hero->GetSlotLength(g_slotGraph), 0.0f);

    zanith::scene::ITimelineController* own = Timeline(hero->m_directAnimator.get());
    own->setRange(0.0f, 1000.0f, true);
    EXPECT_FALSE(hero->IsOwnAnimationAtEnd());
    own->setCurrentTime(1000.0f);
    EXPECT_TRUE(hero->IsOwnAnimationAtEnd());
    SceneObject still(5, 0);
    EXPECT_FALSE(still.IsOwnAnimationAtEnd());

    // The model's animation has ended once its own reaches the last frame;
    // while it plays another index, or none, no animation of its own runs.
    EXPECT_TRUE(still.IsAnimationEnded());
    hero->PlayAnimation(0, 0, 1, true);
    EXPECT_TRUE(hero->IsAnimationEnded());
    own->setCurrentTime(999.0f);
    EXPECT_FALSE(hero->IsAnimationEnded());
    hero->PlayAnimation(-1, 0, 0, true);
    EXPECT_TRUE(hero->IsAnimationEnded());
}

// A cinematic object animates with the streaming cache of its thread off,
// and leaves it on; others keep it on.
TEST_F(SceneObjectAnimation, CinematicsAnimateWithoutTheStreamingCache)
{
    for (bool cinematic : {true, false}) {
        boost::intrusive_ptr<CacheProbe> probe(new CacheProbe());
        hero->m_directAnimator = probe;
        hero->m_isCinematic = cinematic;
        hero->PlayAnimation(0, 0, 0, true);
        hero->Update(16);
        EXPECT_EQ(probe->seen, std::vector<bool>{!cinematic}) << cinematic;
        EXPECT_TRUE(zanith::collada::CAnimationStreamingManager::isCachingEnabled());
    }
    // Switched off, nothing is applied.
    hero->SetAnimationEnabled(false);
    EXPECT_FALSE(hero->ApplyAnimation(16));
}

// A packed set whose package holds the graph "AnimationGraph" (a clip player
// "walk", and "LookAtController", a blender driven by the package's
// three-dimensional controller over the folder's four clips, feeding the
// output) gives the tree its graph layer: the overlay switch moves the graph
// blender's second weight, the blend reset puts it back, and a graph value
// given under the look-at's key reaches the look-at blender's controller,
// which weighs its four clips.
TEST(SceneObjectGraph, OverlayBlendAndGraphValuesOnAPackedSet)
{
    const auto node = [](const char* name, std::uint32_t type, std::vector<float> weights) {
        zanith::test::SGraphNode n;
        n.name = name;
        n.type = type;
        n.weights = std::move(weights);
        n.rootMark = type == 7 ? 1 : 0;
        return n;
    };
    zanith::test::SGraphDesc graph;
    graph.name = "AnimationGraph";
    zanith::test::SGraphNode lookAtNode = node("LookAtController", 5, {});
    lookAtNode.listName = "volume";
    graph.nodes = {node("walk", 0, {}), lookAtNode, node("out", 7, {})};
    graph.edges = {{1, 2, 0}};
    const std::uint32_t clips[4] = {0, 1, 2, 3};
    const float box[3] = {1.0f, 1.0f, 1.0f};
    gametest::ModelScope scope;
    scope.Add(0, "soldier_bsdb", gametest::ModelFile({gametest::ModelNode("Bip01")}));
    gametest::AddPackedAnimationFolder(
        scope.resources, 1, "data/animations/tp", "TP_AnimationGraph.bsdb",
        {{"tp_walk", 0, 100}, {"tp_aim_up", 0, 100}, {"tp_aim_left", 0, 100}, {"tp_aim_right", 0, 100}}, "", {graph},
        {[&](zanith::test::SceneDatabaseBuilder& b, zanith::test::SceneDatabaseBuilder::Record at) {
            zanith::test::write3dController(b, 3, box, clips, at);
        }});
    scope.Mount();
    {
        SceneObject soldier(0, 0);
        soldier.m_animationSet = SceneAnimationSet::GetOrCreate("tp_animationgraph_bsdb");
        ASSERT_NE(soldier.m_animationSet, nullptr);
        EXPECT_FALSE(soldier.HasAnimationGraph());
        soldier.BuildAnimatorTree(false, false, false, false);
        ASSERT_TRUE(soldier.HasAnimationGraph());
        EXPECT_EQ(soldier.GetAnimationGraph(), soldier.m_animatorTreeSelector.GetGraph());
        Animator* overlay = soldier.m_animatorTreeSelector.m_graphBlender;
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(Weight(overlay, 0), 1.0f);
        EXPECT_EQ(Weight(overlay, 1), 0.0f);
        soldier.EnableOverlayBlend();
        EXPECT_EQ(Weight(overlay, 0), 1.0f);
        EXPECT_EQ(Weight(overlay, 1), 1.0f);
        soldier.DisableOverlayBlend();
        EXPECT_EQ(Weight(overlay, 1), 0.0f);
        soldier.EnableOverlayBlend();
        soldier.ResetBlends();
        EXPECT_EQ(Weight(overlay, 0), 1.0f);
        EXPECT_EQ(Weight(overlay, 1), 0.0f);

        const std::int32_t lookAt = soldier.GetAnimationGraph()->findNode("LookAtController");
        ASSERT_GE(lookAt, 0);
        EXPECT_EQ(soldier.m_animatorTreeSelector.GetGraphNodeIndex(g_slotLookAt), lookAt);
        Animator* lookAtBlender = soldier.GetAnimationGraph()->getNodeAnimator(static_cast<std::uint32_t>(lookAt)).get();
        const auto weights = [&] {
            std::vector<float> w;
            for (std::uint32_t c = 0; c < 4; ++c)
                w.push_back(Weight(lookAtBlender, c));
            return w;
        };
        // The clip player and an unknown key have no controller to reach.
        const std::vector<float> before = weights();
        for (const char* key : {"walk", "nothing"})
            soldier.SetGraphParameter(static_cast<std::int32_t>(HashString(key)), vector3df(0.1f, 0.2f, 0.3f));
        EXPECT_EQ(weights(), before);
        // The controller's corner weights (1 - u - v - w, u, v, w).
        soldier.SetGraphParameter(g_slotLookAt, vector3df(0.1f, 0.2f, 0.3f));
        const float weighed[4] = {0.4f, 0.1f, 0.2f, 0.3f};
        for (std::uint32_t c = 0; c < 4; ++c)
            EXPECT_NEAR(Weight(lookAtBlender, c), weighed[c], 1e-5f) << c;
    }
    SceneAnimationSet::DestroyAll();
}

// Without a graph in its set the tree has no overlay: the switches and the
// graph values change nothing.
TEST_F(SceneObjectAnimation, WithoutAGraphTheOverlayAndGraphValuesDoNothing)
{
    Build(true, true, true);
    EXPECT_FALSE(hero->HasAnimationGraph());
    EXPECT_EQ(hero->GetAnimationGraph(), nullptr);
    EXPECT_EQ(Selector().m_graphBlender, nullptr);
    hero->EnableOverlayBlend();
    hero->SetGraphParameter(g_slotMixed, vector3df(1.0f, 0.0f, 0.0f));
    float w0 = -1.0f;
    float w1 = -1.0f;
    hero->GetMixedWeights(w0, w1);
    EXPECT_EQ(w0, 1.0f);
    EXPECT_EQ(w1, 0.0f);
}

} // namespace sceneobject_animation_test
