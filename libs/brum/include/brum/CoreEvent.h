#pragma once

#include <cstdint>

// Event records: every input, sensor, orientation and engine notification
// travels as one fixed-layout record of at most 128 bytes. The record starts
// with its kind, which selects the payload, the registered size, the name and
// the encodings of the record.
namespace brum {

class InputDevice;

enum CoreEventType : std::int32_t
{
    AET_ORIENTATION = 100,
    AET_SYSTEM = 101,
    AET_DISPLAY = 102,

    IET_MOUSE_BTN_DOWN = 200,
    IET_MOUSE_BTN_UP = 201,
    IET_MOUSE_MOVED = 202,
    IET_MOUSE_WHEEL = 203,
    IET_KEY_PRESSED = 204,
    IET_KEY_RELEASED = 205,
    IET_GAMEPAD_BUTTON_PRESSED = 206,
    IET_GAMEPAD_BUTTON_RELEASED = 207,
    IET_GAMEPAD_CURSOR_IN = 208,
    IET_GAMEPAD_CURSOR_MOVED = 209,
    IET_GAMEPAD_CURSOR_OUT = 210,
    IET_GAMEPAD_SENSOR_STICK_CHANGED = 211,
    IET_GAMEPAD_SENSOR_ACCELEROMETER_CHANGED = 212,
    IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED = 213,
    IET_TOUCHPAD_BEGAN = 214,
    IET_TOUCHPAD_MOVED = 215,
    IET_TOUCHPAD_ENDED = 216,

    // Kinds handed out by the event manager to other subsystems start here.
    FIRST_USER_EVENT_TYPE = 1000,
};

enum CoreEventFlag : std::uint16_t
{
    EVENT_FLAG_EXTERNAL = 1, // came from outside the process
    EVENT_FLAG_POSTED = 2,   // went through the event queue
};

// The largest record the queue carries.
constexpr std::uint32_t MAX_EVENT_SIZE = 128;

// Header common to every record. Builders start every record with flags 0.
struct CoreEvent
{
    std::uint16_t type = 0;
    std::uint16_t flags = 0;

    std::uint16_t* GetFlags() { return &flags; }
    const std::uint16_t* GetFlags() const { return &flags; }
};

// AET_ORIENTATION (orientation code 0 to 3) and AET_SYSTEM (2 background, 1 back).
struct AppEvent : CoreEvent
{
    std::int32_t value = 0;
};

// AET_DISPLAY: sixteen pairs, then four single bytes.
struct DisplayEvent : CoreEvent
{
    std::uint16_t pairs[16][2] = {};
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    std::uint8_t pairCount = 0;
    std::uint8_t fourth = 0;
};

// Header of the input kinds 200 to 216. The source device travels as a 32-bit
// handle so the payload starts at byte 16 on every word size.
struct InputEvent : CoreEvent
{
    std::uint32_t device = 0;
    std::uint64_t timestamp = 0; // framework milliseconds when the device built it

    InputDevice* GetDevice() const;
    void SetDevice(const InputDevice* source);
};

// A position: two signed 16-bit pixel coordinates in the current orientation.
struct EventPosition
{
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// 200 to 203. Moves and wheel records carry button -1.
struct MouseEvent : InputEvent
{
    std::int32_t button = -1;
    EventPosition position;
    float wheel = 0.0f;
};

// 204 and 205. The modifiers are written in while the event is dispatched.
struct KeyEvent : InputEvent
{
    std::uint32_t character = 0;
    std::uint32_t keyCode = 0;
    std::int32_t modifiers = 0;
};

// 206 and 207.
struct GamepadButtonEvent : InputEvent
{
    std::int32_t button = 0;
};

// 208 to 210.
struct GamepadCursorEvent : InputEvent
{
    std::int32_t cursor = 0;
    EventPosition position;
};

// 211 (stick: z is 0), 212 (accelerometer) and 213 (gyroscope: index 0).
struct GamepadSensorEvent : InputEvent
{
    std::int32_t index = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// 214 to 216.
struct TouchEvent : InputEvent
{
    std::int32_t touchPad = 0;
    std::int32_t touchId = 0;
    EventPosition position;
};

// One queue slot: room for any registered kind.
struct alignas(64) EventSlot
{
    unsigned char bytes[MAX_EVENT_SIZE] = {};

    CoreEvent& Get() { return *reinterpret_cast<CoreEvent*>(bytes); }
    const CoreEvent& Get() const { return *reinterpret_cast<const CoreEvent*>(bytes); }
};

static_assert(sizeof(AppEvent) == 8, "orientation and system records are 8 bytes");
static_assert(sizeof(DisplayEvent) == 72, "display records are 72 bytes");
static_assert(sizeof(InputEvent) == 16, "input payloads start at byte 16");
static_assert(sizeof(MouseEvent) == 32 && sizeof(KeyEvent) == 32, "mouse and key records are 32 bytes");
static_assert(sizeof(GamepadButtonEvent) == 24 && sizeof(GamepadCursorEvent) == 24,
              "gamepad button and cursor records are 24 bytes");
static_assert(sizeof(GamepadSensorEvent) == 32 && sizeof(TouchEvent) == 32,
              "sensor and touch records are 32 bytes");

// Static name tables.
extern const char* const gAppEventNames[4];    // the three AET_ names, then null
extern const char* const gInputEventNames[17]; // kinds 200 to 216
extern const char* const gUserEvent;           // "UserEvent"

// Name of a kind without namespace prefix: "Unknown" below 1000 outside the
// built-in kinds, "UserEvent" from 1000 on.
const char* GetCoreEventTypeName(std::int32_t type);

// The reverse by exact comparison; "UserEvent" gives 1000, anything else -1.
std::int32_t GetCoreEventTypeFromName(const char* name);

// "none", "external", "posted", "external+posted", otherwise "unknown".
const char* GetEventFlagsName(std::int32_t flags);

} // namespace brum
