/*
 * Exercises a blender that plays several clips in step on one shared timeline, so that clips of
 * different length run through their cycles together. The timeline's length is the weighted sum of
 * the clip lengths, and the time on it divided by that length gives a phase that is mapped onto
 * each contributing clip. The fixture wires an animation set, a cookie with two float targets and
 * a two-child blender. Tests set weights first, since these give the timeline its length, then
 * step the blender or evaluate it in place. Results are read from the targets, from the samples
 * the recording track collected, and from the captured log.
 */
#include "AnimationPackageFixture.h"
#include "AnimationTimelineFixtures.h"
#include "TimeTrack.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/CBlendingBuffer.h"
#include "zanith/collada/animation/CParametricController3d.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"
#include "zanith/memory/allocate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Buffer = detail::CBlendingBuffer<core::SAllocator<std::uint8_t>>;

namespace {

// Two float tracks whose value is the time, over the fixture's two libraries.
// Child 0 plays walk/run (100 to 700 ms), child 1 jump/down (300 to 800 ms).
struct SynchronizedBlenderTest : AnimationPackageFixture
{
    // The position of a library in the set is the animation index that setChildClip takes as its
    // second argument, so the time and length lists below must keep the same order. No weight is
    // set here, so neither child contributes until a test gives it one.
    SynchronizedBlenderTest()
    {
        set->Libraries.push_back(CColladaDatabase("walk.bsdb", &factory));
        set->Libraries.push_back(CColladaDatabase("jump.bsdb", &factory));
        set->TrackCount = 2;
        set->ValueSizes = {4, 4};
        set->ValueOffsets = {0, 4};
        set->TrackAppliers = {&track, &track};
        for (int animation = 0; animation < 2; ++animation)
            for (int t = 0; t < 2; ++t)
                set->Sources.push_back({CAnimationSet::ESK_ANIMATION, &keys});
        set->LibraryStartTimes = {0, 0};
        set->LibraryEndTimes = {1000, 800};
        set->LibraryLengths = {1000, 800};
        cookie = new CAnimationTreeCookie(set);
        cookie->Targets = {&values[0], &values[1]};
        // The targets must be in place before this call.
        cookie->updateTargets();
        blender = new CSceneNodeAnimatorSynchronizedBlender(set);
        blender->setChildCount(2);
        blender->setChildClip(0, 0, 2);
        blender->setChildClip(1, 1, 1);
    }

