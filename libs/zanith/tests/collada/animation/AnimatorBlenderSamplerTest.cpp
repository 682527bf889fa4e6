#include "AnimationStreamingFixtures.h"
#include "KeyedAnimationBuilders.h"
#include "ParametricBuilders.h"
#include "SceneConstructionBuilders.h"
#include "zanith/collada/animation/CAnimationDictionary.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimatorBlenderSampler.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"
#include "zanith/collada/CRootSceneNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Sampler = CAnimatorBlenderSampler;

namespace {

// Records the steps the root's animators are advanced by.
class StepRecorder : public ISceneNodeAnimator
{
public:
    void onAttach(scene::ISceneNode*) override {}
    void computeAnimation(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>&) override { steps.push_back(dt); }
    std::vector<float> steps;
};

// A model whose node "foot" moves along x from 0 at 0 ms to 10 at 500 ms and 20
// at 1000 ms, and whose node "still" stays at (4, 4, 4): clip 0 runs from 0 to
// 1000 ms, clip 1 from 0 to 500 ms.
struct AnimatorBlenderSamplerTest : streamingtest::AnimationStreamingFixture
{
    AnimatorBlenderSamplerTest()
    {
        SKeyedAnimationSpec spec;
        spec.times = {0, 500, 1000};
        spec.tracks = {{"foot", 1, 3, {0, 0, 0, 10, 0, 0, 20, 0, 0}, spec.times},
                       {"still", 1, 3, {4, 4, 4, 4, 4, 4, 4, 4, 4}, spec.times}};
        spec.clips = {{0, 1000}, {0, 500}};
        SceneDatabaseBuilder b;
        const AnimationStream stream = writeKeyedAnimation(b, spec, "model.stream");
        const SceneDatabaseBuilder::Record nodes = visualScene(b, "vs", "Main", 2);
        writeNode(b, nodes, {"foot", "Foot"});
        writeNode(b, nodes + CSceneNode::RecordSize, {"still", "Still"});
        folder.write("model.bsdb", b.buildText());
        fileSystem->streams["model.stream"] = stream.file;
        database.reset(new CColladaDatabase("model.bsdb"));
        set->addAnimationLibrary(*database);
        set->compile();
    }

    boost::intrusive_ptr<Sampler> make(const char* node, std::int32_t mode = Sampler::EM_POSITION)
    {
        return new Sampler(nullptr, *database, set, node, mode);
    }
    static std::vector<float> weights(const Sampler& sampler)
    {
        std::vector<float> out;
        for (std::uint32_t i = 0; i < Sampler::ChildCount; ++i)
            out.push_back(sampler.getBlender()->getWeight(i));
        return out;
    }
    static void expectNear(const core::vector3d<float>& a, const core::vector3d<float>& b)
    {
        EXPECT_NEAR(a.X, b.X, 1e-3f);
        EXPECT_NEAR(a.Y, b.Y, 1e-3f);
        EXPECT_NEAR(a.Z, b.Z, 1e-3f);
    }

    std::unique_ptr<CColladaDatabase> database;
    boost::intrusive_ptr<CAnimationSet> set{new CAnimationSet()};
    const SAnimationClipRef whole{0, 0}, half{0, 1};
};

} // namespace

TEST_F(AnimatorBlenderSamplerTest, AnimationsAndWeightsReachTheFourChildren)
{
    const auto sampler = make("foot");
    ASSERT_TRUE(sampler->getRoot());
    // Its own scene: the blender is the root's one animator, child 0 alone plays.
    ASSERT_EQ(sampler->getRoot()->getAnimators().size(), 1u);
    EXPECT_EQ(weights(*sampler), (std::vector<float>{1, 0, 0, 0}));
    EXPECT_EQ(sampler->getAnimationCount(), 0);

    const SAnimationClipRef six[6] = {whole, half, half, whole, half, whole};
    sampler->setAnimations(six, 6); // cut to the four children
    EXPECT_EQ(sampler->getAnimationCount(), 4);
    const float four[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    sampler->setWeights(four, 4);
    EXPECT_EQ(weights(*sampler), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));

    // Two animations: children 2 and 3 silenced, 0 and 1 keep their weights.
    const SAnimationClipRef two[2] = {half, whole};
    sampler->setAnimations(two, 2);
    EXPECT_EQ(weights(*sampler), (std::vector<float>{0.1f, 0.2f, 0, 0}));
    EXPECT_EQ(sampler->getBlender()->getCurrentClip(0), 1);
    EXPECT_EQ(sampler->getBlender()->getCurrentClip(1), 0);
    // Weights beyond the animations set are ignored.
    sampler->setWeights(four + 1, 3);
    EXPECT_EQ(weights(*sampler), (std::vector<float>{0.2f, 0.3f, 0, 0}));
    sampler->setWeights(four, 1);
    EXPECT_EQ(weights(*sampler), (std::vector<float>{0.1f, 0, 0, 0}));

    // By global clip number through a dictionary; unknown numbers are unset.
    const boost::intrusive_ptr<TestDictionary> dictionary(new TestDictionary({whole, half}));
    const std::uint32_t ids[2] = {1, 0};
    sampler->setAnimationsById(dictionary, ids, 2);
    EXPECT_EQ(sampler->getBlender()->getCurrentClip(0), 1);
    EXPECT_EQ(sampler->getBlender()->getCurrentClip(1), 0);
}

