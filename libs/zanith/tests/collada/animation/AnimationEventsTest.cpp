/*
 * Checks which animation events fire when time moves over a list of keys, and what time each event
 * reports. A block of keys is written into a file image, loaded, and given to a manager that calls
 * back once for every event name. The tests move time by calling the manager directly or through a
 * timeline, then compare the collected events. Times are in milliseconds; block kinds 1 and 3
 * store frame numbers, which are converted first.
 */
#include "AnimationTimelineFixtures.h"
#include "RecordingLogger.h"
#include "zanith/collada/animation/CEventsManager.h"
#include "zanith/collada/animation/CTimelineController.h"
#include "zanith/core/makeUpper.h"
#include "zanith/res/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

namespace {

using SKey = SEventKey;

// One delivered event, copied out of the callback's argument so that it can be checked after the
// dispatch. Times are compared exactly, without a tolerance.
struct SFired
{
    float since;
    std::string name;
    bool operator==(const SFired& o) const { return since == o.since && name == o.name; }
};

// The user data must be the address of a vector of SFired, because the cast cannot check it.
void record(const scene::SAnimationEvent* event, void* userData)
{
    static_cast<std::vector<SFired>*>(userData)->push_back({event->timeSinceEvent, event->name});
}

// A loaded file holding one events block, and a manager over it.
struct SEvents
{
    // Leave listCount at its default for a consistent block; a test passes a count that differs
    // from the number of keys to get a mismatched one. The object must not be moved afterwards,
    // because the manager keeps the address of its list.
    SEvents(std::uint32_t kind, const std::vector<SKey>& keys, std::int32_t listCount = -1)
    {
        SceneDatabaseBuilder b;
        const Record block = writeEventsBlock(b, kind, keys, listCount);
        bytes = b.build();
        BytesReader reader(bytes);
        file.load(reader, nullptr);
        manager = new CEventsManager(&record, &fired, file.getRoot().advance(block, 24));
    }
    // Empties the list as it answers, so each check sees only the events since the one before.
    std::vector<SFired> take()
    {
        std::vector<SFired> out;
        out.swap(fired);
        return out;
    }

    // The order of the members matters: the manager is destroyed first, ahead of the list and the
    // file it was built on.
    Bytes bytes;
    res::File file;
    std::vector<SFired> fired;
    boost::intrusive_ptr<CEventsManager> manager;
};

float bitsOf(std::uint32_t bits)
{
    float value;
    // Copies the bits, since reading an integer through a float pointer is undefined in C++.
    std::memcpy(&value, &bits, 4);
    return value;
}

} // namespace

// The last bit counts. Frame 15 gives 499 milliseconds below; a factor one step larger would give
// 500.
TEST(AnimationEvents, FrameConversionsAreTheSinglePrecisionConstants)
{
    EXPECT_EQ(CEventsManager::MillisecondsToFrames, bitsOf(0x3CF5C290));
    EXPECT_EQ(CEventsManager::FramesToMilliseconds, bitsOf(0x42055555));
}

TEST(AnimationEvents, FireEventsTakesKeysAfterFromUpToTo)
{
    SEvents e(4, {{100, {"step"}}, {200, {"a", "b"}}, {300, {"late"}}});
    // The key at 100 is left out and the one at 200 is taken, with zero time since it. In the
    // wider call below, the time since each key is 350 minus its time.
    e.manager->fireEvents(100, 200);
    EXPECT_EQ(e.take(), (std::vector<SFired>{{0, "a"}, {0, "b"}}));
    e.manager->fireEvents(50, 350);
    EXPECT_EQ(e.take(), (std::vector<SFired>{{250, "step"}, {150, "a"}, {150, "b"}, {50, "late"}}));
    // Firing a range directly does not change the last fired key; only update does.
    EXPECT_EQ(e.manager->getLastFiredKey(), -1);
}

TEST(AnimationEvents, UpdateFiresEachPassedKeyOnce)
{
    SEvents e(4, {{50, {"early"}}, {500, {"mid"}}, {950, {"end"}}});
    e.manager->update(400, 400, 0, 1000);
    EXPECT_TRUE(e.take().empty());
    EXPECT_EQ(e.manager->getLastFiredKey(), -1);

    e.manager->update(400, 500, 0, 1000);  // ends exactly at the key
    EXPECT_EQ(e.take(), (std::vector<SFired>{{0, "mid"}}));
    EXPECT_EQ(e.manager->getLastFiredKey(), 1);
    e.manager->update(500, 600, 0, 1000);  // starts there: not again
    EXPECT_TRUE(e.take().empty());

    // Forward wrap through the range end: (899, 1000] at 1100 - key, then (-1, 100].
    e.manager->update(900, 100, 0, 1000);
    // The current time counts as 1100 for the part before the wrap, so 950 reports 150. After the
    // wrap, 100 minus 50 gives 50.
    EXPECT_EQ(e.take(), (std::vector<SFired>{{150, "end"}, {50, "early"}}));
    EXPECT_EQ(e.manager->getLastFiredKey(), 0);

    // Backwards: the keys in [current, previous), highest first, and no wrap.
    e.manager->update(960, 500, 0, 1000, true);
    // Going backwards, the reported time is the key minus the current time: 950 - 500 is 450. The
    // key at 500 fires here and is left out of the next step, which starts on it.
    EXPECT_EQ(e.take(), (std::vector<SFired>{{450, "end"}, {0, "mid"}}));
    e.manager->update(500, 40, 0, 1000, true);
    EXPECT_EQ(e.take(), (std::vector<SFired>{{10, "early"}}));
}