    CTimelineController& timeline() { return blender->getTimeline(); }
    // What one blended evaluation without a step writes for track 0.
    float blendedNow()
    {
        // The step of 0 leaves the timeline where the test put it. The expected return value of 0
        // means something was blended; with no contributing child the call returns 1.
        Buffer buffer(cookie, 1);
        EXPECT_EQ(blender->animateBlended(0.f, cookie, {&buffer, 0}), 0);
        float v;
        // Copies the four raw bytes of one float, matching the size of 4 set for the track, with
        // no assumption about alignment.
        std::memcpy(&v, buffer.getSample(0, 0), 4);
        return v;
    }
    std::size_t lines(std::int32_t level) const
    {
        std::size_t n = 0;
        for (const auto& line : log.lines)
            n += line.second == level ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so blender, cookie and set are released before the
    // track, keys and values they point to. Keep the plain data declared first.
    TimeTrack track;
    std::uint32_t keys = 0;
    float values[2] = {-1.f, -1.f};
    std::vector<SHandled> handled;
    boost::intrusive_ptr<CAnimationSet> set{new CAnimationSet()};
    boost::intrusive_ptr<CAnimationTreeCookie> cookie;
    boost::intrusive_ptr<CSceneNodeAnimatorSynchronizedBlender> blender;
};

} // namespace

TEST_F(SynchronizedBlenderTest, WeightedDurationKeepsThePhaseAndChildrenPlayAtIt)
{
    blender->setWeight(0, 0.5f);
    blender->setWeight(1, 0.5f);
    EXPECT_FLOAT_EQ(blender->getDuration(), 550.f);
    EXPECT_FLOAT_EQ(timeline().getEnd(), 550.f);

    // Half way through the cycle: each child at the middle of its clip.
    timeline().setCurrentTime(275.f);
    // Phase 0.5 puts the children at 100 + 300 = 400 and 300 + 250 = 550, and their equal weights
    // give 475.
    EXPECT_FLOAT_EQ(blendedNow(), 475.f);
    EXPECT_EQ(track.blended.back(), (std::vector<float>{400.f, 550.f}));

    // A heavier child lengthens the cycle; the phase (40 %) stays.
    timeline().setCurrentTime(220.f);
    blender->setWeight(1, 1.f);
    EXPECT_FLOAT_EQ(blender->getDuration(), 800.f);
    EXPECT_FLOAT_EQ(timeline().getCurrentTime(), 320.f);

    // Dropping a child takes its share out first.
    blender->setChildCount(1);
    EXPECT_FLOAT_EQ(blender->getDuration(), 300.f);
    EXPECT_FLOAT_EQ(timeline().getCurrentTime(), 120.f);
    EXPECT_EQ(blender->getChildCount(), 1u);
    EXPECT_EQ(blender->getActiveCount(), 1);

    // A range ending at 0 plays every child from its start.
    blender->setChildCount(2);
    blender->setChildClip(1, 1, 1);
    blender->setWeight(1, 0.5f);
    // With an end of 0 the phase cannot come from dividing the time by the end, so this case needs
    // its own result: phase 0.
    timeline().setRange(0.f, 0.f, true);
    blendedNow();
    EXPECT_EQ(track.blended.back(), (std::vector<float>{100.f, 300.f}));
}

// Child 0 keeps its weight of 0 and must be missing from the samples, while children 1 and 2 make
// up the duration: 0.5 * 500 + 0.5 * 1000 = 750.
TEST_F(SynchronizedBlenderTest, OnlyContributingChildrenAreSampledInChildOrder)
{
    blender->setChildCount(3);
    blender->setChildClip(2, 0, 0); // walk/idle, 0 to 1000 ms
    blender->setWeight(1, 0.5f);
    blender->setWeight(2, 0.5f);
    EXPECT_FLOAT_EQ(blender->getDuration(), 750.f);

    track.blended.clear();
    blender->computeAnimation(375.f, cookie);
    EXPECT_FLOAT_EQ(timeline().getCurrentTime(), 375.f);
    // One entry per track, each holding child 1 and then child 2 at phase 0.5: 300 + 250 = 550 and
    // 0 + 500 = 500.
    EXPECT_EQ(track.blended, (std::vector<std::vector<float>>{{550.f, 500.f}, {550.f, 500.f}}));
    EXPECT_FLOAT_EQ(values[0], 525.f);
    EXPECT_FLOAT_EQ(values[1], 525.f);
    // The children's own controllers only give the range.
    EXPECT_FLOAT_EQ(blender->getChildAnimator(1)->getTimelineController()->getCurrentTime(), 300.f);
}

TEST_F(SynchronizedBlenderTest, ChildAccessorsAndModesReachEveryChildAndBadIndicesAreIgnored)
{
    std::int32_t animation = 0, clip = 0;
    blender->getAnimationClip(1, animation, clip);
    EXPECT_EQ(animation, 1);
    EXPECT_EQ(clip, 1);
    EXPECT_EQ(blender->getCurrentClip(0), 2);

    blender->setBlendingMode(EBM_ADDITIVE);
    for (std::uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(blender->getChildAnimator(i)->getBlendingMode(), EBM_ADDITIVE);

    blender->setWeight(0, 1.f);
    // Counted after the valid setWeight, so that the difference covers just the four rejected
    // calls below.
    const std::size_t before = lines(2);
    // Index 2 is one past the last child.
    blender->setWeight(2, 1.f);
    blender->setChildClip(7, 0, 0);
    EXPECT_EQ(blender->getAnimation(2), -1);
    blender->addAnimator(blender->getChildAnimator(0));
    EXPECT_EQ(lines(2), before + 4);
    // Still 1 * 600 + 0 * 500, so the rejected weight added nothing.
    EXPECT_FLOAT_EQ(blender->getDuration(), 600.f);
    EXPECT_EQ(blender->getChildCount(), 2u);
}

TEST_F(SynchronizedBlenderTest, NoContributingChildLogsEveryTimeAndKeepsTheTime)
{
    timeline().setCurrentTime(0.f);
    for (int i = 0; i < 2; ++i)
        blender->computeAnimation(100.f, cookie);
    Buffer buffer(cookie, 1);
    EXPECT_EQ(blender->animateBlended(100.f, cookie, {&buffer, 0}), 1);
    std::size_t errors = 0;
    // The whole text is compared, spelling included, so a change to the logged message has to be
    // made here too. Two steps and one blended evaluation give the three expected entries.
    for (const auto& line : log.lines)
        errors += line.first == "[ZANITH] - Animation Blender - All blending weigths are null" && line.second == 3;
    EXPECT_EQ(errors, 3u);
    EXPECT_EQ(timeline().getCurrentTime(), 0.f);
    EXPECT_EQ(values[0], -1.f);
}

TEST_F(SynchronizedBlenderTest, HandledStepsGiveEachChildTheSamplesAroundTheStep)
{
    boost::intrusive_ptr<CAnimationTrackHandlers> handlers(new CAnimationTrackHandlers(cookie.get()));
    // Only track 0 gets a handler; track 1 still writes its blended value to values[1], which lets
    // one step check both paths.
    handlers->setTrackHandler(0, recordHandled, 0x55);
    handlers->userData = &handled;
    cookie->TrackHandlers = handlers;
    // The constructor has already updated the targets, so the cookie is marked dirty again for the
    // update to take in the handlers.
    cookie->TargetsDirty = 1;
    cookie->updateTargets();
    blender->setWeight(0, 0.5f);
    blender->setWeight(1, 0.5f);
    timeline().setLoop(true);

    // Without a wrap: after and before the step.
    timeline().setCurrentTime(110.f);
    blender->computeAnimation(110.f, cookie);
    // One entry per child, for the handled track alone.
    ASSERT_EQ(track.combined.size(), 2u);
    EXPECT_FLOAT_EQ(track.combined[0][0], 100.f + 600.f * 220.f / 550.f);
    EXPECT_FLOAT_EQ(track.combined[0][1], 100.f + 600.f * 110.f / 550.f);
    EXPECT_FLOAT_EQ(track.combined[1][0], 300.f + 500.f * 220.f / 550.f);
    EXPECT_FLOAT_EQ(track.combined[1][1], 300.f + 500.f * 110.f / 550.f);
    ASSERT_EQ(handled.size(), 1u);
    // The handler receives the weighted movement over the step, not a position: child 0 goes from
    // 220 to 340 and child 1 from 400 to 500, so 0.5 * 120 + 0.5 * 100 = 110.
    EXPECT_FLOAT_EQ(handled[0].value, 0.5f * (600.f + 500.f) * 110.f / 550.f);
    // The unhandled track gets the position after the step, at phase 0.4: 0.5 * 340 + 0.5 * 500 =
    // 420.
    EXPECT_FLOAT_EQ(values[1], 0.5f * (100.f + 600.f * 0.4f) + 0.5f * (300.f + 500.f * 0.4f));

    // Over the end: after the step, the restart point, the clip end, before the step.
    track.combined.clear();
    timeline().setCurrentTime(500.f);
    blender->computeAnimation(100.f, cookie);
    // The wrapped time is read back from the timeline, so the check covers the mapping to the
    // clips and not the wrapping itself.
    const float after = timeline().getCurrentTime() / 550.f;
    ASSERT_EQ(track.combined.size(), 2u);
    const float starts[2] = {100.f, 300.f}, lengths[2] = {600.f, 500.f};
    for (int k = 0; k < 2; ++k) {
        // Four samples describe two stretches, from the old position to the clip end and from the
        // clip start to the new position, so the jump back at the loop can be told from movement.
        ASSERT_EQ(track.combined[k].size(), 4u);
        EXPECT_FLOAT_EQ(track.combined[k][0], starts[k] + lengths[k] * after);
        EXPECT_FLOAT_EQ(track.combined[k][1], starts[k]);
        EXPECT_FLOAT_EQ(track.combined[k][2], starts[k] + lengths[k]);
        EXPECT_FLOAT_EQ(track.combined[k][3], starts[k] + lengths[k] * 500.f / 550.f);
    }
    // Handled steps must leave the cookie's selection and filter as expected here, or a later
    // evaluation with the same cookie would start from altered state.
    EXPECT_EQ(cookie->TrackSelection, std::uint32_t(CAnimationTreeCookie::ETS_ENABLED));
    EXPECT_FALSE(cookie->Filter);
}

TEST_F(SynchronizedBlenderTest, HandledStepsFireTheFirstChildsEventsOverThePhase)
{
    // Animation 2: one clip of 0 to 1000 ms with an event at 500 ms.
    SceneDatabaseBuilder b;
    b.table(b.root(), 36, 0, 32);
    writeClipTable(b, {{"a", 0, 1000}});
    b.relative(b.root(), CSceneNodeAnimatorSet::EventsBlockOffset, writeEventsBlock(b, 4, {{500, {"step"}}}));
    folder.write("evented.bsdb", b.buildText());
    set->Libraries.push_back(CColladaDatabase("evented.bsdb", &factory));
    // Two more sources, one per track, and one more entry in each library list keep the set
    // consistent for animation index 2.
    set->Sources.insert(set->Sources.end(), 2, {CAnimationSet::ESK_ANIMATION, &keys});
    set->LibraryStartTimes.push_back(0);
    set->LibraryEndTimes.push_back(1000);
    set->LibraryLengths.push_back(1000);
    std::vector<std::string> fired;
    // The callback is registered before the child switches to the clip with events, so it has to
    // survive that switch. The lambda captures nothing and reaches the list through the user
    // pointer.
    blender->getChildAnimator(0)->setEventsCallback(
        [](const scene::SAnimationEvent* event, void* names) {
            static_cast<std::vector<std::string>*>(names)->push_back(event->name);
        },
        &fired);
    blender->setChildClip(0, 2, 0);
    ASSERT_TRUE(blender->getChildAnimator(0)->getEventsManager());
    blender->setWeight(0, 0.5f);
    blender->setWeight(1, 0.5f); // duration 750: the event lies at phase 2/3

    boost::intrusive_ptr<CAnimationTrackHandlers> handlers(new CAnimationTrackHandlers(cookie.get()));
    handlers->setTrackHandler(0, recordHandled, 0x55);
    handlers->userData = &handled;
    cookie->TrackHandlers = handlers;
    cookie->TargetsDirty = 1;
    blender->computeAnimation(300.f, cookie); // phase 0 to 0.4
    EXPECT_TRUE(fired.empty());
    blender->computeAnimation(300.f, cookie); // phase 0.4 to 0.8
    EXPECT_EQ(fired, (std::vector<std::string>{"step"}));
}

TEST_F(SynchronizedBlenderTest, ControllersPlayTheirPairsOnConsecutiveChildren)
{
    // One grid cell: vertex (x, y, z) is sample x + 2 (y + 2 z); samples 0, 1
    // and 7 play walk/run, jump/down and walk/idle.
    const std::int32_t n[3] = {1, 1, 1};
    const SLoadedDescription built([&](SceneDatabaseBuilder& b) { return write3dGrid(b, n); });
    ASSERT_TRUE(built.loaded);
    // Samples 2 to 6 share a filler clip that none of the results below expects.
    std::vector<SAnimationClipRef> entries(8, SAnimationClipRef{1, 0});
    entries[0] = {0, 2};
    entries[1] = {1, 1};
    entries[7] = {0, 0};
    const CColladaDatabase noDatabase(static_cast<const char*>(nullptr));
    const boost::intrusive_ptr<CParametricController3d> grid(
        new CParametricController3d(noDatabase, built.record(), new TestDictionary(entries)));
    ASSERT_TRUE(grid->isValid());

    // A face point: three pairs on children 0 to 2 of a blender grown to four.
    EXPECT_EQ(grid->applyToSynchronizedBlender(*blender, {0.5f, 0.25f, 0.25f}, nullptr), 1u);
    ASSERT_EQ(blender->getChildCount(), 4u);
    const std::int32_t clips[3][2] = {{0, 2}, {1, 1}, {0, 0}};
    const float weights[4] = {0.5f, 0.25f, 0.25f, 0.f};
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (i < 3) {
            EXPECT_EQ(blender->getAnimation(i), clips[i][0]);
            EXPECT_EQ(blender->getCurrentClip(i), clips[i][1]);
        }
        EXPECT_FLOAT_EQ(blender->getWeight(i), weights[i]);
    }
    EXPECT_FLOAT_EQ(blender->getDuration(), 0.5f * 600.f + 0.25f * 500.f + 0.25f * 1000.f);
    grid->setBlendingMode(*blender, EBM_ADDITIVE);
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(blender->getChildAnimator(i)->getBlendingMode(), EBM_ADDITIVE);

    // A corner: one pair, every later child silenced.
    blender->setWeight(3, 0.7f);
    EXPECT_EQ(grid->applyToSynchronizedBlender(*blender, {0.f, 0.f, 0.f}, nullptr), 1u);
    EXPECT_EQ(blender->getActiveCount(), 1);
    EXPECT_FLOAT_EQ(blender->getWeight(0), 1.f);
    EXPECT_FLOAT_EQ(blender->getDuration(), 600.f);

    // No pair (outside the grid, or no dictionary): nothing changes.
    EXPECT_EQ(grid->applyToSynchronizedBlender(*blender, {5.f, 0.f, 0.f}, nullptr), 0u);
    const boost::intrusive_ptr<CParametricController3d> lost(
        new CParametricController3d(noDatabase, built.record(), nullptr));
    EXPECT_EQ(lost->applyToSynchronizedBlender(*blender, {0.5f, 0.25f, 0.25f}, nullptr), 0u);
    // The corner's state must remain in full after both calls that returned 0.
    EXPECT_FLOAT_EQ(blender->getWeight(0), 1.f);
    EXPECT_EQ(blender->getActiveCount(), 1);
    EXPECT_FLOAT_EQ(blender->getDuration(), 600.f);
}
