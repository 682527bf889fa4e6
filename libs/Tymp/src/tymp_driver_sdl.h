#pragma once

#include "tymp_driver_device.h"

#include <string>

namespace platform {
class AudioOutput;
}

namespace tymp {
// Plays the mix through SDL2: SDL's audio thread asks for each block through
// FillBuffer. The device is asked for 48000 Hz and may answer another rate.
class DriverSDL : public DriverDevice {
public:
    static constexpr int kWantedRate = 48000;
    static constexpr int kWantedFrames = 1024;

    DriverSDL();
    ~DriverSDL() override;

    bool Init(int) override;
    void Shutdown() override;
    void Suspend() override;
    void Resume() override;

    bool IsPaused();
    // SDL's text for the last failed Init.
    const std::string& GetError() const { return m_error; }

private:
    static void Fill(void* driver, short* out, int frames);

    platform::AudioOutput* m_output = nullptr;
    std::string m_error;
};

// The engine's output driver: SDL2 unless ARKWARDEN_AUDIO is "null" or no device
// opens, else the null driver. Null only when out of memory.
DriverInterface* CreateDriver();
// Shuts down and releases a driver from CreateDriver; null is ignored.
void DestroyDriver(DriverInterface* driver);
}
