/*
 * Puts the engine under load from two sides: a worker thread runs the emitter pass, the source
 * pass and the mixer in a loop, while the test thread makes 150 rounds of loads, plays, pauses,
 * stops and releases. The handles of a round go out of scope at its end, so objects lose their
 * last user while the worker may be handling them. The worker keeps running until the engine
 * reports nothing left or a deadline passes.
 */
#include "tymp_data_obj.h"
#include "tymp_driver_recording.h"
#include "tymp_emitter_obj.h"
#include "tymp_engine_internal.h"
#include "tymp_minibus_system.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using tymp::DataHandle;
using tymp::EmitterHandle;
using tymp::EmitterObj;
using tymp::TympEngineInternal;

// The engine threads run both passes and the mixer renders while the game
// thread creates, plays, pauses, stops and drops emitters, works on groups and
// releases data sources. Everything must be gone once the game holds nothing.
TEST(EmitterPassConcurrency, GameCallsWhileThePassesAndTheMixRun)
{
    {
        TympEngineInternal engine;
        auto* driver = tymp::TympNew<tymp::DriverRecording>("test", 160);
        ASSERT_TRUE(driver->Init(0));
        engine.SetDriver(driver);
        engine.RegisterStreamFactory(tymp::StreamMemoryBufferFactory);
        engine.RegisterDecoderFactory(tymp::DecoderRawFactory);
        std::vector<std::int16_t> samples(4000, 1000);
        tymp::MemoryBufferParams bytes{samples.data(), std::int32_t(samples.size() * 2), true, false};
        TrackParams format{1, 22050, 16, 4000};

        std::atomic<bool> stop{false};
        // The passes and the mix take turns on this one thread, so they compete with the game
        // calls and not with each other.
        std::thread passes([&] {
            while (!stop.load()) {
                engine.UpdateEmitters(0.033f);
                engine.UpdateSources();
                driver->Render(160);
                // Drops the recorded output in each turn, or it would grow for as long as the test
                // runs.
                driver->ClearCapture();
            }
        });

        for (int round = 0; round < 150; ++round) {
            // Odd rounds load at once and even rounds in the background, so emitters are also
            // created on data that may not be ready.
            DataHandle data = round % 2 ? engine.LoadDataSource(0, &bytes, 0, &format, 0)
                                        : engine.LoadDataSourceAsync(0, &bytes, 0, &format, 0, round % 3);
            EmitterParams params;
            params.gainModulation = 1;
            params.minGainModulation = 0.5f;
            EmitterHandle a = engine.CreateEmitterAsync(data, params);
            EmitterHandle b = engine.CreateEmitter(data, 3, nullptr);
            // Goes through pointers, so that no extra handle copies keep the emitters alive.
            for (const EmitterHandle* h : {&a, &b}) {
                // The read lock covers the lookup and each use of the pointer. The lookup may give
                // null, in which case the emitter is skipped.
                engine.m_emitterLock.ReadLock();
                if (EmitterObj* e = engine.FindEmitter(*h)) {
                    engine.PlayEmitter(e, round % 4 == 0, 0.05f);
                    e->SetVector(7, float(round), 0.0f, 0.0f);
                    if (round % 3 == 0)
                        e->Pause(0.01f);
                }
                engine.m_emitterLock.ReadUnlock();
            }
            if (round % 5 == 0)
                engine.StopGroup(0, 0.0f);
            // An explicit release while this round's emitters still refer to the data; in other
            // rounds the handle just goes out of scope.
            if (round % 7 == 0)
                engine.ReleaseDataSource(data);
        }
        engine.StopGroup(0, 0.0f);

        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The arrays are local to the call, so the handles they receive are gone again before the
        // next poll.
        auto remaining = [&] {
            EmitterHandle emitters[2];
            DataHandle sources[2];
            return engine.GetAllEmitters(emitters, 2) + engine.GetAllDataSources(sources, 2);
        };
        // The worker must still be running here, as the passes do the removing. The deadline turns
        // a leaked object into a failed check instead of a hang.
        while (remaining() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop = true;
        passes.join();
        EXPECT_EQ(remaining(), 0);
    }
    // Comes after the inner block, so the engine has been destroyed before the bus manager goes.
    tymp::MiniBusManager::DestroyInstance();
}
