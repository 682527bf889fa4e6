/*
 * Checks how an animation clock moves through a clip: the steps it reports to its events manager,
 * how it wraps or clamps, and when its end callback fires. The tests set up a range, often from a
 * clip table, set the time, call update and compare the resulting time, recorded calls and end
 * count. The range must be in place before the time, because choosing a table or clip moves the
 * time to the clip's start. The last tests cover a clone that forwards to a source controller and
 * a controller that derives its time directly from the value given.
 */
#include "AnimationTimelineFixtures.h"
#include "RecordingLogger.h"
#include "zanith/collada/animation/CEventsManager.h"
#include "zanith/collada/animation/CNoTimelineController.h"
#include "zanith/collada/animation/CTimelineController.h"
#include "zanith/collada/animation/CTimelineControllerClone.h"

#include <gtest/gtest.h>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Call = RecordingEventsManager::SCall;

namespace {

// A document whose clip table holds run (0..1000), Walk (1000..1500) and
// turn (2000..2600).
struct SClips
{
    static SceneDatabaseBuilder write(const std::vector<SClip>& clips)
    {
        SceneDatabaseBuilder b;
        writeClipTable(b, clips);
        return b;
    }
    explicit SClips(const std::vector<SClip>& clips = {{"RUN", 0, 1000}, {"Walk", 1000, 1500}, {"turn", 2000, 2600}})
        : image(write(clips)), table(image.root().table(56, 12))
    {
    }
    // Members are initialised in the order of declaration, and table is made from image.root(), so
    // image has to stay above table.
    SLoadedImage image;
    res::SRecordTable table;
};

// A controller with a recording events manager and an end callback that counts.
struct STimeline
{
    // The callback gets this as a raw pointer, so an STimeline must stay at one address, neither
    // copied nor moved, for as long as its controller can be updated.
    STimeline()
    {
        controller->setEventsManager(events);
        controller->setEndCallback(
            [](scene::ITimelineController* c, void* data) {
                STimeline* self = static_cast<STimeline*>(data);
                EXPECT_EQ(c, self->controller.get());
                ++self->ends;
            },
            this);
    }
    boost::intrusive_ptr<CTimelineController> controller{new CTimelineController};
    boost::intrusive_ptr<RecordingEventsManager> events{new RecordingEventsManager};
    int ends = 0;
};

TEST(TimelineController, StartsEmptyAndTakesItsRangeFromTheClipTable)
{
    boost::intrusive_ptr<CTimelineController> controller(new CTimelineController);
    EXPECT_EQ(controller->getStart(), 0.f);
    ASSERT_TRUE(SClips().image.loaded);
    EXPECT_EQ(controller->getEnd(), 0.f);
    EXPECT_EQ(controller->getCurrentTime(), 0.f);
    EXPECT_TRUE(controller->isLooping());
    EXPECT_EQ(controller->getSpeed(), 1.f);
    EXPECT_FALSE(controller->hasClipTable());

    SClips clips({{"idle", 250, 900}, {"jump", 900, 1200}});
    // A time far outside both clips is set first, so that the 250 read below can only come from
    // choosing the table, which selects clip 0 and moves to its start.
    controller->setCurrentTime(5000.f);
    controller->setClipTable(&clips.table);
    EXPECT_EQ(controller->getCurrentClip(), 0);
    EXPECT_EQ(controller->getStart(), 250.f);
    EXPECT_EQ(controller->getEnd(), 900.f);
    EXPECT_EQ(controller->getCurrentTime(), 250.f);
    EXPECT_EQ(controller->getClipCount(), 2);

    // None, or an empty table, gives the range 0..1; only none drops the table.
    SClips empty(std::vector<SClip>{});
    controller->setClipTable(&empty.table);
    EXPECT_TRUE(controller->hasClipTable());
    EXPECT_EQ(controller->getClipCount(), 0);
    controller->setClipTable(nullptr);
    EXPECT_FALSE(controller->hasClipTable());
    EXPECT_EQ(controller->getStart(), 0.f);
    EXPECT_EQ(controller->getEnd(), 1.f);
}

TEST(TimelineController, UpdateLoopsClampsAndCarriesTheOvershoot)
{
    const bool F = false, B = true;
    // Each expected call lists from, to, range start, range end and a backward flag. In the
    // looping wrap 900 + 200 = 1100 runs 100 past the end, so the calls are 900 to 0 and then 0 to
    // 100. The long step reaches 3200; of the 2200 beyond the end, 200 remain after whole lengths
    // of 1000 are dropped, still with one wrap and one end call.
    const struct
    {
        const char* name;
        bool loop;
        float speed, start, end, time, dt;
        float expected;
        std::vector<Call> calls;
        // A range of zero length counts as an end with a single call, as there is no distance to
        // split. Speed 0 also reports one call of no length, but no end.
        int ends;
    } cases[] = {
        {"inside", true, 1, 0, 1000, 100, 50, 150, {{100, 150, 0, 1000, F}}, 0},
        {"looping wrap", true, 1, 0, 1000, 900, 200, 100, {{900, 0, 0, 1000, F}, {0, 100, 0, 1000, F}}, 1},
        {"one wrap for a long step", true, 1, 0, 1000, 900, 2300, 200, {{900, 0, 0, 1000, F}, {0, 200, 0, 1000, F}},
         1},
        {"double speed", true, 2, 0, 1000, 900, 100, 100, {{900, 0, 0, 1000, F}, {0, 100, 0, 1000, F}}, 1},
        {"backward wrap", true, -1, 0, 1000, 100, 200, 900, {{100, 0, 0, 1000, B}, {1000, 900, 0, 1000, B}}, 1},
        {"clamped", false, 1, 0, 1000, 900, 200, 1000, {{900, 1000, 0, 1000, F}, {1000, 1000, 0, 1000, F}}, 1},
        {"clamped backward", false, -1, 0, 1000, 100, 200, 0, {{100, 0, 0, 1000, B}, {0, 0, 0, 1000, B}}, 1},
        {"zero length", true, 1, 500, 500, 500, 10, 500, {{500, 500, 500, 500, F}}, 1},
        {"speed 0", true, 0, 0, 1000, 300, 200, 300, {{300, 300, 0, 1000, F}}, 0},
        // Beyond the end no event lies between the time and the end.
        {"clamped from beyond the end", false, 1, 0, 1000, 1200, 10, 1000, {{1000, 1000, 0, 1000, F}}, 1},
    };
    for (const auto& c : cases) {
        STimeline t;
        t.controller->setLoop(c.loop);
        t.controller->setSpeed(c.speed);
        t.controller->setRange(c.start, c.end, false);
        t.controller->setCurrentTime(c.time);
        t.controller->update(c.dt);
        EXPECT_EQ(t.controller->getCurrentTime(), c.expected) << c.name;
        EXPECT_EQ(t.events->take(), c.calls) << c.name;
        EXPECT_EQ(t.ends, c.ends) << c.name;
        EXPECT_EQ(t.controller->hasWrapped(), c.ends > 0) << c.name;
    }
}

TEST(TimelineController, AClampedEndCallsBackOnceUntilTheTimeIsSet)
{
    STimeline t;
    t.controller->setLoop(false);
    t.controller->setRange(0, 1000, false);
    t.controller->setCurrentTime(900);
    t.controller->update(200);
    EXPECT_EQ(t.ends, 1);
    EXPECT_TRUE(t.controller->isEndReached());
    t.events->take();

    // The time already stands at the end, so this step reports one call from 1000 to 1000. The
    // wrapped flag is set for this update too, but the callback stays silent because the end was
    // already reached.
    t.controller->update(200);
    EXPECT_EQ(t.controller->getCurrentTime(), 1000.f);
    EXPECT_EQ(t.events->take(), (std::vector<Call>{{1000, 1000, 0, 1000, false}}));
    EXPECT_EQ(t.ends, 1);
    EXPECT_TRUE(t.controller->hasWrapped());

    t.controller->update(-50);  // a step back inside the range is no wrap
    EXPECT_EQ(t.controller->getCurrentTime(), 950.f);
    EXPECT_FALSE(t.controller->hasWrapped());
    // The last step is kept without its sign: going from 1000 to 950 gives 50, although the update
    // was given -50.
    EXPECT_EQ(t.controller->getLastStep(), 50.f);

    t.controller->setCurrentTime(990);
    EXPECT_FALSE(t.controller->isEndReached());
    t.controller->update(20);
    EXPECT_EQ(t.ends, 2);

    // Choosing a clip clears it too.
    SClips clips;
    t.controller->setClipTable(&clips.table);
    // Looping is still off, so 5000 from the start of clip 0 is clamped at 1000. Choosing clip 1
    // then moves the time to its start, and the same step is clamped at 1500.
    t.controller->update(5000);
    EXPECT_EQ(t.ends, 3);
    t.controller->setCurrentClip(1);
    t.controller->update(5000);
    EXPECT_EQ(t.ends, 4);
    EXPECT_EQ(t.controller->getCurrentTime(), 1500.f);
}

// Playing backwards over a wrap reports only the keys passed: the way down to
// the start, then down from the end to the new time.
TEST(TimelineController, BackwardWrapFiresOnlyThePassedEvents)
{
    SceneDatabaseBuilder b;
    const SceneDatabaseBuilder::Record block = writeEventsBlock(b, 4, {{50, {"early"}}, {500, {"mid"}}, {950, {"late"}}});
    SLoadedImage image(b);
    ASSERT_TRUE(image.loaded);
    std::vector<std::string> fired;
    boost::intrusive_ptr<CEventsManager> events(new CEventsManager(
        [](const scene::SAnimationEvent* event, void* data) {
            static_cast<std::vector<std::string>*>(data)->push_back(event->name);
        },
        &fired, image.root().advance(block, 24)));
    boost::intrusive_ptr<CTimelineController> controller(new CTimelineController);
    controller->setEventsManager(events);
    controller->setRange(0, 1000, false);
    controller->setSpeed(-1);
    controller->setCurrentTime(100);
    // From 100 the time goes down past the key at 50 to 0, then from 1000 past 950 to 900. Taking
    // the step as a plain move from 100 to 900 would report the key at 500 instead.
    controller->update(200);
    EXPECT_EQ(controller->getCurrentTime(), 900.f);
    EXPECT_EQ(fired, (std::vector<std::string>{"early", "late"}));

    controller->setEventsManager(nullptr);
    fired.clear();
    // Going from 900 to 400 passes the key at 500, so an empty list shows that the manager was
    // really dropped.
    controller->update(500);
    EXPECT_TRUE(fired.empty());
}

// An animator removed from inside its clip's events or end lets go of its
// controller while the controller is still updating.
class CReleasingEvents : public RecordingEventsManager
{
public:
    // Keeps the address of the test's handle and not a counted reference, which would keep the
    // controller alive and defeat the release.
    explicit CReleasingEvents(boost::intrusive_ptr<CTimelineController>* held) : m_held(held) {}
    using RecordingEventsManager::update;
    void update(float, float, float, float, bool) override { m_held->reset(); }

private:
    boost::intrusive_ptr<CTimelineController>* m_held;
};

TEST(TimelineController, AHandlerMayLetGoOfTheController)
{
    // A step of 50 stays inside 0..100, while 250 passes the end. The events handler releases on
    // both, but the end callback runs only on the second, so held stays set in one of the four
    // combinations.
    for (const float dt : {50.f, 250.f}) {
        for (const bool byEvents : {true, false}) {
            boost::intrusive_ptr<CTimelineController> held(new CTimelineController);
            held->setRange(0, 100, true);
            if (byEvents)
                held->setEventsManager(new CReleasingEvents(&held));
            else
                held->setEndCallback(
                    [](scene::ITimelineController*, void* data) {
                        static_cast<boost::intrusive_ptr<CTimelineController>*>(data)->reset();
                    },
                    &held);
            // The handle may be null when update returns, so the raw pointer is taken first. The
            // handler can drop the last reference, so update has to keep the controller alive
            // until it has finished, and the pointer must not be used afterwards.
            CTimelineController* controller = held.get();
            controller->update(dt);
            EXPECT_EQ(!held, byEvents || dt > 100.f) << dt << " " << byEvents;
        }
    }
}

TEST(TimelineController, WillPassEnd)
{
    boost::intrusive_ptr<CTimelineController> controller(new CTimelineController);
    controller->setRange(100, 1000, false);
    // Landing exactly on a limit is not passing it: 900 + 100 = 1000 does not count, 900 + 101
    // does. The step is multiplied by the speed, so 2 * 51 = 102 passes from 900. The product also
    // gives the direction: 500 - 401 = 99 falls below the start at 100 even with a positive speed.
    const struct
    {
        float speed, time, dt;
        bool passes;
    } cases[] = {
        {1, 900, 100, false}, {1, 900, 101, true}, {2, 900, 51, true}, {-1, 200, 100, false},
        {-1, 200, 101, true}, {0, 900, 1e9f, false}, {1, 500, -401, true},
    };
    for (const auto& c : cases) {
        controller->setSpeed(c.speed);
        controller->setCurrentTime(c.time);
        EXPECT_EQ(controller->willPassEnd(c.dt), c.passes) << c.speed << " " << c.time << " " << c.dt;
    }
}

TEST(TimelineController, ClipsByIndexAndName)
{
    RecordingLogger log;
    boost::intrusive_ptr<CTimelineController> controller(new CTimelineController);
    // Without a table: every name is clip 0, and the clips are the range.
    controller->setRange(10, 20, true);
    EXPECT_EQ(controller->findClip("anything"), 0);
    EXPECT_STREQ(controller->getClipName(0), "");
    EXPECT_EQ(controller->getClipCount(), 0);
    EXPECT_EQ(controller->getClipLength(3), 10.f);
    controller->setCurrentClip(2);
    EXPECT_EQ(controller->getCurrentClip(), 0);
    EXPECT_EQ(controller->getCurrentTime(), 10.f);

    SClips clips;
    controller->setClipTable(&clips.table);
    EXPECT_EQ(controller->findClip("Run"), 0);
    EXPECT_EQ(controller->findClip("WALK"), 1);
    EXPECT_STREQ(controller->getClipName(1), "Walk");
    EXPECT_EQ(controller->getClipStart(2), 2000.f);
    EXPECT_EQ(controller->getClipEnd(2), 2600.f);
    EXPECT_EQ(controller->getClipLength(1), 500.f);
    EXPECT_TRUE(log.lines.empty());

    EXPECT_EQ(controller->setCurrentClipByName("TURN"), 2);
    EXPECT_EQ(controller->getCurrentClip(), 2);
    EXPECT_EQ(controller->getCurrentClipStart(), 2000.f);
    EXPECT_EQ(controller->getCurrentClipLength(), 600.f);
    EXPECT_EQ(controller->getCurrentTime(), 2000.f);

    // An unknown name changes nothing.
    controller->setCurrentTime(2100);
    EXPECT_EQ(controller->setCurrentClipByName("swim"), -1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], std::make_pair(std::string("Unknown animation clip: swim"), 3));
    EXPECT_EQ(controller->getCurrentClip(), 2);
    EXPECT_EQ(controller->getCurrentTime(), 2100.f);

