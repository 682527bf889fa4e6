#pragma once

#include "brum/EventReceiver.h"
#include "brum/input/Keyboard.h"
#include "brum/input/Mouse.h"
#include "brum/input/PlaybookController.h"

#include <cstdint>
#include <set>

namespace brum {

// Owns the framework's input devices and runs their per-frame step. This
// holds only what the devices and the byte form of events need of it: the
// platform event pump that feeds the devices belongs with the platform layer.
class InputManager : public EventReceiver
{
public:
    InputManager();
    ~InputManager() override;

    // Never consumes an event.
    bool OnEvent(const CoreEvent& event) override;

    // The per-frame step of every device changed since the last call.
    void Update();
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
};

} // namespace brum
