#pragma once

#include "brum/InputManager.h"
#include "brum/Thread.h"
#include "brum/input/ImplBase.h"

#include <atomic>
#include <cstdint>

namespace brum {

struct PlatformEvent;
class PlaybookController;

// Turns the platform's events into framework events, once per frame on the
// main thread, and holds the thread that reads the accelerometer device.
class InputManager::Impl : public input::ImplBase
{
public:
    explicit Impl(InputManager* owner);
    ~Impl() override;

    void EnableAccelerometer(bool enabled, float interval) override;
    void PumpEvents() override;

    bool IsAccelerometerEnabled() const { return mAccelerometerEnabled; }
    void SetEventSource(PlatformEventSource* source) { mSource = source; }
    PlatformEventSource* GetEventSource() const { return mSource; }

    // Reads the accelerometer device file and posts its readings.
    class AccelerometerThread : public Thread
    {
    public:
        enum : std::uint32_t
        {
            FLAG_RUNNING = 1,
            FLAG_INTERVAL_CHANGED = 2,
        };

        AccelerometerThread(PlaybookController* controller, const char* devicePath);
        void Run() override;

        PlaybookController* mController;
        const char* mDevicePath;
        std::atomic<float> mInterval{1.0f};
        std::atomic<std::uint32_t> mFlags{FLAG_INTERVAL_CHANGED};
    };

    AccelerometerThread& GetAccelerometerThread() { return mAccelerometerThread; }

private:
    void HandleScreenEvent(const PlatformEvent& event);
    void HandleNavigatorEvent(const PlatformEvent& event);
    void HandleOrientationEvent(const PlatformEvent& event);
    void HandleSensorEvent(const PlatformEvent& event);

    InputManager* mOwner;
    bool mAccelerometerEnabled = true;
    bool mPumping = true;
    PlatformEventSource* mSource = nullptr;
    AccelerometerThread mAccelerometerThread;
};

} // namespace brum
