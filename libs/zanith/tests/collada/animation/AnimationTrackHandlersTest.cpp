/*
 * Checks how the handler and handling type set for a track become a filter of handled tracks, and
 * how that filter steers a tree cookie. The tests create CAnimationTrackHandlers from the
 * fixture's five-track cookie, set entries by index, by target or all together, and read the
 * filter back as track numbers. The cookie's handled and unhandled lists are compared after it
 * holds the handlers, TargetsDirty is set and updateTargets has run. SHandledTracksScope then
 * narrows the cookie for one block.
 */
#include "AnimationBindingFixtures.h"
#include "zanith/collada/animation/CAnimationFilter.h"
#include "zanith/collada/animation/CAnimationTargets.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/CAnimationTreeCookie.h"
#include "zanith/collada/animation/SHandledTracksScope.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Filter = detail::CAnimationFilter<>;

namespace {

// Empty because the tests compare addresses and never evaluate a track; two functions are needed
// to see which call filled an entry.
void handlerA(const CAnimationTrackEx*, void*, animation_track::CApplicatorInfo*, SAnimationTrackHandlingType,
              const void*, void*)
{
}

void handlerB(const CAnimationTrackEx*, void*, animation_track::CApplicatorInfo*, SAnimationTrackHandlingType,
              const void*, void*)
{
}

// The mask keeps 32 tracks per word, so track 35 would be bit 3 of word 1. Walking upwards gives a
// sorted list that can be compared directly with the expected one.
std::vector<std::uint32_t> bits(const CAnimationFilterBase& filter)
{
    std::vector<std::uint32_t> on;
    for (std::uint32_t t = 0; t < filter.getTrackCount(); ++t)
        if (filter.getMask()[t / 32] & (1u << (t % 32)))
            on.push_back(t);
    return on;
}

// Five tracks: 0 and 1 position and rotation of node A, 2 position of node B,
// 3 and 4 weights of node A.
struct AnimationTrackHandlersTest : ::testing::Test
{
    AnimationTrackHandlersTest()
        : records({STargetSpec("a", 1), STargetSpec("a", 4), STargetSpec("b", 1), STargetSpec("a", 18, 0),
                   STargetSpec("a", 18, 1)}),
          cookie(new CAnimationTreeCookie(records.set))
    {
        // One target per track, in the order of the specs above. The addresses only serve as
        // identities, so plain ints are enough.
        cookie->Targets = {&nodeA, &nodeA, &nodeB, &nodeA, &nodeA};
    }

    int nodeA = 0, nodeB = 0;
    // Must be declared before cookie: members are initialised in declaration order, and the cookie
    // is built from records.set.
    TargetRecordSet records;
    boost::intrusive_ptr<CAnimationTreeCookie> cookie;
};

} // namespace

TEST_F(AnimationTrackHandlersTest, NewHandlersHandleNothingAndSizeTheirTablesToTheCookie)
{
    boost::intrusive_ptr<CAnimationTrackHandlers> h(new CAnimationTrackHandlers(cookie.get()));
    EXPECT_EQ(h->handlers.size(), 5u);
    EXPECT_EQ(h->handlingTypes, std::vector<SAnimationTrackHandlingType>(5, 0));
    EXPECT_TRUE(h->filter->isEmpty());
    EXPECT_EQ(h->getBlockSize(), cookie->ValuesSize);
    EXPECT_EQ(h->userData, nullptr);
}

