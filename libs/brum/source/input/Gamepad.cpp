/*
 * Turns raw gamepad input into events and applies such events to the stored state of the pad. The
 * Post methods check that posting is possible, build an event and hand it to Post without touching
 * buttons, cursors, sticks or sensors themselves. OnEvent is where that state changes, chosen by
 * the event type.
 */
#include "brum/input/Gamepad.h"

namespace brum {

void Gamepad::PostButtonEvent(std::int32_t button, bool down)
{
    if (!CanPost() || button < 0 || static_cast<std::uint32_t>(button) >= mButtons.GetCount())
        return;
    GamepadButtonEvent event;
    InitEvent(event, down ? IET_GAMEPAD_BUTTON_PRESSED : IET_GAMEPAD_BUTTON_RELEASED);
    event.button = button;
    Post(event);
}

void Gamepad::PostCursorEvent(std::int32_t cursor, bool entered, std::int16_t x, std::int16_t y)
{
    if (!CanPost() || cursor < 0 || static_cast<std::uint32_t>(cursor) >= mCursors.GetCount())
        return;
    GamepadCursorEvent event;
    InitEvent(event, entered ? IET_GAMEPAD_CURSOR_IN : IET_GAMEPAD_CURSOR_OUT);
    event.cursor = cursor;
    // A leaving cursor carries no position from the caller: x and y are ignored, and OnEvent fills
    // in the last known position.
    if (entered)
    {
        event.position.x = x;
        event.position.y = y;
    }
    Post(event);
}

void Gamepad::PostCursorMoveEvent(std::int32_t cursor, std::int16_t x, std::int16_t y)
{
    if (!CanPost() || cursor < 0 || static_cast<std::uint32_t>(cursor) >= mCursors.GetCount())
        return;
    GamepadCursorEvent event;
    InitEvent(event, IET_GAMEPAD_CURSOR_MOVED);
    event.cursor = cursor;
    event.position.x = x;
    event.position.y = y;
    Post(event);
}

// Makes no checks of its own, so callers must test CanPost and the upper bound of the index first.
void Gamepad::PostSensorEvent(std::int32_t type, std::int32_t index, float x, float y, float z)
{
    GamepadSensorEvent event;
    InitEvent(event, type);
    event.index = index;
    event.x = x;
    event.y = y;
    event.z = z;
    Post(event);
}

// The count is compared as a signed number here, so a stick of -1 is below it and gets through.
// The unsigned comparison used for buttons would see a huge number.
void Gamepad::PostStickEvent(std::int32_t stick, float x, float y)
{
    // A negative stick passes here and is reported by the element access
    // when the event is applied.
    if (!CanPost() || stick >= static_cast<std::int32_t>(mSticks.GetCount()))
        return;
    PostSensorEvent(IET_GAMEPAD_SENSOR_STICK_CHANGED, stick, x, y, 0.0f);
}

void Gamepad::PostAccelerometerEvent(float x, float y, float z)
{
    // Index 0 is only a filler, as OnEvent does not read the index for this type or for the
    // gyroscope.
    if (CanPost())
        PostSensorEvent(IET_GAMEPAD_SENSOR_ACCELEROMETER_CHANGED, 0, x, y, z);
}

void Gamepad::PostGyroscopeEvent(float x, float y, float z)
{
    if (CanPost())
        PostSensorEvent(IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED, 0, x, y, z);
}

void Gamepad::PostTouchEvent(std::int32_t touchPad, std::int32_t type, std::int32_t id, float x, float y,
                             bool convert)
{
    // As with sticks, a negative touch pad is reported when applied.
    if (!CanPost() || touchPad >= static_cast<std::int32_t>(mTouchPads.GetCount()))
        return;
    TouchEvent event;
    InitEvent(event, type);
    event.touchPad = touchPad;
    event.touchId = id;
    event.position = ToEventPosition(x, y, convert);
    Post(event);
}

bool Gamepad::OnEvent(CoreEvent& event)
{
    // The type alone decides the downcast, so an event must be an object of the class that its
    // type is paired with here, as the Post methods ensure.
    switch (event.type)
    {
    case IET_GAMEPAD_BUTTON_PRESSED:
    case IET_GAMEPAD_BUTTON_RELEASED:
        SetButton(static_cast<GamepadButtonEvent&>(event).button, event.type == IET_GAMEPAD_BUTTON_PRESSED);
        return true;
    case IET_GAMEPAD_CURSOR_IN:
    case IET_GAMEPAD_CURSOR_MOVED:
    {
        GamepadCursorEvent& cursor = static_cast<GamepadCursorEvent&>(event);
        // Entering and moving are applied alike, so a move also marks the cursor as present, even
        // without an earlier entry event.
        return SetCursor(cursor.cursor, true, cursor.position.x, cursor.position.y);
    }
    case IET_GAMEPAD_CURSOR_OUT:
    {
        GamepadCursorEvent& out = static_cast<GamepadCursorEvent&>(event);
        Cursor* cursor = mCursors.At(out.cursor);
        if (cursor == nullptr)
            return false;
        // The position is written into the event itself before the cursor is updated, so whoever
        // reads the same event object afterwards sees where the cursor was.
        out.position = cursor->GetPosition();
        return SetCursor(out.cursor, false, out.position.x, out.position.y);
    }
    case IET_GAMEPAD_SENSOR_STICK_CHANGED:
    {
        GamepadSensorEvent& sensor = static_cast<GamepadSensorEvent&>(event);
        AnalogicStick* stick = mSticks.At(sensor.index);
        // A failed lookup leaves the state unchanged and returns false, as it does for cursors
        // that leave and for touch pads.
        if (stick == nullptr)
            return false;
        stick->Set(sensor.x, sensor.y);
        return true;
    }
    case IET_GAMEPAD_SENSOR_ACCELEROMETER_CHANGED:
    {
        GamepadSensorEvent& sensor = static_cast<GamepadSensorEvent&>(event);
        mAccelerometer.x = sensor.x;
        mAccelerometer.y = sensor.y;
        mAccelerometer.z = sensor.z;
        return true;
    }
    case IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED:
    {
        GamepadSensorEvent& sensor = static_cast<GamepadSensorEvent&>(event);
        mGyroscope.x = sensor.x;
        mGyroscope.y = sensor.y;
        mGyroscope.z = sensor.z;
        return true;
    }
    case IET_TOUCHPAD_BEGAN:
    case IET_TOUCHPAD_MOVED:
    case IET_TOUCHPAD_ENDED:
    {
        TouchEvent& touch = static_cast<TouchEvent&>(event);
        TouchPad* pad = mTouchPads.At(touch.touchPad);
        if (pad == nullptr)
            return false;
        return pad->HandleTouch(event.type, touch.touchId, touch.position.x, touch.position.y);
    }
    default:
        // Types not handled here return true as well, so false comes only from a failed lookup,
        // SetCursor or HandleTouch.
        return true;
    }
}

} // namespace brum
