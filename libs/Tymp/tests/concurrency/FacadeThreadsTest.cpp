#include "tymp_driver_null.h"
#include "tymp_engine.h"
#include "tymp_new.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using tymp::DataHandle;
using tymp::EmitterHandle;
using tymp::TympEngine;

namespace {
// Polls a condition until it holds or a generous deadline passes.
template <typename Fn>
bool WaitFor(Fn condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}
}

// With both engine threads running over the null output, a sound created,
// played and dropped by the game thread is admitted, plays to its end and goes.
TEST(FacadeThreads, ASoundPlaysToItsEndAndIsRemovedByTheEngineThreads)
{
    auto* driver = tymp::TympNew<tymp::DriverNull>("test");
    ASSERT_TRUE(driver->Init(0));
    TympEngine::SetDriverForInitialize(driver);
    TympEngine* engine = TympEngine::GetTympEngine();
    engine->Initialize();
    ASSERT_TRUE(engine->HasThreads());

    // A tenth of a second of 16-bit mono at 8000 Hz.
    std::vector<std::uint8_t> samples(1600, 3);
    TrackParams format{1, 8000, 16, 800};
    tymp::MemoryBufferParams params{samples.data(), 1600, true, false};
    DataHandle data = engine->LoadDataSource(0, &params, 0, &format, 0);
    ASSERT_TRUE(engine->IsDataSourceValid(data));
    {
        EmitterHandle emitter = engine->CreateEmitter(data, EmitterParams());
        ASSERT_TRUE(engine->IsValid(emitter));
        engine->Play(emitter);
        EXPECT_TRUE(WaitFor([&] {
            std::int32_t info[4] = {};
            engine->GetDebugInfo(info);
            return info[1] == 1;
        })) << "admitted by the emitter thread";
    }
    EXPECT_TRUE(WaitFor([&] {
        EmitterHandle left[4];
        return engine->GetAllEmitters(left, 4) == 0;
    })) << "played to its end and removed";
    engine->ReleaseDataSource(data);
    EXPECT_TRUE(WaitFor([&] { return !engine->IsDataSourceValid(data); }));
    TympEngine::DestroyTympEngine();
}
