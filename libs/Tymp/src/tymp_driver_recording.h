#pragma once

#include "tymp_driver_callback.h"

#include <cstdint>
#include <vector>

namespace tymp {
// A driver without a device: each Render runs one mix pass at 32000 Hz and
// appends the 16-bit stereo block to a capture buffer. It has no thread.
class DriverRecording : public DriverCallbackInterface {
public:
    explicit DriverRecording(int blockFrames = 320);

    bool Init(int) override;
    void Shutdown() override;
    void Suspend() override {}
    void Resume() override {}
    void PrintDebug() override {}

    void Render(int frames);
    const std::vector<std::int16_t>& Capture() const { return m_capture; }
    void ClearCapture() { m_capture.clear(); }

private:
    int m_blockFrames;
    std::vector<std::int16_t> m_capture;
};
}
