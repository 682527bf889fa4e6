/*
 * A worker thread queues scene edits with addChildAsync and removeAsync, and the test thread
 * carries them out by consuming the SCENE_NODE_TASK queue. The final child list shows both that
 * the edits took effect and that they ran in the order of the calls. The registry must have the
 * test thread started before the queue is used, and the inner block destroys nodes and handler
 * before EndThread.
 */
#include "SceneTestNodes.h"

#include "zanith/TaskKinds.h"

#include "brum/TaskHandler.h"
#include "brum/TaskManager.h"
#include "brum/Thread.h"
#include "brum/ThreadRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace zanith;
using test::TestNode;

namespace {

class FunctionThread : public brum::Thread
{
public:
    explicit FunctionThread(std::function<void()> body) : brum::Thread(65536), m_body(std::move(body)) {}
    // Joins here, while m_body still exists, because Run may be executing it.
    ~FunctionThread() override { Join(); }
    void Run() override { m_body(); }

private:
    std::function<void()> m_body;
};

} // namespace

// A loading thread hangs nodes under the scene and takes some out again while
// the main thread keeps consuming; the changes land on the main thread in the
// order they were asked for.
TEST(SceneNodeTasksThreads, WorkerEditsLandOnTheMainThreadInOrder)
{
    brum::ThreadRegistry registry;
    registry.StartThread();
    {
        constexpr int Count = 200;
        boost::intrusive_ptr<TestNode> root(new TestNode("root"));
        std::vector<boost::intrusive_ptr<TestNode>> nodes;
        for (int i = 0; i < Count; ++i)
            nodes.emplace_back(new TestNode("n", i));
        std::atomic<bool> done{false};

        FunctionThread worker([&] {
            // Odd nodes are added and at once removed again, so 0, 2, up to 198 remain.
            for (int i = 0; i < Count; ++i) {
                root->addChildAsync(nodes[i]);
                if (i % 2 == 1)
                    nodes[i]->removeAsync();
            }
            done = true;
        });
        worker.Start(brum::Thread::PRIORITY_NORM);

        brum::TaskHandler<SCENE_NODE_TASK> handler(nullptr, 1000u);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        brum::TaskManager& tasks = brum::TaskManager::Holder<SCENE_NODE_TASK>::s_TaskManagerInstance;
        // The flag is read before the count: it is set after the last edit was queued, so an empty
        // queue seen afterwards stays empty.
        while (!(done && tasks.GetTaskCount() == 0) && std::chrono::steady_clock::now() < deadline) {
            if (!handler.Consume())
                std::this_thread::yield();
        }
        worker.Join();
        while (handler.Consume()) {
        }

        ASSERT_EQ(root->getChildren().size(), static_cast<std::size_t>(Count / 2));
        int expected = 0;
        for (scene::ISceneNode& child : root->getChildren()) {
            EXPECT_EQ(child.getID(), expected);
            expected += 2;
        }
        // An even node is held by the vector and its parent, an odd one by the vector alone; a
        // leftover task reference would raise the count.
        for (int i = 0; i < Count; ++i)
            EXPECT_EQ(nodes[i]->getReferenceCount(), i % 2 == 0 ? 2 : 1);
    }
    registry.EndThread();
}
