/*
 * The scene's animation step is split into CPU tasks that a plain worker thread and the thread
 * calling animate both execute. Counting animators on the nodes record the steps and queue a
 * shared deferred animator, whose own counter shows how often it ran. The totals are compared once
 * the worker has been joined.
 */
#include "SceneTestNodes.h"

#include "brum/TaskHandler.h"
#include "brum/TaskManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zanith;

namespace {

// Counts its steps and hands a deferred animator to the scene manager from
// whatever thread steps it.
class CountingAnimator : public scene::ISceneNodeAnimator
{
public:
    CountingAnimator(std::atomic<int>* steps, scene::CSceneManager* sceneManager,
                     const boost::intrusive_ptr<scene::ISceneNodeAnimator>& deferred)
        : m_steps(steps), m_sceneManager(sceneManager), m_deferred(deferred)
    {
    }
    // May run on either thread, hence the atomic counter. The deferred animator is itself built
    // with a null m_deferred, so running it counts but queues nothing further.
    void animateNode(scene::ISceneNode* node, std::uint32_t) override
    {
        m_steps->fetch_add(1);
        if (node && m_deferred)
            m_sceneManager->queueDeferredAnimator(m_deferred);
    }
    boost::intrusive_ptr<scene::ISceneNodeAnimator> clone() override { return nullptr; }

private:
    std::atomic<int>* m_steps;
    scene::CSceneManager* m_sceneManager;
    boost::intrusive_ptr<scene::ISceneNodeAnimator> m_deferred;
};

} // namespace

// A CPU worker takes part of the step tasks while the calling thread helps;
// every node is stepped once per frame, and every deferred animator queued
// from the tasks runs after the step.
TEST(SceneTimeStepThreads, WorkerAndCallerShareTheStep)
{
    brum::TaskManager& manager = brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance;
    // The task manager is a static shared with other tests, so its setting is saved here and put
    // back after the worker is joined.
    const std::uint8_t savedRunInPlace = manager.m_RunInPlace;
    manager.m_RunInPlace = 0;

    constexpr int TopLevel = 16;
    constexpr int PerSubtree = 4;
    constexpr int Frames = 20;
    std::atomic<int> steps{0};
    std::atomic<int> deferredRuns{0};
    boost::intrusive_ptr<scene::CSceneManager> scene(new scene::CSceneManager(nullptr, nullptr, nullptr));
    boost::intrusive_ptr<CountingAnimator> deferred(new CountingAnimator(&deferredRuns, scene.get(), nullptr));
    // Builds 16 chains of 4 nodes, each node the child of the one before. The raw parent pointer
    // stays valid because the tree holds the node after addChild.
    for (int i = 0; i < TopLevel; ++i) {
        scene::ISceneNode* parent = scene->getRootSceneNode();
        for (int j = 0; j < PerSubtree; ++j) {
            boost::intrusive_ptr<test::TestNode> node(new test::TestNode("n"));
            // Only the top node of a chain gets the deferred animator, which makes 16 queued runs
            // per frame.
            node->addAnimator(new CountingAnimator(&steps, scene.get(), j == 0 ? deferred : nullptr));
            parent->addChild(node);
            parent = node.get();
        }
    }
    scene->setMultithreadedAnimation(true);

    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load()) {
            if (!brum::TaskHandlerConsumeSingle::ExecuteOne(manager))
                std::this_thread::yield();
        }
    });
    for (int frame = 0; frame < Frames; ++frame)
        scene->animate(16.0f, false);
    // Set after the last animate has returned, so the worker is available during all frames.
    stop = true;
    worker.join();
    manager.m_RunInPlace = savedRunInPlace;

    // 20 frames x 16 chains x 4 nodes gives 1280 steps.
    EXPECT_EQ(steps.load(), Frames * TopLevel * PerSubtree);
    // 20 x 16 gives 320 runs: the same animator queued 16 times in a frame must run 16 times, not
    // be merged into one.
    EXPECT_EQ(deferredRuns.load(), Frames * TopLevel);
    EXPECT_EQ(scene->getDeferredAnimatorCount(), 0u);
    EXPECT_EQ(manager.GetTaskCount(), 0u);
}
