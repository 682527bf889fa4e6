#pragma once

#include "brum/input/Gamepad.h"

namespace brum {

// The gamepad of this platform: the touch screen (one touch pad), four
// cursors, one button and the motion sensors.
class PlaybookController : public Gamepad
{
public:
    static const Rtti sRtti;

    PlaybookController();

    const Rtti& GetRtti() const override { return sRtti; }

private:
    SimpleButton mButton;
    Cursor mCursorStates[4];
    TouchPad mTouchPad;
};

} // namespace brum
