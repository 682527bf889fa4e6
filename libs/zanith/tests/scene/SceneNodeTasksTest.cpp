#include "SceneTestNodes.h"

#include "zanith/TaskKinds.h"

#include "brum/TaskHandler.h"
#include "brum/TaskManager.h"
#include "brum/ThreadRegistry.h"

#include <gtest/gtest.h>

using namespace zanith;
using test::EventLog;
using test::TestNode;
using test::makeNode;

namespace {

brum::TaskManager& sceneNodeTasks() { return brum::TaskManager::Holder<SCENE_NODE_TASK>::s_TaskManagerInstance; }

// The main thread's consumer: runs every queued scene-node task, oldest first.
void runSceneNodeTasks()
{
    brum::TaskHandler<SCENE_NODE_TASK> handler(nullptr, 60000000u);
    while (handler.Consume()) {
    }
}

} // namespace

// Without a registered main thread, the calling thread is not the main one:
// edits are queued and hold their nodes until the consumer has run them.
TEST(SceneNodeTasks, EditsFromOtherThreadsWaitForTheConsumer)
{
    runSceneNodeTasks(); // nothing left over from elsewhere
    EventLog log;
    boost::intrusive_ptr<TestNode> parent = makeNode("parent", &log);
    boost::intrusive_ptr<TestNode> other = makeNode("other", &log);
    boost::intrusive_ptr<TestNode> child = makeNode("child", &log);

    other->addChild(child);
    parent->addChildAsync(child);
    EXPECT_EQ(sceneNodeTasks().GetTaskCount(), 1u);
    EXPECT_EQ(child->getParent(), other.get()); // still where it was
    EXPECT_EQ(child->getReferenceCount(), 3);

    // Two removals queued after the add: the first removes, the second finds no parent.
    child->removeAsync();
    child->removeAsync();
    parent->addChildAsync(nullptr);
    parent->addChildAsync(parent);
    EXPECT_EQ(sceneNodeTasks().GetTaskCount(), 5u);

    child.reset(); // now held by its old parent and the queued tasks
    runSceneNodeTasks();
    EXPECT_EQ(sceneNodeTasks().GetTaskCount(), 0u);
    EXPECT_TRUE(parent->getChildren().empty());
    EXPECT_TRUE(other->getChildren().empty());
    EXPECT_EQ(log, (EventLog{"destroy child"}));
    EXPECT_EQ(parent->getReferenceCount(), 1);

    // removeAllAsync queues one removal per child.
    boost::intrusive_ptr<TestNode> x = makeNode("x", &log);
    boost::intrusive_ptr<TestNode> y = makeNode("y", &log);
    parent->addChild(x);
    parent->addChild(y);
    parent->removeAllAsync();
    EXPECT_EQ(sceneNodeTasks().GetTaskCount(), 2u);
    EXPECT_EQ(parent->getChildren().size(), 2u);
    runSceneNodeTasks();
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST(SceneNodeTasks, RunInPlaceActsAtOnceOnTheCallingThread)
{
    runSceneNodeTasks();
    boost::intrusive_ptr<TestNode> parent(new TestNode("parent"));
    boost::intrusive_ptr<TestNode> child(new TestNode("child"));
    sceneNodeTasks().m_RunInPlace = 1;
    parent->addChildAsync(child);
    EXPECT_EQ(child->getParent(), parent.get());
    child->removeAsync();
    sceneNodeTasks().m_RunInPlace = 0;
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1);
    EXPECT_EQ(sceneNodeTasks().GetTaskCount(), 0u);
}

TEST(SceneNodeTasks, OnTheMainThreadEditsActAtOnce)
{
    runSceneNodeTasks();
    brum::ThreadRegistry registry;
    registry.StartThread();
    {
        boost::intrusive_ptr<TestNode> parent(new TestNode("parent"));
        boost::intrusive_ptr<TestNode> child(new TestNode("child"));
        parent->addChildAsync(child);
        EXPECT_EQ(child->getParent(), parent.get());
        EXPECT_EQ(child->getReferenceCount(), 2);
        parent->removeAllAsync();
        EXPECT_EQ(child->getParent(), nullptr);
        parent->addChildAsync(child);
        child->removeAsync();
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_EQ(sceneNodeTasks().GetTaskCount(), 0u);
    }
    registry.EndThread();
}
