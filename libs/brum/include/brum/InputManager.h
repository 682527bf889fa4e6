#pragma once

#include "brum/EventReceiver.h"
#include "brum/input/Keyboard.h"
#include "brum/input/Mouse.h"
#include "brum/input/PlaybookController.h"

#include <cstdint>
#include <memory>
#include <set>

namespace brum {

class PlatformEventSource;
struct PlayedInput;

namespace input {
class ImplBase;
}

// Last orientation angle the platform reported, in degrees (90 at start).
extern int current_angle;
// Gyroscope angles integrated from the readings, each within (-360, 360).
extern float angle[3];
// Time stamp of the previous gyroscope reading in nanoseconds; 0 for none.
extern std::uint64_t timestamp;
// Gyroscope readings become events only while this is set.
extern bool gyroscopeReading;
void SetGyroscopeReading(bool on);
// The accelerometer period in milliseconds for an interval in seconds: the
// first step from 25 ms to 900 ms that is not shorter, else 1000 ms.
std::uint32_t QuantizeAccelerometerInterval(float seconds);

// Owns the framework's input devices, runs their per-frame step and pumps the
// platform's events into the event queue.
class InputManager : public EventReceiver
{
public:
    class Impl;

    InputManager();
    ~InputManager() override;

    // Never consumes an event.
    bool OnEvent(const CoreEvent& event) override;

    // The per-frame step of every device changed since the last call, then
    // the platform event pump.
    void Update();
    // Where the pump reads platform events; null pumps nothing.
    void SetPlatformEventSource(PlatformEventSource* source);
    // A recorded run's input handed to that source (see PlayedInput); false
    // without a source or when it cannot play it.
    bool PlayPlatformInput(const PlayedInput& input);
    void EnableAccelerometer(bool enabled, float interval);
    bool IsAccelerometerEnabled() const;
    bool Query(int a, int b);
    void Hook1(int a, int b);
    void Hook2(int a, int b);
    Impl* GetImpl() const { return mImpl.get(); }
    void AddChangedDevice(InputDevice* device);

    // One device of each class; the index is ignored.
    Keyboard* GetKeyboard(std::int32_t index);
    Mouse* GetMouse(std::int32_t index);
    Gamepad* GetGamepad(std::int32_t index);
    std::uint32_t GetKeyboardCount() const { return 1; }
    std::uint32_t GetMouseCount() const { return 1; }
    std::uint32_t GetGamepadCount() const { return 1; }
    // The index at which the getter answers the device, else 0.
    std::uint32_t GetKeyboardIndex(const InputDevice* device);
    std::uint32_t GetMouseIndex(const InputDevice* device);
    std::uint32_t GetGamepadIndex(const InputDevice* device);

private:
    std::set<InputDevice*> mChangedDevices;
    Keyboard mKeyboard;
    Mouse mMouse;
    PlaybookController mGamepad;
    std::unique_ptr<Impl> mImpl;
};

} // namespace brum
