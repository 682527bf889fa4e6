#include "tymp_driver_null.h"

#include "tymp_new.h"
#include "tymp_scoped_lock.h"
#include "tymp_thread.h"
#include "tymp_utils.h"

namespace tymp {
DriverNull::~DriverNull()
{
    Shutdown();
}

bool DriverNull::Init(int argument)
{
    DriverCallbackInterface::Init(argument);
    {
        ScopedLock lock(&m_lock);
        if (m_thread)
            return m_active;
        ConfigureRates(kMixRate, kBlockFrames);
        m_start = GetTime();
        m_consumed = 0;
        m_active = true;
        m_threadRunning = true;
    }
    TympThread* thread = TympNew<TympThread>("Init", &DriverNull::Pass, this, nullptr, "TympNullDriver");
    ScopedLock lock(&m_lock);
    m_thread = thread;
    if (!m_thread) {
        m_threadRunning = false;
        m_active = false;
    }
    return m_active;
}

void DriverNull::Shutdown()
{
    TympThread* thread = nullptr;
    {
        ScopedLock lock(&m_lock);
        m_threadRunning = false;
        thread = m_thread;
        m_thread = nullptr;
    }
    // Joined without the driver lock: the thread may be waiting for it.
    TympDelete(thread);
    ScopedLock lock(&m_lock);
    m_active = false;
    ReleaseResampler();
}

void DriverNull::Suspend()
{
    ScopedLock lock(&m_lock);
    if (m_active)
        m_paused = true;
}

void DriverNull::Resume()
{
    ScopedLock lock(&m_lock);
    if (!m_active)
        return;
    m_paused = false;
    m_fadeInPending = true;
    // The paused time is not owed: the clock restarts from what was consumed.
    m_start = GetTime() - static_cast<double>(m_consumed) / kMixRate;
}

std::int64_t DriverNull::GetFramesConsumed()
{
    ScopedLock lock(&m_lock);
    return m_consumed;
}

void DriverNull::Pass(void* driver, void*)
{
    auto* self = static_cast<DriverNull*>(driver);
    if (!self->m_threadRunning)
        return;
    ScopedLock lock(&self->m_lock);
    if (self->m_paused || !self->m_active)
        return;
    double elapsed = GetTime() - self->m_start;
    std::int64_t due = static_cast<std::int64_t>(elapsed * kMixRate) - self->m_consumed;
    // After a stall the thread catches up by at most one second; the rest is
    // forgiven rather than owed forever.
    if (due > kMixRate) {
        due = kMixRate;
        self->m_start = GetTime() - static_cast<double>(self->m_consumed + kMixRate) / kMixRate;
    }
    for (; due >= kBlockFrames; due -= kBlockFrames) {
        self->FillBuffer(self->m_block, kBlockFrames);
        self->m_consumed += kBlockFrames;
    }
}
}
