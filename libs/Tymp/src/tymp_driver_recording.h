#pragma once

#include "tymp_driver_device.h"

#include <cstdint>
#include <vector>

namespace tymp {
// A driver without a device or a thread, for tests: each Render asks for one
// block at the device rate (32000 Hz unless chosen) and appends the 16-bit stereo
// frames to a capture buffer.
class DriverRecording : public DriverDevice {
public:
    explicit DriverRecording(int blockFrames = 320, int deviceRate = kMixRate);

    bool Init(int) override;
    void Shutdown() override;
    void Suspend() override;
    void Resume() override;

    void Render(int frames);
    const std::vector<std::int16_t>& Capture() const { return m_capture; }
    void ClearCapture() { m_capture.clear(); }

private:
    int m_blockFrames;
    int m_requestedRate;
    std::vector<std::int16_t> m_capture;
};
}
