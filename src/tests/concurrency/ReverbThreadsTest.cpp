// The reverb bus on the mixing thread while the game's main thread changes its
// preset and its low-pass controls: the ramps are under the reverb's lock and
// the controls are atomics (run under ThreadSanitizer by scripts/test.sh --tsan).

#include "sound/dsp/ReverbHQ.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(ReverbThreads, PresetAndControlChangesWhileTheMixingThreadProcesses)
{
    tymp::ReverbHQ bus(tymp::ReverbHQ::kReverb);
    ASSERT_TRUE(bus.Configure(48000, 2, 0));
    std::atomic<bool> running{true};
    std::thread mixer([&] {
        std::vector<int> in(512, 1 << 16), out(512);
        for (int block = 0; block < 2000 && running.load(); ++block) {
            if (bus.KeepAlive(block % 3 != 0))
                bus.Process(in.data(), out.data(), 256);
        }
    });
    tymp::ReverbPreset preset;
    for (int i = 0; i < 500; ++i) {
        preset.density = (i % 10) / 10.0f;
        preset.reflectionsDelay = (i % 7) / 100.0f;
        bus.SetPresetValues(preset, (i % 4) * 0.01f);
        bus.SetLowPassAmount((i % 5) / 5.0f);
        bus.SetLowPassSweep((i % 3) / 3.0f);
        bus.SetLowPassHold(i % 11 == 0);
        std::this_thread::yield();
    }
    running = false;
    mixer.join();
}

} // namespace
