#include "tymp_data_obj.h"
#include "tymp_engine_internal.h"
#include "tymp_new.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using tymp::DataHandle;
using tymp::DataObj;
using tymp::TympEngineInternal;

// Readers copy and resolve a handle whose slot keeps seeing destructions: they
// must always find their own object, never a destroyed neighbour, and the count
// must come back to the one handle kept.
TEST(HandleLookupConcurrency, CopiesAndLookupsWhileTheSlotSeesDestructions)
{
    TympEngineInternal engine;
    auto* kept = tymp::TympNew<DataObj>("test", engine.NextDataId(), 5u);
    DataHandle handle = engine.AddDataSource(kept, false);

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                DataHandle copy(handle);
                engine.m_dataLock.ReadLock();
                if (engine.FindDataSource(copy) != kept)
                    ++wrong;
                engine.m_dataLock.ReadUnlock();
                // The lock lets readers in while readers are inside, so
                // readers that never pause keep the writer out for good; the
                // engine's own threads run at a pace, and so do these.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    }
    for (int i = 0; i < 300; ++i) {
        auto* neighbour = tymp::TympNew<DataObj>("test", engine.NextDataId(), 5u);
        {
            DataHandle h = engine.AddDataSource(neighbour, i % 2 == 0);
        }
        while (engine.DequeueDataSource()) {
        }
        engine.DestroyDataSource(neighbour);
    }
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(kept->GetHandleCount(), 1);
}
