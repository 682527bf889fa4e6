/*
 * Ties one keyboard, one mouse and one gamepad to the platform implementation, and forwards the
 * platform calls to it. Update runs the frame: devices marked as changed are updated first, then
 * the platform's events are pumped. The index arguments are ignored, as there is one device of
 * each kind.
 */
#include "brum/InputManager.h"

#include "InputManagerImpl.h"

#include "brum/PlatformEvent.h"

namespace brum {

InputManager::InputManager()
{
    mKeyboard.SetOwner(this);
    mMouse.SetOwner(this);
    mGamepad.SetOwner(this);
    mImpl.reset(new Impl(this));
}

InputManager::~InputManager()
{
    // Destroying the implementation joins its accelerometer thread, which posts to mGamepad, so
    // this must happen while the devices still exist.
    mImpl.reset();
}

bool InputManager::OnEvent(const CoreEvent& event)
{
    return mImpl->OnEvent(event);
}

void InputManager::Update()
{
    mImpl->PreUpdate();
    for (InputDevice* device : mChangedDevices)
        device->Update();
    // Cleared before the pump, so a device marked while events are pumped stays in the set for the
    // next Update.
    mChangedDevices.clear();
    mImpl->PumpEvents();
}

void InputManager::SetPlatformEventSource(PlatformEventSource* source)
{
    mImpl->SetEventSource(source);
}

bool InputManager::PlayPlatformInput(const PlayedInput& input)
{
    PlatformEventSource* source = mImpl->GetEventSource();
    // Without an event source nothing can be played, and the answer is false.
    return source != nullptr && source->Play(input);
}

void InputManager::EnableAccelerometer(bool enabled, float interval)
{
    mImpl->EnableAccelerometer(enabled, interval);
}

bool InputManager::IsAccelerometerEnabled() const
{
    return mImpl->IsAccelerometerEnabled();
}

bool InputManager::Query(int a, int b)
{
    return mImpl->Query(a, b);
}

void InputManager::Hook1(int a, int b)
{
    mImpl->Hook1(a, b);
}

void InputManager::Hook2(int a, int b)
{
    mImpl->Hook2(a, b);
}

void InputManager::AddChangedDevice(InputDevice* device)
{
    mChangedDevices.insert(device);
}

Keyboard* InputManager::GetKeyboard(std::int32_t)
{
    return &mKeyboard;
}

Mouse* InputManager::GetMouse(std::int32_t)
{
    return &mMouse;
}

Gamepad* InputManager::GetGamepad(std::int32_t)
{
    return &mGamepad;
}

std::uint32_t InputManager::GetKeyboardIndex(const InputDevice*)
{
    return 0; // the one keyboard, and 0 for a device that is not found
}

std::uint32_t InputManager::GetMouseIndex(const InputDevice*)
{
    return 0;
}

std::uint32_t InputManager::GetGamepadIndex(const InputDevice*)
{
    return 0;
}

} // namespace brum
