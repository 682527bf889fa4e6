#include "brum/InputManager.h"

namespace brum {

InputManager::InputManager()
{
    mKeyboard.SetOwner(this);
    mMouse.SetOwner(this);
    mGamepad.SetOwner(this);
}

InputManager::~InputManager() = default;

bool InputManager::OnEvent(const CoreEvent&)
{
    return false;
}

void InputManager::Update()
{
    for (InputDevice* device : mChangedDevices)
        device->Update();
    mChangedDevices.clear();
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
