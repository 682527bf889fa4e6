#include "tymp_data_obj.h"
#include "tymp_engine_internal.h"
#include "tymp_stream_interface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using tymp::DataHandle;
using tymp::DataObj;
using tymp::TympEngineInternal;

// The source thread runs its passes while the game thread loads in the
// background and now, converts, copies, releases and drops handles. Every data
// source must end loaded or deleted, and all of them must be gone once the game
// holds no handle.
TEST(SourcePassConcurrency, LoadsReleasesAndDropsWhileThePassRuns)
{
    TympEngineInternal engine;
    engine.RegisterStreamFactory(tymp::StreamMemoryBufferFactory);
    engine.RegisterDecoderFactory(tymp::DecoderRawFactory);
    std::vector<std::uint8_t> samples(4000, 7);
    tymp::MemoryBufferParams bytes{samples.data(), std::int32_t(samples.size()), true, false};
    TrackParams format{1, 8000, 16, 2000};

    std::atomic<bool> stop{false};
    std::thread sourceThread([&] {
        while (!stop.load())
            engine.UpdateSources();
    });

    std::atomic<int> notReady{0};
    for (int round = 0; round < 200; ++round) {
        DataHandle async = engine.LoadDataSourceAsync(0, &bytes, 0, &format, 0, round % 3);
        DataHandle now = engine.LoadDataSource(0, &bytes, 0, &format, 0);
        DataHandle raw = engine.ConvertToRawSource(now);
        DataHandle copy(async);
        if (round % 2)
            engine.ReleaseDataSource(now);
        if (round % 5 == 0)
            engine.ReleaseGroupDataSources(0);
        engine.m_dataLock.ReadLock();
        if (DataObj* data = engine.FindDataSource(raw)) {
            if (!data->IsDataSourceReady() && data->GetLoadState() != DataObj::kReleased)
                ++notReady;
        }
        engine.m_dataLock.ReadUnlock();
    }

    // Every handle is gone: the passes must delete every data source.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    DataHandle left[4];
    while (engine.GetAllDataSources(left, 4) > 0 && std::chrono::steady_clock::now() < deadline) {
        for (DataHandle& h : left)
            h = DataHandle();
        std::this_thread::yield();
    }
    stop = true;
    sourceThread.join();
    EXPECT_EQ(engine.GetAllDataSources(left, 4), 0);
    EXPECT_EQ(notReady, 0) << "a conversion is loaded when it answers";
}
