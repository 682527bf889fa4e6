#pragma once

#include "brum/PlatformEvent.h"
#include "brum/input/Keyboard.h"
#include "brum/input/Mouse.h"

#include <SDL2/SDL.h>

#include <vector>

namespace brum {
namespace platform {

// The platform events of SDL2's event loop: the mouse and touch screen as
// touches, typed text and the editing keys as key events, window close and
// termination signals as the exit request, minimise and restore as window
// states, display rotation as orientation, motion sensors as readings (the
// device's own and those of the game controllers plugged in).
// The keys that play binds (the letters, the digits, space, the shift keys
// and escape) and the mouse's motion while no button is down go straight to
// the framework's keyboard and mouse as key and move events, for the game's
// keyboard and mouse-look bindings; while play has the mouse look (relative
// mode asked for, granted or not) its left and right buttons (0 and 1) and
// its wheel (notches, up positive) go to the framework's mouse too.
// While a text field has the keyboard (the framework keyboard's text entry
// on), typed text goes to the keyboard as typed characters, every code point
// of SDL's UTF-8, and the editing keys as the framework's editing key codes;
// of play's keys only Escape is posted then.
class SdlEventSource : public PlatformEventSource
{
public:
    // The framework key code of an SDL key that play binds, or -1.
    static std::int32_t GameKeyCode(SDL_Keycode key);

    // Where play's keys and mouse motion are posted; null posts nothing.
    void SetDevices(Keyboard* keyboard, Mouse* mouse)
    {
        mKeyboard = keyboard;
        mMouse = mouse;
    }

    SdlEventSource() = default;
    ~SdlEventSource() override;
    SdlEventSource(const SdlEventSource&) = delete;
    SdlEventSource& operator=(const SdlEventSource&) = delete;

    bool GetEvent(PlatformEvent& event) override;

    // Opens a game controller that is plugged in, with its gyroscope and
    // accelerometer switched on when it has them, and closes one that is
    // pulled out; true when the event was one of these.
    bool TrackController(const SDL_Event& sdl);

    // Posts a key, mouse motion, or while the mouse looks a mouse button or wheel
    // turn of play to the devices; true when the event was one. A held key's
    // repeats are taken and not posted again.
    // Mouse motion moves an unbounded look cursor by the relative motion,
    // posted as the move's position (16-bit, wrapping), so that the
    // difference between two moves is the motion.
    bool PostGameInput(const SDL_Event& sdl);

    // Posts typed text and the editing keys to the keyboard while its text
    // entry is on; true when the event was one of these, or a key of play
    // that is held back meanwhile. Escape stays play's. A held editing key's
    // repeats are posted, so a held Backspace keeps erasing.
    bool PostTextInput(const SDL_Event& sdl);

    // SDL's relative mouse mode, asked only when the wish changes. False
    // when SDL refuses it (no window, a driver without it, with SDL's
    // reason logged); the mode then counts as off and is asked again.
    bool SetRelativeMouse(bool on);
    bool IsRelativeMouse() const { return mRelativeMouse; }

    // One SDL event in platform form; false for events the pump has no use
    // for. Text input may carry several characters: they come one at a time.
    bool Translate(const SDL_Event& sdl, PlatformEvent& event);

private:
    bool NextTextCharacter(PlatformEvent& event);

    Keyboard* mKeyboard = nullptr;
    Mouse* mMouse = nullptr;
    std::int32_t mLookCursor[2] = {};
    char mPendingText[SDL_TEXTINPUTEVENT_TEXT_SIZE] = {};
    int mPendingIndex = 0;
    bool mMouseDown = false;
    std::vector<SDL_GameController*> mControllers;
    bool mRelativeMouse = false;
    // What play last asked of the relative mode, whatever SDL answered.
    bool mMouseLooks = false;
    // A refusal is logged once, not on every frame that asks again.
    bool mRelativeRefusalLogged = false;
};

} // namespace platform
} // namespace brum
