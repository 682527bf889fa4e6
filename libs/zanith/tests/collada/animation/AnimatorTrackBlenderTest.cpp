/*
 * Checks how a track blender combines two child animators, using one weight per child and an
 * optional weight per track. A track is left alone, copied from one child or mixed from both, and
 * a child is asked only for the tracks it contributes to. In the plain mixes tested here child 1
 * counts with its own weight times the track weight, and child 0 with the rest. The fixture adds
 * both children before binding the targets; the tests then set weights, evaluate onto the targets
 * or into a buffer, and compare values, the children's call list and the log.
 */
#include "BlendingChildAnimators.h"
#include "RecordingLogger.h"
#include "zanith/collada/animation/CAnimationFilter.h"
#include "zanith/collada/animation/CBlendingBuffer.h"
#include "zanith/collada/animation/CSceneNodeAnimatorTrackBlender.h"
#include "zanith/memory/allocate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Buffer = detail::CBlendingBuffer<core::SAllocator<std::uint8_t>>;

namespace {

// logged() compares the whole text, so any change in the blender's wording brings its count to 0.
const char* const CannotEvaluate =
    "A CSceneNodeAnimatorTrackBlender can't be evaluated. See CSceneNodeAnimatorTrackBlender::applyAnimationValues(...)";

// Two children writing 4 + t and 8 + t into three float tracks.
struct AnimatorTrackBlenderTest : ::testing::Test
{
    AnimatorTrackBlenderTest()
    {
        blender->addAnimator(first);
        blender->addAnimator(second);
        blender->setTargets(nullptr, tracks.cookie);
    }

    // None when empty.
    void setTrackWeights(std::vector<float> weights)
    {
        // Passing null removes the track weights an earlier case may have left on the shared
        // blender.
        if (weights.empty()) {
            blender->setTrackWeights(nullptr);
            return;
        }
        boost::intrusive_ptr<CAnimationTrackWeights> w(new CAnimationTrackWeights(tracks.cookie.get()));
        for (std::size_t t = 0; t < weights.size(); ++t)
            w->setWeight(static_cast<std::int32_t>(t), weights[t]);
        blender->setTrackWeights(w);
    }
    std::size_t logged() const
    {
        std::size_t n = 0;
        for (const auto& line : log.lines)
            if (line.first == CannotEvaluate && line.second == 3)
                ++n;
        return n;
    }
    static std::vector<float> values(const IBlendingBuffer& buffer)
    {
        std::vector<float> out(3);
        for (std::uint32_t t = 0; t < 3; ++t)
            std::memcpy(&out[t], buffer.getSample(t, 0), 4);
        return out;
    }

    SFloatTracks tracks{3};
    // Declared before the children, which keep appending to it, so it is destroyed after the
    // fixture's own references to them.
    std::vector<std::string> calls;
    boost::intrusive_ptr<BlendingChild> first{new BlendingChild(4.f, &calls, "first")};
    boost::intrusive_ptr<BlendingChild> second{new BlendingChild(8.f, &calls, "second")};
    boost::intrusive_ptr<CSceneNodeAnimatorTrackBlender> blender{new CSceneNodeAnimatorTrackBlender()};
    RecordingLogger log;
};

} // namespace

TEST_F(AnimatorTrackBlenderTest, NotExactlyTwoChildrenOrNoWeightIsReportedWithoutOutput)
{
    // No active weight.
    Buffer buffer(tracks.cookie, 1);
    // setWeight has not been called yet, so neither child can contribute.
    EXPECT_EQ(blender->animateBlended(16.f, tracks.cookie, {&buffer, 0}), 1);
    // Three children.
    blender->addAnimator(new BlendingChild(0.f));
    // With weight 1 on child 0, the number of children is the reason left for refusing.
    blender->setWeight(0, 1.f);
    blender->computeAnimation(16.f, tracks.cookie);
    // None.
    boost::intrusive_ptr<CSceneNodeAnimatorTrackBlender> empty(new CSceneNodeAnimatorTrackBlender());
    empty->animateTargets(16.f, tracks.cookie);
    EXPECT_EQ(tracks.values, (std::vector<float>{-1.f, -1.f, -1.f}));
    EXPECT_TRUE(calls.empty());
    // Once per change into the state, per blender.
    EXPECT_EQ(logged(), 2u);
}

