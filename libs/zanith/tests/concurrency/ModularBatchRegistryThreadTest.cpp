// Meshes rebuilding on several threads at once look their combination up, add
// it when missing and release it again; the registry's counts stay balanced
// and every entry goes with its last user.

#include "zanith/collada/animation/CModularSkinnedMeshBatchManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using zanith::collada::CModularSkinnedMeshBatchManager;

TEST(ModularBatchRegistryThreads, ConcurrentRebuildsKeepCountsBalanced)
{
    CModularSkinnedMeshBatchManager registry;
    const CModularSkinnedMeshBatchManager::SBatchKey keys[] = {{1, {0x1}, {7, 8}}, {1, {0x1}, {8, 7}}};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const CModularSkinnedMeshBatchManager::SBatchKey& key = keys[(i + t) & 1];
                const CModularSkinnedMeshBatchManager::SharedList* list = registry.acquire(key);
                if (!list)
                    list = registry.add(key, CModularSkinnedMeshBatchManager::SharedList(2));
                // Whoever added first, every user sees the one registered list.
                if (!list || list->size() != 2)
                    ++mismatches;
                registry.release(key);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(registry.getEntryCount(), 0u);
}