// A speed or frame time that is not a number moves no time: the timeline
// stays where it was, and no event fires (nor carries a NaN time); the next
// real step goes on from there. Handed to the manager directly, such times
// pass no key either.
TEST(AnimationEvents, NaNSpeedOrFrameTimeReachesNoTime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const bool nanSpeed : {false, true}) {
        SEvents e(4, {{50, {"early"}}, {500, {"mid"}}});
        boost::intrusive_ptr<CTimelineController> timeline(new CTimelineController());
        timeline->setRange(0, 1000, true);
        timeline->setEventsManager(e.manager);
        timeline->setCurrentTime(100);
        timeline->setSpeed(nanSpeed ? nan : 1.f);
        timeline->update(nanSpeed ? 16.f : nan);
        EXPECT_EQ(timeline->getCurrentTime(), 100.f) << nanSpeed;
        EXPECT_TRUE(e.take().empty()) << nanSpeed;
        timeline->setSpeed(1.f);
        timeline->update(450.f);
        // The step runs from 100 to 550, so "mid" is 50 old. Had the time been lost, "early" might
        // have fired as well.
        EXPECT_EQ(e.take(), (std::vector<SFired>{{50, "mid"}})) << nanSpeed;
    }
    SEvents e(4, {{50, {"early"}}});
    // Comparisons with NaN are false, so no key counts as passed. In the third call this also
    // covers the part after the wrap, which would otherwise reach the key at 50.
    e.manager->update(0, nan, 0, 1000);
    e.manager->update(nan, 100, 0, 1000);
    e.manager->update(900, 100, 0, nan); // a wrap past an end that is not a number
    EXPECT_TRUE(e.take().empty());
}

TEST(AnimationEvents, FrameKeysAndEventTimes)
{
    SEvents shortKeys(3, {{3, {"step"}}, {15, {"step", "other"}}});
    // 15 times 33.333332 is just under 500 and is cut to 499. Three frames round to exactly 100 in
    // single precision, which is why the byte key below answers 100.
    EXPECT_EQ(shortKeys.manager->getEventTime("other"), 499);
    EXPECT_EQ(shortKeys.manager->getEventTime("step"), 499);  // the later key wins
    EXPECT_EQ(shortKeys.manager->getEventTime("Step"), -1);
    // Only frame 3, at 100 milliseconds, lies in the range; frame 15 comes later.
    shortKeys.manager->fireEvents(0, 100);
    EXPECT_EQ(shortKeys.take(), (std::vector<SFired>{{100.0f + 3.0f * -33.333332f, "step"}}));

    SEvents byteKeys(1, {{3, {"tick"}}});
    EXPECT_EQ(byteKeys.manager->getEventTime("tick"), 100);
    byteKeys.manager->update(99, 101, 0, 1000);
    EXPECT_EQ(byteKeys.take().size(), 1u);
}

TEST(AnimationEvents, InertBlocks)
{
    // Has to exist before the blocks are built, as the mismatched one logs during construction.
    RecordingLogger log;
    SEvents unknownKind(2, {{100, {"a"}}});
    SEvents mismatched(4, {{100, {"a"}}, {200, {"b"}}}, 5);
    EXPECT_EQ(log.lines.size(), 1u);  // only the mismatched block is worth a line
    for (SEvents* e : {&unknownKind, &mismatched}) {
        e->manager->fireEvents(0, 1000);
        e->manager->update(0, 1000, 0, 1000);
        EXPECT_TRUE(e->take().empty());
        // An unusable block answers 0 here, whereas the valid but empty one below stays at -1.
        EXPECT_EQ(e->manager->getLastFiredKey(), 0);
    }
    EXPECT_EQ(unknownKind.manager->getEventTime("a"), 0);

    SEvents empty(4, {});
    empty.manager->update(0, 1000, 0, 1000);
    EXPECT_EQ(empty.manager->getLastFiredKey(), -1);
    EXPECT_EQ(empty.manager->getEventTime("a"), -1);
}

// The state holds the only reference, and the first callback drops it. The other two names must
// still be delivered, so the manager has to stay alive until its update is done.
TEST(AnimationEvents, ACallbackThatDropsTheManagerEndsTheDispatchSafely)
{
    struct SState
    {
        boost::intrusive_ptr<CEventsManager> manager;
        int calls = 0;
    };
    SceneDatabaseBuilder b;
    const Record block = writeEventsBlock(b, 4, {{10, {"a", "b", "c"}}});
    const Bytes bytes = b.build();
    BytesReader reader(bytes);
    res::File file;
    ASSERT_EQ(file.load(reader, nullptr), 0u);
    SState state;
    state.manager = new CEventsManager(
        [](const scene::SAnimationEvent*, void* data) {
            SState* s = static_cast<SState*>(data);
            ++s->calls;
            s->manager.reset();
        },
        &state, file.getRoot().advance(block, 24));
    // The counted pointer becomes empty during the call, so the call goes through a plain one,
    // which must not be used after update returns.
    CEventsManager* raw = state.manager.get();
    raw->update(0, 20, 0, 100);
    EXPECT_EQ(state.calls, 3);
}

TEST(AnimationEvents, MakeUpperChangesOnlyAsciiSmallLetters)
{
    // The brace and the backquote sit directly beside the small letters in ASCII, and the two high
    // bytes are one UTF-8 character; all of them must come through unchanged.
    std::string text = "abz AZ 09 \xC3\xA9 {`";
    char* end = core::makeUpper(text);
    EXPECT_EQ(text, "ABZ AZ 09 \xC3\xA9 {`");
    EXPECT_EQ(end, text.data() + text.size());
}
