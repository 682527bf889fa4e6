/*
 * Checks how an animation tree cookie presents an animation set's tracks, and which pairs of
 * channel types count as compatible. A cookie takes its track layout from the set.
 * `updateTargets()` then sorts the track numbers into enabled, handled and unhandled lists from
 * the optional filter and handlers, but only while `TargetsDirty` is set. `TrackSelection` decides
 * which of those lists a pass walks. Filters refer back to the cookie weakly, so the remaining
 * cases cover what a filter sees once the cookie is gone and the order in which a dying cookie
 * lets go of what it holds.
 */
#include "AnimationBindingFixtures.h"
#include "zanith/IWeakReferenced.h"
#include "zanith/collada/animation/CAnimationFilter.h"
#include "zanith/collada/animation/CAnimationTargets.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/CAnimationTreeCookie.h"
#include "zanith/collada/animation/CApplicatorInfo.h"
#include "zanith/collada/animation/ISceneNodeAnimatorChannelType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Filter = detail::CAnimationFilter<>;
using Channel = detail::ISceneNodeAnimatorChannelType;

namespace {

// Every track gets the same size, so tests that care only about track numbers need no layout; a
// test that needs mixed sizes overwrites the entries afterwards.
std::vector<STargetSpec> tracks(std::uint32_t n, std::uint8_t size = 4)
{
    std::vector<STargetSpec> specs(n);
    for (STargetSpec& s : specs)
        s.size = size;
    return specs;
}

// Returns a copy, so a result can be compared by value with a literal list of track numbers.
std::vector<std::uint16_t> list(const boost::intrusive_ptr<CAnimationTargets>& targets)
{
    return targets->tracks;
}

// A new filter starts with nothing enabled, so exactly the tracks in `on` pass. The filter is
// built for the cookie but not attached: the caller assigns it to `Filter` and sees to the dirty
// mark.
boost::intrusive_ptr<Filter> filterOf(const CAnimationTreeCookie& cookie, const std::vector<std::uint32_t>& on)
{
    boost::intrusive_ptr<Filter> f(new Filter(&cookie));
    for (std::uint32_t t : on)
        f->enable(t);
    return f;
}

boost::intrusive_ptr<CAnimationTrackHandlers> handlersOf(const CAnimationTreeCookie& cookie,
                                                         const std::vector<std::uint32_t>& taken)
{
    boost::intrusive_ptr<CAnimationTrackHandlers> h(new CAnimationTrackHandlers(&cookie));
    for (std::uint32_t t : taken) {
        // Each taken track gets both a handling type and its bit in the handlers' own filter, so
        // the two records agree about which tracks are handled.
        h->handlingTypes[t] = 0x55;
        h->filter->enable(t);
    }
    return h;
}

} // namespace

TEST(AnimationChannelTypes, CompatibilityTableGroupsAreReflexiveAndSymmetric)
{
    struct Case
    {
        std::uint32_t a, b;
        bool compatible;
    };
    // The pairs sit on the edges of groups: 1/4 spans one group end to end, while 4/5 are
    // neighbours in different groups. 109 is tried against 108 and 110 to show that it stands
    // alone between groups.
    for (const Case& c : {Case{1, 4, true}, Case{4, 5, false}, Case{5, 9, true}, Case{9, 10, false},
                          Case{109, 109, true}, Case{109, 110, false}, Case{108, 109, false}, Case{110, 114, true},
                          Case{25, 29, true}, Case{24, 25, false}, Case{0, 0, true}, Case{0, 1, false},
                          Case{18, 18, true}, Case{94, 103, false}, Case{114, 115, false}}) {
        SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
        EXPECT_EQ(Channel::isCompatible(c.a, c.b), c.compatible);
        EXPECT_EQ(Channel::isCompatible(c.b, c.a), c.compatible);
    }
    // Every type outside the groups is compatible with itself only.
    std::uint32_t pairs = 0;
    for (std::uint32_t a = 0; a < Channel::KindCount; ++a) {
        EXPECT_TRUE(Channel::isCompatible(a, a)) << a;
        for (std::uint32_t b = 0; b < Channel::KindCount; ++b) {
            EXPECT_EQ(Channel::isCompatible(a, b), Channel::isCompatible(b, a)) << a << "/" << b;
            // Counts ordered pairs, so a/b and b/a both add one and a group of 4 contributes 4 * 3
            // = 12 beyond its diagonal.
            pairs += Channel::isCompatible(a, b) ? 1 : 0;
        }
    }
    // 115 diagonal entries; groups of sizes 4, 5, 4, 5, 5, 5, 5, 5 add n(n-1) each.
    EXPECT_EQ(pairs, 115u + 12 + 20 + 12 + 20 + 20 + 20 + 20 + 20);
}

