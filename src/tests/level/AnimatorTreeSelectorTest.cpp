/*
 * Builds animator trees for scene objects from small animation files made in memory, then checks
 * how the tree is wired and what it plays. Build turns layer flags into nested blenders over the
 * object's animation set. Channels and blenders are then reached by the hash of their names, and
 * times, clips, loops and filters go through those keys to the animators' timelines and targets.
 * The fixture loads and compiles the set before a tree is built and destroys the sets after the
 * tree and the object. Camera-cut events travel from a clip through a global callback to the world
 * being played, and a packed set adds its own graph of nodes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/AnimatorTreeNodeBlender.h"
#include "level/AnimatorTreeNodeBlenderAdditive.h"
#include "level/AnimatorTreeSelector.h"
#include "level/CustomSceneNodeAnimatorBlender.h"
#include "level/CustomSceneNodeAnimatorBlenderAdditive.h"
#include "level/TypedAnimatorTreeNode.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "support/LevelKit.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitMatch.h"
#include "support/SceneObjectModels.h"
#include "world/World.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"

namespace {

using Animator = zanith::scene::ISceneNodeAnimator;

// The hash the keys are made with, written out: h = h * 31 + c over signed bytes.
std::int32_t Hash(const char* text)
{
    // The sum is unsigned so that overflow wraps; the same arithmetic on a signed integer would be
    // undefined. Each byte is sign-extended first, so bytes above 127 subtract instead of add. An
    // empty text gives 0, and text must not be null.
    std::uint32_t h = 0;
    for (const char* c = text; *c; ++c)
        h = h * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
    return static_cast<std::int32_t>(h);
}

// One row of the expected track table. Results of Enabled line up with the table by position, so
// adding or moving a row shifts every expected mask in the filter tests.
struct Tracks
{
    const char* name;
    std::uint32_t kind;
};

// Tracks of the soldier's animation (names, target kinds) in track order.
const Tracks kTracks[] = {
    {"Bip01-node_Pelvis", 1}, {"Bip01_Head", 1}, {"Prop", 1},             {"Bip01_Spine-x", 5},
    {"Lamp", 10},             {"Bip01_Spine", 1}, {"Bip01-node", 13},
};

// A soldier model (id 0) and its loose animation folder: one animation file
// with the tracks above and the clips 1000-2000 and 400-900; the set is
// loaded and compiled, the object plays it.
class AnimatorTrees : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tracks are copied in table order with both clips in one file. Clip 0 runs 1000-2000
        // and clip 1 runs 400-900, which are the indices the tests pass to PlayAnimation and
        // SetSecondAnimation.
        std::vector<gametest::KeyedTrack> tracks;
        for (const Tracks& t : kTracks)
            tracks.push_back({t.name, t.kind});
        // Timed events inside the first clip.
        const gametest::Bytes walk = gametest::KeyedAnimationFile(tracks, {{1000, 2000}, {400, 900}},
                                                                  {{1200, {"step"}}, {1500, {"cameraCut"}}});
        // Both files are registered before Mount, and the object and the set are created after it,
        // since they look their data up through the mounted resources.
        m_scope.Add(0, "soldier_bsdb", gametest::ModelFile({gametest::ModelNode("Bip01")}));
        m_scope.resources.SetPath(1, "data/animations/soldier/walk.bsdb");
        m_scope.Add(1, "walk_bsdb", walk);
        m_scope.Mount();
        object = std::make_unique<SceneObject>(0, 0);
        SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("walk_bsdb");
        // A fatal assertion leaves SetUp at once, so the calls below never run on a null set.
        ASSERT_NE(set, nullptr);
        set->LoadAnimation(3);
        set->Finalize();
        // The object gets the set only once it is loaded and finalized, because Build reads it
        // through the object.
        object->m_animationSet = set;
    }
    void TearDown() override
    {
        // The order matters: the tree was built from the object and its set, and the object points
        // at the set. Destroying the sets first would leave both with pointers to freed data.
        selector.reset();
        object.reset();
        SceneAnimationSet::DestroyAll();
    }

    static std::vector<std::int32_t> BlenderKeys(AnimatorTreeSelector& s)
    {
        // The five fixed keys are probed in a set order, so the result does not depend on how the
        // selector stores its blenders. A blender under another key, such as one from a graph, is
        // not reported.
        std::vector<std::int32_t> keys;
        for (std::int32_t key : {g_slotMixed, g_slotTransition, g_slotAdditive, g_slotAdditiveTrans, g_slotGraph})
            if (s.HasBlender(key))
                keys.push_back(key);
        return keys;
    }
    static std::vector<std::int32_t> ChannelKeys(AnimatorTreeSelector& s)
    {
        // The walk's position lives in the selector, so BeginChannels has to come first to rewind
        // it. NextChannel writes the key and returns false once the channels run out.
        std::vector<std::int32_t> keys;
        std::int32_t key = 0;
        s.BeginChannels();
        while (s.NextChannel(key))
            keys.push_back(key);
        return keys;
    }
    static float Weight(Animator* blender, std::uint32_t child)
    {
        // The cast also yields null for a null animator, so -1 stands for both a missing blender
        // and an animator that is no blender. It differs from every weight the tests expect.
        auto* base = dynamic_cast<zanith::collada::CSceneNodeAnimatorBlenderBase*>(blender);
        return base ? base->getWeight(child) : -1.0f;
    }
    static zanith::scene::ITimelineController* Timeline(Animator* animator)
    {
        // The raw pointer owns nothing, so it is usable only while the animator keeps its
        // controller.
        return animator->getTimelineController().get();
    }

    // Members are destroyed in reverse order, so the mounted resources outlast the object and the
    // selector even if TearDown did not run.
    gametest::ModelScope m_scope;
    std::unique_ptr<SceneObject> object;
    std::unique_ptr<AnimatorTreeSelector> selector = std::make_unique<AnimatorTreeSelector>();
};

// The keys are constants in the code under test. Hashing the names again here catches a constant
// that no longer agrees with its name, which would make lookups by hashed name miss.
TEST(AnimatorTreeKeys, AreTheGamesHashOfTheFixedNames)
{
    const std::pair<std::int32_t, const char*> keys[] = {
        {g_slotMixed, "Mixed"},         {g_slotTransition, "Transition"}, {g_slotAdditive, "Additive"},
        {g_slotAdditiveTrans, "AdditiveTrans"}, {g_slotGraph, "Graph"}, {g_slotDefault, "Default"},
        {g_slotLookAt, "LookAtController"},
    };
    for (const auto& [key, name] : keys)
        EXPECT_EQ(key, Hash(name)) << name;
    // Worked by hand: 'a' is 97 and 'b' is 98, so 97 * 31 + 98 = 3105. This checks the helper
    // itself apart from the keys.
    EXPECT_EQ(Hash("ab"), 3105);
}

TEST_F(AnimatorTrees, WithoutLayersOneBoundSetPlaysTheMixedChannel)
{
    // The flags are, in order, the mixed, transition and additive layers and the request to
    // register events.
    selector->Build(object.get(), false, false, false, false);
    ASSERT_NE(selector->GetRoot(), nullptr);
    EXPECT_EQ(selector->GetRoot()->GetType(), 0);
    Animator* root = selector->GetRootAnimator();
    // Even with the mixed layer off, the lone set is kept in the mixed member and serves the Mixed
    // channel, so callers can play on g_slotMixed whichever layers exist.
    EXPECT_EQ(root, selector->m_mixedSetAnimator);
    EXPECT_NE(dynamic_cast<zanith::collada::ISceneNodeAnimator*>(root)->getTargets(), nullptr);
    const AnimatorTreeChannel mixed = selector->GetChannel(g_slotMixed);
    EXPECT_EQ(mixed.kind, 0);
    EXPECT_EQ(mixed.animator, root);
    EXPECT_EQ(mixed.secondAnimator, nullptr);
    // An index of -1 means that no animation has been chosen yet.
    EXPECT_EQ(mixed.animationIndex, -1);
    EXPECT_TRUE(BlenderKeys(*selector).empty());
    EXPECT_EQ(ChannelKeys(*selector), std::vector<std::int32_t>{g_slotMixed});
    // A loose set has no graph.
    EXPECT_FALSE(selector->HasGraphLayer());
}

TEST_F(AnimatorTrees, AllLayersStackTransitionOverAdditiveOverMixed)
{
    selector->Build(object.get(), true, true, true, false);
    // The tree is followed from the top down: the transition blender's first child is the additive
    // blender, whose child 0 is the mixed blender, whose two children are the mixed animators. A
    // blender's first child is what lies below it.
    auto* transition = dynamic_cast<AnimatorTreeNodeBlender*>(selector->GetRoot());
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->GetSecond()->GetType(), 1);
    auto* additive = dynamic_cast<AnimatorTreeNodeBlenderAdditive*>(transition->GetFirst());
    ASSERT_NE(additive, nullptr);
    auto* mixed = dynamic_cast<AnimatorTreeNodeBlender*>(additive->GetChild(0));
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->GetFirst()->GetAnimator(), selector->m_mixedSetAnimator);
    EXPECT_EQ(mixed->GetSecond()->GetAnimator(), selector->m_mixedSecondAnimator);

    EXPECT_EQ(selector->GetRootAnimator(), selector->m_transitionBlender);
    // g_slotAdditive is missing from the list on purpose. Both additive layers share one blender,
    // and it is filed under g_slotAdditiveTrans.
    EXPECT_EQ(BlenderKeys(*selector), (std::vector<std::int32_t>{g_slotMixed, g_slotTransition, g_slotAdditiveTrans}));
    EXPECT_EQ(selector->GetBlender(g_slotAdditiveTrans).animator, selector->m_additiveBlender);
    // Three weights: child 0 for the mixed result below, then one for each of the two additive
    // layers.
    EXPECT_EQ(selector->GetBlender(g_slotAdditiveTrans).weightCount, 3);
    EXPECT_EQ(selector->GetBlender(g_slotMixed).weightCount, 2);
    // Only the layer below shows until a user raises the others.
    EXPECT_EQ(Weight(selector->m_mixedBlender, 0), 1.0f);
    EXPECT_EQ(Weight(selector->m_mixedBlender, 1), 0.0f);
    EXPECT_EQ(Weight(selector->m_transitionBlender, 1), 0.0f);
    for (std::uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(Weight(selector->m_additiveBlender, c), c == 0 ? 1.0f : 0.0f);
    // The additive blender and its two layers add onto what lies below.
    EXPECT_TRUE(additive->GetBlender()->isAdditive());
    EXPECT_FALSE(mixed->GetBlender()->isAdditive());
    for (Animator* layer : {selector->m_additiveSetAnimator, selector->m_additiveTransSetAnimator})
        EXPECT_EQ(dynamic_cast<zanith::collada::CSceneNodeAnimatorSet*>(layer)->getBlendingMode(),
                  zanith::collada::EBM_ADDITIVE);
    EXPECT_EQ(dynamic_cast<zanith::collada::CSceneNodeAnimatorSet*>(selector->m_mixedSetAnimator)->getBlendingMode(),
              zanith::collada::EBM_DEFAULT);
    EXPECT_NE(dynamic_cast<zanith::collada::ISceneNodeAnimator*>(selector->m_additiveBlender)->getTargets(), nullptr);

    // The kind tells channels apart by role: 0 for Mixed, 2 for Additive and 3 for AdditiveTrans.
    // Further down, 4 is a graph channel, 5 the one added as Default and 6 the answer for an
    // unknown key.
    EXPECT_EQ(selector->GetKind(g_slotMixed), 0);
    EXPECT_EQ(selector->GetKind(g_slotAdditive), 2);
    EXPECT_EQ(selector->GetKind(g_slotAdditiveTrans), 3);
    EXPECT_EQ(selector->GetChannel(g_slotAdditive).animator, selector->m_additiveSetAnimator);
    EXPECT_EQ(selector->FindBlenderOfChannel(g_slotMixed), g_slotMixed);
    // The additive channel is found under the shared blender's key, not under its own.
    EXPECT_EQ(selector->FindBlenderOfChannel(g_slotAdditive), g_slotAdditiveTrans);
}

// The game object's set-up hands its record's layer bits to the tree of a
// model with a set.
TEST_F(AnimatorTrees, TheSceneObjectsSetUpBuildsItsTree)
{
    object->SetupAnimator(true, false, true, false);
    // The selector is a member of the object, so this reference stays good when the second
    // SetupAnimator call rebuilds the tree inside it.
    AnimatorTreeSelector& tree = object->m_animatorTreeSelector;
    EXPECT_TRUE(tree.HasBlender(g_slotMixed));
    EXPECT_FALSE(tree.HasBlender(g_slotTransition));
    EXPECT_TRUE(tree.HasChannel(g_slotAdditive));
    // With the three layer flags off the tree shrinks back to a single set node of type 0,
    // whatever the events flag says.
    object->SetupAnimator(false, false, false, true);
    EXPECT_EQ(tree.GetRoot()->GetType(), 0);
    EXPECT_TRUE(BlenderKeys(tree).empty());

    // This object never gets an animation set, so SetupAnimator leaves it without a tree although
    // all layers are asked for.
    SceneObject bare(0, 0);
    bare.SetupAnimator(true, true, true, false);
    EXPECT_EQ(bare.m_animatorTreeSelector.GetRoot(), nullptr);
}

TEST_F(AnimatorTrees, OnlyOtherLayersRebuildTheTree)
{
    selector->Build(object.get(), true, false, true, false);
    TypedAnimatorTreeNode* root = selector->GetRoot();
    // The extra channel is a marker. Build does not create it, so it survives exactly as long as
    // the tree is not rebuilt.
    selector->AddChannel(g_slotDefault, 5, selector->m_mixedSetAnimator, nullptr);
    // Only the events flag differs from the last build. It is not among the compared layers, so
    // the root and the marker stay.
    selector->Build(object.get(), true, false, true, true);
    EXPECT_EQ(selector->GetRoot(), root);
    EXPECT_TRUE(selector->HasChannel(g_slotDefault));

    // Dropping the additive layer is a real change. The rebuild takes the marker with it and sets
    // the additive blender's pointer to null.
    selector->Build(object.get(), true, false, false, false);
    EXPECT_FALSE(selector->HasChannel(g_slotAdditive));
    EXPECT_FALSE(selector->HasChannel(g_slotDefault));
    EXPECT_FALSE(selector->HasBlender(g_slotAdditiveTrans));
    EXPECT_EQ(selector->m_additiveBlender, nullptr);
    EXPECT_EQ(BlenderKeys(*selector), std::vector<std::int32_t>{g_slotMixed});

    // Switching layers off resets their blenders without a rebuild; a later
    // build with other flags than those stored rebuilds.
    dynamic_cast<zanith::collada::CSceneNodeAnimatorBlenderBase*>(selector->m_mixedBlender)->setWeight(1, 0.7f);
    // The stored flags change here while the nodes stay. The mixed weights go back from 0.7 to 0
    // on the second child, and the next Build with mixed on sees a difference from the stored
    // flags and makes a new tree.
    selector->SetLayersEnabled(false, false, false);
    EXPECT_EQ(Weight(selector->m_mixedBlender, 0), 1.0f);
    EXPECT_EQ(Weight(selector->m_mixedBlender, 1), 0.0f);
    EXPECT_FALSE(selector->HasMixedLayer());
    root = selector->GetRoot();
    selector->Build(object.get(), true, false, false, false);
    EXPECT_NE(selector->GetRoot(), nullptr);
    EXPECT_TRUE(selector->HasMixedLayer());
    EXPECT_EQ(selector->GetRoot()->GetType(), 2);

    selector->Clear();
    EXPECT_EQ(selector->GetRoot(), nullptr);
    EXPECT_EQ(selector->GetChannelCount(), 0);
    EXPECT_EQ(selector->m_mixedSetAnimator, nullptr);
}

// The played world, as the events callback finds it.
class PlayedWorld
{
public:
    PlayedWorld() { gameplay.m_world = &world; }
    ~PlayedWorld()
    {
        // The body runs before the members are destroyed, so the link to the world and the global
        // instance are cleared while both objects still exist. Otherwise a later event could reach
        // a dead Gameplay through the static pointer.
        gameplay.m_world = nullptr;
        Gameplay::s_instance = nullptr;
    }
    // A copy's gameplay would still point at the world of the original, so copying is ruled out.
    PlayedWorld(const PlayedWorld&) = delete;
    PlayedWorld& operator=(const PlayedWorld&) = delete;

    // The world is declared first and so destroyed last, after the Gameplay that points to it.
    World world;
    Gameplay gameplay;
};

TEST(AnimatorTreeEvents, OnlyACameraCutRaisesTheWorldsValueToFifty)
{
    struct Case
    {
        const char* name;
        std::int32_t before, after;
    };
    // The value is raised to at least 50 and never lowered: 49 and -3 both become 50, while 80
    // stays. The name is compared with its case, and an event without a name is ignored.
    const Case cases[] = {
        {"cameraCut", 0, 50}, {"cameraCut", 49, 50}, {"cameraCut", 80, 80}, {"cameraCut", -3, 50},
        {"CameraCut", 0, 0},  {"step", 10, 10},      {nullptr, 0, 0},
    };
    PlayedWorld played;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name ? c.name : "(no name)") + " at " + std::to_string(c.before));
        played.world.m_cameraCut = c.before;
        const zanith::scene::SAnimationEvent event{0.0f, c.name};
        receivedEvent(&event, nullptr);
        EXPECT_EQ(played.world.GetCameraCut(), c.after);
    }
    // A null event has to be accepted too, without touching the world.
    receivedEvent(nullptr, nullptr);
    // Without a world being played the event goes nowhere.
    played.gameplay.m_world = nullptr;
    // The last case left the value at 0, so a cut that still reached the world would show as 50
    // below.
    const zanith::scene::SAnimationEvent cut{0.0f, "cameraCut"};
    receivedEvent(&cut, nullptr);
    EXPECT_EQ(played.world.GetCameraCut(), 0);
}

// Only a tree with the Mixed layer asked to take events registers the
// callback, on the Mixed channel's first animator; its clip's events then
// reach the world as the channel's time passes them.
TEST_F(AnimatorTrees, RegisteredEventsOfTheMixedClipReachTheWorld)
{
    auto callback = [](Animator* animator) {
        return dynamic_cast<zanith::collada::ISceneNodeAnimator*>(animator)->getEventsCallback();
    };
    struct Case
    {
        bool mixed, registerEvents;
    };
    // Each case lacks one of the two conditions: events asked for without the mixed layer, and the
    // mixed layer without events asked for.
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        AnimatorTreeSelector tree;
        tree.Build(object.get(), c.mixed, false, false, c.registerEvents);
        EXPECT_EQ(callback(tree.m_mixedSetAnimator), nullptr) << c.mixed << c.registerEvents;
    }

    PlayedWorld played;
    selector->Build(object.get(), true, true, false, true);
    EXPECT_EQ(callback(selector->m_mixedSetAnimator), &receivedEvent);
    EXPECT_EQ(dynamic_cast<zanith::collada::ISceneNodeAnimator*>(selector->m_mixedSetAnimator)
                  ->getEventsCallbackUserData(),
              nullptr);
    // The second mixed animator stays without the callback, so a clip playing on both animators
    // does not report its events twice.
    EXPECT_EQ(callback(selector->m_mixedSecondAnimator), nullptr);
    selector->PlayAnimation(g_slotMixed, 0, 0);
    zanith::scene::ITimelineController* timeline = Timeline(selector->m_mixedSetAnimator);
    // Clip 0 starts at 1000, so 400 leads to 1400: past "step" at 1200 but short of "cameraCut" at
    // 1500. The next 200 lead to 1600 and pass the cut.
    timeline->update(400.0f);
    EXPECT_EQ(played.world.GetCameraCut(), 0) << "only the step passed";
    timeline->update(200.0f);
    EXPECT_EQ(played.world.GetCameraCut(), 50);
}

TEST_F(AnimatorTrees, MissingKeysAnswerTheDefaultsAndChangeNothing)
{
    // No tree is built here, so every key is missing. The setters must not create a channel as a
    // side effect, which the count of 0 at the end confirms.
    const std::int32_t missing = Hash("Nothing");
    selector->SetTime(missing, 5.0f);
    selector->SetLoop(missing, true);
    selector->SetLength(missing, 5.0f);
    selector->SetAnimationIndex(missing, 4);
    selector->PlayAnimation(missing, 0, 0);
    EXPECT_FALSE(selector->HasChannel(missing));
    // Kind 6 is the answer for an absent channel, while indices answer -1 and times 0. Callers can
    // therefore query without checking HasChannel first.
    EXPECT_EQ(selector->GetKind(missing), 6);
    EXPECT_EQ(selector->GetAnimationIndex(missing), -1);
    EXPECT_EQ(selector->GetLength(missing), 0.0f);
    EXPECT_EQ(selector->GetTime(missing), 0.0f);
    EXPECT_EQ(selector->GetElapsed(missing), 0.0f);
    EXPECT_FALSE(selector->IsLooping(missing));
    const AnimatorTreeChannel channel = selector->GetChannel(missing);
    EXPECT_EQ(channel.kind, 6);
    EXPECT_EQ(channel.animator, nullptr);
    EXPECT_EQ(selector->GetBlender(missing).blender, nullptr);
    EXPECT_EQ(selector->GetBlender(missing).weightCount, 0);
    EXPECT_EQ(selector->FindBlenderOfChannel(missing), -1);
    EXPECT_EQ(selector->GetGraphNodeIndex(missing), -1);
    EXPECT_EQ(selector->GetChannelCount(), 0);
}

TEST_F(AnimatorTrees, ChannelTimesFollowTheClipAndTheSecondAnimatorItsOwn)
{
    selector->Build(object.get(), true, false, false, false);
    selector->PlayAnimation(g_slotMixed, 0, 0);
    selector->SetSecondAnimation(g_slotMixed, 0, 1);
    // Setting the index only stores the number. The range stays that of clip 0, which is why start
    // and end are still 1000 and 2000.
    selector->SetAnimationIndex(g_slotMixed, 3);
    EXPECT_EQ(selector->GetStart(g_slotMixed), 1000.0f);
    EXPECT_EQ(selector->GetEnd(g_slotMixed), 2000.0f);
    EXPECT_EQ(selector->GetLength(g_slotMixed), 1000.0f);
    EXPECT_EQ(selector->GetAnimationIndex(g_slotMixed), 3);
    Animator* second = selector->m_mixedSecondAnimator;
    EXPECT_EQ(Timeline(second)->getStart(), 400.0f);

    // The time is relative to the clip's start, and each animator adds its own: 1000 + 250 = 1250
    // on the first and 400 + 250 = 650 on the second.
    selector->SetTime(g_slotMixed, 250.0f);
    EXPECT_EQ(selector->GetStoredTime(g_slotMixed), 1250.0f);
    EXPECT_EQ(Timeline(selector->m_mixedSetAnimator)->getCurrentTime(), 1250.0f);
    EXPECT_EQ(Timeline(second)->getCurrentTime(), 650.0f);
    EXPECT_EQ(selector->GetElapsed(g_slotMixed), 250.0f);

    // An absolute time belongs to the first animator's range. The second gets the same distance
    // from its own start: 1300 - 1000 = 300, and 400 + 300 = 700.
    selector->SetTimeAbsolute(g_slotMixed, 1300.0f);
    EXPECT_EQ(Timeline(selector->m_mixedSetAnimator)->getCurrentTime(), 1300.0f);
    EXPECT_EQ(Timeline(second)->getCurrentTime(), 700.0f);
    // GetTime reads the timeline; the stored time follows.
    Timeline(selector->m_mixedSetAnimator)->setCurrentTime(1500.0f);
    EXPECT_EQ(selector->GetStoredTime(g_slotMixed), 1300.0f);
    EXPECT_EQ(selector->GetTime(g_slotMixed), 1500.0f);
    EXPECT_EQ(selector->GetStoredTime(g_slotMixed), 1500.0f);

    selector->SetLoop(g_slotMixed, true);
    EXPECT_TRUE(selector->IsLooping(g_slotMixed));
    EXPECT_TRUE(Timeline(selector->m_mixedSetAnimator)->isLooping());
    EXPECT_TRUE(Timeline(second)->isLooping());

    // No animation: the range and the index are cleared.
    selector->PlayAnimation(g_slotMixed, -1, -1);
    // The channel itself stays and only its playback state is reset, including the loop flag set
    // just above.
    const AnimatorTreeChannel cleared = selector->GetChannel(g_slotMixed);
    EXPECT_EQ(cleared.start, 0.0f);
    EXPECT_EQ(cleared.end, 0.0f);
    EXPECT_EQ(cleared.length, 0.0f);
    EXPECT_EQ(cleared.animationIndex, -1);
    EXPECT_FALSE(cleared.loop);
    EXPECT_EQ(cleared.time, 0.0f);
}

TEST_F(AnimatorTrees, TheDefaultChannelKeepsItsAnimationAndTakesItsLengthOnce)
{
    selector->Build(object.get(), true, false, false, false);
    Animator* own = selector->m_mixedSecondAnimator;
    selector->AddChannel(g_slotDefault, 5, own, nullptr);
    // Adding under a key that exists is ignored, so the kind stays 5 and the animator is not
    // replaced by null.
    selector->AddChannel(g_slotDefault, 2, nullptr, nullptr);
    EXPECT_EQ(selector->GetKind(g_slotDefault), 5);
    // The Default channel shares this animator. Giving it clip 1 through the Mixed channel is what
    // gives it a duration to read.
    selector->SetSecondAnimation(g_slotMixed, 0, 1);
    // The length comes from the animator's duration while it is 0.
    const float duration = dynamic_cast<zanith::collada::ISceneNodeAnimator*>(own)->getDuration();
    EXPECT_GT(duration, 0.0f);
    EXPECT_EQ(selector->GetLength(g_slotDefault), duration);
    // GetLength stored what it read, so the channel now holds the length itself and later calls no
    // longer ask the animator.
    EXPECT_EQ(selector->GetChannel(g_slotDefault).length, duration);
    selector->SetLength(g_slotDefault, 800.0f);
    EXPECT_EQ(selector->GetEnd(g_slotDefault), 800.0f);
    selector->SetAnimationIndex(g_slotDefault, 0);
    // On the Mixed channel -1 clears index and range. The Default channel ignores it and keeps
    // index 0 and its end at 800.
    selector->PlayAnimation(g_slotDefault, -1, -1);
    EXPECT_EQ(selector->GetAnimationIndex(g_slotDefault), 0);
    EXPECT_EQ(selector->GetEnd(g_slotDefault), 800.0f);
    EXPECT_EQ(selector->GetLength(g_slotDefault), 800.0f);
}

TEST_F(AnimatorTrees, TheStepFlagIsTheNegationAndOnlyWrittenOnAChange)
{
    selector->Build(object.get(), true, false, true, false);
    auto mode = [](Animator* animator) {
        return dynamic_cast<zanith::collada::ISceneNodeAnimator*>(animator)->getModeWord();
    };
    // False selects EIM_STEP and true selects EIM_DEFAULT, on the mixed and additive animators
    // alike.
    selector->SetStepFlag(false);
    for (Animator* a : {selector->m_mixedSetAnimator, selector->m_mixedSecondAnimator, selector->m_additiveSetAnimator,
                        selector->m_additiveTransSetAnimator})
        EXPECT_EQ(mode(a), zanith::collada::EIM_STEP);
    // One animator is changed behind the selector's back. Repeating the same flag must leave it
    // linear, which shows that the call compares with the stored flag and writes nothing when it
    // is equal.
    dynamic_cast<zanith::collada::ISceneNodeAnimator*>(selector->m_additiveSetAnimator)
        ->setModeWord(zanith::collada::EIM_LINEAR);
    selector->SetStepFlag(false);
    EXPECT_EQ(mode(selector->m_additiveSetAnimator), zanith::collada::EIM_LINEAR);
    selector->SetStepFlag(true);
    EXPECT_EQ(mode(selector->m_mixedSetAnimator), zanith::collada::EIM_DEFAULT);
    EXPECT_EQ(mode(selector->m_additiveSetAnimator), zanith::collada::EIM_DEFAULT);
}

// Which of kTracks a filter lets through, in kTracks' order (the set
// numbers its tracks its own way).
std::vector<bool> Enabled(const AnimatorTreeSelector& selector, const AnimatorTreeSelector::Filter& filter)
{
    // Without a root, a set or a filter the inner loop does not run, and the answer is false for
    // every track.
    const auto* root = dynamic_cast<zanith::collada::ISceneNodeAnimator*>(selector.GetRootAnimator());
    const zanith::collada::CAnimationSet* set = root ? root->getAnimationSet().get() : nullptr;
    std::vector<bool> out;
    for (const Tracks& track : kTracks) {
        bool on = false;
        // Filter bits follow the set's own numbering, so each table row is matched to its bit by
        // name.
        for (std::uint32_t t = 0; set && filter && t < filter->getTrackCount(); ++t) {
            const char* name = set->getTrackTarget(t).string(0);
            // The mask packs 32 tracks into a word: track 37 is bit 5 of word 1. The name is
            // tested for null first because a std::string cannot be made from null.
            if (name && std::string(name) == track.name)
                on = (filter->getMask()[t / 32] >> (t % 32)) & 1u;
        }
        out.push_back(on);
    }
    return out;
}

TEST_F(AnimatorTrees, FiltersChooseTracksByNameAndTargetKind)
{
    // Before a tree there is nothing to filter.
    selector->SetBoneFilter("Bip01_Spine");
    selector->SelectFilterSlot(0);
    EXPECT_EQ(selector->GetBoneFilter(), nullptr);

    selector->Build(object.get(), false, false, false, false);
    // A name picks the tracks where a "-" follows it directly: "Bip01_Spine" takes "Bip01_Spine-x"
    // but not the track called just "Bip01_Spine".
    selector->SetBoneFilter("Bip01_Spine");
    EXPECT_EQ(Enabled(*selector, selector->GetBoneFilter()),
              (std::vector<bool>{false, false, false, true, false, false, false}));
    const char* names[] = {"Bip01", "Lamp"};
    selector->SetBoneFilter(names, 2);
    // "Bip01" reaches "Bip01-node_Pelvis" but not "Bip01-node", whose kind 13 is shut out. "Lamp"
    // brings in nothing.
    EXPECT_EQ(Enabled(*selector, selector->GetBoneFilter()), (std::vector<bool>{true, false, false, false, false, false, false}));

    // The scene object's slot: every track but kinds 10 to 13 and the
    // skeleton's own (kinds 1 to 4 under "Bip01" but not "Bip01-node").
    selector->SetFilterSlot(0, nullptr, 0, "Bip01-node", "Bip01", true);
    // Row by row: the pelvis stays through the "Bip01-node" exception, the head and "Bip01_Spine"
    // go as kind 1 under "Bip01", "Prop" is outside the skeleton, "Bip01_Spine-x" has kind 5, and
    // kinds 10 and 13 go.
    EXPECT_EQ(Enabled(*selector, selector->GetFilterSlot(0)), (std::vector<bool>{true, false, true, true, false, false, false}));
    // Without all, the names choose among the tracks the kinds let through.
    const char* spine[] = {"Bip01_Spine"};
    selector->SetFilterSlot(1, spine, 1, "Bip01-node", nullptr, false);
    EXPECT_EQ(Enabled(*selector, selector->GetFilterSlot(1)), (std::vector<bool>{false, false, false, true, false, false, false}));

    // Slots run from 0 to 6. A number outside is logged and nothing is stored, so reading slot 7
    // gives null.
    std::string log = gametest::CaptureLog(AKLP_GENERAL, 0,
                                           [&] { selector->SetFilterSlot(7, nullptr, 0, "Bip01", nullptr, true); });
    EXPECT_EQ(log, "ERROR: AnimatorTreeSelector::SetFilterSlot - slot 7 is not 0 to 6\n");
    EXPECT_EQ(selector->GetFilterSlot(7), nullptr);
}

TEST_F(AnimatorTrees, SelectedSlotsAreInstalledAndTheBoneFilterSuspendsThem)
{
    selector->Build(object.get(), false, false, false, false);
    // The test holds its own reference to the targets, so they can still be read after Clear has
    // taken the tree apart.
    const boost::intrusive_ptr<zanith::collada::CAnimationTreeCookie> targets =
        dynamic_cast<zanith::collada::ISceneNodeAnimator*>(selector->GetRootAnimator())->getTargets();
    ASSERT_NE(targets, nullptr);
    selector->SetFilterSlot(0, nullptr, 0, "Bip01-node", "Bip01", true);
    selector->SetFilterSlot(1, nullptr, 0, "Prop", nullptr, true);
    // The mark is cleared by hand so that the 1 seen later can only come from installing a filter.
    targets->TargetsDirty = 0;
    selector->SelectFilterSlot(2);
    EXPECT_EQ(targets->Filter, nullptr) << "an empty slot";
    selector->SelectFilterSlot(0);
    EXPECT_EQ(targets->Filter, selector->GetFilterSlot(0));
    // Replacing the filter has to mark the targets dirty, or they would go on as bound under the
    // old filter.
    EXPECT_EQ(targets->TargetsDirty, 1);
    EXPECT_EQ(selector->GetCurrentFilterSlot(), 0);

    // Without a bone filter there is nothing to suspend to.
    selector->SuspendFilterSlots(true);
    EXPECT_FALSE(selector->AreFilterSlotsSuspended());
    selector->SetBoneFilter("Bip01_Spine");
    selector->SuspendFilterSlots(true);
    EXPECT_EQ(targets->Filter, selector->GetBoneFilter());
    // While suspended a selection is only remembered.
    selector->SelectFilterSlot(1);
    EXPECT_EQ(targets->Filter, selector->GetBoneFilter());
    selector->SuspendFilterSlots(false);
    // Resuming installs slot 1, the one chosen during the suspension, and not slot 0, which was
    // active before it.
    EXPECT_EQ(targets->Filter, selector->GetFilterSlot(1));
    EXPECT_FALSE(selector->AreFilterSlotsSuspended());

    selector->Clear();
    // Clear also removes the filter from targets that others still hold, and the selection returns
    // to -1.
    EXPECT_EQ(targets->Filter, nullptr);
    EXPECT_EQ(selector->GetFilterSlot(0), nullptr);
    EXPECT_EQ(selector->GetCurrentFilterSlot(), -1);
}

// A packed folder whose package holds the graph "AnimationGraph": two clip
// players whose names hash alike ("Aa", "BB") under the blender
// "LookAtController", and the output node.
TEST(AnimatorTreeGraph, GraphNodesBecomeChannelsAndBlenders)
{
    auto node = [](const char* name, std::uint32_t type, std::vector<float> weights, std::int16_t rootMark) {
        zanith::test::SGraphNode n;
        n.name = name;
        n.type = type;
        n.weights = std::move(weights);
        n.rootMark = rootMark;
        return n;
    };
    zanith::test::SGraphDesc graph;
    graph.name = "AnimationGraph";
    graph.nodes = {node("Aa", 0, {}, 0), node("BB", 0, {}, 0), node("LookAtController", 2, {1.0f, 0.0f}, 1),
                   node("out", 7, {}, 1)};
    // Each edge gives source node, target node and input: nodes 0 and 1 feed inputs 0 and 1 of the
    // blender at index 2, which feeds the output at index 3.
    graph.edges = {{0, 2, 0}, {1, 2, 1}, {2, 3, 0}};
    gametest::ModelScope scope;
    scope.Add(0, "soldier_bsdb", gametest::ModelFile({gametest::ModelNode("Bip01")}));
    gametest::AddPackedAnimationFolder(scope.resources, 1, "data/animations/tp", "TP_AnimationGraph.bsdb",
                                       {{"tp_run", 0, 100}}, "", {graph});
    scope.Mount();
    SceneObject object(0, 0);
    object.m_animationSet = SceneAnimationSet::GetOrCreate("tp_animationgraph_bsdb");
    ASSERT_NE(object.m_animationSet, nullptr);
    ASSERT_TRUE(object.m_animationSet->IsPacked());
    {
        // The inner block destroys the selector before the sets are destroyed below.
        AnimatorTreeSelector selector;
        selector.Build(&object, false, false, false, false);
        ASSERT_TRUE(selector.HasGraphLayer());
        ASSERT_NE(selector.GetGraph(), nullptr);
        // The graph blender over the set and the graph, a layer from the start.
        EXPECT_EQ(selector.GetRootAnimator(), selector.m_graphBlender);
        auto* blender = dynamic_cast<zanith::collada::CSceneNodeAnimatorBlenderBase*>(selector.m_graphBlender);
        ASSERT_NE(blender, nullptr);
        EXPECT_TRUE(blender->isAdditive());
        // The set starts with the full weight and the graph with none, so the graph shows only
        // once its weight is raised.
        EXPECT_EQ(blender->getWeight(0), 1.0f);
        EXPECT_EQ(blender->getWeight(1), 0.0f);
        EXPECT_TRUE(selector.HasBlender(g_slotGraph));

        // Both names give 2112: 65 * 31 + 97 and 66 * 31 + 66. They therefore share one channel
        // key.
        ASSERT_EQ(Hash("Aa"), Hash("BB"));
        EXPECT_EQ(selector.GetKind(Hash("Aa")), 4);
        // Of two nodes with the same key the later one wins, so the channel refers to node 1 and
        // its animator.
        EXPECT_EQ(selector.GetGraphNodeIndex(Hash("BB")), 1);
        EXPECT_TRUE(selector.IsLooping(Hash("Aa")));
        EXPECT_EQ(selector.GetChannel(Hash("Aa")).animator, selector.GetGraph()->getNodeAnimator(1).get());
        // A graph channel plays only what the graph plays.
        selector.PlayAnimation(Hash("Aa"), 0, 0);
        // The request for clip 0 was ignored and the index is still 1.
        EXPECT_EQ(selector.GetChannel(Hash("Aa")).animationIndex, 1);
        EXPECT_EQ(selector.GetBlender(g_slotLookAt).weightCount, 2);
        // The graph's blenders are graph nodes too (their controllers take
        // graph values); the tree's own blenders are not.
        EXPECT_EQ(selector.GetGraphNodeIndex(g_slotLookAt), 2);
        EXPECT_EQ(selector.GetGraphNodeIndex(g_slotGraph), -1);
        EXPECT_EQ(selector.GetGraphNodeIndex(g_slotMixed), -1);
        EXPECT_EQ(selector.FindBlenderOfChannel(Hash("BB")), g_slotLookAt);
        // Both clip players are checked, including node 0, which no longer has a channel of its
        // own.
        for (std::uint32_t n : {0u, 1u})
            EXPECT_EQ(boost::dynamic_pointer_cast<zanith::collada::CSceneNodeAnimatorSet>(
                          selector.GetGraph()->getNodeAnimator(n))
                          ->getBlendingMode(),
                      zanith::collada::EBM_ADDITIVE);
    }
    // The object lives until the end of the test, so it lets go of the set before the sets are
    // destroyed.
    object.m_animationSet = nullptr;
    SceneAnimationSet::DestroyAll();
}

} // namespace
