/*
 * Drives one node and its animators with recording fakes. The fakes write attach, animate,
 * advance, detach and clip calls into an EventLog, and the scene's culler keeps a second log.
 * Comparing whole logs at the end checks order and absence at once: a call that should have been
 * ignored would show up as an extra entry.
 */
#include "SceneTestNodes.h"

#include "brum/CoreEvent.h"

#include <gtest/gtest.h>

using namespace zanith;
using test::EventLog;
using test::RecordingAnimator;
using test::TestNode;

TEST(SceneNodeAnimator, AttachDetachAndRunInOrder)
{
    EventLog log;
    test::TestScene scene;
    boost::intrusive_ptr<TestNode> node(new TestNode("node"));
    node->setSceneManager(scene.sceneManager.get());
    // Drops whatever setting the scene manager logged, so the count at the end covers animator
    // changes alone.
    scene.culler->log.clear();

    boost::intrusive_ptr<scene::ISceneNodeAnimator> first(new RecordingAnimator("first", &log));
    boost::intrusive_ptr<scene::ISceneNodeAnimator> second(new RecordingAnimator("second", &log));
    node->addAnimator(first);
    node->addAnimator(nullptr);
    node->addAnimator(second);
    // One reference is the local pointer, the other the node's.
    EXPECT_EQ(first->getReferenceCount(), 2);

    node->onAnimate(40);
    node->callAnimatorsSlot6(16);
    // With animation disabled neither runs.
    node->clearFlagBits(scene::ESNF_ANIMATION_ENABLED);
    node->onAnimate(50);
    node->callAnimatorsSlot6(50);
    node->setFlagBits(scene::ESNF_ANIMATION_ENABLED);

    // Removing an animator that is not attached sends nothing.
    boost::intrusive_ptr<scene::ISceneNodeAnimator> stranger(new RecordingAnimator("stranger", &log));
    node->removeAnimator(stranger);
    node->removeAnimator(first);
    EXPECT_EQ(first->getReferenceCount(), 1);
    node->removeAnimators();
    EXPECT_TRUE(node->getAnimators().empty());
    node->removeAnimators(); // empty: still tells the cullers

    EXPECT_EQ(log, (EventLog{"attach first node", "attach second node", "animate first 40", "animate second 40",
                             "advance first 16", "advance second 16", "detach first node", "detach second node"}));
    // Five changes: two additions, the removal of first, removeAnimators with second still
    // attached, and removeAnimators on the empty list. The null addition and the stranger's
    // removal add none.
    EXPECT_EQ(scene.culler->log, EventLog(5, "changed null node"));
}

TEST(SceneNodeAnimator, TimelineControllerAndClips)
{
    EventLog log;
    boost::intrusive_ptr<RecordingAnimator> animator(new RecordingAnimator("a", &log));

    // Without a controller the clip operations do nothing.
    animator->setCurrentClip(2);
    animator->setCurrentClipByName("run");
    EXPECT_EQ(animator->findClip("run"), -1);
    EXPECT_TRUE(log.empty());

    {
        boost::intrusive_ptr<scene::ITimelineController> controller(new test::FakeTimelineController(&log));
        animator->setTimelineController(controller);
    }
    // Setting the held controller again must not release it on the way.
    animator->setTimelineController(animator->getTimelineController());
    scene::ITimelineController* held = animator->getTimelineController().get();
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(held, nullptr);
    // The local pointer died with its block, so the animator is the sole owner. That is why
    // setting null below logs the release.
    EXPECT_EQ(held->getReferenceCount(), 1);

    animator->setCurrentClip(2);
    animator->setCurrentClipByName("run");
    EXPECT_EQ(animator->findClip("run"), 3);
    EXPECT_EQ(animator->findClip("walk"), -1);
    EXPECT_EQ(log, (EventLog{"clip 2", "clip run"}));

    animator->setTimelineController(nullptr);
    EXPECT_EQ(log.back(), "controller released");
    EXPECT_FALSE(animator->getTimelineController());

    // The base receives no events.
    brum::CoreEvent event{};
    EXPECT_FALSE(animator->isEventReceiverEnabled());
    EXPECT_FALSE(animator->onEvent(event));
    EXPECT_FALSE(animator->OnEvent(event));
}
