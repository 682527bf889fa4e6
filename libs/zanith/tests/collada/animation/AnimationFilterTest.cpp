/*
 * Checks the bit masks that say which animation tracks take part, one bit per track in 32-bit
 * words, and the track weights that are sorted into three such masks. SBound writes one small
 * record per track, loads the records back and ties the tracks to target objects through a cookie,
 * which filters and weights then search by target and kind. Neither of them keeps that cookie
 * alive, so two tests drop it to see what still answers. The expected words follow from the track
 * numbers and the cycles of targets and kinds.
 */
#include "SceneDatabaseBuilder.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimationTrackWeights.h"
#include "zanith/collada/animation/CAnimationTreeCookie.h"
#include "zanith/collada/animation/CAnimationFilter.h"
#include "zanith/res/File.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Filter = detail::CAnimationFilter<>;

namespace {

// A compiled-looking set of n tracks with the given target kinds (cycled), and
// a cookie binding track i to target object targets[i % targets.size()].
struct SBound
{
    // With n at 0 kinds is not read; otherwise it must not be empty, as it is indexed modulo its
    // size. With kinds {1, 5, 10}, track 4 gets kind 5.
    SBound(std::uint32_t n, const std::vector<std::uint32_t>& kinds, std::uint32_t targetCount = 1)
        : set(new CAnimationSet()), objects(targetCount)
    {
        SceneDatabaseBuilder b;
        std::vector<SceneDatabaseBuilder::Record> records;
        for (std::uint32_t i = 0; i < n; ++i) {
            records.push_back(b.add(12));
            b.u32(records.back(), 4, kinds[i % kinds.size()]);
        }
        bytes = b.build();
        BytesReader reader(bytes);
        file.load(reader, nullptr);
        for (std::uint32_t i = 0; i < n; ++i) {
            set->TrackTargets.push_back(file.getRoot().advance(records[i], 12));
            set->ValueSizes.push_back(12);
        }
        set->TrackCount = n;
        // The track count must be in the set by now: Targets is filled by index without being
        // sized here, so it has to leave the constructor with n entries.
        cookie = new CAnimationTreeCookie(set);
        for (std::uint32_t i = 0; i < n; ++i)
            cookie->Targets[i] = &objects[i % targetCount];
    }
    const void* target(std::uint32_t t) const { return &objects[t]; }

    Bytes bytes;
    res::File file;
    boost::intrusive_ptr<CAnimationSet> set;
    // Only the addresses of these integers matter, as the identities of targets. The vector is
    // sized once, so they stay put.
    std::vector<int> objects;
    boost::intrusive_ptr<CAnimationTreeCookie> cookie;
};

} // namespace

TEST(AnimationFilter, MaskGeometryAndWholeMaskOperations)
{
    struct Case
    {
        // Size is in bytes: 40 tracks need two words, the second holding 40 - 32 = 8 bits, hence
        // 0xFF. Even no track at all leaves one word.
        std::uint32_t n, size, lastWord;
    };
    for (const Case& c : {Case{40, 8, 0xFF}, Case{32, 4, 0xFFFFFFFF}, Case{1, 4, 1}, Case{0, 4, 0}}) {
        SCOPED_TRACE(c.n);
        SBound bound(c.n, {1});
        boost::intrusive_ptr<Filter> f(new Filter(bound.cookie.get()));
        EXPECT_EQ(f->getMaskSize(), c.size);
        EXPECT_TRUE(f->isEmpty());
        f->enableAll();
        if (c.n) {
            EXPECT_EQ(f->getMask()[0], c.n >= 32 ? 0xFFFFFFFFu : c.lastWord);
            EXPECT_EQ(f->getMask()[c.size / 4 - 1], c.lastWord);
        }
        // Inverting complements whole words: bits above the last track stay set.
        f->invert();
        // For 40 tracks the second word turns from 0xFF into 0xFFFFFF00, so the mask counts as not
        // empty although no track is enabled. For 32 tracks the only word becomes 0.
        EXPECT_EQ(f->isEmpty(), c.n % 32 == 0);
        f->disableAll();
        EXPECT_TRUE(f->isEmpty());
        EXPECT_EQ(f->getMask()[0], 0u);
    }

    SBound bound(40, {1});
    boost::intrusive_ptr<Filter> a(new Filter(bound.cookie.get())), b(new Filter(bound.cookie.get()));
    a->enable(3);
    a->enable(39);
    b->enable(39);
    b->enable(0);
    boost::intrusive_ptr<Filter> copy(new Filter(*a));
    EXPECT_EQ(copy->getMask()[1], 0x80u);
    // Here a holds tracks 3 and 39 (words 0x8 and 0x80) and b holds 0 and 39 (0x1 and 0x80), so
    // only track 39 is common. Adding b then brings in track 0.
    copy->intersect(*b);
    EXPECT_EQ(copy->getMask()[0], 0u);
    EXPECT_EQ(copy->getMask()[1], 0x80u);
    copy->add(*b);
    EXPECT_EQ(copy->getMask()[0], 1u);
    copy->assign(*a);
    EXPECT_EQ(copy->getMask()[0], 8u);
    b->copyMask(*a);
    EXPECT_EQ(b->getMask()[0], 8u);
    EXPECT_EQ(b->getMask()[1], 0x80u);
}

