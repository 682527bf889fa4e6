/*
 * Turns input and application events into text and back. Both directions share a head of type
 * name, type number, flags name and flags, then branch on the type number to a payload whose field
 * order has to match on the two sides. Devices travel as indices and pointer positions as
 * normalised floats, so reading looks them up or converts them again through the App and its
 * InputManager. A change to a payload in one function needs the same change in the other.
 */
#include "brum/EventText.h"

#include "brum/App.h"
#include "brum/Clock.h"
#include "brum/InputManager.h"

#include <istream>
#include <ostream>
#include <string>

namespace brum {

namespace {

// Null covers both a missing App and a missing input manager, so callers have one pointer to test.
InputManager* Inputs()
{
    App* app = App::GetInstance();
    return app ? app->GetInputManager() : nullptr;
}

// Puts x in the low 16 bits and y in the high 16. The unsigned 16-bit cast comes first because a
// negative x would otherwise be sign-extended over y: x = -1, y = 2 packs to 0x0002FFFF.
std::uint32_t TextPack(const EventPosition& position)
{
    return static_cast<std::uint16_t>(position.x) |
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(position.y)) << 16);
}

App::Point Normalise(const EventPosition& position)
{
    App* app = App::GetInstance();
    return app ? app->NormalizePosition(TextPack(position)) : App::Point();
}

// Takes the packed result apart the way TextPack builds it; the signed 16-bit casts bring 0xFFFF
// back as -1. Without an App the position stays as its constructor leaves it.
EventPosition Denormalise(float x, float y)
{
    EventPosition position;
    if (App* app = App::GetInstance()) {
        const float point[2] = {x, y};
        const std::uint32_t packed = app->DenormalizePosition(point);
        position.x = static_cast<std::int16_t>(packed & 0xFFFF);
        position.y = static_cast<std::int16_t>(packed >> 16);
    }
    return position;
}

// A missing input manager gives index 0, so the field is still written and the fields after it
// keep their place.
std::uint32_t TextKeyboardIndex(const InputEvent& event)
{
    InputManager* inputs = Inputs();
    return inputs ? inputs->GetKeyboardIndex(event.GetDevice()) : 0;
}

std::uint32_t TextMouseIndex(const InputEvent& event)
{
    InputManager* inputs = Inputs();
    return inputs ? inputs->GetMouseIndex(event.GetDevice()) : 0;
}

std::uint32_t TextGamepadIndex(const InputEvent& event)
{
    InputManager* inputs = Inputs();
    return inputs ? inputs->GetGamepadIndex(event.GetDevice()) : 0;
}

// An unchecked downcast: the caller must have matched event.type to Record first, since nothing
// here tests it.
template <typename Record>
const Record& As(const CoreEvent& event)
{
    return static_cast<const Record&>(event);
}

template <typename Record>
Record& As(CoreEvent& event)
{
    return static_cast<Record&>(event);
}

} // namespace

// Returns false for a type without a branch here. Its head has then already gone out, without a
// line end, and ReadEventText accepts such a head as a complete record.
bool WriteEventText(std::ostream& out, const CoreEvent& event, std::uint32_t flags)
{
    const std::int32_t type = event.type;
    // Every field is followed by a space, so a record without payload and the
    // record after it stay separate tokens on one line.
    out << GetCoreEventTypeName(type) << ' ' << static_cast<std::uint32_t>(event.type) << ' '
        << GetEventFlagsName(static_cast<std::int32_t>(flags)) << ' ' << flags << ' ';

    if (type == AET_ORIENTATION || type == AET_SYSTEM) {
        out << As<AppEvent>(event).value;
    } else if (type == AET_DISPLAY) {
        // The single bytes as numbers (a raw byte may be a blank the reader
        // would skip), then the pair count and the pairs it announces.
        const DisplayEvent& display = As<DisplayEvent>(event);
        const unsigned count = display.pairCount <= 16 ? display.pairCount : 16;
        out << unsigned(display.fourth) << ' ' << unsigned(display.first) << ' ' << unsigned(display.second) << ' '
            << count;
        for (unsigned i = 0; i < count; ++i)
            out << ' ' << display.pairs[i][0] << ' ' << display.pairs[i][1];
    } else if (type >= IET_MOUSE_BTN_DOWN && type <= IET_MOUSE_WHEEL) {
        const MouseEvent& mouse = As<MouseEvent>(event);
        const App::Point point = Normalise(mouse.position);
        out << TextMouseIndex(mouse) << ' ' << mouse.button << ' ' << point.x << ' ' << point.y << ' ' << mouse.wheel;
    } else if (type == IET_KEY_PRESSED || type == IET_KEY_RELEASED) {
        const KeyEvent& key = As<KeyEvent>(event);
        // The key code goes out signed because the reader extracts a signed 32-bit number:
        // 0xFFFFFFFF is written as -1 and cast back on reading.
        out << TextKeyboardIndex(key) << ' ' << key.character << ' ' << static_cast<std::int32_t>(key.keyCode) << ' '
            << key.modifiers;
    } else if (type >= IET_GAMEPAD_SENSOR_STICK_CHANGED && type <= IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED) {
        const GamepadSensorEvent& sensor = As<GamepadSensorEvent>(event);
        out << TextGamepadIndex(sensor) << ' ' << sensor.index << ' ' << sensor.x << ' ' << sensor.y << ' ' << sensor.z;
    } else if (type >= IET_TOUCHPAD_BEGAN && type <= IET_TOUCHPAD_ENDED) {
        const TouchEvent& touch = As<TouchEvent>(event);
        const App::Point point = Normalise(touch.position);
        out << TextGamepadIndex(touch) << ' ' << touch.touchPad << ' ' << touch.touchId << ' ' << point.x << ' '
            << point.y;
    } else {
        return false;
    }
    out << '\n';
    return true;
}

