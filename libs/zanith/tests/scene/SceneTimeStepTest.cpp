/*
 * Steps a scene manager with chosen times and checks its clock, its node counters and the order in
 * which animators run. The animators write into the log of the scene they belong to, so a whole
 * step can be compared as one list of lines. A step goes either through the tree walk, through a
 * culler that takes the walk over, or through one task per top-level subtree. Deferred animators
 * run as part of the step as well, with a null node.
 */
#include "SceneManagerFixtures.h"

#include "zanith/os/Timer.h"

#include "brum/TaskManager.h"

#include <gtest/gtest.h>

using namespace zanith;
using test::EventLog;

namespace {

// Logs the node it is called with (or "null") and the time; can queue
// another animator for after the step when it runs.
class StepAnimator : public scene::ISceneNodeAnimator
{
public:
    StepAnimator(const char* name, EventLog* log) : name(name), log(log) {}
    void animateNode(scene::ISceneNode* node, std::uint32_t timeMs) override
    {
        log->push_back(name + " " + (node ? node->getName() : "null") + " " + std::to_string(timeMs));
        if (queueOnRun && sceneManager) {
            // The member is cleared before queueing, so an animator that runs twice queues its
            // follower only once.
            boost::intrusive_ptr<scene::ISceneNodeAnimator> next = queueOnRun;
            queueOnRun = nullptr;
            sceneManager->queueDeferredAnimator(next);
        }
    }
    void advance(std::uint32_t timeMs) override { log->push_back(name + " advance " + std::to_string(timeMs)); }
    boost::intrusive_ptr<scene::ISceneNodeAnimator> clone() override { return nullptr; }

    std::string name;
    // Not owned; the log has to outlive the animator.
    EventLog* log;
    scene::CSceneManager* sceneManager = nullptr;
    boost::intrusive_ptr<scene::ISceneNodeAnimator> queueOnRun;
};

// A culler that runs the time step itself.
class SteppingCuller : public scene::CSceneGraphCuller
{
public:
    // Returning true tells the scene manager that the step is done, so it leaves out its own walk.
    bool animate(scene::CSceneManager*, bool animatorsOnly) override
    {
        log.push_back(animatorsOnly ? "culler advance" : "culler animate");
        return true;
    }
    // Differs from the two nodes in the test's tree, so a 7 in the manager's counters can only
    // come from here.
    std::uint32_t getAnimatedNodeCount() const override { return 7; }
    EventLog log;
};

struct StepScene
{
    explicit StepScene(scene::ICuller* culler = new scene::CSceneGraphCuller)
        : scene(new scene::CSceneManager(nullptr, nullptr, culler))
    {
    }
    // Adds a node below the given parent, or below the root when there is none. Its animator has
    // the same name, hence log lines such as "a a 16".
    boost::intrusive_ptr<test::TestNode> add(const char* name, scene::ISceneNode* parent = nullptr)
    {
        boost::intrusive_ptr<test::TestNode> node(new test::TestNode(name));
        node->addAnimator(new StepAnimator(name, &log));
        (parent ? parent : scene->getRootSceneNode())->addChild(node);
        return node;
    }

    // Declared before the scene so that it is destroyed after it, as the animators in the tree
    // hold its address.
    EventLog log;
    boost::intrusive_ptr<scene::CSceneManager> scene;
};

// Puts the CPU task queue's run-in-place switch back when the test ends.
struct ScopedRunInPlace
{
    explicit ScopedRunInPlace(bool on)
        : manager(brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance), saved(manager.m_RunInPlace)
    {
        manager.m_RunInPlace = on ? 1 : 0;
    }
    ~ScopedRunInPlace() { manager.m_RunInPlace = saved; }
    // Has to stay ahead of the saved value, which is initialized by reading through this
    // reference.
    brum::TaskManager& manager;
    std::uint8_t saved;
};

} // namespace

TEST(SceneTimeStep, GivenTimesAddUpAndTheDeltaIsClamped)
{
    StepScene s;
    // The total takes the time as given while the delta is held between 0 and 100. The step of -5
    // moves the total from 290 back to 285 but yields a delta of 0, and 250 yields 100.
    struct SCase
    {
        float time;
        float total;
        float delta;
    } cases[] = {{250.0f, 250.0f, 100.0f}, {40.0f, 290.0f, 40.0f}, {-5.0f, 285.0f, 0.0f}, {100.0f, 385.0f, 100.0f}};
    std::uint32_t frames = 0;
    for (const SCase& c : cases) {
        s.scene->animate(c.time, false);
        EXPECT_EQ(s.scene->getTotalTime(), c.total);
        EXPECT_EQ(s.scene->getFrameDelta(), c.delta);
        EXPECT_EQ(s.scene->getFrameCount(), ++frames);
    }
}

