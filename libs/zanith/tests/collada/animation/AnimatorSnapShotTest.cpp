/*
 * Checks how a snapshot animator holds a pose for a set of float tracks and plays it back, either
 * onto the targets or into one slot of a blending buffer. The pose comes from the current target
 * values through takeSnapShot, or from a source animator evaluated during playback while one is
 * set. The fixture binds the snapshot to the cookie first, and later steps of a test build on the
 * pose and cookie state left by the earlier ones.
 */
#include "BlendingChildAnimators.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/CBlendingBuffer.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSnapShot.h"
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

// A snapshot bound to three float tracks, track 2 without a target.
struct AnimatorSnapShotTest : ::testing::Test
{
    AnimatorSnapShotTest()
    {
        // The dirty flag and updateTargets follow, so the cookie has taken in the missing target
        // before setTargets binds the snapshot to it.
        tracks.cookie->Targets[2] = nullptr;
        tracks.cookie->TargetsDirty = 1;
        tracks.cookie->updateTargets();
        snapshot->setTargets(nullptr, tracks.cookie);
    }

    float held(std::uint32_t t) const
    {
        float v;
        std::memcpy(&v, snapshot->getHeldValue(t), 4);
        return v;
    }
    static float at(const IBlendingBuffer& buffer, std::uint32_t t)
    {
        float v;
        std::memcpy(&v, buffer.getSample(t, 0), 4);
        return v;
    }

    SFloatTracks tracks{3};
    boost::intrusive_ptr<CSceneNodeAnimatorSnapShot> snapshot{new CSceneNodeAnimatorSnapShot(nullptr)};
};

} // namespace

TEST_F(AnimatorSnapShotTest, HoldsNeutralValuesUntilAPoseIsTakenAndHandledTracksStayNeutral)
{
    // Before anything is recorded: each track's default, never leftover bytes.
    snapshot->animateTargets(16.f, tracks.cookie);
    EXPECT_EQ(tracks.values, (std::vector<float>{0.f, 0.f, -1.f}));

    tracks.values = {3.f, 5.f, 7.f};
    // The targets hold 3, 5 and 7, but track 1 gets a handler, so its held value is the neutral 0
    // and not 5.
    boost::intrusive_ptr<CAnimationTrackHandlers> handlers(new CAnimationTrackHandlers(tracks.cookie.get()));
    handlers->setTrackHandler(1, [](const CAnimationTrackEx*, void*, animation_track::CApplicatorInfo*,
                                    SAnimationTrackHandlingType, const void*, void*) {}, 0x55);
    tracks.cookie->TrackHandlers = handlers;
    tracks.cookie->TargetsDirty = 1;
    snapshot->takeSnapShot();
    EXPECT_EQ(held(0), 3.f);
    EXPECT_EQ(held(1), 0.f);
    EXPECT_EQ(tracks.cookie->TrackSelection, std::uint32_t(CAnimationTreeCookie::ETS_ENABLED));

    // Played into a slot: tracks with a target only.
    Buffer buffer(tracks.cookie, 1);
    // One slot of three 4-byte floats is 12 bytes. The 0xFF fill makes a track that is not written
    // recognisable.
    std::memset(buffer.getData(), 0xFF, 12);
    EXPECT_EQ(snapshot->animateBlended(16.f, tracks.cookie, {&buffer, 0}), 0);
    EXPECT_EQ(at(buffer, 0), 3.f);
    EXPECT_EQ(at(buffer, 1), 0.f);
    std::uint32_t untouched;
    // Compared as an integer, because 0xFFFFFFFF read as a float is a NaN, which is unequal even
    // to itself.
    std::memcpy(&untouched, buffer.getSample(2, 0), 4);
    EXPECT_EQ(untouched, 0xFFFFFFFFu);
}

TEST_F(AnimatorSnapShotTest, ASourceIsRecordedEachEvaluationUntilItFailsOrIsRemoved)
{
    // The child gives its value plus the track index, so 10 and 11 arrive; track 2 has no target
    // and keeps -1.
    boost::intrusive_ptr<BlendingChild> source(new BlendingChild(10.f));
    snapshot->setSourceAnimator(source);
    snapshot->animateTargets(16.f, tracks.cookie);
    EXPECT_EQ(tracks.values, (std::vector<float>{10.f, 11.f, -1.f}));

    source->value = 20.f;
    Buffer buffer(tracks.cookie, 1);
    EXPECT_EQ(snapshot->animateBlended(16.f, tracks.cookie, {&buffer, 0}), 0);
    EXPECT_EQ(at(buffer, 1), 21.f);

    // A failing source: no output, the selection as it was.
    source->answer = 1;
    // The held pose contains no -1, so playing the old 20 and 21 in place of the failed source
    // would show.
    tracks.values = {-1.f, -1.f, -1.f};
    EXPECT_EQ(snapshot->animateBlended(16.f, tracks.cookie, {&buffer, 0}), 1);
    snapshot->animateTargets(16.f, tracks.cookie);
    EXPECT_EQ(tracks.values, (std::vector<float>{-1.f, -1.f, -1.f}));
    EXPECT_EQ(tracks.cookie->TrackSelection, std::uint32_t(CAnimationTreeCookie::ETS_ENABLED));

    // A source that evaluates the snapshot again: the inner pass skips it.
    source->answer = 0;
    // Starts at a value that fails the check below if the callback does not run.
    int inner = -1;
    source->onBlended = [&] {
        Buffer nested(tracks.cookie, 1);
        inner = snapshot->animateBlended(0.f, tracks.cookie, {&nested, 0});
    };
    snapshot->animateTargets(16.f, tracks.cookie);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(tracks.values, (std::vector<float>{20.f, 21.f, -1.f}));

    // Without a source the last pose stays.
    snapshot->setSourceAnimator(nullptr);
    // If the removed source were still evaluated, the targets would become 90 and 91.
    source->value = 90.f;
    tracks.values = {-1.f, -1.f, -1.f};
    snapshot->animateTargets(16.f, tracks.cookie);
    EXPECT_EQ(tracks.values, (std::vector<float>{20.f, 21.f, -1.f}));
}
