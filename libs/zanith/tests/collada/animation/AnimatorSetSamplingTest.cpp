/*
 * Checks which values an animator set samples and where they end up: in the targets, in a slot of
 * a blending buffer, or with a track handler. Animated tracks yield the time they are sampled at,
 * so an expected number is a time or a difference of two times. computeAnimation and
 * animateBlended first advance the player's timeline by a step, while applyAtTime and
 * computeBlendedAnimation are given the time itself. Targets, filter and handlers are shared
 * through the cookie; after changing them a test raises TargetsDirty or calls updateTargets, and
 * does the latter before a blended pass. The last test looks at the key search alone, on a
 * document with real key times.
 */
#include "AnimationPackageFixture.h"
#include "AnimationTimelineFixtures.h"
#include "AnimationTrackBuilders.h"
#include "TimeTrack.h"
#include "zanith/collada/animation/CAnimationFilter.h"
#include "zanith/collada/animation/CAnimationTargets.h"
#include "zanith/collada/animation/CAnimationTrackEx.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/CBlendingBuffer.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/collada/animation/CTimelineController.h"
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

// Three float tracks over one animation without clips (100 to 700 ms):
// 0 and 2 animated (value = time), 1 constant 7.
struct AnimatorSetSamplingTest : AnimationPackageFixture
{
    // Fills the set's fields directly instead of calling compile, so the tests control each
    // track's source and applier. The two animations differ only in the stored-additive flag of
    // their documents.
    AnimatorSetSamplingTest()
    {
        const auto write = [&](const char* name, bool additive) {
            SceneDatabaseBuilder b;
            b.table(b.root(), 36, 0, 32);
            b.i32(b.root(), 28, 100);
            b.i32(b.root(), 32, 700);
            b.u32(b.root(), CSceneNodeAnimatorSet::AnimationFlagsOffset, additive ? 1 : 0);
            folder.write(name, b.buildText());
        };
        write("plain.bsdb", false);
        write("additive.bsdb", true);
        set->Libraries.push_back(CColladaDatabase("plain.bsdb", &factory));
        set->Libraries.push_back(CColladaDatabase("additive.bsdb", &factory));
        set->TrackCount = 3;
        set->ValueSizes = {4, 4, 4};
        // Running sums of the sizes: one sample of all three tracks takes 12 bytes.
        set->ValueOffsets = {0, 4, 8};
        // One applier serves all tracks, so what it records lists the calls of different tracks in
        // the order they were made.
        set->TrackAppliers = {&track, &track, &track};
        // Sources lie animation after animation, TrackCount entries each: track 2 of animation 1
        // is entry 1 * 3 + 2 = 5.
        for (int animation = 0; animation < 2; ++animation) {
            set->Sources.push_back({CAnimationSet::ESK_ANIMATION, &keys});
            set->Sources.push_back({CAnimationSet::ESK_REST_VALUE, &constant});
            set->Sources.push_back({CAnimationSet::ESK_ANIMATION, &keys});
        }
        set->LibraryStartTimes = {100, 100};
        set->LibraryEndTimes = {700, 700};
        set->LibraryLengths = {600, 600};
        // Cookie and player are made from the set, so it is filled first; the player's key hints,
        // for instance, are as many as TrackCount.
        cookie = new CAnimationTreeCookie(set);
        cookie->Targets = {&values[0], &values[1], &values[2]};
        player = new CSceneNodeAnimatorSet(set);
    }

    // Needs a player that holds a CTimelineController: the cast's result is dereferenced without a
    // check.
    CTimelineController& timeline() { return *dynamic_cast<CTimelineController*>(player->getTimelineController().get()); }
    std::vector<float> targetValues() const { return {values[0], values[1], values[2]}; }
    // Track t's value in sample s of a buffer.
    static float at(const IBlendingBuffer& buffer, std::uint32_t t, std::uint32_t s = 0)
    {
        float v;
        std::memcpy(&v, buffer.getSample(t, s), 4);
        return v;
    }
    boost::intrusive_ptr<CAnimationTrackHandlers> installHandlers()
    {
        boost::intrusive_ptr<CAnimationTrackHandlers> h(new CAnimationTrackHandlers(cookie.get()));
        // Covers three kinds of track: 0 has a handler with a nonzero type, 1 has one with type 0,
        // and 2 has none. The type decides what the handler receives, the change over the step or
        // the plain value.
        h->setTrackHandler(0, recordHandled, 0x55);
        h->setTrackHandler(1, recordHandled, 0);
        h->userData = &handled;
        cookie->TrackHandlers = h;
        cookie->TargetsDirty = 1;
        return h;
    }

