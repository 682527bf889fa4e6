#pragma once

#include "brum/PlatformEvent.h"
#include "brum/input/InputBindings.h"
#include "brum/input/Keyboard.h"
#include "brum/input/Mouse.h"

#include <SDL2/SDL.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace brum {
namespace platform {

// The platform events of SDL2's event loop: the mouse and touch screen as
// touches, typed text and the editing keys as key events, window close and
// termination signals as the exit request, minimise and restore as window
// states, display rotation as orientation, motion sensors as readings (the
// device's own and those of the game controllers plugged in).
// The keys that play binds (the letters, the digits, space and the shift
// keys) and the mouse's motion while no button is down go straight to the
// framework's keyboard and mouse as key and move events, for the game's
// keyboard and mouse-look bindings; while play has the mouse look (relative
// mode asked for, granted or not) its left and right buttons (0 and 1) and
// its wheel (notches, up positive) go to the framework's mouse too.
// The menus' navigation keys (the arrows, Return, Backspace, Escape, the page
// keys, Home and End) and the game controllers' buttons and left stick are
// posted as key events with the key-navigation codes of one fixed table.
// For play, the controllers' buttons and triggers are posted as well as
// gamepad button events of the binding table's controller inputs
// (brum::InputBindings), and their sticks as stick events (0 the left, 1
// the right, each axis -1 to 1, down positive); a controller pulled out lets
// go of what it held. The
// application hears, before each such press is queued, that the player uses
// keys, and after a mouse button or a finger goes down that the player
// points, and how many game controllers are open after each change.
// While a text field has the keyboard (the framework keyboard's text entry
// on), typed text goes to the keyboard as typed characters, every code point
// of SDL's UTF-8, and the editing keys as the framework's editing key codes;
// of play's and the menus' keys only Escape is posted then (as the system
// back), also while the virtual keyboard is shown.
class SdlEventSource : public PlatformEventSource
{
public:
    // The framework key code of an SDL key that play binds, or -1.
    static std::int32_t GameKeyCode(SDL_Keycode key);

    // The key-navigation table: the code of a keyboard key or of a game
    // controller's button, -1 for one the table does not list. The listed
    // keys' SDL codes do not change with the keyboard layout, so a key code
    // names one physical key as its scancode would. Space is deliberately
    // not listed: play binds it.
    static std::int32_t NavigationKeyCode(SDL_Keycode key);
    // The largest navigation code, the size of the held keys' table.
    static constexpr std::int32_t kLastNavigationCode = 123;
    static std::int32_t ControllerButtonCode(std::uint8_t button);
    // The binding table's controller input of an SDL controller button, -1
    // for one it does not list.
    static std::int32_t PadInput(std::uint8_t button);
    // The left stick as a D-pad: a direction goes down when its axis passes
    // the press threshold and up when it comes back inside the release one.
    static constexpr std::int32_t kStickPress = 16384;
    static constexpr std::int32_t kStickRelease = 8192;
    // The system back, the one navigation key that acts while text is typed.
    static constexpr std::int32_t kSystemBackCode = 54;

    // Where play's keys and mouse motion are posted; null posts nothing.
    void SetDevices(Keyboard* keyboard, Mouse* mouse)
    {
        mKeyboard = keyboard;
        mMouse = mouse;
    }

    // What Alt+Enter calls: the switch between windowed and full screen.
    void SetFullscreenToggle(std::function<bool()> toggle) { mToggleFullscreen = std::move(toggle); }
    // Alt+Enter (either Return key, the first press) switches between
    // windowed and full screen, as Linux games do; true when the event was
    // that key, which then goes no further (it is not the menus' select).
    bool SwitchFullscreen(const SDL_Event& sdl);

    // What a size change of the window calls (with SDL's new size), before
    // any event of the same poll that follows it is posted; full screen
    // switched on or off comes as one too. Off-screen the same event, with
    // no window, asks the surface for that size.
    void SetSizeChange(std::function<void(std::int32_t, std::int32_t)> change) { mSizeChange = std::move(change); }
    // True when the event was a size change, which goes no further.
    bool FollowSizeChange(const SDL_Event& sdl);

    SdlEventSource() = default;
    ~SdlEventSource() override;
    SdlEventSource(const SdlEventSource&) = delete;
    SdlEventSource& operator=(const SdlEventSource&) = delete;

    bool GetEvent(PlatformEvent& event) override;

    // A recorded run's input made SDL's own, which the pump then reads as
    // it reads a real device's: the mouse's left button as a button event
    // in SDL's queue; a controller's button or stick on a virtual game
    // controller of the run's, plugged in (and announced as any controller
    // is) at the first such input and pulled out with this source; the
    // mouse's motion as SDL's relative motion is taken, at once (while no
    // button holds the mouse as a finger). False when SDL refuses.
    bool Play(const PlayedInput& input) override;

    // Opens a game controller that is plugged in, with its gyroscope and
    // accelerometer switched on when it has them, and closes one that is
    // pulled out, telling the application how many are open after each;
    // true when the event was one of these.
    bool TrackController(const SDL_Event& sdl);

