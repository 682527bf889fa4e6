/*
 * Produces device blocks from a mix that runs at 32000 Hz. ConfigureRates decides whether a block
 * is mixed straight into the output or goes through Resample, and FillBuffer follows that choice
 * under the driver lock. The read position and the previous frame outlive each call, so
 * consecutive resampled blocks join without a jump.
 */
#include "tymp_driver_device.h"

#include "tymp_memory.h"
#include "tymp_scoped_lock.h"

#include <cstring>

namespace tymp {
DriverDevice::~DriverDevice()
{
    ScopedLock lock(&m_lock);
    ReleaseResampler();
}

void DriverDevice::ConfigureRates(int deviceRate, int framesPerBlock)
{
    m_deviceRate = deviceRate > 0 ? deviceRate : kMixRate;
    m_resampling = m_deviceRate != kMixRate;
    float period = static_cast<float>(framesPerBlock) / static_cast<float>(m_deviceRate);
    // The period becomes framesPerBlock / 32000, as a pass mixes that many frames at the mix rate:
    // 480 frames at 48000 Hz give 0.01 s, times 1.5 is 0.015 s.
    if (m_resampling)
        period *= static_cast<float>(m_deviceRate) * 3.125e-5f;
    SetCallbackPeriod(period);
    SetSampleRate(kMixRate);
    SetDefaultParameters();
}

void DriverDevice::ReleaseResampler()
{
    TympFree(m_resampleBuffer);
    m_resampleBuffer = nullptr;
    m_resampleSize = 0;
    m_resamplePosition = 0;
}

void DriverDevice::FillBuffer(short* out, int frames)
{
    ScopedLock lock(&m_lock);
    // An inactive driver leaves out untouched, not silenced.
    if (!m_active || !out || frames <= 0)
        return;
    if (m_resampling)
        Resample(out, frames);
    else
        _FillBuffer(out, frames);
    if (m_fadeInPending) {
        m_fadeInPending = false;
        FadeIn(out, frames);
    }
}

void DriverDevice::Resample(short* out, int frames)
{
    if (m_resampleSize == 0) {
        TympFree(m_resampleBuffer);
        m_resampleSize = frames * 4;
        m_resampleBuffer = static_cast<short*>(TYMP_ALLOC(static_cast<std::size_t>(m_resampleSize), "FillBuffer"));
        m_resamplePosition = 0;
        if (!m_resampleBuffer) {
            // -1 stops later blocks from retrying the allocation; they get silence until
            // ReleaseResampler sets the size back to 0.
            m_resampleSize = -1;
            std::memset(out, 0, static_cast<std::size_t>(frames) * 4);
            return;
        }
        _FillBuffer(m_resampleBuffer, frames);
    }
    if (m_resampleSize < 1) {
        std::memset(out, 0, static_cast<std::size_t>(frames) * 4);
        return;
    }
    // Mix frames per device frame in Q14, rounded down: 10922 at 48000 Hz, about two thirds of a
    // frame.
    const std::int64_t step = 524288000 / m_deviceRate;
    const std::int32_t mixFrames = m_resampleSize / 4;
    const std::int64_t end = static_cast<std::int64_t>(mixFrames) << 14;
    int written = 0;
    while (written < frames) {
        while (written < frames && m_resamplePosition < end) {
            std::int64_t i = m_resamplePosition >> 14;
            std::int32_t f = static_cast<std::int32_t>(m_resamplePosition & 0x3FFF);
            short left = m_resampleBuffer[2 * i];
            short right = m_resampleBuffer[2 * i + 1];
            out[2 * written] = static_cast<short>(m_previousLeft + ((f * (left - m_previousLeft)) >> 14));
            out[2 * written + 1] = static_cast<short>(m_previousRight + ((f * (right - m_previousRight)) >> 14));
            ++written;
            m_resamplePosition += step;
            // Output lies between the previous frame and frame i, so frame i becomes the previous
            // one only when the position leaves it.
            if ((m_resamplePosition >> 14) != i) {
                m_previousLeft = left;
                m_previousRight = right;
            }
        }
        if (m_resamplePosition >= end) {
            _FillBuffer(m_resampleBuffer, mixFrames);
            // Keeping the fraction carries the phase into the new block.
            m_resamplePosition &= 0x3FFF;
        }
    }
}

void DriverDevice::FadeIn(short* out, int frames)
{
    for (int k = 0; k < frames; ++k) {
        out[2 * k] = static_cast<short>(out[2 * k] * k / frames);
        out[2 * k + 1] = static_cast<short>(out[2 * k + 1] * k / frames);
    }
}
}