    TimeTrack track;
    std::uint32_t keys = 0;
    float constant = 7.f;
    // No sampled value is negative, so -1 marks a target that was not written.
    float values[3] = {-1.f, -1.f, -1.f};
    std::vector<SHandled> handled;
    // Declared after track, keys and constant, whose addresses it holds, so the fixture lets go of
    // it before they are destroyed.
    boost::intrusive_ptr<CAnimationSet> set{new CAnimationSet()};
    boost::intrusive_ptr<CAnimationTreeCookie> cookie;
    boost::intrusive_ptr<CSceneNodeAnimatorSet> player;
};

} // namespace

TEST_F(AnimatorSetSamplingTest, FramesAdvanceTheControllerAndApplyEveryEnabledTrack)
{
    player->computeAnimation(50.f, cookie);
    // The range starts at 100, so a step of 50 lands on 150.
    EXPECT_EQ(timeline().getCurrentTime(), 150.f);
    EXPECT_EQ(targetValues(), (std::vector<float>{150.f, 7.f, 150.f}));
    // Each animated track searches from its own key hint; interpolation unless Step.
    ASSERT_EQ(track.hints.size(), 2u);
    EXPECT_EQ(track.hints[0], &player->getKeyHints()[0]);
    // Hints are numbered by track, not by animated track: the constant track 1 keeps its place but
    // makes no search, hence two hints and not three.
    EXPECT_EQ(track.hints[1], &player->getKeyHints()[2]);
    EXPECT_EQ(track.interpolations, (std::vector<std::uint8_t>{1, 1}));

    player->setModeWord(EIM_STEP);
    player->computeAnimation(50.f, cookie);
    EXPECT_EQ(track.interpolations.back(), 0);

    // Filter-disabled and target-less tracks are left alone.
    boost::intrusive_ptr<detail::CAnimationFilter<>> filter(new detail::CAnimationFilter<>(cookie.get()));
    filter->enableAll();
    filter->disable(2);
    cookie->Filter = filter;
    // Each way of leaving a track out is tried on its own track: no target for 0, the filter for
    // 2. Only track 1 remains to be applied.
    cookie->Targets[0] = nullptr;
    cookie->TargetsDirty = 1;
    values[0] = values[2] = -1.f;
    player->computeAnimation(50.f, cookie);
    EXPECT_EQ(targetValues(), (std::vector<float>{-1.f, 7.f, -1.f}));
    EXPECT_EQ(cookie->TrackSelection, std::uint32_t(CAnimationTreeCookie::ETS_ENABLED));
}

TEST_F(AnimatorSetSamplingTest, BlendedSamplesGoToTheirPlaceAndSkippedTracksKeepTheirBytes)
{
    Buffer buffer(cookie, 2);
    // Two samples of 12 bytes. Clearing them makes a skipped track recognisable, since the pass
    // leaves its bytes as they were.
    std::memset(buffer.getData(), 0, 24);
    cookie->Targets[2] = nullptr;
    // Called here because the target was changed by hand and a blended pass comes next, not
    // computeAnimation.
    cookie->updateTargets();
    EXPECT_EQ(player->animateBlended(200.f, cookie, {&buffer, 1}), 0);
    // Time 100 + 200 = 300, in slot 1 only; slot 0 keeps its zeros.
    EXPECT_EQ(at(buffer, 0, 1), 300.f);
    EXPECT_EQ(at(buffer, 1, 1), 7.f);
    EXPECT_EQ(at(buffer, 2, 1), 0.f);
    EXPECT_EQ(at(buffer, 0, 0), 0.f);
    // Targets are not touched.
    EXPECT_EQ(targetValues(), (std::vector<float>{-1.f, -1.f, -1.f}));
}