TEST(SceneTimeStep, TheSentinelTimeReadsTheEngineTimer)
{
    StepScene s;
    // The engine timer is shared by the whole process. It is stopped so that it cannot run on
    // between setting and reading, and its old time is put back at the end.
    os::Timer::stop();
    const std::uint32_t saved = os::Timer::getTime();
    os::Timer::setTime(70);
    s.scene->animate(-123456.0f, false);
    EXPECT_EQ(s.scene->getTotalTime(), 70.0f);
    EXPECT_EQ(s.scene->getFrameDelta(), 70.0f);
    os::Timer::setTime(500);
    s.scene->animate(-123456.0f, false);
    // The total becomes the timer's reading instead of growing by it: 500 and not 570. The delta
    // of 430 is cut to 100.
    EXPECT_EQ(s.scene->getTotalTime(), 500.0f);
    EXPECT_EQ(s.scene->getFrameDelta(), 100.0f);
    os::Timer::setTime(saved);
    os::Timer::start();
}

TEST(SceneTimeStep, FullAndAnimatorOnlyStepsWalkTheTree)
{
    StepScene s;
    auto a = s.add("a");
    auto b = s.add("b", a.get());
    auto hidden = s.add("hidden");
    s.add("below", hidden.get());
    hidden->setVisible(false); // steps only while visible (flag 0x2000 is set by default)

    s.scene->setCurrentVideoDriver(nullptr);
    s.scene->animate(16.0f, false);
    EXPECT_EQ(s.log, (EventLog{"a a 16", "b b 16"}));
    // root, a, b, hidden (skipped with its child)
    EXPECT_EQ(s.scene->getAnimatedNodeCount(), 4u);
    EXPECT_EQ(s.scene->getAdvancedNodeCount(), 0u);

    // The animator-only step advances with the total time, visible nodes only.
    s.log.clear();
    s.scene->animate(10.0f, true);
    // The total is 16 + 10 = 26, and that is what the animators receive, not the 10 of this step.
    EXPECT_EQ(s.log, (EventLog{"a advance 26", "b advance 26"}));
    EXPECT_EQ(s.scene->getAdvancedNodeCount(), 4u);
}

TEST(SceneTimeStep, ACullerThatStepsSkipsTheWalkButNotTheDeferredAnimators)
{
    boost::intrusive_ptr<SteppingCuller> culler(new SteppingCuller);
    // The test keeps its own reference to the culler so that it can read the culler's log
    // afterwards.
    StepScene s(culler.get());
    s.add("a");
    boost::intrusive_ptr<StepAnimator> deferred(new StepAnimator("deferred", &s.log));
    s.scene->setCurrentVideoDriver(nullptr);
    s.scene->queueDeferredAnimator(deferred);
    s.scene->animate(16.0f, false);
    EXPECT_EQ(s.log, (EventLog{"deferred null 16"}));
    EXPECT_EQ(culler->log, (EventLog{"culler animate"}));
    EXPECT_EQ(s.scene->getAnimatedNodeCount(), 7u);
    s.scene->animate(16.0f, true);
    EXPECT_EQ(s.scene->getAdvancedNodeCount(), 7u);
}

TEST(SceneTimeStep, DeferredAnimatorsRunInOrderIncludingOnesQueuedMeanwhile)
{
    StepScene s;
    boost::intrusive_ptr<StepAnimator> first(new StepAnimator("first", &s.log));
    boost::intrusive_ptr<StepAnimator> late(new StepAnimator("late", &s.log));
    first->sceneManager = s.scene.get();
    first->queueOnRun = late;
    s.scene->queueDeferredAnimator(first);
    s.scene->queueDeferredAnimator(first); // twice: runs twice
    s.scene->animate(250.0f, false);
    // The first run appends "late" behind the second entry of "first", and the same step still
    // reaches it. The time is the clamped delta, 100, and not the 250 passed in.
    EXPECT_EQ(s.log, (EventLog{"first null 100", "first null 100", "late null 100"}));
    EXPECT_EQ(s.scene->getDeferredAnimatorCount(), 0u);
    // Only the test's own reference is left, so the queue released both of its entries.
    EXPECT_EQ(first->getReferenceCount(), 1);
}

TEST(SceneTimeStep, MultithreadedStepRunsOneTaskPerTopLevelSubtree)
{
    // Checks the same log with tasks run in place and with tasks pushed to the queue. The guard
    // restores the switch at the end of each pass.
    for (const bool inPlace : {true, false}) {
        ScopedRunInPlace mode(inPlace);
        StepScene s;
        // Gives the root an animator of its own, whose absence from the log shows that the root is
        // not stepped.
        s.scene->getRootSceneNode()->addAnimator(new StepAnimator("root", &s.log));
        auto a = s.add("a");
        s.add("a1", a.get());
        s.add("b");
        s.scene->setMultithreadedAnimation(true);
        s.scene->setCurrentVideoDriver(nullptr);
        s.scene->animate(16.0f, false);
        // No worker runs CPU tasks here: pushed tasks are taken by the caller,
        // in order. The root itself is not stepped, nor counted.
        EXPECT_EQ(s.log, (EventLog{"a a 16", "a1 a1 16", "b b 16"})) << inPlace;
        EXPECT_EQ(s.scene->getAnimatedNodeCount(), 0u);
        EXPECT_EQ(mode.manager.GetTaskCount(), 0u);
        // The two references are the local one and the parent's.
        EXPECT_EQ(a->getReferenceCount(), 2); // the task let go of its subtree
    }
}
