#pragma once

#include "vantle/core/array.h"

#include <cstdint>

namespace vantle {

class ASValue;
class String;

// A movie event: its code, the key of key events and, for some events, the
// arguments its handler receives.
struct EventId
{
    enum Code : std::uint8_t {
        INVALID = 0,
        PRESS = 1,
        RELEASE = 2,
        RELEASE_OUTSIDE = 3,
        ROLL_OVER = 4,
        ROLL_OUT = 5,
        DRAG_OVER = 6,
        DRAG_OUT = 7,
        KEY_PRESS = 8,
        INITIALIZE = 9,
        LOAD = 10,
        UNLOAD = 11,
        ENTER_FRAME = 12,
        MOUSE_DOWN = 13,
        MOUSE_UP = 14,
        MOUSE_MOVE = 15,
        KEY_DOWN = 16,
        KEY_UP = 17,
        DATA = 18,
        CONSTRUCT = 19,
        SETFOCUS = 20,
        KILLFOCUS = 21,
        LOAD_COMPLETE = 22,
        LOAD_ERROR = 23,
        LOAD_INIT = 24,
        LOAD_PROGRESS = 25,
        LOAD_START = 26,
        EVENT_COUNT = 27,
    };

    std::uint8_t id = INVALID;
    std::uint8_t keyCode = 0;
    // Not owned; null when the event has none.
    const array<ASValue>* args = nullptr;

    // The name of the event's handler member ("onRelease_Outside" for 3);
    // the empty name for a code outside the table.
    const String& getFunctionName() const;
    // Frees the names (player stop).
    static void clearFunctionNames();
};

} // namespace vantle
