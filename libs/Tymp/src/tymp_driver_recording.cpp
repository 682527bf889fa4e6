#include "tymp_driver_recording.h"

#include "tymp_scoped_lock.h"

namespace tymp {
DriverRecording::DriverRecording(int blockFrames) : m_blockFrames(blockFrames)
{
    SetDefaultParameters();
}

bool DriverRecording::Init(int argument)
{
    DriverCallbackInterface::Init(argument);
    ScopedLock lock(&m_lock);
    SetSampleRate(32000);
    SetCallbackPeriod(static_cast<float>(m_blockFrames) / 32000.0f);
    m_active = true;
    return true;
}

void DriverRecording::Shutdown()
{
    ScopedLock lock(&m_lock);
    m_active = false;
}

void DriverRecording::Render(int frames)
{
    if (frames <= 0)
        return;
    std::size_t start = m_capture.size();
    m_capture.resize(start + static_cast<std::size_t>(frames) * 2, 0);
    FillBuffer(reinterpret_cast<short*>(m_capture.data() + start), frames);
}
}
