/*
 * Checks how an animator blender mixes its children's values and when it refuses to. The children
 * write known values per track, so an expected result is a weighted sum that can be worked out by
 * hand. A test sets weights, then runs computeAnimation, which ends in the float targets, or
 * animateBlended, which fills one slot of a parent's buffer and answers 0 or 1. The children also
 * note in a shared call list whether they ran blended or straight onto the targets, and the
 * recorded log shows how often a lack of weight was reported.
 */
#include "BlendingChildAnimators.h"
#include "RecordingLogger.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/CBlendingBuffer.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"
#include "zanith/memory/allocate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Buffer = detail::CBlendingBuffer<core::SAllocator<std::uint8_t>>;

namespace {

// Searched for inside the recorded lines, so it has to match the blender's message letter for
// letter.
const char* const NoWeights = "[ZANITH] - Animation Blender - All blending weigths are null";

// A blender over three float tracks with children writing 4 + t and 8 + t.
struct AnimatorBlenderTest : ::testing::Test
{
    AnimatorBlenderTest()
    {
        // The order of adding gives the child numbers the tests use: first is 0, second is 1. No
        // weight is set here, so a test starts without an active child.
        blender->addAnimator(first);
        blender->addAnimator(second);
    }

    // Counts matching lines instead of answering yes or no, because the tests check that a
    // repeated failure is reported once. Lines recorded with a number other than 3 don't count.
    std::size_t logged(const char* text) const
    {
        std::size_t n = 0;
        for (const auto& line : log.lines)
            if (line.first.find(text) != std::string::npos && line.second == 3)
                ++n;
        return n;
    }
    static float at(const IBlendingBuffer& buffer, std::uint32_t t, std::uint32_t s = 0)
    {
        // Samples are raw bytes in the buffer, so the float is copied out instead of being read
        // through a cast pointer.
        float v;
        std::memcpy(&v, buffer.getSample(t, s), 4);
        return v;
    }

    SFloatTracks tracks{3};
    // Declared before the children, which keep its address, so it is built before them and
    // outlives the fixture's references to them.
    std::vector<std::string> calls;
    boost::intrusive_ptr<BlendingChild> first{new BlendingChild(4.f, &calls, "first")};
    boost::intrusive_ptr<BlendingChild> second{new BlendingChild(8.f, &calls, "second")};
    boost::intrusive_ptr<CSceneNodeAnimatorBlender> blender{new CSceneNodeAnimatorBlender()};
    RecordingLogger log;
};

} // namespace

