#include "zanith/scene/CLODSceneNode.h"
#include "zanith/scene/CProjectionBasedLODSelector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace zanith;

// Models load on loading threads: level trees are built and dropped on several
// threads at once, all drawing their records from the one shared pool.
TEST(LODNodePoolThreads, TreesBuiltAndDroppedOnSeveralThreads)
{
    const std::size_t before = scene::CLODSceneNode::getLodNodesInUse();
    constexpr int Threads = 4;
    constexpr int Trees = 200;
    std::atomic<int> ready{0};
    std::atomic<int> wrongTrees{0};
    auto build = [&] {
        ready.fetch_add(1);
        while (ready.load() < Threads)
            std::this_thread::yield();
        for (int t = 0; t < Trees; ++t) {
            boost::intrusive_ptr<scene::CLODSceneNode> lod(
                new scene::CLODSceneNode(new scene::CProjectionBasedLODSelector(), 0));
            // Two levels below the root, three records wide.
            for (int i = 0; i < 3; ++i) {
                scene::SLodNode* child = lod->addLodNode(lod->getRoot());
                for (int j = 0; j < 3; ++j)
                    lod->addLodNode(*child);
            }
            for (const scene::SLodNode* child : lod->getRoot().children)
                if (child->parent != &lod->getRoot() || child->children.size() != 3)
                    wrongTrees.fetch_add(1);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < Threads; ++i)
        threads.emplace_back(build);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrongTrees.load(), 0);
    EXPECT_EQ(scene::CLODSceneNode::getLodNodesInUse(), before);
}
