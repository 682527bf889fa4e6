#include "SceneTestNodes.h"

#include <gtest/gtest.h>

using namespace zanith;

TEST(TimeController, ANewControllerStartsAtZeroWithOneSharedCount)
{
    test::EventLog log;
    boost::intrusive_ptr<scene::ITimelineController> controller(new test::FakeTimelineController(&log));
    EXPECT_EQ(controller->getCurrentTime(), 0.0f);
    EXPECT_EQ(controller->getReferenceCount(), 1);
    // Held through another base, the count is the same one.
    boost::intrusive_ptr<scene::ITimeController> base(controller);
    EXPECT_EQ(controller->getReferenceCount(), 2);

    // The base neither advances nor reports an end.
    base->update(250.0f);
    EXPECT_EQ(base->getCurrentTime(), 0.0f);
    EXPECT_FALSE(base->willPassEnd(1e9f));
}
