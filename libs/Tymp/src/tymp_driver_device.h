#pragma once

#include "tymp_driver_callback.h"

#include <cstdint>

namespace tymp {
// Common half of the output drivers: the mix always runs at 32000 Hz and is
// resampled linearly in Q14 to the device rate when that differs; a block after
// Resume fades in from silence.
class DriverDevice : public DriverCallbackInterface {
public:
    static constexpr int kMixRate = 32000;

    ~DriverDevice() override;
    void FillBuffer(short* out, int frames) override;
    void PrintDebug() override {}

    int GetDeviceRate() const { return m_deviceRate; }
    bool IsResampling() const { return m_resampling; }

protected:
    // Sets the device rate, the pass duration for blocks of framesPerBlock device
    // frames, the mix rate and the 25 default parameters. Called with the driver
    // lock held.
    void ConfigureRates(int deviceRate, int framesPerBlock);
    void ReleaseResampler();

    bool m_paused = false;
    bool m_fadeInPending = false;

private:
    void Resample(short* out, int frames);
    static void FadeIn(short* out, int frames);

    int m_deviceRate = kMixRate;
    bool m_resampling = false;
    short* m_resampleBuffer = nullptr;
    std::int32_t m_resampleSize = 0; // bytes; 0 not set up, -1 allocation failed
    std::int64_t m_resamplePosition = 0;
    short m_previousLeft = 0;
    short m_previousRight = 0;
};
}