TEST_F(AnimatorTrackBlenderTest, TracksAreCopiedFromTheOnlyContributorAndBlendedWhereBothContribute)
{
    // In expected, -1 marks a track that neither child writes. The two sampled lists name the
    // tracks each child has to write.
    struct Case
    {
        std::string name;
        float w0, w1;
        std::vector<float> trackWeights;
        std::uint32_t mode;
        std::vector<float> expected;
        std::vector<std::uint32_t> firstSampled, secondSampled;
    };
    // In the mixed case, child 1's share of track 1 is 0.5 * 0.5 = 0.25 and child 0 has 0.75, so
    // 3.75 + 2.25 = 6. On track 2 both shares are 0.5, and 6 and 10 give 8. The additive case
    // yields 9 and 10 unscaled although w1 is 0.5, because child 1 is the only contributor there.
    const Case cases[] = {
        // Child 1 alone with full track weights: copied, child 0 samples nothing.
        {"(0, 1)", 0.f, 1.f, {1.f, 1.f, 1.f}, 0, {8.f, 9.f, 10.f}, {}, {0, 1, 2}},
        // Track weight 0: copied from child 0, whatever child 1's weight; others blended.
        {"mixed", 0.5f, 0.5f, {0.f, 0.5f, 1.f}, 0, {4.f, 0.75f * 5.f + 0.25f * 9.f, 8.f}, {0, 1, 2}, {1, 2}},
        // Without track weights every track weighs 1.
        {"no track weights", 0.5f, 0.5f, {}, 0, {6.f, 7.f, 8.f}, {0, 1, 2}, {0, 1, 2}},
        // Additive, w0 = 0 and w1 = 0 on track 0: written by neither child.
        {"additive", 0.f, 0.5f, {0.f, 1.f, 1.f}, 1, {-1.f, 9.f, 10.f}, {}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blender->setWeight(0, c.w0);
        blender->setWeight(1, c.w1);
        blender->setBlendWord(c.mode);
        setTrackWeights(c.trackWeights);
        tracks.values = {-1.f, -1.f, -1.f};
        blender->computeAnimation(16.f, tracks.cookie);
        // Exact comparison works because the inputs are small integers and the shares are 0.25,
        // 0.5 or 0.75, which floats represent exactly.
        EXPECT_EQ(tracks.values, c.expected);
        // Checked here because animateBlended below evaluates the children again.
        EXPECT_EQ(first->written, c.firstSampled);
        EXPECT_EQ(second->written, c.secondSampled);

        Buffer buffer(tracks.cookie, 1);
        std::memset(buffer.getData(), 0, 12);
        EXPECT_EQ(blender->animateBlended(16.f, tracks.cookie, {&buffer, 0}), 0);
        // An unwritten track keeps -1 in the targets but 0 in the cleared buffer, so the expected
        // value is translated.
        for (std::uint32_t t = 0; t < 3; ++t)
            EXPECT_EQ(values(buffer)[t], c.expected[t] == -1.f ? 0.f : c.expected[t]);
    }
}

TEST_F(AnimatorTrackBlenderTest, WeightsOneAndZeroHandTheFrameToTheFirstChild)
{
    blender->setWeight(0, 1.f);
    // The single entry shows that child 0 animated the targets itself, with the time passed
    // through, and that child 1 was not run.
    blender->computeAnimation(16.f, tracks.cookie);
    EXPECT_EQ(calls, (std::vector<std::string>{"first targets 16"}));
    EXPECT_EQ(tracks.values, (std::vector<float>{4.f, 5.f, 6.f}));
}

TEST_F(AnimatorTrackBlenderTest, TheCookiesFilterIsTheSameObjectAfterEveryEvaluation)
{
    blender->setWeight(0, 0.5f);
    blender->setWeight(1, 0.5f);
    blender->computeAnimation(16.f, tracks.cookie);
    EXPECT_FALSE(tracks.cookie->Filter);

    // A filter of the cookie's own restricts both children, and stays.
    boost::intrusive_ptr<detail::CAnimationFilter<>> own(new detail::CAnimationFilter<>(tracks.cookie.get()));
    // Only track 0 is shut out. Tracks 1 and 2 become the halves of 5 + 9 and 6 + 10, that is 7
    // and 8.
    own->enableAll();
    own->disable(0);
    tracks.cookie->Filter = own;
    tracks.cookie->TargetsDirty = 1;
    tracks.values = {-1.f, -1.f, -1.f};
    blender->computeAnimation(16.f, tracks.cookie);
    EXPECT_EQ(tracks.values, (std::vector<float>{-1.f, 7.f, 8.f}));
    // Compares pointers, so an equal copy of the filter would not pass.
    EXPECT_EQ(tracks.cookie->Filter, own);

    // Also when a child fails.
    second->answer = 1;
    // Child 0 still answers as before, yet none of its output may reach the targets once child 1
    // has failed.
    tracks.values = {-1.f, -1.f, -1.f};
    blender->computeAnimation(16.f, tracks.cookie);
    EXPECT_EQ(tracks.cookie->Filter, own);
    EXPECT_EQ(tracks.values, (std::vector<float>{-1.f, -1.f, -1.f}));
}