TEST_F(AnimatorSetSamplingTest, AdditiveSamplingWritesTheChangeSinceTheReferenceTime)
{
    struct Case
    {
        // In animation 0 the additive mode subtracts the sample at the reference time: 350 - 120 =
        // 230, and 7 - 7 = 0 for the constant. Animation 1 is stored additive, so its values are
        // changes already and stay 350 and 7.
        std::int32_t animation;
        E_BLENDING_MODE mode;
        float animated, constantValue;
    };
    // Time 350 after a 250 ms step; reference 120.
    for (const Case& c : {Case{0, EBM_ADDITIVE, 230.f, 0.f}, Case{0, EBM_DEFAULT, 350.f, 7.f},
                          Case{1, EBM_ADDITIVE, 350.f, 7.f}}) {
        SCOPED_TRACE(std::to_string(c.animation) + "/" + std::to_string(c.mode));
        // Selecting an animation, even the current one, puts the time back to its start, so each
        // case steps from 100 to 350 and the steps don't add up.
        player->setAnimation(c.animation);
        player->setBlendingMode(c.mode);
        player->setReferenceTime(120.f);
        cookie->updateTargets();
        Buffer buffer(cookie, 1);
        player->animateBlended(250.f, cookie, {&buffer, 0});
        EXPECT_EQ(at(buffer, 0), c.animated);
        EXPECT_EQ(at(buffer, 1), c.constantValue);
        EXPECT_EQ(at(buffer, 2), c.animated);
    }
    // Applying to targets is never additive.
    player->setAnimation(0);
    player->setBlendingMode(EBM_ADDITIVE);
    // Takes an absolute time, not a step. The constant comes out as 7, where an additive pass
    // gives 0.
    player->applyAtTime(400.f, cookie);
    EXPECT_EQ(targetValues(), (std::vector<float>{400.f, 7.f, 400.f}));
}

TEST_F(AnimatorSetSamplingTest, HandlersGetTheStepOrTheOrdinaryValueInsteadOfTheTarget)
{
    installHandlers();
    cookie->updateTargets();
    player->computeAnimation(50.f, cookie);
    // Handled track 0: new then previous; type-0 track 1: its value; track 2 applied.
    ASSERT_EQ(track.combined.size(), 1u);
    // The applier gets the new sample before the previous one and combines them to 150 - 100 = 50,
    // the value the handler then receives.
    EXPECT_EQ(track.combined[0], (std::vector<float>{150.f, 100.f}));
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0].target, &values[0]);
    EXPECT_EQ(handled[0].type, 0x55);
    EXPECT_EQ(handled[0].value, 50.f);
    EXPECT_EQ(handled[1].target, &values[1]);
    EXPECT_EQ(handled[1].type, 0);
    EXPECT_EQ(handled[1].value, 7.f);
    EXPECT_EQ(targetValues(), (std::vector<float>{-1.f, -1.f, 150.f}));

    // A looping step over the end: boundary, previous, new, other boundary.
    timeline().setCurrentTime(650.f);
    // Going on 100 from 650 uses 50 up to the end at 700 and 50 from the start at 100, so the new
    // time is 150. The four samples form two differences, (700 - 650) + (150 - 100) = 100, and the
    // change stays the full step across the loop.
    player->computeAnimation(100.f, cookie);
    ASSERT_EQ(track.combined.size(), 2u);
    EXPECT_EQ(track.combined[1], (std::vector<float>{700.f, 650.f, timeline().getCurrentTime(), 100.f}));

    // Selection and filter are as they were.
    EXPECT_EQ(cookie->TrackSelection, std::uint32_t(CAnimationTreeCookie::ETS_ENABLED));
    EXPECT_FALSE(cookie->Filter);
    // Track 1 is listed as unhandled although it has a handler, because its type is 0; it is
    // sampled like an ordinary track.
    EXPECT_EQ(cookie->UnhandledTracks->tracks, (std::vector<std::uint16_t>{1, 2}));
}

TEST_F(AnimatorSetSamplingTest, BlendedPassesWithHandlersFillTheSlotWithoutCallingThem)
{
    installHandlers();
    cookie->updateTargets();
    Buffer buffer(cookie, 1);
    player->animateBlended(50.f, cookie, {&buffer, 0});
    // A blended pass only delivers a contribution; calling the handlers is left until the blend is
    // complete.
    EXPECT_TRUE(handled.empty());
    // The handled track contributes its change over the step, 150 - 100 = 50, while track 2
    // contributes its value at 150.
    EXPECT_EQ(at(buffer, 0), 50.f);
    EXPECT_EQ(at(buffer, 1), 7.f);
    EXPECT_EQ(at(buffer, 2), 150.f);

    // Without advancing: the handled track gets its change from previous to time.
    player->computeBlendedAnimation(200.f, 450.f, cookie, {&buffer, 0});
    EXPECT_EQ(timeline().getCurrentTime(), 150.f);
    // 450 - 200 = 250, from the two times passed in; the timeline's own 150 plays no part.
    EXPECT_EQ(at(buffer, 0), 250.f);
    EXPECT_EQ(at(buffer, 2), 450.f);
    EXPECT_TRUE(handled.empty());
}

TEST_F(AnimatorSetSamplingTest, TrackValuesAtATime)
{
    float out = 0.f;
    player->computeTrackValue(0, 250.f, &out);
    EXPECT_EQ(out, 250.f);
    player->computeTrackValue(1, 250.f, &out);
    EXPECT_EQ(out, 7.f);
    out = -3.f;
    // Track 3 is one past the last: the call leaves the output as it was, so a caller has to give
    // it a value beforehand.
    player->computeTrackValue(3, 250.f, &out);
    EXPECT_EQ(out, -3.f);
}

