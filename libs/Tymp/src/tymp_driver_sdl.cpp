#include "tymp_driver_sdl.h"

#include "tymp_driver_null.h"
#include "tymp_new.h"
#include "tymp_scoped_lock.h"

#include "platform/AudioOutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tymp {
DriverSDL::DriverSDL() : m_output(TympNew<platform::AudioOutput>("DriverSDL")) {}

DriverSDL::~DriverSDL()
{
    Shutdown();
    TympDelete(m_output);
}

bool DriverSDL::Init(int argument)
{
    DriverCallbackInterface::Init(argument);
    if (!m_output) {
        m_error = "out of memory";
        return false;
    }
    std::string error;
    // Opened without the driver lock: SDL's thread takes it in every callback.
    if (!m_output->Open(kWantedRate, kWantedFrames, &DriverSDL::Fill, this, &error)) {
        m_error = error;
        return false;
    }
    {
        ScopedLock lock(&m_lock);
        ConfigureRates(m_output->GetRate(), m_output->GetFrames());
        m_active = true;
        m_paused = false;
    }
    m_output->SetPaused(false);
    return true;
}

void DriverSDL::Shutdown()
{
    // Closing waits for SDL's thread, which may be waiting for the driver lock.
    if (m_output)
        m_output->Close();
    ScopedLock lock(&m_lock);
    m_active = false;
    m_paused = false;
    ReleaseResampler();
}

void DriverSDL::Suspend()
{
    {
        ScopedLock lock(&m_lock);
        if (!m_active)
            return;
        m_paused = true;
    }
    m_output->SetPaused(true);
}

void DriverSDL::Resume()
{
    {
        ScopedLock lock(&m_lock);
        if (!m_active)
            return;
        m_paused = false;
        m_fadeInPending = true;
    }
    m_output->SetPaused(false);
}

bool DriverSDL::IsPaused()
{
    ScopedLock lock(&m_lock);
    return m_paused;
}

void DriverSDL::Fill(void* driver, short* out, int frames)
{
    auto* self = static_cast<DriverSDL*>(driver);
    {
        ScopedLock lock(&self->m_lock);
        if (!self->m_active || self->m_paused) {
            std::memset(out, 0, static_cast<std::size_t>(frames) * 4);
            return;
        }
    }
    self->FillBuffer(out, frames);
}

DriverInterface* CreateDriver()
{
    const char* choice = std::getenv("ARKWARDEN_AUDIO");
    if (!choice || std::strcmp(choice, "null") != 0) {
        DriverSDL* sdl = TympNew<DriverSDL>("CreateDriver");
        if (sdl && sdl->Init(0))
            return sdl;
        // Told once per process: an engine made again (another level, a
        // restart of the sound) finds the same machine without a device.
        static std::atomic<bool> told{false};
        if (!told.exchange(true)) {
            char line[512];
            std::snprintf(line, sizeof(line), "audio: no output device, sound is off (%s)",
                          sdl ? sdl->GetError().c_str() : "out of memory");
            platform::AudioOutput::ConsoleLine(line);
        }
        TympDelete(sdl);
    }
    DriverNull* null = TympNew<DriverNull>("CreateDriver");
    if (null)
        null->Init(0);
    return null;
}

void DestroyDriver(DriverInterface* driver)
{
    if (!driver)
        return;
    driver->Shutdown();
    // The driver sits at the start of its block: one-base classes only.
    void* block = dynamic_cast<void*>(driver);
    driver->~DriverInterface();
    TympFree(block);
}
}