bool ReadEventText(EventSlot& record, std::istream& in, std::uint32_t& flags)
{
    std::string name;
    std::uint32_t kind = 0;
    std::string flagsName;
    in >> name >> kind >> flagsName >> flags;
    // The number alone decides the type; both names are read only to step over them. The type is
    // stored through a 16-bit cast, which would cut 65541 down to 5 without this check. Returning
    // here leaves record untouched.
    if (!in || kind > 0xFFFF)
        return false;

    record = EventSlot();
    CoreEvent& event = record.Get();
    event.type = static_cast<std::uint16_t>(kind);
    const std::int32_t type = event.type;
    InputManager* inputs = Inputs();
    const auto stamp = [](InputEvent& input, InputDevice* device) {
        input.SetDevice(device);
        // The text carries no time stamp: a replayed event happens now.
        input.timestamp = static_cast<std::uint64_t>(GetMilliseconds());
    };

    if (type == AET_ORIENTATION || type == AET_SYSTEM) {
        in >> As<AppEvent>(event).value;
    } else if (type == AET_DISPLAY) {
        DisplayEvent& display = As<DisplayEvent>(event);
        // Wider variables are needed because extraction into an 8-bit field would take one
        // character instead of a number. The checks come before the loop so that a count of 17
        // never reaches the pairs.
        unsigned fourth = 0, first = 0, second = 0, count = 0;
        in >> fourth >> first >> second >> count;
        if (!in || fourth > 0xFF || first > 0xFF || second > 0xFF || count > 16)
            return false;
        display.fourth = static_cast<std::uint8_t>(fourth);
        display.first = static_cast<std::uint8_t>(first);
        display.second = static_cast<std::uint8_t>(second);
        display.pairCount = static_cast<std::uint8_t>(count);
        for (unsigned i = 0; i < count; ++i)
            in >> display.pairs[i][0] >> display.pairs[i][1];
    } else if (type >= IET_MOUSE_BTN_DOWN && type <= IET_MOUSE_WHEEL) {
        MouseEvent& mouse = As<MouseEvent>(event);
        std::uint32_t index = 0;
        float x = 0, y = 0;
        in >> index >> mouse.button >> x >> y >> mouse.wheel;
        stamp(mouse, inputs ? inputs->GetMouse(static_cast<std::int32_t>(index)) : nullptr);
        mouse.position = Denormalise(x, y);
    } else if (type == IET_KEY_PRESSED || type == IET_KEY_RELEASED) {
        KeyEvent& key = As<KeyEvent>(event);
        std::uint32_t index = 0;
        std::uint16_t character = 0;
        std::int32_t keyCode = 0;
        in >> index >> character >> keyCode >> key.modifiers;
        key.character = character;
        key.keyCode = static_cast<std::uint32_t>(keyCode);
        stamp(key, inputs ? inputs->GetKeyboard(static_cast<std::int32_t>(index)) : nullptr);
    } else if (type >= IET_GAMEPAD_SENSOR_STICK_CHANGED && type <= IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED) {
        GamepadSensorEvent& sensor = As<GamepadSensorEvent>(event);
        std::uint32_t index = 0;
        in >> index >> sensor.index >> sensor.x >> sensor.y >> sensor.z;
        stamp(sensor, inputs ? inputs->GetGamepad(static_cast<std::int32_t>(index)) : nullptr);
    } else if (type >= IET_TOUCHPAD_BEGAN && type <= IET_TOUCHPAD_ENDED) {
        TouchEvent& touch = As<TouchEvent>(event);
        std::uint32_t index = 0;
        float x = 0, y = 0;
        in >> index >> touch.touchPad >> touch.touchId >> x >> y;
        // The index is a gamepad's, as the writer obtained it with TextGamepadIndex.
        stamp(touch, inputs ? inputs->GetGamepad(static_cast<std::int32_t>(index)) : nullptr);
        touch.position = Denormalise(x, y);
    }
    // Apart from the display checks, payload extraction errors surface only here, so after false
    // the record may be partly filled. A type without a branch returns true with just its type
    // set.
    return static_cast<bool>(in);
}

} // namespace brum