TEST_F(AnimatorBlenderTest, ActiveWeightsAreNormalisedOnAverageAndRawWhenAdditive)
{
    struct Case
    {
        std::uint32_t mode;
        float w0, w1;
    };
    // The sum is 0.8, so averaging gives 0.2 / 0.8 = 0.25 and 0.6 / 0.8 = 0.75. The weights are
    // set once for both modes: changing the mode alone must change the active weights.
    blender->setWeight(0, 0.2f);
    blender->setWeight(1, 0.6f);
    for (const Case& c : {Case{CSceneNodeAnimatorBlenderBase::AverageMode, 0.25f, 0.75f},
                          Case{CSceneNodeAnimatorBlenderBase::AdditiveMode, 0.2f, 0.6f}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        blender->setBlendWord(c.mode);
        blender->computeAnimation(16.f, tracks.cookie);
        EXPECT_FLOAT_EQ(blender->getActiveWeights()[0], c.w0);
        EXPECT_FLOAT_EQ(blender->getActiveWeights()[1], c.w1);
        for (std::uint32_t t = 0; t < 3; ++t)
            EXPECT_FLOAT_EQ(tracks.values[t], c.w0 * (4.f + t) + c.w1 * (8.f + t));

        // The same blend into a parent's slot, targets untouched.
        Buffer buffer(tracks.cookie, 2);
        // Wipes what computeAnimation just wrote, so the comparison below can show that the
        // blended pass wrote no target.
        tracks.values.assign(3, -1.f);
        EXPECT_EQ(blender->animateBlended(16.f, tracks.cookie, {&buffer, 1}), 0);
        // Slot 1 of track 2: 0.25 * 6 + 0.75 * 10 = 9 on average, 0.2 * 6 + 0.6 * 10 = 7.2 when
        // additive.
        EXPECT_FLOAT_EQ(at(buffer, 2, 1), c.w0 * 6.f + c.w1 * 10.f);
        EXPECT_EQ(tracks.values, (std::vector<float>{-1.f, -1.f, -1.f}));
    }
    // Every active child advanced by the blender's step.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "first blended 16"), 4);
    // Four calls per child: two modes, each with one pass to the targets and one into the buffer.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second blended 16"), 4);
}

TEST_F(AnimatorBlenderTest, WeightsAtOrBelowTheThresholdLeaveTheTargetsAndAreReportedOnce)
{
    // FLT_EPSILON itself still counts as no weight; a child has to lie above it to become active.
    for (const float tiny : {1e-8f, FLT_EPSILON}) {
        blender->setWeight(0, tiny);
        blender->setWeight(1, 0.f);
        EXPECT_EQ(blender->getActiveCount(), 0);
        blender->computeAnimation(16.f, tracks.cookie);
        blender->computeAnimation(16.f, tracks.cookie);
        Buffer buffer(tracks.cookie, 1);
        // The answer 1 tells the caller that the slot holds no blend.
        EXPECT_EQ(blender->animateBlended(16.f, tracks.cookie, {&buffer, 0}), 1);
        EXPECT_EQ(tracks.values, (std::vector<float>{-1.f, -1.f, -1.f}));
        EXPECT_TRUE(calls.empty());
    }
    // Six passes ran without weight, three for each tiny value, yet only the first was reported.
    EXPECT_EQ(logged(NoWeights), 1u);
    // Once a weight is active again, a later loss of every weight is told again.
    blender->setWeight(1, 1.f);
    blender->computeAnimation(16.f, tracks.cookie);
    blender->setWeight(1, 0.f);
    blender->computeAnimation(16.f, tracks.cookie);
    EXPECT_EQ(logged(NoWeights), 2u);
}

// The 0.5 is the only weight set, and the targets still get the full 8, 9 and 10, not half of
// them. The call list says "targets", so the child wrote to them without a blending buffer
// between.
TEST_F(AnimatorBlenderTest, OneActiveChildAnimatesTheTargetsItselfAndTheOthersKeepTheirTime)
{
    boost::intrusive_ptr<BlendingChild> third(new BlendingChild(20.f, &calls, "third"));
    blender->addAnimator(third);
    blender->setWeight(1, 0.5f);
    blender->computeAnimation(16.f, tracks.cookie);
    EXPECT_EQ(calls, (std::vector<std::string>{"second targets 16"}));
    EXPECT_EQ(tracks.values, (std::vector<float>{8.f, 9.f, 10.f}));
}

TEST_F(AnimatorBlenderTest, ANestedBlenderWithoutWeightStopsItsParent)
{
    boost::intrusive_ptr<CSceneNodeAnimatorBlender> nested(new CSceneNodeAnimatorBlender());
    // No weight is set for the inner child, so the nested blender has nothing to blend and its
    // child is never called.
    nested->addAnimator(new BlendingChild(100.f, &calls, "inner"));
    boost::intrusive_ptr<CSceneNodeAnimatorBlender> parent(new CSceneNodeAnimatorBlender());
    parent->addAnimator(first);
    parent->addAnimator(nested);
    parent->addAnimator(second);
    for (std::uint32_t i = 0; i < 3; ++i)
        parent->setWeight(i, 0.5f);
    parent->computeAnimation(16.f, tracks.cookie);
    // The first child was asked, the nested one answered 1, the last was never asked.
    EXPECT_EQ(calls, (std::vector<std::string>{"first blended 16"}));
    EXPECT_EQ(tracks.values, (std::vector<float>{-1.f, -1.f, -1.f}));
    // The parent has three active weights, so the one report comes from the nested blender.
    EXPECT_EQ(logged(NoWeights), 1u);
}

TEST_F(AnimatorBlenderTest, ChildrenLookupsAndAnswersWithoutChildren)
{
    EXPECT_EQ(blender->findChild(second.get()), 1);
    const boost::intrusive_ptr<BlendingChild> stranger(new BlendingChild(0.f));
    // An unknown child is answered with -2, not -1, and an empty blender gives the same answer.
    EXPECT_EQ(blender->findChild(stranger.get()), -2);
    EXPECT_EQ(blender->getChild(2), nullptr);
    first->duration = 250.f;
    EXPECT_EQ(blender->getDuration(), 250.f);

    boost::intrusive_ptr<CSceneNodeAnimatorBlender> empty(new CSceneNodeAnimatorBlender());
    EXPECT_EQ(empty->findChild(first.get()), -2);
    EXPECT_FALSE(empty->getAnimationSet());
    EXPECT_EQ(empty->getDuration(), 0.f);
}

namespace {

void recordValue(const CAnimationTrackEx*, void* target, animation_track::CApplicatorInfo*,
                 SAnimationTrackHandlingType type, const void* value, void* userData)
{
    // Packs type and value into one float: type 1 with value 7 is stored as 1007. This stays
    // readable because the values here are far below 1000.
    float v;
    std::memcpy(&v, value, 4);
    static_cast<std::vector<std::pair<const void*, float>>*>(userData)->emplace_back(target, v + 1000.f * type);
}

} // namespace

TEST_F(AnimatorBlenderTest, HandledTracksReceiveTheBlendedValueInsteadOfTheTarget)
{
    std::vector<std::pair<const void*, float>> handled;
    boost::intrusive_ptr<CAnimationTrackHandlers> handlers(new CAnimationTrackHandlers(tracks.cookie.get()));
    handlers->setTrackHandler(1, recordValue, 1);
    handlers->userData = &handled;
    tracks.cookie->TrackHandlers = handlers;
    // The handlers were assigned straight to the cookie's field, so the flag is raised by hand to
    // make the next computeAnimation sort the tracks anew.
    tracks.cookie->TargetsDirty = 1;
    blender->setWeight(0, 1.f);
    blender->setWeight(1, 1.f);
    blender->computeAnimation(16.f, tracks.cookie);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].first, &tracks.values[1]);
    // Two equal weights become 0.5 each, so track 1 gives 2.5 + 4.5 = 7, and the type adds 1000.
    // The handler is called once, with the finished blend and not once per child.
    EXPECT_FLOAT_EQ(handled[0].second, 1000.f + 0.5f * 5.f + 0.5f * 9.f);
    EXPECT_EQ(tracks.values, (std::vector<float>{6.f, -1.f, 8.f}));
}