TEST(AnimationTreeCookie, WeakReferenceOutlivesTheCookieAndEmptiesWithIt)
{
    TargetRecordSet records(tracks(5));
    boost::intrusive_ptr<CAnimationTreeCookie> cookie(new CAnimationTreeCookie(records.set));
    const boost::intrusive_ptr<IWeakReference> weak = cookie->getWeakReference();
    const boost::intrusive_ptr<Filter> filter = filterOf(*cookie, {1});
    EXPECT_EQ(CAnimationTreeCookie::fromWeakReference(weak.get()), cookie.get());
    EXPECT_EQ(filter->getTrackCount(), 5u);

    // This is the last strong reference, since the filter holds the cookie only weakly; the reset
    // therefore destroys the cookie while the filter lives on.
    cookie.reset();
    EXPECT_EQ(weak->getTarget(), nullptr);
    EXPECT_EQ(CAnimationTreeCookie::fromWeakReference(weak.get()), nullptr);
    // The filter built over the cookie sees no tracks any more, and its own
    // operations stay harmless.
    EXPECT_EQ(filter->getTrackCount(), 0u);
    filter->enable(1);
    EXPECT_EQ(filter->getTrackIndex(nullptr, 1), -1);
    EXPECT_EQ(weak->getReferenceCount(), 2); // the test's and the filter's
}

TEST(AnimationTreeCookie, ConstructionTakesTheSetLayout)
{
    std::vector<STargetSpec> specs = tracks(3);
    specs[0].size = 12;
    specs[1].size = 16;
    specs[2].size = 4;
    TargetRecordSet records(specs);
    boost::intrusive_ptr<CAnimationTreeCookie> cookie(new CAnimationTreeCookie(records.set));
    EXPECT_EQ(cookie->getTrackCount(), 3u);
    // The sum of the three track sizes: 12 + 16 + 4 = 32.
    EXPECT_EQ(cookie->ValuesSize, 32u);
    // Addresses are compared, not contents: the cookie points at the set's own arrays instead of
    // copying them.
    EXPECT_EQ(cookie->ValueSizes, &records.set->ValueSizes);
    EXPECT_EQ(cookie->ValueOffsets, &records.set->ValueOffsets);
    EXPECT_EQ(cookie->Targets, std::vector<void*>(3, nullptr));
    EXPECT_EQ(cookie->ApplicatorInfos, std::vector<animation_track::CApplicatorInfo*>(3, nullptr));
    // A new cookie starts dirty, so the first `updateTargets()` fills the lists without anyone
    // marking it.
    EXPECT_EQ(cookie->TargetsDirty, 1);
    EXPECT_EQ(cookie->TrackSelection, 0u);
    EXPECT_FALSE(cookie->Filter);
    EXPECT_FALSE(cookie->TrackHandlers);
    EXPECT_EQ(cookie->getAnimationSet(), records.set);
    for (const auto* l : {&cookie->EnabledTracks, &cookie->HandledTracks, &cookie->UnhandledTracks}) {
        ASSERT_TRUE(*l);
        EXPECT_TRUE((*l)->tracks.empty());
        // Room for every track is reserved up front, though the lists stay empty until the first
        // update.
        EXPECT_GE((*l)->tracks.capacity(), 3u);
    }

    // No set, or a set without tracks: nothing to hold, nothing to walk.
    for (const boost::intrusive_ptr<CAnimationSet>& set :
         {boost::intrusive_ptr<CAnimationSet>(), boost::intrusive_ptr<CAnimationSet>(new CAnimationSet())}) {
        boost::intrusive_ptr<CAnimationTreeCookie> empty(new CAnimationTreeCookie(set));
        EXPECT_EQ(empty->getTrackCount(), 0u);
        EXPECT_EQ(empty->ValuesSize, 0u);
        // Even with no set at all the pointer is not null, so code reading the sizes needs no
        // check for it.
        ASSERT_TRUE(empty->ValueSizes);
        empty->updateTargets();
        EXPECT_TRUE(empty->EnabledTracks->tracks.empty());
        EXPECT_EQ(empty->TargetsDirty, 0);
    }
}

