#pragma once

// An application whose engine device has a timer that tests set: the
// engine clock of code that reads the device timer's real time.

#include <cstdint>

#include "shell/Application.h"
#include "shell/iFPS.h"
#include "zanith/IDevice.h"
#include "zanith/ITimer.h"

namespace gametest {

class ClockDevice
{
public:
    ClockDevice()
    {
        m_device = new Device();
        // Only the device: the game's start-up is not part of these tests.
        m_application.m_device = m_device;
    }
    ~ClockDevice() { m_application.m_device.reset(); }
    ClockDevice(const ClockDevice&) = delete;
    ClockDevice& operator=(const ClockDevice&) = delete;

    void Set(std::uint64_t ms) { m_device->timer->now = ms; }
    void Advance(std::uint64_t ms) { m_device->timer->now += ms; }
    Application& App() { return m_application; }

private:
    struct Timer : zanith::ITimer
    {
        std::uint64_t getRealTime() const override { return now; }
        std::uint32_t getTime() const override { return static_cast<std::uint32_t>(now); }
        void setTime(std::uint32_t time) override { now = time; }
        void stop() override {}
        void start() override {}
        void setSpeed(float) override {}
        float getSpeed() const override { return 1.0f; }
        bool isStopped() const override { return false; }
        void tick() override {}

        std::uint64_t now = 0;
    };
    struct Device : zanith::IDevice
    {
        Device() : IDevice(zanith::SDeviceCreationParameters())
        {
            timer = new Timer();
            m_timer = timer;
        }
        Timer* timer;
    };

    boost::intrusive_ptr<Device> m_device;
    iFPS m_application{nullptr};
};

} // namespace gametest
