#pragma once

#include "tymp_driver_device.h"

#include <atomic>
#include <cstdint>

namespace tymp {
class TympThread;

// The driver used without a sound device: its own paced thread mixes and discards
// 32000 frames per second in blocks of 10 ms, so sounds still reach their end.
class DriverNull : public DriverDevice {
public:
    static constexpr int kBlockFrames = 320;

    DriverNull() = default;
    ~DriverNull() override;

    bool Init(int) override;
    void Shutdown() override;
    void Suspend() override;
    void Resume() override;

    // Frames mixed and discarded so far.
    std::int64_t GetFramesConsumed();

private:
    static void Pass(void* driver, void*);

    TympThread* m_thread = nullptr;
    std::atomic<bool> m_threadRunning{false};
    double m_start = 0.0;
    std::int64_t m_consumed = 0;
    short m_block[2 * kBlockFrames] = {};
};
}