    // Posts a navigation key, controller button or stick crossing as a key
    // event of its table code (no device, character 0); true when
    // the event was one. Repeats post nothing, and a release only follows a
    // posted press: a controller pulled out with a button held lets the
    // button go without a release, which would press the focused item.
    bool PostNavigationInput(const SDL_Event& sdl);

    // Tells the application the kind of the player's input: keys on the
    // press of a table entry, pointing on a mouse button or finger going down.
    void NoteInputKind(const SDL_Event& sdl);

    // Posts a key, mouse motion, or while the mouse looks a mouse button or wheel
    // turn of play to the devices; true when the event was one. A held key's
    // repeats are taken and not posted again.
    // Mouse motion moves an unbounded look cursor by the relative motion,
    // posted as the move's position (16-bit, wrapping), so that the
    // difference between two moves is the motion.
    bool PostGameInput(const SDL_Event& sdl);
    // The look cursor moved by a relative motion, posted as the move.
    void MoveLookCursor(std::int32_t dx, std::int32_t dy);

    // Posts typed text and the editing keys to the keyboard while its text
    // entry is on; true when the event was one of these, or a key of play
    // that is held back meanwhile. Escape stays play's. A held editing key's
    // repeats are posted, so a held Backspace keeps erasing.
    bool PostTextInput(const SDL_Event& sdl);

    // SDL's relative mouse mode, asked only when the wish changes. False
    // when SDL refuses it (no window, a driver without it, with SDL's
    // reason logged); the mode then counts as off and is asked again.
    bool SetRelativeMouse(bool on);
    // What play asks of the mouse off-screen, where there is no relative
    // mode to set: the keys that are both play's and the pages' follow it.
    void NotePlayLooks(bool on) { mPlayLooks = on; }
    bool IsRelativeMouse() const { return mRelativeMouse; }

    // One SDL event in platform form; false for events the pump has no use
    // for. Text input may carry several characters: they come one at a time.
    bool Translate(const SDL_Event& sdl, PlatformEvent& event);

private:
    bool NextTextCharacter(PlatformEvent& event);
    // Whether typed text has the keys: a text field's or the virtual keyboard's.
    bool TextHasKeys() const;
    // A press or release of a navigation code, unless it repeats the held
    // state (held: where that state is kept).
    void PostNavigationKey(std::int32_t code, bool down, bool& held);
    void NoteControllers();

    // The game controllers open, with the navigation state of each: the
    // buttons held and the stick's directions held (x: -1 left, 1 right;
    // y: -1 up, 1 down).
    struct Controller
    {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        bool held[SDL_CONTROLLER_BUTTON_MAX] = {};
        bool stick[4] = {}; // up, down, left, right
        // Play's side: the inputs held and the axes' last values.
        bool playHeld[InputBindings::PAD_INPUT_COUNT] = {};
        std::int32_t axes[SDL_CONTROLLER_AXIS_MAX] = {};
    };
    Controller* FindController(SDL_JoystickID id);
    void MoveStick(Controller& controller, bool horizontal, std::int32_t value);
    // Play's press or release of a controller input, unless it repeats the
    // held state; presses wait while typed text has the keys.
    void PostPadInput(Controller& controller, std::int32_t input, bool down);
    void PostPadAxis(Controller& controller, std::uint8_t axis, std::int32_t value);
    void PostPadStick(std::int32_t stick, std::int32_t x, std::int32_t y);
    // Everything the controller held for play let go, its sticks centred.
    void ReleasePad(Controller& controller);

    // The recorded run's virtual controller: its device index while
    // attached, -1 before, and the joystick its state is set through.
    // What the run holds on it is set once the pump has opened it as a
    // game controller: set before, SDL would take it as the state the
    // controller opens in, and no press would be posted.
    int mPlayedPadIndex = -1;
    SDL_Joystick* mPlayedPad = nullptr;
    Uint8 mPlayedButtons[SDL_CONTROLLER_BUTTON_MAX] = {};
    Sint16 mPlayedAxes[SDL_CONTROLLER_AXIS_MAX] = {};
    bool PlugPlayedPad();
    // The run's held state on its controller, when the pump has it open.
    bool ApplyPlayedPad();

    Keyboard* mKeyboard = nullptr;
    Mouse* mMouse = nullptr;
    std::function<bool()> mToggleFullscreen;
    std::function<void(std::int32_t, std::int32_t)> mSizeChange;
    std::int32_t mLookCursor[2] = {};
    char mPendingText[SDL_TEXTINPUTEVENT_TEXT_SIZE] = {};
    int mPendingIndex = 0;
    bool mMouseDown = false;
    std::vector<Controller> mControllers;
    // The navigation keys held, by code.
    std::bitset<kLastNavigationCode + 1> mKeysHeld;
    bool mRelativeMouse = false;
    // What play last asked of the relative mode, whatever SDL answered.
    bool mMouseLooks = false;
    // Whether a living player plays (the mouse would look), on a window or
    // off-screen: a key that is play's as well as a page's select (Space)
    // is then play's alone.
    bool mPlayLooks = false;
    // A refusal is logged once, not on every frame that asks again.
    bool mRelativeRefusalLogged = false;
};

} // namespace platform
} // namespace brum
