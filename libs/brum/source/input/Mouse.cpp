/*
 * Keeps the state of the mouse buttons, one cursor and the wheel, and builds the events that
 * change them. The Post methods queue events without touching the state; OnEvent applies them and
 * writes the cursor position into button and wheel events, which are posted without one.
 */
#include "brum/input/Mouse.h"

namespace brum {

Mouse::Mouse()
{
    mButtons.Set(mButtonStates, BUTTON_COUNT);
    mCursors.Set(&mCursor, 1);
}

void Mouse::Update()
{
    InputDevice::Update();
    // The wheel is a sum of movements since the last Update, not a position, so it starts again
    // from zero.
    mWheel = 0.0f;
}

void Mouse::AddWheel(float delta)
{
    mWheel += delta;
    MarkChanged();
}

void Mouse::PostButtonEvent(std::int32_t button, bool down)
{
    if (!CanPost())
        return;
    MouseEvent event;
    InitEvent(event, down ? IET_MOUSE_BTN_DOWN : IET_MOUSE_BTN_UP);
    event.button = button;
    Post(event);
}

void Mouse::PostMoveEvent(float x, float y, bool convert)
{
    if (!CanPost())
        return;
    MouseEvent event;
    InitEvent(event, IET_MOUSE_MOVED);
    // -1 marks an event that concerns no button.
    event.button = -1;
    event.position = ToEventPosition(x, y, convert);
    Post(event);
}

void Mouse::PostWheelEvent(float delta)
{
    if (!CanPost())
        return;
    MouseEvent event;
    InitEvent(event, IET_MOUSE_WHEEL);
    event.button = -1;
    event.wheel = delta;
    Post(event);
}

bool Mouse::OnEvent(CoreEvent& event)
{
    MouseEvent& mouse = static_cast<MouseEvent&>(event);
    switch (event.type)
    {
    case IET_MOUSE_BTN_DOWN:
    case IET_MOUSE_BTN_UP:
        SetButton(mouse.button, event.type == IET_MOUSE_BTN_DOWN);
        mouse.position = mCursor.GetPosition();
        break;
    case IET_MOUSE_MOVED:
        SetCursor(0, true, mouse.position.x, mouse.position.y);
        break;
    case IET_MOUSE_WHEEL:
        AddWheel(mouse.wheel);
        mouse.position = mCursor.GetPosition();
        break;
    default:
        break;
    }
    return true;
}

} // namespace brum