TEST(AnimationFilter, OutOfRangeTracksAndFiltersOfOtherCookiesStayInTheirMask)
{
    SBound small(8, {1}), big(100, {1});
    boost::intrusive_ptr<Filter> f(new Filter(small.cookie.get()));
    // Bit 8 would still fit the single word, so the limit tested is the track count, not the size
    // of the mask.
    f->enable(8);
    f->enable(1000);
    EXPECT_TRUE(f->isEmpty());
    f->disable(0xFFFFFFFFu);

    boost::intrusive_ptr<Filter> wide(new Filter(big.cookie.get()));
    wide->enableAll();
    f->assign(*wide);
    f->add(*wide);
    f->copyMask(*wide);
    EXPECT_EQ(f->getMask()[0], 0xFFFFFFFFu);  // one word, the rest of the wide mask untouched
    wide->disableAll();
    wide->copyMask(*f);
    // Word 0 is all ones on both sides and survives; word 1 has been 0 since disableAll(), and the
    // narrow filter has no such word to offer.
    wide->intersect(*f);
    EXPECT_EQ(wide->getMask()[0], 0xFFFFFFFFu);
    EXPECT_EQ(wide->getMask()[1], 0u);
}

TEST(AnimationFilter, TargetAndKindScansAndAGoneCookie)
{
    // Tracks alternate between two targets; kinds cycle 1, 5, 10.
    SBound bound(6, {1, 5, 10}, 2);
    // Tracks 0 to 5 pair target and kind as (0, 1), (1, 5), (0, 10), (1, 1), (0, 5), (1, 10). No
    // pair repeats, so target and kind together pick one track.
    boost::intrusive_ptr<Filter> f(new Filter(bound.cookie.get()));
    f->enableTarget(bound.target(0));  // tracks 0, 2, 4
    EXPECT_EQ(f->getMask()[0], 0x15u);
    f->disable(bound.target(0), 10);  // track 2
    EXPECT_EQ(f->getMask()[0], 0x11u);
    f->enableKind(5);  // tracks 1, 4
    EXPECT_EQ(f->getMask()[0], 0x13u);
    f->disableKind(1);  // tracks 0, 3
    EXPECT_EQ(f->getMask()[0], 0x12u);
    f->disableTarget(bound.target(1));
    EXPECT_EQ(f->getMask()[0], 0x10u);
    f->enable(bound.target(1), 10);  // track 5
    EXPECT_EQ(f->getMask()[0], 0x30u);

    EXPECT_EQ(f->getTrackIndex(bound.target(0), 5), 4);
    EXPECT_TRUE(f->isEnabled(bound.target(0), 5));
    // The lookup ignores the mask: track 3 is found although its bit is off, and only isEnabled()
    // reads the bit.
    EXPECT_EQ(f->getTrackIndex(bound.target(1), 1), 3);
    EXPECT_FALSE(f->isEnabled(bound.target(1), 1));
    EXPECT_EQ(f->getTrackIndex(bound.target(0), 77), -1);
    EXPECT_FALSE(f->isEnabled(bound.target(0), 77));

    // Two tracks of one target and kind: the lower index answers, both are set.
    SBound twice(2, {5});
    boost::intrusive_ptr<Filter> g(new Filter(twice.cookie.get()));
    g->enable(1);
    EXPECT_EQ(g->getTrackIndex(twice.target(0), 5), 0);
    EXPECT_FALSE(g->isEnabled(twice.target(0), 5));
    g->enable(twice.target(0), 5);
    EXPECT_EQ(g->getMask()[0], 3u);

    // Once the cookie is gone the filter has no tracks.
    bound.cookie.reset();
    EXPECT_EQ(f->getTrackCount(), 0u);
    EXPECT_EQ(f->getMaskSize(), 4u);
    // Bits 4 and 5 are still stored, as the mask check below shows, but without tracks the filter
    // counts as empty.
    EXPECT_TRUE(f->isEmpty());
    EXPECT_EQ(f->getTrackIndex(bound.target(0), 5), -1);
    f->enableAll();
    f->enableTarget(bound.target(0));
    EXPECT_EQ(f->getMask()[0], 0x30u);
    boost::intrusive_ptr<Filter> none(new Filter(nullptr));
    EXPECT_EQ(none->getMaskSize(), 4u);
    EXPECT_TRUE(none->isEmpty());
}

