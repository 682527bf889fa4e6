#pragma once

#include <cstdint>
#include <string>

namespace brum {

class PropertyMap;

// The player's bindings of play's actions: for each action up to two keys
// or mouse inputs and one game-controller input. Keys are the framework
// keyboard's codes (digits 0 to 9, letters from 10, space 73, the shift keys
// 92 and 93); mouse inputs follow them from kMouseBase (left, right and
// middle button, wheel down, wheel up). Controller inputs are the buttons of
// the standard controller layout (SDL's game-controller mapping: A, B, X, Y,
// back, guide, start, the stick clicks, the shoulders, the D-pad) and the
// two triggers after them. The controller's left stick moves and its right
// stick looks, past a dead zone.
// The bindings are a setting: "bind." + the action's name in the framework's
// settings file, a text of input names ("mouse_left space pad_right_trigger");
// a text that names no input it knows keeps the action's default.
class InputBindings
{
public:
    enum Action : std::int32_t
    {
        ACTION_MOVE_FORWARD,
        ACTION_MOVE_BACK,
        ACTION_MOVE_LEFT,
        ACTION_MOVE_RIGHT,
        ACTION_FIRE,
        ACTION_AIM,
        ACTION_RELOAD,
        ACTION_CROUCH,
        ACTION_SPRINT,
        ACTION_JUMP,
        ACTION_GRENADE,
        ACTION_NEXT_WEAPON,
        ACTION_PREVIOUS_WEAPON,
        ACTION_USE,
        ACTION_PAUSE,
        ACTION_COUNT,
    };

    static constexpr std::int32_t kNone = -1;
    static constexpr std::int32_t kMouseBase = 96;
    enum MouseInput : std::int32_t
    {
        MOUSE_LEFT = kMouseBase,
        MOUSE_RIGHT,
        MOUSE_MIDDLE,
        MOUSE_WHEEL_DOWN,
        MOUSE_WHEEL_UP,
    };
    // Controller inputs: the buttons in the standard layout's order, then the
    // triggers.
    enum PadInput : std::int32_t
    {
        PAD_A,
        PAD_B,
        PAD_X,
        PAD_Y,
        PAD_BACK,
        PAD_GUIDE,
        PAD_START,
        PAD_LEFT_STICK,
        PAD_RIGHT_STICK,
        PAD_LEFT_SHOULDER,
        PAD_RIGHT_SHOULDER,
        PAD_DPAD_UP,
        PAD_DPAD_DOWN,
        PAD_DPAD_LEFT,
        PAD_DPAD_RIGHT,
        PAD_LEFT_TRIGGER,
        PAD_RIGHT_TRIGGER,
        PAD_INPUT_COUNT,
    };
    // The controller's sticks, as the index of a stick event.
    static constexpr std::int32_t kMoveStick = 0;
    static constexpr std::int32_t kLookStick = 1;
    // A stick's deflection (each axis -1 to 1) inside this radius counts as
    // none; past it the rest of the range is stretched back over 0 to 1.
    static constexpr float kDeadZone = 0.2f;
    // A trigger (0 to 1) presses past kTriggerPress and lets go below
    // kTriggerRelease.
    static constexpr float kTriggerPress = 0.5f;
    static constexpr float kTriggerRelease = 0.3f;

    struct Binding
    {
        std::int32_t keys[2] = {kNone, kNone};
        std::int32_t pad = kNone;
    };

    // The defaults.
    InputBindings();

    const Binding& Get(Action action) const { return mBindings[action]; }
    void Set(Action action, const Binding& binding) { mBindings[action] = binding; }
    // The action a key or mouse input is bound to, or ACTION_COUNT.
    Action FindKey(std::int32_t key) const;
    Action FindPad(std::int32_t pad) const;

    static const char* GetName(Action action);
    // An input's name ("w", "space", "mouse_left", "pad_a"), null for none.
    static const char* GetKeyName(std::int32_t key);
    static const char* GetPadName(std::int32_t pad);
    // The binding as the settings hold it, and back; Parse answers false,
    // with binding untouched, for a text of which no word names an input
    // (words it does not know are passed over).
    static std::string Format(const Binding& binding);
    static bool Parse(const std::string& text, Binding& binding);

    // The stick's deflection past the dead zone, its length at most 1.
    static void ApplyDeadZone(float& x, float& y);

    // The bindings the settings file held at start ("last." + name), each
    // input once (a hand-edited file may name one for two actions, or twice
    // in one line), and every binding set in the file for the next run.
    void Read(const PropertyMap& properties);
    void Write(PropertyMap& properties) const;

private:
    // Gives each input to one action only: of the actions the settings file
    // bound (read), the later; over an action that kept its default.
    void KeepEachInputOnce(const bool read[ACTION_COUNT]);

    Binding mBindings[ACTION_COUNT];
};

} // namespace brum
