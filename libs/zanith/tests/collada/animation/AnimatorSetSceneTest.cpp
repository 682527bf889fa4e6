#include "AnimationStreamingFixtures.h"
#include "KeyedAnimationBuilders.h"
#include "SceneConstructionBuilders.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CBlendingBuffer.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/memory/allocate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Buffer = detail::CBlendingBuffer<core::SAllocator<std::uint8_t>>;

namespace {

// A scene of two nodes, "n" (Mover) and "m" (Still), whose document animates
// the position of n over keys at 0, 100 and 200 ms from a streamed segment,
// and holds m at one position.
struct AnimatorSetSceneTest : streamingtest::AnimationStreamingFixture
{
    static SKeyedAnimationSpec animation(bool sharedKeys)
    {
        SKeyedAnimationSpec spec;
        spec.times = {0, 100, 200};
        spec.sharedKeys = sharedKeys;
        SKeyedTrackSpec mover{"n", 1, 3, {0, 0, 0, 10, 0, 0, 10, 20, 0}, spec.times};
        SKeyedTrackSpec still{"m", 1, 3, {4, 4, 4, 4, 4, 4, 4, 4, 4}, spec.times};
        spec.tracks = {mover, still};
        return spec;
    }

    boost::intrusive_ptr<CRootSceneNode> construct(const SKeyedAnimationSpec& spec, const std::string& name = "scene")
    {
        SceneDatabaseBuilder b;
        const AnimationStream stream = writeKeyedAnimation(b, spec, name + ".stream");
        const SceneDatabaseBuilder::Record nodes = visualScene(b, "vs", "Main", 2);
        writeNode(b, nodes, {"n", "Mover"});
        writeNode(b, nodes + CSceneNode::RecordSize, {"m", "Still"});
        folder.write(name + ".bsdb", b.buildText());
        fileSystem->streams[name + ".stream"] = stream.file;
        return CColladaDatabase((name + ".bsdb").c_str()).constructScene(nullptr, 1);
    }

    static CSceneNodeAnimatorSet* player(const CRootSceneNode& root)
    {
        return root.getAnimators().empty() ? nullptr
                                           : dynamic_cast<CSceneNodeAnimatorSet*>(root.getAnimators().front().get());
    }
    static scene::ISceneNode* node(const CRootSceneNode& root, const char* name)
    {
        for (const scene::ISceneNode& child : root.getChildren())
            if (std::strcmp(child.getName(), name) == 0)
                return const_cast<scene::ISceneNode*>(&child);
        return nullptr;
    }
};

} // namespace

// The document's animator set, made by scene construction, moves the node
// through its keys frame by frame, from a block with shared key times and
// from one whose tracks keep their own.
TEST_F(AnimatorSetSceneTest, AConstructedSceneReachesTheKeyedPositionsAtTheKeyedTimes)
{
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared key times" : "own key times");
        const int opens = fileSystem->counters.opens;
        const boost::intrusive_ptr<CRootSceneNode> root = construct(animation(shared), shared ? "shared" : "own");
        ASSERT_TRUE(root);
        CSceneNodeAnimatorSet* set = player(*root);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->getDuration(), 200.f);
        scene::ISceneNode* mover = node(*root, "Mover");
        scene::ISceneNode* still = node(*root, "Still");
        ASSERT_TRUE(mover && still);

        const core::vector3df expected[] = {{5, 0, 0}, {10, 0, 0}, {10, 10, 0}};
        for (const core::vector3df& position : expected) {
            root->onAnimate(50);
            EXPECT_EQ(mover->getPosition(), position);
            EXPECT_EQ(still->getPosition(), core::vector3df(4, 4, 4));
        }
        // Without tracks of its own the root is not moved by root motion.
        EXPECT_EQ(root->getPosition(), core::vector3df(0, 0, 0));
        // The keys came from the streaming file.
        EXPECT_GT(fileSystem->counters.opens.load(), opens);
    }
    EXPECT_EQ(linesAtLeast(2), 0u);
}

// One key search per pass over the shared key times, with the mode's
// decision, the same into the targets and into a blending buffer.
TEST_F(AnimatorSetSceneTest, TheSharedKeyPassFollowsTheInterpolationMode)
{
    const boost::intrusive_ptr<CRootSceneNode> root = construct(animation(true));
    ASSERT_TRUE(root);
    CSceneNodeAnimatorSet* set = player(*root);
    ASSERT_TRUE(set);
    scene::ISceneNode* mover = node(*root, "Mover");
    ASSERT_TRUE(mover);
    const boost::intrusive_ptr<CAnimationTreeCookie> targets = set->getTargets();
    ASSERT_TRUE(targets);
    std::uint32_t moverTrack = 0;
    while (moverTrack < targets->Targets.size() && targets->Targets[moverTrack] != mover)
        ++moverTrack;
    ASSERT_LT(moverTrack, targets->Targets.size());

    struct Case
    {
        std::uint32_t mode;
        float time;
        float x;
        std::int32_t key;
    };
    const Case cases[] = {{EIM_KEYSNAP, 20.f, 0.f, 0},  {EIM_KEYSNAP, 50.f, 5.f, 0}, {EIM_KEYSNAP, 80.f, 10.f, 1},
                          {EIM_STEP, 80.f, 0.f, 0},     {EIM_LINEAR, 80.f, 8.f, 0},  {EIM_DEFAULT, 130.f, 10.f, 1},
                          {EIM_DEFAULT, 200.f, 10.f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.time));
        set->setModeWord(c.mode);
        set->applyAtTime(c.time, targets);
        EXPECT_EQ(mover->getPosition().X, c.x);
        EXPECT_EQ(set->getKeyHints()[0], c.key);

        set->getTimelineController()->setCurrentTime(c.time);
        Buffer buffer(targets, 1);
        std::memset(buffer.getData(), 0, targets->ValuesSize);
        targets->updateTargets();
        set->animateBlended(0.f, targets, {&buffer, 0});
        float value[3];
        std::memcpy(value, buffer.getSample(moverTrack, 0), 12);
        EXPECT_EQ(value[0], c.x);
    }
    // Only the shared hint moves on this path.
    for (std::size_t t = 1; t < set->getKeyHints().size(); ++t)
        EXPECT_EQ(set->getKeyHints()[t], 0);
}

// The root's own position track becomes motion: each frame adds the change
// since the previous one, also across the loop, so the root keeps going.
TEST_F(AnimatorSetSceneTest, RootMotionCarriesTheRootAlongAcrossTheLoop)
{
    SKeyedAnimationSpec spec = animation(true);
    spec.tracks.push_back({ZanithMotionNodeUID, 1, 3, {0, 0, 0, 10, 0, 0, 20, 0, 0}, spec.times});
    const boost::intrusive_ptr<CRootSceneNode> root = construct(spec, "motion");
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->getRootMotion());
    scene::ISceneNode* mover = node(*root, "Mover");
    ASSERT_TRUE(mover);
    for (int frame = 1; frame <= 5; ++frame) {
        root->onAnimate(50);
        EXPECT_NEAR(root->getPosition().X, 5.f * frame, 1e-4f) << "frame " << frame;
    }
    // Ordinary tracks still reach their targets.
    EXPECT_EQ(mover->getPosition(), core::vector3df(5, 0, 0));
    // No time, no motion.
    root->onAnimate(0);
    EXPECT_NEAR(root->getPosition().X, 25.f, 1e-4f);
    EXPECT_NEAR(root->getPosition().Y, 0.f, 1e-4f);
}
