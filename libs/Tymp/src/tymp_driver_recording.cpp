/*
 * Runs the shared device path on demand: Init sets the rates, then each Render call pulls one
 * block through FillBuffer on the caller's thread and appends it to the capture.
 */
#include "tymp_driver_recording.h"

#include "tymp_scoped_lock.h"

namespace tymp {
DriverRecording::DriverRecording(int blockFrames, int deviceRate)
    : m_blockFrames(blockFrames), m_requestedRate(deviceRate)
{
    SetDefaultParameters();
}

bool DriverRecording::Init(int argument)
{
    DriverCallbackInterface::Init(argument);
    ScopedLock lock(&m_lock);
    ConfigureRates(m_requestedRate, m_blockFrames);
    m_active = true;
    return true;
}

void DriverRecording::Shutdown()
{
    ScopedLock lock(&m_lock);
    m_active = false;
    ReleaseResampler();
}

void DriverRecording::Suspend()
{
    ScopedLock lock(&m_lock);
    if (m_active)
        m_paused = true;
}

void DriverRecording::Resume()
{
    ScopedLock lock(&m_lock);
    if (!m_active)
        return;
    m_paused = false;
    m_fadeInPending = true;
}

void DriverRecording::Render(int frames)
{
    if (frames <= 0)
        return;
    std::size_t start = m_capture.size();
    // Two samples per frame, zeroed first: FillBuffer writes nothing while the driver is inactive,
    // so such a block is captured as silence.
    m_capture.resize(start + static_cast<std::size_t>(frames) * 2, 0);
    FillBuffer(reinterpret_cast<short*>(m_capture.data() + start), frames);
}
}
