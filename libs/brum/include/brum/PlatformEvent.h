#pragma once

#include <cstdint>

namespace brum {

// One event of the platform's event loop, as the input pump reads it: touches
// and keys of the screen, the navigator's exit request and window state, the
// device orientation and sensor readings. Only the fields of its domain are
// meaningful.
struct PlatformEvent
{
    enum Domain : std::int32_t
    {
        DOMAIN_OTHER = 0,
        DOMAIN_SCREEN = 1,
        DOMAIN_NAVIGATOR = 2,
        DOMAIN_ORIENTATION = 3,
        DOMAIN_SENSOR = 4,
    };

    // Screen event types.
    enum : std::int32_t
    {
        SCREEN_KEYBOARD = 7,
        SCREEN_TOUCH = 100,
        SCREEN_MOVE = 101,
        SCREEN_RELEASE = 102,
    };
    // Key flag bit of a key going down.
    static constexpr std::int32_t KEY_DOWN = 1;
    // Key symbols of the keys the virtual keyboard edits with.
    static constexpr std::int32_t KEY_RETURN = 0xF00D;
    static constexpr std::int32_t KEY_BACKSPACE = 0xF008;

    // Navigator codes and window states.
    enum : std::int32_t
    {
        NAVIGATOR_EXIT = 2,
        NAVIGATOR_WINDOW_STATE = 3,
    };
    enum : std::int32_t
    {
        WINDOW_FULLSCREEN = 0,
        WINDOW_THUMBNAIL = 1,
        WINDOW_INVISIBLE = 2,
    };

    // Sensor codes.
    enum : std::int32_t
    {
        SENSOR_ACCELEROMETER = 0,
        SENSOR_GYROSCOPE = 2,
    };

    Domain domain = DOMAIN_OTHER;
    std::int32_t code = 0;         // navigator and sensor events
    std::int32_t screenType = 0;   // screen events
    std::int32_t touchId = 0;      // touches
    std::int32_t position[2] = {}; // touches, window pixels
    std::int32_t keyFlags = 0;     // keys
    std::int32_t keySymbol = 0;    // keys
    std::int32_t windowState = 0;  // navigator window state
    std::int32_t angle = 0;        // orientation, degrees
    float xyz[3] = {};             // sensor readings
    std::uint64_t timestamp = 0;   // sensor readings, nanoseconds
};

// Input that a recorded run plays as the platform's own, so that it takes
// the path a real mouse or game controller takes: the mouse's left button at
// a window pixel, a game controller's button (the standard layout's, as
// InputBindings numbers them: PAD_A to PAD_DPAD_RIGHT) pressed or let go,
// or one of its sticks (0 the left, 1 the right) moved to a deflection
// (each axis -1 to 1, down positive); or the mouse moved by a motion in
// pixels of the mouse (x to the right, y down), which is the look's unit
// whatever the window's size.
struct PlayedInput
{
    enum Kind : std::int32_t
    {
        MOUSE_BUTTON = 0,
        PAD_BUTTON = 1,
        PAD_STICK = 2,
        MOUSE_MOVE = 3,
    };
    Kind kind = MOUSE_BUTTON;
    bool down = false;             // the buttons
    std::int32_t position[2] = {}; // the mouse, window pixels
    std::int32_t control = 0;      // the pad's button or stick
    float xy[2] = {};              // the stick's deflection, the mouse's motion
};

// Where the input pump takes platform events from: the platform layer's event
// loop in the program, a script in tests.
class PlatformEventSource
{
public:
    virtual ~PlatformEventSource() = default;
    // The next pending event without waiting; false when there is none.
    virtual bool GetEvent(PlatformEvent& event) = 0;
    // Queues the input as the platform's own, for the pump to read like any
    // other; false when this source cannot.
    virtual bool Play(const PlayedInput& input)
    {
        (void)input;
        return false;
    }
};

} // namespace brum