TEST(AnimationTreeCookie, UpdateTargetsSortsTracksByFilterAndHandlers)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> filter; // empty: no filter
        std::vector<std::uint32_t> handled; // empty: no handlers
        std::vector<std::uint16_t> enabled, handledList, unhandled;
    };
    // In the second case track 3 passes the filter and has a handler, track 1 passes without one,
    // and track 4 has a handler but is filtered out, so it appears in no list. Without handlers
    // both split lists stay empty; the enabled tracks do not move to the unhandled list.
    const std::vector<Case> cases = {
        {"neither", {}, {}, {0, 1, 2, 3, 4}, {}, {}},
        {"filter and handlers", {1, 3}, {3, 4}, {1, 3}, {3}, {1}},
        {"handlers only", {}, {3, 4}, {0, 1, 2, 3, 4}, {3, 4}, {0, 1, 2}},
        {"filter only", {0, 4}, {}, {0, 4}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TargetRecordSet records(tracks(5));
        boost::intrusive_ptr<CAnimationTreeCookie> cookie(new CAnimationTreeCookie(records.set));
        // An empty list here leaves the filter unset, which enables all tracks; attaching a filter
        // with nothing enabled would be a different case.
        if (!c.filter.empty())
            cookie->Filter = filterOf(*cookie, c.filter);
        if (!c.handled.empty())
            cookie->TrackHandlers = handlersOf(*cookie, c.handled);
        cookie->updateTargets();
        EXPECT_EQ(cookie->TargetsDirty, 0);
        EXPECT_EQ(list(cookie->EnabledTracks), c.enabled);
        EXPECT_EQ(list(cookie->HandledTracks), c.handledList);
        EXPECT_EQ(list(cookie->UnhandledTracks), c.unhandled);

        // The selection picks the list a pass walks; 2 falls back to the
        // enabled tracks without handlers.
        cookie->TrackSelection = CAnimationTreeCookie::ETS_HANDLED;
        EXPECT_EQ(&cookie->getSelectedTracks(), cookie->HandledTracks.get());
        cookie->TrackSelection = CAnimationTreeCookie::ETS_UNHANDLED;
        EXPECT_EQ(&cookie->getSelectedTracks(),
                  c.handled.empty() ? cookie->EnabledTracks.get() : cookie->UnhandledTracks.get());
        // A value that names no list selects the enabled tracks.
        cookie->TrackSelection = 7;
        EXPECT_EQ(&cookie->getSelectedTracks(), cookie->EnabledTracks.get());
    }
}

TEST(AnimationTreeCookie, ListsChangeOnlyWhenMarkedDirty)
{
    // With 40 tracks the bits run past one 32-bit word and end partway through the next, so 33 and
    // 39 test the second word and the unused bits after 39.
    TargetRecordSet records(tracks(40));
    boost::intrusive_ptr<CAnimationTreeCookie> cookie(new CAnimationTreeCookie(records.set));
    cookie->Filter = filterOf(*cookie, {2, 33, 39});
    cookie->TrackHandlers = handlersOf(*cookie, {33});
    cookie->updateTargets();
    EXPECT_EQ(list(cookie->EnabledTracks), (std::vector<std::uint16_t>{2, 33, 39}));
    EXPECT_EQ(list(cookie->UnhandledTracks), (std::vector<std::uint16_t>{2, 39}));

    // A change without the mark is not seen, however often the lists are asked for.
    cookie->Filter = filterOf(*cookie, {5});
    cookie->updateTargets();
    EXPECT_EQ(list(cookie->EnabledTracks), (std::vector<std::uint16_t>{2, 33, 39}));

    // Handlers removed: the handled lists keep what they held.
    cookie->TrackHandlers.reset();
    cookie->TargetsDirty = 1;
    cookie->updateTargets();
    EXPECT_EQ(list(cookie->EnabledTracks), (std::vector<std::uint16_t>{5}));
    EXPECT_EQ(list(cookie->HandledTracks), (std::vector<std::uint16_t>{33}));
    EXPECT_EQ(list(cookie->UnhandledTracks), (std::vector<std::uint16_t>{2, 39}));

    // The handlers' complement is whole words: bits past the last track never list.
    cookie->Filter.reset();
    // Handlers that take no track differ from no handlers: the split is still rebuilt, and all 40
    // tracks come out unhandled.
    cookie->TrackHandlers = handlersOf(*cookie, {});
    cookie->TargetsDirty = 1;
    cookie->updateTargets();
    EXPECT_EQ(cookie->UnhandledTracks->tracks.size(), 40u);
    EXPECT_EQ(cookie->UnhandledTracks->tracks.back(), 39u);
}