namespace {

// Exposes the shared key search of a kind-2 block.
class KeyedPlayer : public CSceneNodeAnimatorSet
{
public:
    using CSceneNodeAnimatorSet::CSceneNodeAnimatorSet;
    using CSceneNodeAnimatorSet::findSharedKey;
    using CSceneNodeAnimatorSet::SPassKeys;
};

} // namespace

TEST_F(AnimatorSetSamplingTest, SharedKeySearchFindsTheKeyOnceWithTheModesDecision)
{
    // A library whose first animated track's channel describes the key times
    // 0, 100 and 200 ms, held in a kind-2 key block of the same document.
    const auto write = [&](const char* name, std::vector<std::int32_t> times) {
        SceneDatabaseBuilder b;
        b.table(b.root(), 36, 0, 32);
        STrackSpec spec;
        spec.times = times;
        spec.elements = 1;
        spec.values.assign(times.size(), 0.f);
        const STrackRecords records = addTrack(b, spec);
        // Overwrites the first word of the key data written by addTrack, turning the block into
        // kind 2.
        b.u32(records.keyData, 0, 2);
        folder.write(name, b.buildText());
        return records;
    };
    struct Case
    {
        std::uint32_t mode;
        float time;
        std::uint32_t key;
        bool interpolate;
    };
    // The second round has a single key: with no following key to blend towards, each time must
    // give key 0 without interpolation.
    for (const bool single : {false, true}) {
        const STrackRecords records = write("keyed.bsdb", single ? std::vector<std::int32_t>{0}
                                                                  : std::vector<std::int32_t>{0, 100, 200});
        boost::intrusive_ptr<CAnimationSet> keyedSet(new CAnimationSet());
        keyedSet->Libraries.push_back(CColladaDatabase("keyed.bsdb", &factory));
        const res::SRecord root = keyedSet->Libraries[0].getRoot();
        keyedSet->TrackCount = 2;
        keyedSet->ValueSizes = {4, 4};
        keyedSet->ValueOffsets = {0, 4};
        keyedSet->TrackAppliers = {&track, &track};
        // Track 0 is constant and track 1 animated, so the search has to take its channel from the
        // first animated track, not from the first track.
        keyedSet->Sources = {{CAnimationSet::ESK_REST_VALUE, &constant},
                             {CAnimationSet::ESK_ANIMATION, root.advance(records.animation, 32).getData()}};
        boost::intrusive_ptr<KeyedPlayer> keyed(new KeyedPlayer(keyedSet));
        // Key snapping takes the nearer key close to either end: 20 gives key 0, 180 gives key 2,
        // but 150, halfway, is still interpolated from key 1. The default mode interpolates 180
        // from key 1. A time exactly on a key needs no interpolation, and -5 and 900 are held at
        // the first and last key.
        const std::vector<Case> cases =
            single ? std::vector<Case>{{EIM_DEFAULT, 50.f, 0, false}, {EIM_KEYSNAP, 150.f, 0, false}}
                   : std::vector<Case>{{EIM_KEYSNAP, 20.f, 0, false},  {EIM_KEYSNAP, 150.f, 1, true},
                                       {EIM_KEYSNAP, 180.f, 2, false}, {EIM_LINEAR, 20.f, 0, true},
                                       {EIM_DEFAULT, 180.f, 1, true},  {EIM_STEP, 150.f, 1, false},
                                       {EIM_DEFAULT, 100.f, 1, false}, {EIM_DEFAULT, -5.f, 0, false},
                                       {EIM_DEFAULT, 900.f, 2, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(single) + ": mode " + std::to_string(c.mode) + " at " + std::to_string(c.time));
            keyed->setModeWord(c.mode);
            KeyedPlayer::SPassKeys keys;
            keys.keyData = root.advance(records.keyData, 8);
            // Set by the caller to say that a shared key block is present; found, key and
            // interpolate are the search's results.
            keys.keyed = true;
            keyed->findSharedKey(c.time, keys);
            ASSERT_TRUE(keys.found);
            EXPECT_EQ(keys.key, c.key);
            EXPECT_EQ(keys.interpolate, c.interpolate);
            // The shared search keeps its hint in entry 0, even though track 0 is constant here.
            // The player is reused, so the hint left by one case is there for the next, which may
            // lie earlier.
            EXPECT_EQ(keyed->getKeyHints()[0], static_cast<std::int32_t>(c.key));
        }
    }
}
