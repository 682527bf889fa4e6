/*
 * Runs the timeline controller through single updates and short runs of them, then compares the
 * blend word and child counts of the two animator blenders. Each case builds its own controller,
 * gives it range, time, speed and loop flag, and then feeds it time steps. A recording events
 * manager shows which interval an update reports.
 */
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <vector>

#include "AnimationTimelineFixtures.h"
#include "level/CustomSceneNodeAnimatorBlender.h"
#include "level/CustomSceneNodeAnimatorBlenderAdditive.h"
#include "level/CustomTimelineController.h"

namespace {

using zanith::test::RecordingEventsManager;

struct AdvanceCase
{
    const char* name;
    float start, end, time, speed;
    bool loop;
    std::vector<float> steps;
    float expected;
};

// A clip of 0 to 1000 ms unless the case says otherwise.
TEST(CustomTimelineController, AdvancesWrapsClampsAndHoldsEmptyClips)
{
    // Time moves by step times speed, then wraps or stops. 950 + 100 = 1050 wraps to 50; 1990 + 30
    // = 2020 in a clip of 1000 to 2000 wraps to 1020; 900 + 2300 = 3200 leaves 200.
    const AdvanceCase cases[] = {
        {"looping wrap keeps the overshoot", 0, 1000, 950, 1.0f, true, {100}, 50},
        {"not looping stops at the end and stays", 0, 1000, 950, 1.0f, false, {100, 100}, 1000},
        {"length 0 goes to the clip start", 300, 300, 120, 1.0f, true, {40}, 300},
        {"reversed range goes to the clip start", 500, 200, 320, 1.0f, true, {40}, 500},
        {"half speed", 0, 1000, 100, 0.5f, true, {40}, 120},
        {"inside a clip that starts later", 1000, 2000, 1990, 1.0f, true, {30}, 1020},
        {"a negative speed runs down without bound", 0, 1000, 10, -1.0f, true, {40}, -30},
        {"a step past a whole length wraps by the remainder", 0, 1000, 900, 1.0f, true, {2300}, 200},
    };
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        boost::intrusive_ptr<CustomTimelineController> timeline(new CustomTimelineController());
        timeline->setRange(c.start, c.end, false);
        timeline->setCurrentTime(c.time);
        timeline->setSpeed(c.speed);
        timeline->setLoop(c.loop);
        for (const float dt : c.steps)
            timeline->update(dt);
        EXPECT_FLOAT_EQ(timeline->getCurrentTime(), c.expected);
    }
}

TEST(CustomTimelineController, ReportsOneIntervalPerUpdateWithoutTheEndCallback)
{
    boost::intrusive_ptr<CustomTimelineController> timeline(new CustomTimelineController());
    boost::intrusive_ptr<RecordingEventsManager> events(new RecordingEventsManager());
    // Static, because a lambda without captures, as a plain function pointer needs, can still
    // reach it. It keeps its value between runs, hence the reset.
    static int endCalls = 0;
    endCalls = 0;
    timeline->setEndCallback([](zanith::scene::ITimelineController*, void*) { ++endCalls; }, nullptr);
    timeline->setRange(0, 1000, false);
    timeline->setCurrentTime(950);
    timeline->setEventsManager(events);
    timeline->update(100);
    timeline->update(30);
    // The first update crosses the clip's end, yet it is one record from 950 to 50, not two pieces
    // split at 1000.
    const std::vector<RecordingEventsManager::SCall> expected = {{950, 50, 0, 1000, false},
                                                                 {50, 80, 0, 1000, false}};
    EXPECT_EQ(events->take(), expected);
    EXPECT_EQ(endCalls, 0);
}

TEST(CustomSceneNodeAnimatorBlender, OnlyTheAdditiveBlenderIsALayerFromConstruction)
{
    boost::intrusive_ptr<CustomSceneNodeAnimatorBlender> plain(new CustomSceneNodeAnimatorBlender());
    boost::intrusive_ptr<CustomSceneNodeAnimatorBlenderAdditive> additive(new CustomSceneNodeAnimatorBlenderAdditive());
    EXPECT_EQ(plain->getBlendWord(), 0u);
    EXPECT_EQ(additive->getBlendWord(), 1u);
    // Children and weights stay the engine blender's.
    additive->addAnimator(nullptr);
    additive->addAnimator(nullptr);
    // Both null children count as children, but only index 0 is given a weight, so one is active.
    additive->setWeight(0, 1.0f);
    EXPECT_EQ(additive->getChildCount(), 2u);
    EXPECT_EQ(additive->getActiveCount(), 1);
}

} // namespace