namespace {

using Log = std::vector<std::string>;

// Adds to a shared counter on destruction, so a leak or a double delete shows up as a wrong total.
// Clones share the same counter, which must outlive them all.
struct CountedInfo : animation_track::CApplicatorInfo
{
    explicit CountedInfo(int* count) : count(count) {}
    ~CountedInfo() override { ++*count; }
    CountedInfo* clone() const override { return new CountedInfo(count); }
    int* count;
};

struct LoggedSet : CAnimationSet
{
    explicit LoggedSet(Log* log) : log(log) {}
    ~LoggedSet() override { log->push_back("set"); }
    Log* log;
};

struct LoggedFilter : Filter
{
    // Keeps its own weak reference because the destructor has to ask whether the cookie can still
    // be reached, which a raw pointer could not tell it.
    LoggedFilter(const CAnimationTreeCookie* cookie, Log* log) : Filter(cookie), log(log), weak(cookie->getWeakReference()) {}
    ~LoggedFilter() override
    {
        log->push_back(std::string("filter") + (weak->getTarget() ? " (cookie named)" : " (cookie gone)"));
    }
    Log* log;
    boost::intrusive_ptr<IWeakReference> weak;
};

struct LoggedHandlers : CAnimationTrackHandlers
{
    LoggedHandlers(const CAnimationTreeCookie* cookie, Log* log) : CAnimationTrackHandlers(cookie), log(log) {}
    ~LoggedHandlers() override { log->push_back("handlers"); }
    Log* log;
};

} // namespace

TEST(AnimationTreeCookie, DestructionFreesInfosOnceAndReleasesInOrder)
{
    Log log;
    int infosDestroyed = 0;
    int targets[3] = {7, 8, 9};
    boost::intrusive_ptr<IWeakReference> weak;
    {
        boost::intrusive_ptr<LoggedSet> set(new LoggedSet(&log));
        set->ValueSizes = {4, 4, 4};
        set->ValueOffsets = {0, 4, 8};
        boost::intrusive_ptr<CAnimationTreeCookie> cookie(new CAnimationTreeCookie(set));
        // Leaves the cookie as the set's only owner, so the "set" entry in the log marks the
        // moment the cookie releases it.
        set.reset();
        weak = cookie->getWeakReference();
        for (int i = 0; i < 3; ++i)
            cookie->setTarget(i, &targets[i], nullptr);
        // The infos go in after the targets, since `setTarget()` would delete them. The cookie
        // owns these raw pointers from here on.
        cookie->ApplicatorInfos[0] = new CountedInfo(&infosDestroyed);
        cookie->ApplicatorInfos[2] = new CountedInfo(&infosDestroyed);
        // Setting a target drops the track's applicator info.
        cookie->setTarget(2, &targets[2], nullptr);
        EXPECT_EQ(infosDestroyed, 1);
        cookie->Filter = new LoggedFilter(cookie.get(), &log);
        cookie->TrackHandlers = new LoggedHandlers(cookie.get(), &log);
    }
    // One info was deleted by the second `setTarget()` on track 2, the other by the cookie's
    // destructor; track 1 never had one.
    EXPECT_EQ(infosDestroyed, 2);
    // The set goes first, then the handlers, then the filter. The weak reference still resolves
    // while the filter is destroyed, so it is cleared only after that.
    EXPECT_EQ(log, (Log{"set", "handlers", "filter (cookie named)"}));
    EXPECT_EQ(weak->getTarget(), nullptr);
    // 7 + 8 + 9 = 24: the targets belong to the caller, and the cookie's destruction leaves their
    // values alone.
    EXPECT_EQ(targets[0] + targets[1] + targets[2], 24);
}