TEST_F(AnimatorBlenderSamplerTest, AdvanceToPlaysFromTheStartInStepsOf33Milliseconds)
{
    const auto sampler = make("foot");
    sampler->setAnimations(&whole, 1);
    const float one = 1.f;
    sampler->setWeights(&one, 1);
    const boost::intrusive_ptr<StepRecorder> recorder(new StepRecorder);
    sampler->getRoot()->addAnimator(recorder);

    for (int run = 0; run < 2; ++run) { // each run starts from the beginning
        recorder->steps.clear();
        sampler->advanceTo(0.5f);
        ASSERT_EQ(recorder->steps.size(), 1u + 15u + 1u + 1u);
        EXPECT_EQ(recorder->steps.front(), 0.f);
        for (std::size_t i = 1; i <= 15; ++i)
            EXPECT_NEAR(recorder->steps[i], 33.f, 1e-3f) << i;
        EXPECT_NEAR(recorder->steps[16], 5.f, 1e-3f);
        EXPECT_EQ(recorder->steps.back(), 0.f);
        EXPECT_NEAR(std::accumulate(recorder->steps.begin(), recorder->steps.end(), 0.f), 500.f, 1e-3f);
        EXPECT_NEAR(sampler->getBlender()->getTimeline().getCurrentTime(), 500.f, 1e-3f);
        EXPECT_FALSE(sampler->getBlender()->getTimeline().isLooping());
        expectNear(sampler->getRoot()->getSceneNodeFromUID("foot")->getAbsolutePosition(), {10, 0, 0});
    }

    // A blend of no duration, or of a negative one, advances by 0 only.
    for (const float weight : {0.f, -1.f}) {
        recorder->steps.clear();
        sampler->setWeights(&weight, 1);
        sampler->advanceTo(1.f);
        EXPECT_EQ(recorder->steps, (std::vector<float>{0.f})) << weight;
    }
    // A blend so long that its steps vanish in float precision stops at the cap
    // (the blender leaves the root first, so the passes stay cheap).
    const float huge = 1e30f;
    sampler->setWeights(&huge, 1);
    sampler->getRoot()->removeAnimator(sampler->getBlender());
    recorder->steps.clear();
    sampler->advanceTo(1.f);
    EXPECT_EQ(recorder->steps.size(), Sampler::MaxSteps + 1);
    EXPECT_EQ(linesAtLeast(2, "stopped after 100000 steps"), 1u);
}

TEST_F(AnimatorBlenderSamplerTest, MeasuresReadTheNodeAtTheEndOfTheCycle)
{
    const SAnimationClipRef both[2] = {whole, half};
    const float even[2] = {0.5f, 0.5f};
    struct
    {
        const char* node;
        std::int32_t mode;
        core::vector3d<float> expected;
    } cases[] = {
        // Clip 0 ends at x 20, clip 1 at x 10; both start at 0.
        {"foot", Sampler::EM_POSITION, {15, 0, 0}},
        {"foot", Sampler::EM_DISPLACEMENT, {15, 0, 0}},
        // From the parent (the scene's root, at the origin) to the node.
        {"foot", Sampler::EM_DIRECTION, {1, 0, 0}},
        {"still", Sampler::EM_POSITION, {4, 4, 4}},
        {"still", Sampler::EM_DISPLACEMENT, {0, 0, 0}},
        {"nobody", Sampler::EM_POSITION, {0, 0, 0}},
        {"nobody", Sampler::EM_DISPLACEMENT, {0, 0, 0}},
        {"nobody", Sampler::EM_DIRECTION, {0, 0, 0}},
        {"foot", 3, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " mode " + std::to_string(c.mode));
        const auto sampler = make(c.node, c.mode);
        sampler->setAnimations(both, 2);
        sampler->setWeights(even, 2);
        expectNear(sampler->sample(), c.expected);
    }

    // The mode can change between measures of one sampler.
    const auto sampler = make("foot", Sampler::EM_DISPLACEMENT);
    sampler->setAnimations(&whole, 1);
    expectNear(sampler->sample(), {20, 0, 0});
    sampler->setMode(Sampler::EM_POSITION);
    expectNear(sampler->sample(), {20, 0, 0});
    EXPECT_EQ(linesAtLeast(2), 0u);
}