    // An index outside the table is logged and changes nothing; the accessors
    // answer the controller's range for it.
    for (const std::int32_t index : {-1, 3, 1 << 30}) {
        log.lines.clear();
        controller->setCurrentClip(index);
        EXPECT_EQ(log.lines.size(), 1u) << index;
        EXPECT_EQ(log.lines.at(0).second, 2) << index;
        EXPECT_EQ(controller->getCurrentClip(), 2);
        EXPECT_EQ(controller->getClipStart(index), 2000.f);
        EXPECT_EQ(controller->getClipEnd(index), 2600.f);
        EXPECT_STREQ(controller->getClipName(index), "");
    }

    // The table keeps its clip's range; the time still moves to its start.
    controller->setRange(0, 50, true);
    EXPECT_EQ(controller->getStart(), 2000.f);
    EXPECT_EQ(controller->getEnd(), 2600.f);
    EXPECT_EQ(controller->getCurrentTime(), 2000.f);

    // An empty table knows no name.
    SClips empty(std::vector<SClip>{});
    controller->setClipTable(&empty.table);
    log.lines.clear();
    // Without a table a name lookup answers 0; with an empty one it answers -1 and logs.
    EXPECT_EQ(controller->findClip("run"), -1);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(TimelineController, TheEventCallbackIsOnlyKept)
{
    STimeline t;
    int calls = 0;
    const scene::ITimelineController::EventCallback callback = [](scene::ITimelineController*, void* data) {
        ++*static_cast<int*>(data);
    };
    t.controller->setEventCallback(callback, &calls);
    EXPECT_EQ(t.controller->getEventCallback(), callback);
    EXPECT_EQ(t.controller->getEventCallbackUserData(), &calls);
    t.controller->setRange(0, 100, true);
    t.controller->update(250);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(t.ends, 1);
}

TEST(TimelineControllerClone, ForwardsToItsSourceAndKeepsItsOwnFieldsAtZero)
{
    SClips clips;
    STimeline source;
    source.controller->setClipTable(&clips.table);
    boost::intrusive_ptr<CTimelineControllerClone> clone(new CTimelineControllerClone(*source.controller));
    // The clone holds a counted reference, so its source cannot be destroyed before it. Releasing
    // the clone at the end brings the count back to 1.
    EXPECT_EQ(source.controller->getReferenceCount(), 2);
    scene::ITimelineController& c = *clone;

    EXPECT_EQ(c.getClipCount(), 3);
    EXPECT_EQ(c.findClip("walk"), 1);
    EXPECT_EQ(c.setCurrentClipByName("turn"), 2);
    EXPECT_EQ(source.controller->getCurrentClip(), 2);
    EXPECT_EQ(c.getCurrentClip(), 2);
    c.setCurrentClip(1);
    EXPECT_EQ(c.getCurrentClipStart(), 1000.f);
    EXPECT_EQ(c.getCurrentClipEnd(), 1500.f);
    EXPECT_EQ(c.getCurrentClipLength(), 500.f);
    EXPECT_EQ(c.getClipStart(2), 2000.f);
    EXPECT_EQ(c.getClipEnd(2), 2600.f);
    EXPECT_EQ(c.getClipLength(0), 1000.f);
    EXPECT_STREQ(c.getClipName(0), "RUN");
    c.setLoop(false);
    EXPECT_FALSE(source.controller->isLooping());
    EXPECT_FALSE(c.isLooping());
    c.setSpeed(-2);
    EXPECT_EQ(c.getSpeed(), -2.f);
    EXPECT_EQ(source.controller->getSpeed(), -2.f);
    c.setCurrentTime(1200);
    EXPECT_EQ(source.controller->getCurrentTime(), 1200.f);
    // With speed -2 a step of 101 goes from 1200 to 998, below the start of clip 1 at 1000, while
    // 99 stops at 1002.
    EXPECT_TRUE(c.willPassEnd(101));
    EXPECT_FALSE(c.willPassEnd(99));

    // Its own update, events and clip table do nothing; its fields stay 0.
    c.update(50);
    c.setEventsManager(new RecordingEventsManager);
    c.setClipTable(nullptr);
    EXPECT_EQ(source.controller->getCurrentTime(), 1200.f);
    EXPECT_EQ(source.controller->getEventsManager(), source.events);
    EXPECT_TRUE(source.controller->hasClipTable());
    EXPECT_TRUE(source.events->calls.empty());
    EXPECT_EQ(c.getCurrentTime(), 0.f);
    EXPECT_EQ(c.getStart(), 0.f);
    EXPECT_EQ(c.getEnd(), 0.f);

    // The table has to go first, since a controller with a table keeps its clip's range and would
    // not take 5..50.
    source.controller->setClipTable(nullptr);
    c.setRange(5, 50, true);
    EXPECT_EQ(source.controller->getStart(), 5.f);
    EXPECT_EQ(source.controller->getCurrentTime(), 5.f);
    EXPECT_EQ(c.getStart(), 0.f);

    clone.reset();
    EXPECT_EQ(source.controller->getReferenceCount(), 1);
}

TEST(NoTimelineController, PlacesTheTimeFromTheValueGiven)
{
    // The value is reduced by the length of the range, and the start is not added back: 5 in 0..2
    // gives 1, and 7 in 2..5 gives 7 - 2 * 3 = 1, which lies below the start. The sign stays, so
    // -1 remains -1. An empty or reversed range gives 0.
    const struct
    {
        float start, end, value, expected;
    } cases[] = {
        {0, 2, 5, 1}, {0, 2, -1, -1}, {2, 5, 7, 1}, {0, 2, 1.5f, 1.5f}, {3, 3, 7, 0}, {5, 2, 7, 0},
    };
    for (const auto& c : cases) {
        boost::intrusive_ptr<RecordingEventsManager> events(new RecordingEventsManager);
        int ends = 0;
        boost::intrusive_ptr<CNoTimelineController> controller(new CNoTimelineController);
        controller->setEventsManager(events);
        controller->setEndCallback([](scene::ITimelineController*, void* data) { ++*static_cast<int*>(data); }, &ends);
        controller->setRange(c.start, c.end, false);
        // The value is a position and not a step, so a second update with it must give the same
        // time. Adding 1.5 twice would reach 3 and leave 0..2.
        for (int repeat = 0; repeat < 2; ++repeat) {
            controller->update(c.value);
            EXPECT_EQ(controller->getCurrentTime(), c.expected) << c.start << ".." << c.end << " " << c.value;
        }
        EXPECT_TRUE(events->calls.empty());
        EXPECT_EQ(ends, 0);
        EXPECT_FALSE(controller->hasWrapped());
    }
}

} // namespace
