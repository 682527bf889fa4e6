#include "brum/AppEventSerializer.h"

#include "brum/App.h"
#include "brum/InputManager.h"
#include "brum/input/Keyboard.h"
#include "brum/input/Mouse.h"
#include "brum/input/PlaybookController.h"

namespace brum {

namespace {

InputManager* GetInputManager()
{
    App* app = App::GetInstance();
    return app != nullptr ? app->GetInputManager() : nullptr;
}

std::uint32_t KeyboardIndex(const InputEvent& event)
{
    InputManager* manager = GetInputManager();
    return manager != nullptr ? manager->GetKeyboardIndex(event.GetDevice()) : 0;
}

std::uint32_t MouseIndex(const InputEvent& event)
{
    InputManager* manager = GetInputManager();
    return manager != nullptr ? manager->GetMouseIndex(event.GetDevice()) : 0;
}

std::uint32_t GamepadIndex(const InputEvent& event)
{
    InputManager* manager = GetInputManager();
    return manager != nullptr ? manager->GetGamepadIndex(event.GetDevice()) : 0;
}

void WritePosition(ByteArrayWriter<>& writer, const EventPosition& position)
{
    App::Point normalized;
    if (App* app = App::GetInstance())
    {
        const std::uint32_t packed = static_cast<std::uint16_t>(position.x) |
                                     (static_cast<std::uint32_t>(static_cast<std::uint16_t>(position.y)) << 16);
        normalized = app->NormalizePosition(packed);
    }
    writer.WriteFloat(normalized.x);
    writer.WriteFloat(normalized.y);
}

bool ReadPosition(ByteArrayReader<>& reader, EventPosition& position)
{
    float point[2] = {0.0f, 0.0f};
    if (!reader.ReadFloat(point[0]) || !reader.ReadFloat(point[1]))
        return false;
    std::uint32_t packed = 0;
    if (App* app = App::GetInstance())
        packed = app->DenormalizePosition(point);
    position.x = static_cast<std::int16_t>(packed & 0xFFFFu);
    position.y = static_cast<std::int16_t>(packed >> 16);
    return true;
}

} // namespace

bool AppEventSerializer::Serialize(ByteArrayWriter<>& writer, const CoreEvent& event)
{
    return WriteEvent(writer, event, *event.GetFlags());
}

CoreEvent* AppEventSerializer::Deserialize(EventSlot& record, ByteArrayReader<>& reader)
{
    return ReadEvent(record, reader);
}

bool AppEventSerializer::WriteEvent(ByteArrayWriter<>& writer, const CoreEvent& event, std::uint16_t flags)
{
    writer.WriteU16(event.type);
    writer.WriteU16(flags);
    switch (event.type)
    {
    case AET_ORIENTATION:
    case AET_SYSTEM:
        writer.WriteS32(static_cast<const AppEvent&>(event).value);
        return true;
    case IET_MOUSE_BTN_DOWN:
    case IET_MOUSE_BTN_UP:
    case IET_MOUSE_MOVED:
    case IET_MOUSE_WHEEL:
    {
        const MouseEvent& mouse = static_cast<const MouseEvent&>(event);
        writer.WriteU32(MouseIndex(mouse));
        writer.WriteS32(mouse.button);
        WritePosition(writer, mouse.position);
        writer.WriteFloat(mouse.wheel);
        return true;
    }
    case IET_KEY_PRESSED:
    case IET_KEY_RELEASED:
    {
        const KeyEvent& key = static_cast<const KeyEvent&>(event);
        writer.WriteU32(KeyboardIndex(key));
        writer.WriteU16(static_cast<std::uint16_t>(key.character));
        writer.WriteU32(key.keyCode);
        writer.WriteS32(key.modifiers);
        return true;
    }
    case IET_GAMEPAD_SENSOR_STICK_CHANGED:
    case IET_GAMEPAD_SENSOR_ACCELEROMETER_CHANGED:
    case IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED:
    {
        const GamepadSensorEvent& sensor = static_cast<const GamepadSensorEvent&>(event);
        writer.WriteU32(GamepadIndex(sensor));
        writer.WriteS32(sensor.index);
        writer.WriteFloat(sensor.x);
        writer.WriteFloat(sensor.y);
        writer.WriteFloat(sensor.z);
        return true;
    }
    case IET_TOUCHPAD_BEGAN:
    case IET_TOUCHPAD_MOVED:
    case IET_TOUCHPAD_ENDED:
    {
        const TouchEvent& touch = static_cast<const TouchEvent&>(event);
        writer.WriteU32(GamepadIndex(touch));
        writer.WriteS32(touch.touchPad);
        writer.WriteS32(touch.touchId);
        WritePosition(writer, touch.position);
        return true;
    }
    default:
        return false;
    }
}

CoreEvent* AppEventSerializer::ReadEvent(EventSlot& record, ByteArrayReader<>& reader)
{
    record = EventSlot();
    CoreEvent& event = record.Get();
    if (!reader.ReadU16(event.type) || !reader.ReadU16(event.flags))
        return nullptr;

    InputManager* manager = GetInputManager();
    std::uint32_t deviceIndex = 0;
    switch (event.type)
    {
    case AET_ORIENTATION:
    case AET_SYSTEM:
        return reader.ReadS32(static_cast<AppEvent&>(event).value) ? &event : nullptr;
    case IET_MOUSE_BTN_DOWN:
    case IET_MOUSE_BTN_UP:
    case IET_MOUSE_MOVED:
    case IET_MOUSE_WHEEL:
    {
        MouseEvent& mouse = static_cast<MouseEvent&>(event);
        if (!reader.ReadU32(deviceIndex) || !reader.ReadS32(mouse.button) ||
            !ReadPosition(reader, mouse.position) || !reader.ReadFloat(mouse.wheel))
            return nullptr;
        mouse.SetDevice(manager != nullptr ? manager->GetMouse(static_cast<std::int32_t>(deviceIndex)) : nullptr);
        return &event;
    }
    case IET_KEY_PRESSED:
    case IET_KEY_RELEASED:
    {
        KeyEvent& key = static_cast<KeyEvent&>(event);
        std::uint16_t character = 0;
        if (!reader.ReadU32(deviceIndex) || !reader.ReadU16(character) || !reader.ReadU32(key.keyCode) ||
            !reader.ReadS32(key.modifiers))
            return nullptr;
        key.character = character;
        key.SetDevice(manager != nullptr ? manager->GetKeyboard(static_cast<std::int32_t>(deviceIndex)) : nullptr);
        return &event;
    }
    case IET_GAMEPAD_SENSOR_STICK_CHANGED:
    case IET_GAMEPAD_SENSOR_ACCELEROMETER_CHANGED:
    case IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED:
    {
        GamepadSensorEvent& sensor = static_cast<GamepadSensorEvent&>(event);
        if (!reader.ReadU32(deviceIndex) || !reader.ReadS32(sensor.index) || !reader.ReadFloat(sensor.x) ||
            !reader.ReadFloat(sensor.y) || !reader.ReadFloat(sensor.z))
            return nullptr;
        sensor.SetDevice(manager != nullptr ? manager->GetGamepad(static_cast<std::int32_t>(deviceIndex)) : nullptr);
        return &event;
    }
    case IET_TOUCHPAD_BEGAN:
    case IET_TOUCHPAD_MOVED:
    case IET_TOUCHPAD_ENDED:
    {
        TouchEvent& touch = static_cast<TouchEvent&>(event);
        if (!reader.ReadU32(deviceIndex) || !reader.ReadS32(touch.touchPad) || !reader.ReadS32(touch.touchId) ||
            !ReadPosition(reader, touch.position))
            return nullptr;
        touch.SetDevice(manager != nullptr ? manager->GetGamepad(static_cast<std::int32_t>(deviceIndex)) : nullptr);
        return &event;
    }
    default:
        return nullptr;
    }
}

} // namespace brum