TEST_F(AnimationTrackHandlersTest, FilterBitNeedsBothAHandlerAndANonZeroType)
{
    boost::intrusive_ptr<CAnimationTrackHandlers> h(new CAnimationTrackHandlers(cookie.get()));
    h->setTrackHandler(0, handlerA, 0x55); // handled
    h->setTrackHandler(1, handlerA, 0);    // ordinary value to the handler, not handled
    h->setTrackHandler(2, nullptr, 0x55);  // no handler: wholly unhandled
    h->setTrackHandler(5, handlerA, 1);    // outside the tracks: ignored
    h->setTrackHandler(-1, handlerA, 1);
    // A clear bit does not mean an empty entry: the tables keep track 1's handler and track 2's
    // type as passed.
    EXPECT_EQ(bits(*h->filter), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(h->handlers[1], &handlerA);
    EXPECT_EQ(h->handlingTypes[2], 0x55);

    // The cookie's lists follow once it is told.
    cookie->TrackHandlers = h;
    cookie->TargetsDirty = 1;
    cookie->updateTargets();
    EXPECT_EQ(cookie->HandledTracks->tracks, (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(cookie->UnhandledTracks->tracks, (std::vector<std::uint16_t>{1, 2, 3, 4}));

    h->setAllTrackHandlers(handlerB, 3);
    EXPECT_EQ(bits(*h->filter), (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
    h->setAllTrackHandlers(nullptr, 3);
    EXPECT_TRUE(h->filter->isEmpty());
}

TEST_F(AnimationTrackHandlersTest, TargetHandlersPickTheTracksOfOneTargetAndChannelType)
{
    boost::intrusive_ptr<CAnimationTrackHandlers> h(new CAnimationTrackHandlers(cookie.get()));
    h->setTargetHandlers(&nodeA, 18, handlerA, 1);
    EXPECT_EQ(bits(*h->filter), (std::vector<std::uint32_t>{3, 4}));
    h->setTargetHandlers(&nodeA, 1, handlerB, 0x55);
    EXPECT_EQ(bits(*h->filter), (std::vector<std::uint32_t>{0, 3, 4}));
    EXPECT_EQ(h->handlers[0], &handlerB);

    // Unknown target, a type the target has no track of: nothing changes.
    int other = 0;
    h->setTargetHandlers(&other, 1, handlerA, 1);
    h->setTargetHandlers(&nodeB, 4, handlerA, 1);
    EXPECT_EQ(bits(*h->filter), (std::vector<std::uint32_t>{0, 3, 4}));
    EXPECT_EQ(h->handlers[2], nullptr);

    // Once the cookie is gone the handlers still answer, and change nothing.
    const std::vector<AnimationTrackHandler> before = h->handlers;
    cookie.reset();
    // Node B with type 1 would have matched track 2 while the cookie lived, so the unchanged table
    // is due to its absence.
    h->setTargetHandlers(&nodeB, 1, handlerA, 1);
    EXPECT_EQ(h->handlers, before);
}

TEST_F(AnimationTrackHandlersTest, ScopeRestrictsTheCookieToItsHandledTracksAndPutsEverythingBack)
{
    boost::intrusive_ptr<CAnimationTrackHandlers> h(new CAnimationTrackHandlers(cookie.get()));
    h->setTrackHandler(0, handlerA, 0x55);
    h->setTrackHandler(2, handlerA, 0x55);
    cookie->TrackHandlers = h;
    // Starts from a selection the scope does not set, so that restoring it can be told from
    // leaving it alone.
    cookie->TrackSelection = CAnimationTreeCookie::ETS_UNHANDLED;

    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> own; // empty: no filter of its own
        bool hasOwn;
        std::vector<std::uint32_t> walked;
    };
    // Tracks 0 and 2 are handled. Own filter {1, 2, 3} shares track 2 with them; {1, 3} shares
    // none, and there walked repeats own because the scope leaves the filter as it is.
    for (const Case& c : {Case{"no filter of its own", {}, false, {0, 2}},
                          Case{"own filter intersects", {1, 2, 3}, true, {2}},
                          Case{"empty intersection", {1, 3}, true, {1, 3}}}) {
        SCOPED_TRACE(c.name);
        boost::intrusive_ptr<CAnimationFilterBase> own;
        if (c.hasOwn) {
            boost::intrusive_ptr<Filter> f(new Filter(cookie.get()));
            for (std::uint32_t t : c.own)
                f->enable(t);
            own = f;
        }
        cookie->Filter = own;
        cookie->TargetsDirty = 1;
        cookie->updateTargets();
        {
            SHandledTracksScope scope(cookie);
            EXPECT_EQ(cookie->TrackSelection, std::uint32_t(CAnimationTreeCookie::ETS_HANDLED));
            // True for the first two cases: the first has no filter of its own, and the second
            // walks {2} instead of {1, 2, 3}. The selection above changes even when the scope is
            // inactive.
            EXPECT_EQ(scope.isActive(), c.walked != c.own || !c.hasOwn);
            if (!scope.isActive()) {
                // The cookie's own filter stays in place.
                EXPECT_EQ(cookie->Filter, own);
            } else {
                EXPECT_NE(cookie->Filter, own);
                EXPECT_EQ(bits(*cookie->Filter), c.walked);
                // The test sets no TargetsDirty here: entering the scope is enough for this call
                // to build the restricted list.
                cookie->updateTargets();
                EXPECT_EQ(cookie->getSelectedTracks().tracks,
                          std::vector<std::uint16_t>(c.walked.begin(), c.walked.end()));
            }
        }
        // A null previous filter comes back as null.
        EXPECT_EQ(cookie->Filter, own);
        EXPECT_EQ(cookie->TrackSelection, std::uint32_t(CAnimationTreeCookie::ETS_UNHANDLED));
    }
}
