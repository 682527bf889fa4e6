#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kolvane/ManagedFixtures.h"

using namespace kolvane;
using namespace kolvanetest;

// Game threads copy and drop handles of a core while the client's thread holds
// one: the count must come back exactly.
TEST(ClientHandleCount, CopiesOnSeveralThreadsKeepTheCount)
{
    CoreLog log;
    TestManager manager;
    ASSERT_EQ(kSuccess, manager.Initialize());
    TestManagedCore* core = manager.Create(log);
    ASSERT_NE(nullptr, core);
    const TestHandle handle(core->GetHandleId());

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&handle] {
            for (int i = 0; i < 5000; ++i) {
                TestHandle copy(handle);
                TestHandle other;
                other = copy;
            }
        });
    for (int i = 0; i < 200; ++i)
        manager.UpdateAll();
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(1, core->Count());
    EXPECT_FALSE(log.destroyed);
}
