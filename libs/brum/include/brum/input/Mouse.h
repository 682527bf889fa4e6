#pragma once

#include "brum/input/InputDevice.h"

namespace brum {

// Nine buttons, one cursor and a wheel.
class Mouse : public InputDevice
{
public:
    static const Rtti sRtti;
    static constexpr std::uint32_t BUTTON_COUNT = 9;

    Mouse();

    const Rtti& GetRtti() const override { return sRtti; }
    void Update() override;
    bool OnEvent(CoreEvent& event) override;

    void PostButtonEvent(std::int32_t button, bool down);
    // With convert the App turns the window position into an event position;
    // otherwise x and y are truncated toward zero.
    void PostMoveEvent(float x, float y, bool convert);
    void PostWheelEvent(float delta);

    void AddWheel(float delta);
    float GetWheel() const { return mWheel; }

private:
    SimpleButton mButtonStates[BUTTON_COUNT];
    Cursor mCursor;
    float mWheel = 0.0f;
};

} // namespace brum