TEST(AnimationTrackWeights, EveryTrackSitsInExactlyOneMask)
{
    SBound bound(40, {1, 5}, 20);  // track i drives target i % 20 with kind 1 or 5 by parity
    boost::intrusive_ptr<CAnimationTrackWeights> w(new CAnimationTrackWeights(bound.cookie.get()));
    ASSERT_EQ(w->getWeights().size(), 40u);
    EXPECT_EQ(w->getWeights()[39], 1.f);
    EXPECT_EQ(w->getMask(false).getMask()[0], 0xFFFFFFFFu);
    EXPECT_EQ(w->getMask(false).getMask()[1], 0xFFu);
    EXPECT_TRUE(w->getMask(true).isEmpty());
    EXPECT_TRUE(w->getPartialMask().isEmpty());

    // The names are joined, so a track in two masks gives a text such as "fullzero" and one in no
    // mask gives an empty text. Either fails the comparisons below.
    auto where = [&](std::uint32_t i) {
        const std::uint32_t bit = 1u << (i % 32);
        std::string out;
        if (w->getMask(false).getMask()[i / 32] & bit)
            out += "full";
        if (w->getMask(true).getMask()[i / 32] & bit)
            out += "zero";
        if (w->getPartialMask().getMask()[i / 32] & bit)
            out += "partial";
        return out;
    };
    w->setWeight(3, 0.5f);
    EXPECT_EQ(where(3), "partial");
    w->setWeight(3, 0.f);
    EXPECT_EQ(where(3), "zero");
    // Only exactly 0 and exactly 1 have masks of their own; values outside that range land in the
    // partial one.
    w->setWeight(5, 1.5f);
    EXPECT_EQ(where(5), "partial");
    w->setWeight(5, -0.25f);
    EXPECT_EQ(where(5), "partial");
    w->setWeight(40, 0.f);
    w->setWeight(-1, 0.f);
    EXPECT_EQ(where(39), "full");

    // Target 2 drives tracks 2 and 22 (kind 1); target 3 drives tracks 3 and 23 (kind 5).
    w->setWeightForTarget(bound.target(2), 0.25f);
    EXPECT_EQ(w->getWeights()[2], 0.25f);
    EXPECT_EQ(w->getWeights()[22], 0.25f);
    // Even tracks have kind 1, so target 2 has no track of kind 5 and its weights stay at 0.25.
    w->setWeightForTargetAndKind(bound.target(2), 5, 0.f);
    EXPECT_EQ(where(2), "partial");
    w->setWeightForTargetAndKind(bound.target(3), 5, 0.f);
    EXPECT_EQ(where(3), "zero");
    EXPECT_EQ(where(23), "zero");
    w->setWeightForKind(1, 1.f);
    EXPECT_EQ(where(2), "full");
    EXPECT_EQ(where(23), "zero");

    // Negative zero compares equal to 0, so it must go to the zero mask and not to the partial
    // one.
    w->setAllWeights(-0.f);
    EXPECT_TRUE(w->getMask(false).isEmpty());
    EXPECT_TRUE(w->getPartialMask().isEmpty());
    EXPECT_EQ(w->getMask(true).getMask()[1], 0xFFu);

    // With the cookie gone, the target-based operations change nothing.
    bound.cookie.reset();
    w->setWeightForKind(1, 1.f);
    EXPECT_EQ(w->getWeights()[0], -0.f);
}
