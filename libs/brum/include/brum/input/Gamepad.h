#pragma once

#include "brum/input/InputDevice.h"

namespace brum {

// Buttons, cursors, sticks, touch pads and motion sensors; the primitives
// live in the concrete controller.
class Gamepad : public InputDevice
{
public:
    static const Rtti sRtti;

    const Rtti& GetRtti() const override { return sRtti; }
    bool OnEvent(CoreEvent& event) override;

    void PostButtonEvent(std::int32_t button, bool down);
    // x and y are written only when the cursor enters.
    void PostCursorEvent(std::int32_t cursor, bool entered, std::int16_t x, std::int16_t y);
    void PostCursorMoveEvent(std::int32_t cursor, std::int16_t x, std::int16_t y);
    void PostStickEvent(std::int32_t stick, float x, float y);
    void PostAccelerometerEvent(float x, float y, float z);
    void PostGyroscopeEvent(float x, float y, float z);
    // type is 214, 215 or 216. With convert the App turns the window
    // position into an event position; otherwise x and y are truncated.
    void PostTouchEvent(std::int32_t touchPad, std::int32_t type, std::int32_t id, float x, float y,
                        bool convert);

protected:
    void PostSensorEvent(std::int32_t type, std::int32_t index, float x, float y, float z);
};

} // namespace brum
