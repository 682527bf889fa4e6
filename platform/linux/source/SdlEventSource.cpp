#include "SdlEventSource.h"

#include "brum/App.h"
#include "brum/Clock.h"
#include "brum/Console.h"
#include "brum/EventManager.h"
#include "brum/VirtualKeyboard.h"

#include <cstring>

namespace brum {
namespace platform {

namespace {

void SetTouch(PlatformEvent& event, std::int32_t type, std::int32_t id, float x, float y)
{
    event.domain = PlatformEvent::DOMAIN_SCREEN;
    event.screenType = type;
    event.touchId = id;
    event.position[0] = static_cast<std::int32_t>(x);
    event.position[1] = static_cast<std::int32_t>(y);
}

void SetKey(PlatformEvent& event, std::int32_t symbol, bool down)
{
    event.domain = PlatformEvent::DOMAIN_SCREEN;
    event.screenType = PlatformEvent::SCREEN_KEYBOARD;
    event.keyFlags = down ? PlatformEvent::KEY_DOWN : 0;
    event.keySymbol = symbol;
}

// Pixels of the window's drawable surface of a point in SDL's window
// coordinates, which differ where the desktop scales windows; to the window
// coordinates of a drawable point with toWindow. A point of no window (off
// screen) is taken as it is.
void DrawablePoint(Uint32 windowID, float& x, float& y, bool toWindow = false)
{
    SDL_Window* window = SDL_GetWindowFromID(windowID);
    if (window == nullptr)
        return;
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
    if (width <= 0 || height <= 0 || pixelWidth <= 0 || pixelHeight <= 0)
        return;
    const float sx = static_cast<float>(pixelWidth) / static_cast<float>(width);
    const float sy = static_cast<float>(pixelHeight) / static_cast<float>(height);
    x = toWindow ? x / sx : x * sx;
    y = toWindow ? y / sy : y * sy;
}

// Drawable pixels of a finger position, which SDL gives normalised.
void FingerPosition(const SDL_TouchFingerEvent& finger, float& x, float& y)
{
    int width = 0;
    int height = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(finger.windowID))
        SDL_GetWindowSizeInPixels(window, &width, &height);
    x = finger.x * static_cast<float>(width);
    y = finger.y * static_cast<float>(height);
}

// Framework key codes of the keys play binds.
constexpr std::int32_t kFirstLetterCode = 10;
constexpr std::int32_t kSpaceCode = 73;
constexpr std::int32_t kLeftShiftCode = 92;
constexpr std::int32_t kRightShiftCode = 93;
// The framework mouse's buttons.
constexpr std::int32_t kLeftButton = 0;
constexpr std::int32_t kRightButton = 1;

// The framework's editing key codes of SDL's editing keys, or -1.
std::int32_t EditingKeyCode(SDL_Keycode key)
{
    switch (key)
    {
    case SDLK_RIGHT:
        return 37; // caret forward
    case SDLK_LEFT:
        return 39; // caret back
    case SDLK_BACKSPACE:
        return 54; // erase before the caret
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 55;
    case SDLK_DELETE:
        return 81; // erase at the caret
    case SDLK_HOME:
        return 82;
    case SDLK_END:
        return 83;
    default:
        return -1;
    }
}

// The next code point of UTF-8 text, moving past it; 0 at the end. A byte
// that starts no well-formed sequence (a stray continuation, an overlong
// form, a surrogate, a value beyond U+10FFFF, a cut sequence) is passed over.
std::uint32_t NextCodePoint(const unsigned char*& p)
{
    while (*p != 0)
    {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            return lead;
        int more = 0;
        std::uint32_t code = 0;
        std::uint32_t least = 0;
        if ((lead & 0xE0) == 0xC0)
        {
            more = 1;
            code = lead & 0x1Fu;
            least = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            more = 2;
            code = lead & 0x0Fu;
            least = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            more = 3;
            code = lead & 0x07u;
            least = 0x10000;
        }
        else
            continue;
        const unsigned char* q = p;
        int taken = 0;
        for (; taken < more && (*q & 0xC0) == 0x80; ++taken)
            code = (code << 6) | (*q++ & 0x3Fu);
        if (taken < more)
            continue;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            continue;
        p = q;
        return code;
    }
    return 0;
}

// A motion sensor's reading: SDL's accelerometer (m/s^2) or gyroscope
// (rad/s) values with their time in nanoseconds; false for other sensors.
bool SetSensor(PlatformEvent& event, int type, const float* data, Uint64 microseconds, Uint32 milliseconds)
{
    if (type != SDL_SENSOR_ACCEL && type != SDL_SENSOR_GYRO)
        return false;
    event.domain = PlatformEvent::DOMAIN_SENSOR;
    event.code = type == SDL_SENSOR_ACCEL ? PlatformEvent::SENSOR_ACCELEROMETER : PlatformEvent::SENSOR_GYROSCOPE;
    for (int i = 0; i < 3; ++i)
        event.xyz[i] = data[i];
    event.timestamp = microseconds != 0 ? microseconds * 1000u : static_cast<std::uint64_t>(milliseconds) * 1000000u;
    return true;
}

// A look cursor coordinate kept in the 16 bits a move event carries.
std::int32_t Wrap16(std::int32_t value)
{
    return static_cast<std::int32_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)));
}

} // namespace

std::int32_t SdlEventSource::GameKeyCode(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return kFirstLetterCode + static_cast<std::int32_t>(key - SDLK_a);
    // The digits' key codes are the digits themselves.
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<std::int32_t>(key - SDLK_0);
    switch (key)
    {
    case SDLK_SPACE:
        return kSpaceCode;
    case SDLK_LSHIFT:
        return kLeftShiftCode;
    case SDLK_RSHIFT:
        return kRightShiftCode;
    default:
        return -1;
    }
}

std::int32_t SdlEventSource::NavigationKeyCode(SDL_Keycode key)
{
    switch (key)
    {
    case SDLK_UP:
        return 19;
    case SDLK_DOWN:
        return 20;
    case SDLK_LEFT:
        return 21;
    case SDLK_RIGHT:
        return 22;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
        return 23; // select
    case SDLK_BACKSPACE:
        return 123; // the menu's back button
    case SDLK_ESCAPE:
        return kSystemBackCode;
    case SDLK_PAGEUP:
        return 102; // previous
    case SDLK_PAGEDOWN:
        return 103; // next
    case SDLK_HOME:
        return 108; // start
    case SDLK_END:
        return 109; // exit
    default:
        return -1;
    }
}

std::int32_t SdlEventSource::ControllerButtonCode(std::uint8_t button)
{
    switch (button)
    {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return 19;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return 20;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return 21;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return 22;
    case SDL_CONTROLLER_BUTTON_A:
        return 23; // select
    case SDL_CONTROLLER_BUTTON_B:
        return 123; // back
    case SDL_CONTROLLER_BUTTON_X:
        return 99;
    case SDL_CONTROLLER_BUTTON_Y:
        return 100;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return 102; // previous
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return 103; // next
    case SDL_CONTROLLER_BUTTON_START:
        return 108;
    case SDL_CONTROLLER_BUTTON_BACK:
        return kSystemBackCode;
    default:
        return -1;
    }
}

std::int32_t SdlEventSource::PadInput(std::uint8_t button)
{
    // The table lists the standard layout's buttons in SDL's order.
    static_assert(static_cast<int>(SDL_CONTROLLER_BUTTON_A) == static_cast<int>(InputBindings::PAD_A), "layout order");
    static_assert(static_cast<int>(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ==
                      static_cast<int>(InputBindings::PAD_DPAD_RIGHT),
                  "layout order");
    return button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT ? static_cast<std::int32_t>(button) : -1;
}

namespace {

// Posts a play event of a controller as it is, with no device.
void PostPlayEvent(InputEvent& event)
{
    App* app = App::GetInstance();
    if (app == nullptr || !app->IsRunning() || app->GetEventManager() == nullptr)
        return;
    event.timestamp = static_cast<std::uint64_t>(GetMilliseconds());
    app->GetEventManager()->PostEvent(event);
}

// An axis value (-32768 to 32767) as -1 to 1.
float AxisShare(std::int32_t value)
{
    const float share = static_cast<float>(value) / 32767.0f;
    return share < -1.0f ? -1.0f : share;
}

} // namespace

void SdlEventSource::PostPadInput(Controller& controller, std::int32_t input, bool down)
{
    if (input < 0 || input >= InputBindings::PAD_INPUT_COUNT || controller.playHeld[input] == down)
        return;
    if (down && TextHasKeys())
        return;
    controller.playHeld[input] = down;
    GamepadButtonEvent event;
    event.type = static_cast<std::uint16_t>(down ? IET_GAMEPAD_BUTTON_PRESSED : IET_GAMEPAD_BUTTON_RELEASED);
    event.flags = 0;
    event.device = 0;
    event.button = input;
    PostPlayEvent(event);
}

void SdlEventSource::PostPadStick(std::int32_t stick, std::int32_t x, std::int32_t y)
{
    GamepadSensorEvent event;
    event.type = IET_GAMEPAD_SENSOR_STICK_CHANGED;
    event.flags = 0;
    event.device = 0;
    event.index = stick;
    event.x = AxisShare(x);
    event.y = AxisShare(y);
    PostPlayEvent(event);
}

void SdlEventSource::PostPadAxis(Controller& controller, std::uint8_t axis, std::int32_t value)
{
    if (axis >= SDL_CONTROLLER_AXIS_MAX)
        return;
    controller.axes[axis] = value;
    const std::int32_t* a = controller.axes;
    switch (axis)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
    case SDL_CONTROLLER_AXIS_LEFTY:
        PostPadStick(InputBindings::kMoveStick, a[SDL_CONTROLLER_AXIS_LEFTX], a[SDL_CONTROLLER_AXIS_LEFTY]);
        return;
    case SDL_CONTROLLER_AXIS_RIGHTX:
    case SDL_CONTROLLER_AXIS_RIGHTY:
        PostPadStick(InputBindings::kLookStick, a[SDL_CONTROLLER_AXIS_RIGHTX], a[SDL_CONTROLLER_AXIS_RIGHTY]);
        return;
    default:
    {
        // A trigger presses past one share and lets go below a lower one.
        const std::int32_t input = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? InputBindings::PAD_LEFT_TRIGGER
                                                                          : InputBindings::PAD_RIGHT_TRIGGER;
        const float share = AxisShare(value);
        if (share > InputBindings::kTriggerPress)
            PostPadInput(controller, input, true);
        else if (share < InputBindings::kTriggerRelease)
            PostPadInput(controller, input, false);
        return;
    }
    }
}

void SdlEventSource::ReleasePad(Controller& controller)
{
    for (std::int32_t input = 0; input < InputBindings::PAD_INPUT_COUNT; ++input)
        PostPadInput(controller, input, false);
    const bool moved = controller.axes[SDL_CONTROLLER_AXIS_LEFTX] != 0 || controller.axes[SDL_CONTROLLER_AXIS_LEFTY] != 0;
    const bool looked =
        controller.axes[SDL_CONTROLLER_AXIS_RIGHTX] != 0 || controller.axes[SDL_CONTROLLER_AXIS_RIGHTY] != 0;
    for (std::int32_t& value : controller.axes)
        value = 0;
    if (moved)
        PostPadStick(InputBindings::kMoveStick, 0, 0);
    if (looked)
        PostPadStick(InputBindings::kLookStick, 0, 0);
}

bool SdlEventSource::TextHasKeys() const { return (mKeyboard != nullptr && mKeyboard->IsTextInput()) || kb_visible; }

void SdlEventSource::PostNavigationKey(std::int32_t code, bool down, bool& held)
{
    if (held == down)
        return;
    held = down;
    App* app = App::GetInstance();
    if (down && app != nullptr)
        app->OnInputKind(true);
    if (app == nullptr || !app->IsRunning() || app->GetEventManager() == nullptr)
        return;
    // Posted as it is, with no device (handle 0): the keyboard's own posting
    // refuses codes past its table, these codes are no keys of it, and the
    // game tells the system back from the keyboard's editing key of the
    // same code by it.
    KeyEvent event;
    event.type = static_cast<std::uint16_t>(down ? IET_KEY_PRESSED : IET_KEY_RELEASED);
    event.flags = 0;
    event.device = 0;
    event.timestamp = static_cast<std::uint64_t>(GetMilliseconds());
    event.character = 0;
    event.keyCode = static_cast<std::uint32_t>(code);
    event.modifiers = 0;
    app->GetEventManager()->PostEvent(event);
}

SdlEventSource::Controller* SdlEventSource::FindController(SDL_JoystickID id)
{
    for (Controller& controller : mControllers)
        if (controller.id == id)
            return &controller;
    return nullptr;
}

void SdlEventSource::MoveStick(Controller& controller, bool horizontal, std::int32_t value)
{
    // The stick's directions on this axis: up and down, or left and right.
    const int negative = horizontal ? 2 : 0;
    const int positive = negative + 1;
    static constexpr std::int32_t kCodes[4] = {19, 20, 21, 22};
    // A direction lets go once the axis is back inside the release band or
    // on the other side, before the other side goes down.
    if (value > -kStickRelease)
        PostNavigationKey(kCodes[negative], false, controller.stick[negative]);
    if (value < kStickRelease)
        PostNavigationKey(kCodes[positive], false, controller.stick[positive]);
    if (TextHasKeys())
        return;
    if (value < -kStickPress)
        PostNavigationKey(kCodes[negative], true, controller.stick[negative]);
    else if (value > kStickPress)
        PostNavigationKey(kCodes[positive], true, controller.stick[positive]);
}

bool SdlEventSource::PostNavigationInput(const SDL_Event& sdl)
{
    switch (sdl.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const std::int32_t code = NavigationKeyCode(sdl.key.keysym.sym);
        if (code < 0)
            return false;
        // Space selects as Return does and is play's key too, as a
        // controller's A is both: it goes on to play's side.
        const bool played = GameKeyCode(sdl.key.keysym.sym) >= 0;
        const std::size_t key = static_cast<std::size_t>(code);
        const bool down = sdl.type == SDL_KEYDOWN;
        // While a living player plays, such a key is play's alone: held as
        // the fire, it must not turn game-pad mode on (which takes play from
        // the keyboard). Its release still ends a select it began on a page.
        if (played && mPlayLooks && (down || !mKeysHeld.test(key)))
            return false;
        // Typed text keeps its keys but the system back; a key released
        // after the typing ended still lets its posted press go.
        if (down && code != kSystemBackCode && TextHasKeys())
            return false;
        if (!down && !mKeysHeld.test(key))
            return !TextHasKeys() && !played;
        if (sdl.key.repeat != 0)
            return !played;
        bool held = mKeysHeld.test(key);
        PostNavigationKey(code, down, held);
        mKeysHeld.set(key, held);
        return !played;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    {
        const std::int32_t code = ControllerButtonCode(sdl.cbutton.button);
        Controller* controller = FindController(sdl.cbutton.which);
        if (controller == nullptr || sdl.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX)
            return true;
        // Play's side; a pulled-out controller's releases are posted when
        // it is gone.
        if (SDL_GameControllerGetAttached(controller->controller))
            PostPadInput(*controller, PadInput(sdl.cbutton.button), sdl.type == SDL_CONTROLLERBUTTONDOWN);
        if (code < 0)
            return true;
        // SDL lets a pulled-out controller's buttons go before it says the
        // controller is gone: those releases drop the held state unposted.
        if (!SDL_GameControllerGetAttached(controller->controller))
        {
            controller->held[sdl.cbutton.button] = false;
            return true;
        }
        const bool down = sdl.type == SDL_CONTROLLERBUTTONDOWN;
        if (down && code != kSystemBackCode && TextHasKeys())
            return true;
        PostNavigationKey(code, down, controller->held[sdl.cbutton.button]);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
    {
        Controller* controller = FindController(sdl.caxis.which);
        if (controller == nullptr)
            return true;
        if (!SDL_GameControllerGetAttached(controller->controller))
        {
            for (bool& held : controller->stick)
                held = false;
            return true;
        }
        PostPadAxis(*controller, sdl.caxis.axis, sdl.caxis.value);
        if (sdl.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            MoveStick(*controller, true, sdl.caxis.value);
        else if (sdl.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            MoveStick(*controller, false, sdl.caxis.value);
        return true;
    }
    default:
        return false;
    }
}

void SdlEventSource::NoteInputKind(const SDL_Event& sdl)
{
    const bool mouse = sdl.type == SDL_MOUSEBUTTONDOWN && sdl.button.which != SDL_TOUCH_MOUSEID;
    if (!mouse && sdl.type != SDL_FINGERDOWN)
        return;
    if (App* app = App::GetInstance())
        app->OnInputKind(false);
}

bool SdlEventSource::PostTextInput(const SDL_Event& sdl)
{
    if (mKeyboard == nullptr || !mKeyboard->IsTextInput())
        return false;
    if (sdl.type == SDL_TEXTINPUT)
    {
        // SDL's text is NUL-terminated within its buffer; a copy makes sure.
        char text[SDL_TEXTINPUTEVENT_TEXT_SIZE];
        std::memcpy(text, sdl.text.text, sizeof(text));
        text[sizeof(text) - 1] = 0;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
        while (const std::uint32_t code = NextCodePoint(p))
            mKeyboard->PostCharacterEvent(code);
        return true;
    }
    if (sdl.type != SDL_KEYDOWN && sdl.type != SDL_KEYUP)
        return false;
    const SDL_Keycode key = sdl.key.keysym.sym;
    const std::int32_t editing = EditingKeyCode(key);
    if (editing >= 0)
    {
        mKeyboard->PostKeyEvent(static_cast<std::uint32_t>(editing), sdl.type == SDL_KEYDOWN);
        return true;
    }
    // Typing a letter or a space must not move the player: play's keys wait
    // until the field lets the keyboard go (Escape, the system back, is the
    // navigation keys').
    return GameKeyCode(key) >= 0;
}

bool SdlEventSource::PostGameInput(const SDL_Event& sdl)
{
    switch (sdl.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const std::int32_t code = GameKeyCode(sdl.key.keysym.sym);
        if (code < 0)
            return false;
        if (mKeyboard != nullptr && sdl.key.repeat == 0)
            mKeyboard->PostKeyEvent(static_cast<std::uint32_t>(code), sdl.type == SDL_KEYDOWN);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        // While play has the mouse look its left and right buttons are play's,
        // as buttons of the framework's mouse; otherwise the left one is a
        // finger on the screen.
        const bool button = sdl.button.button == SDL_BUTTON_LEFT || sdl.button.button == SDL_BUTTON_RIGHT;
        if (!mMouseLooks || sdl.button.which == SDL_TOUCH_MOUSEID || !button)
            return false;
        if (mMouse != nullptr)
            mMouse->PostButtonEvent(sdl.button.button == SDL_BUTTON_LEFT ? kLeftButton : kRightButton,
                                    sdl.type == SDL_MOUSEBUTTONDOWN);
        return true;
    }
    case SDL_MOUSEWHEEL:
    {
        if (!mMouseLooks || sdl.wheel.which == SDL_TOUCH_MOUSEID)
            return false;
        // Away from the user is up, whichever way the system turns it.
        const bool flipped = sdl.wheel.direction == static_cast<Uint32>(SDL_MOUSEWHEEL_FLIPPED);
        const std::int32_t notches = flipped ? -sdl.wheel.y : sdl.wheel.y;
        if (mMouse != nullptr && notches != 0)
            mMouse->PostWheelEvent(static_cast<float>(notches));
        return true;
    }
    case SDL_MOUSEMOTION:
        // A held button makes the mouse a finger; touches have their own copies.
        if (sdl.motion.which == SDL_TOUCH_MOUSEID || mMouseDown)
            return false;
        MoveLookCursor(sdl.motion.xrel, sdl.motion.yrel);
        return true;
    default:
        return false;
    }
}

SdlEventSource::~SdlEventSource()
{
    for (Controller& controller : mControllers)
        SDL_GameControllerClose(controller.controller);
    if (mPlayedPad != nullptr)
        SDL_JoystickClose(mPlayedPad);
    if (mPlayedPadIndex >= 0)
        SDL_JoystickDetachVirtual(mPlayedPadIndex);
}

bool SdlEventSource::PlugPlayedPad()
{
    if (mPlayedPad != nullptr)
        return true;
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Recorded run controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        Println("SdlEventSource: no controller for the recorded run: %s", SDL_GetError());
        return false;
    }
    mPlayedPadIndex = index;
    mPlayedPad = SDL_JoystickOpen(index);
    if (mPlayedPad == nullptr) {
        Println("SdlEventSource: the recorded run's controller does not open: %s", SDL_GetError());
        SDL_JoystickDetachVirtual(index);
        mPlayedPadIndex = -1;
        return false;
    }
    return true;
}

bool SdlEventSource::ApplyPlayedPad()
{
    if (mPlayedPad == nullptr)
        return false;
    if (FindController(SDL_JoystickInstanceID(mPlayedPad)) == nullptr)
        return true;
    bool set = true;
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
        set = SDL_JoystickSetVirtualButton(mPlayedPad, button, mPlayedButtons[button]) == 0 && set;
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis)
        set = SDL_JoystickSetVirtualAxis(mPlayedPad, axis, mPlayedAxes[axis]) == 0 && set;
    return set;
}

void SdlEventSource::MoveLookCursor(std::int32_t dx, std::int32_t dy)
{
    mLookCursor[0] = Wrap16(mLookCursor[0] + dx);
    mLookCursor[1] = Wrap16(mLookCursor[1] + dy);
    if (mMouse != nullptr)
        mMouse->PostMoveEvent(static_cast<float>(mLookCursor[0]), static_cast<float>(mLookCursor[1]), false);
}

bool SdlEventSource::Play(const PlayedInput& input)
{
    switch (input.kind) {
    case PlayedInput::MOUSE_MOVE: {
        // As SDL's relative motion is taken, at once: the step's motion
        // reaches play in the frame of the recorded events beside it.
        const auto whole = [](float v) {
            return v != v ? 0 : v < -32767.0f ? -32767 : v > 32767.0f ? 32767 : static_cast<std::int32_t>(v);
        };
        if (mMouseDown)
            return false;
        MoveLookCursor(whole(input.xy[0]), whole(input.xy[1]));
        return true;
    }
    case PlayedInput::MOUSE_BUTTON: {
        SDL_Event sdl = {};
        sdl.type = input.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        sdl.button.timestamp = SDL_GetTicks();
        if (SDL_Window* window = SDL_GetMouseFocus())
            sdl.button.windowID = SDL_GetWindowID(window);
        sdl.button.which = 0;
        sdl.button.button = SDL_BUTTON_LEFT;
        sdl.button.state = input.down ? SDL_PRESSED : SDL_RELEASED;
        sdl.button.clicks = 1;
        // The step's position is in the drawable's pixels, SDL's in the
        // window's coordinates.
        float x = static_cast<float>(input.position[0]);
        float y = static_cast<float>(input.position[1]);
        DrawablePoint(sdl.button.windowID, x, y, true);
        sdl.button.x = static_cast<Sint32>(x);
        sdl.button.y = static_cast<Sint32>(y);
        return SDL_PushEvent(&sdl) == 1;
    }
    case PlayedInput::PAD_BUTTON:
        // The bindings' order of the buttons is SDL's (PadInput).
        if (input.control < 0 || input.control > SDL_CONTROLLER_BUTTON_DPAD_RIGHT || !PlugPlayedPad())
            return false;
        mPlayedButtons[input.control] = input.down ? 1 : 0;
        return ApplyPlayedPad();
    case PlayedInput::PAD_STICK: {
        if ((input.control != 0 && input.control != 1) || !PlugPlayedPad())
            return false;
        const auto axis = [](float share) {
            // Not a number is the centre.
            const float clamped = share != share ? 0.0f : share < -1.0f ? -1.0f : share > 1.0f ? 1.0f : share;
            return static_cast<Sint16>(clamped * 32767.0f);
        };
        mPlayedAxes[input.control == 0 ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX] = axis(input.xy[0]);
        mPlayedAxes[input.control == 0 ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY] = axis(input.xy[1]);
        return ApplyPlayedPad();
    }
    default:
        return false;
    }
}

void SdlEventSource::NoteControllers()
{
    if (App* app = App::GetInstance())
        app->OnGameControllers(static_cast<std::int32_t>(mControllers.size()));
}

bool SdlEventSource::TrackController(const SDL_Event& sdl)
{
    if (sdl.type == SDL_CONTROLLERDEVICEADDED)
    {
        SDL_GameController* opened = SDL_GameControllerOpen(sdl.cdevice.which);
        if (opened == nullptr)
            return true;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(opened));
        // SDL may report a controller twice (plugged in before the start);
        // the second open only adds a reference.
        if (FindController(id) != nullptr)
        {
            SDL_GameControllerClose(opened);
            return true;
        }
        Controller controller;
        controller.controller = opened;
        controller.id = id;
        mControllers.push_back(controller);
        for (const SDL_SensorType type : {SDL_SENSOR_GYRO, SDL_SENSOR_ACCEL})
            if (SDL_GameControllerHasSensor(opened, type))
                SDL_GameControllerSetSensorEnabled(opened, type, SDL_TRUE);
        NoteControllers();
        if (mPlayedPad != nullptr && id == SDL_JoystickInstanceID(mPlayedPad))
            ApplyPlayedPad();
        return true;
    }
    if (sdl.type == SDL_CONTROLLERDEVICEREMOVED)
    {
        // Its held navigation buttons and stick go with it, without a
        // release; what it held for play is let go.
        for (auto it = mControllers.begin(); it != mControllers.end(); ++it)
            if (it->id == sdl.cdevice.which)
            {
                ReleasePad(*it);
                SDL_GameControllerClose(it->controller);
                mControllers.erase(it);
                NoteControllers();
                break;
            }
        return true;
    }
    return false;
}

bool SdlEventSource::SetRelativeMouse(bool on)
{
    mMouseLooks = on;
    mPlayLooks = on;
    if (on == mRelativeMouse)
        return true;
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0)
    {
        if (!mRelativeRefusalLogged)
            Println("SdlEventSource: relative mouse mode refused: %s", SDL_GetError());
        mRelativeRefusalLogged = true;
        mRelativeMouse = false;
        return false;
    }
    mRelativeMouse = on;
    return true;
}

bool SdlEventSource::SwitchFullscreen(const SDL_Event& sdl)
{
    if (sdl.type != SDL_KEYDOWN && sdl.type != SDL_KEYUP)
        return false;
    const SDL_Keycode key = sdl.key.keysym.sym;
    if ((key != SDLK_RETURN && key != SDLK_KP_ENTER) || (sdl.key.keysym.mod & KMOD_ALT) == 0)
        return false;
    if (sdl.type == SDL_KEYDOWN && sdl.key.repeat == 0 && mToggleFullscreen)
        mToggleFullscreen();
    return true;
}

bool SdlEventSource::FollowSizeChange(const SDL_Event& sdl)
{
    if (sdl.type != SDL_WINDOWEVENT || sdl.window.event != SDL_WINDOWEVENT_SIZE_CHANGED)
        return false;
    if (mSizeChange)
        mSizeChange(sdl.window.data1, sdl.window.data2);
    return true;
}

bool SdlEventSource::GetEvent(PlatformEvent& event)
{
    if (NextTextCharacter(event))
        return true;
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl) == 1)
    {
        NoteInputKind(sdl);
        if (SwitchFullscreen(sdl) || FollowSizeChange(sdl))
            continue;
        if (PostTextInput(sdl) || PostNavigationInput(sdl) || PostGameInput(sdl) || TrackController(sdl))
            continue;
        if (Translate(sdl, event))
            return true;
    }
    return false;
}

bool SdlEventSource::NextTextCharacter(PlatformEvent& event)
{
    while (mPendingText[mPendingIndex] != 0)
    {
        const unsigned char c = static_cast<unsigned char>(mPendingText[mPendingIndex++]);
        // Only single-byte characters are keys of the virtual keyboard.
        if (c < 0x80)
        {
            SetKey(event, c, true);
            return true;
        }
    }
    return false;
}

bool SdlEventSource::Translate(const SDL_Event& sdl, PlatformEvent& event)
{
    event = PlatformEvent();
    switch (sdl.type)
    {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        event.domain = PlatformEvent::DOMAIN_NAVIGATOR;
        event.code = PlatformEvent::NAVIGATOR_EXIT;
        return true;

    case SDL_WINDOWEVENT:
        event.domain = PlatformEvent::DOMAIN_NAVIGATOR;
        event.code = PlatformEvent::NAVIGATOR_WINDOW_STATE;
        switch (sdl.window.event)
        {
        case SDL_WINDOWEVENT_MINIMIZED:
            event.windowState = PlatformEvent::WINDOW_THUMBNAIL;
            return true;
        case SDL_WINDOWEVENT_HIDDEN:
            event.windowState = PlatformEvent::WINDOW_INVISIBLE;
            return true;
        case SDL_WINDOWEVENT_RESTORED:
            event.windowState = PlatformEvent::WINDOW_FULLSCREEN;
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            event.code = PlatformEvent::NAVIGATOR_EXIT;
            return true;
        default:
            return false;
        }

    case SDL_DISPLAYEVENT:
        if (sdl.display.event != SDL_DISPLAYEVENT_ORIENTATION)
            return false;
        event.domain = PlatformEvent::DOMAIN_ORIENTATION;
        switch (sdl.display.data1)
        {
        case SDL_ORIENTATION_PORTRAIT:
            event.angle = 0;
            return true;
        case SDL_ORIENTATION_LANDSCAPE:
            event.angle = 90;
            return true;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            event.angle = 180;
            return true;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            event.angle = 270;
            return true;
        default:
            return false;
        }

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        // Touches arrive as finger events; their mouse copies are dropped.
        if (sdl.button.which == SDL_TOUCH_MOUSEID || sdl.button.button != SDL_BUTTON_LEFT)
            return false;
        mMouseDown = sdl.type == SDL_MOUSEBUTTONDOWN;
        float x = static_cast<float>(sdl.button.x);
        float y = static_cast<float>(sdl.button.y);
        DrawablePoint(sdl.button.windowID, x, y);
        SetTouch(event, mMouseDown ? PlatformEvent::SCREEN_TOUCH : PlatformEvent::SCREEN_RELEASE, 0, x, y);
        return true;
    }

    case SDL_MOUSEMOTION:
    {
        if (sdl.motion.which == SDL_TOUCH_MOUSEID || !mMouseDown)
            return false;
        float x = static_cast<float>(sdl.motion.x);
        float y = static_cast<float>(sdl.motion.y);
        DrawablePoint(sdl.motion.windowID, x, y);
        SetTouch(event, PlatformEvent::SCREEN_MOVE, 0, x, y);
        return true;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        float x = 0.0f;
        float y = 0.0f;
        FingerPosition(sdl.tfinger, x, y);
        const std::int32_t type = sdl.type == SDL_FINGERDOWN   ? PlatformEvent::SCREEN_TOUCH
                                  : sdl.type == SDL_FINGERUP ? PlatformEvent::SCREEN_RELEASE
                                                             : PlatformEvent::SCREEN_MOVE;
        SetTouch(event, type, static_cast<std::int32_t>(sdl.tfinger.fingerId), x, y);
        return true;
    }

    case SDL_TEXTINPUT:
        std::memcpy(mPendingText, sdl.text.text, sizeof(mPendingText));
        mPendingText[sizeof(mPendingText) - 1] = 0;
        mPendingIndex = 0;
        return NextTextCharacter(event);

    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Printable keys arrive as text; only the editing keys come from here.
        if (sdl.key.keysym.sym == SDLK_RETURN || sdl.key.keysym.sym == SDLK_KP_ENTER)
            SetKey(event, PlatformEvent::KEY_RETURN, sdl.type == SDL_KEYDOWN);
        else if (sdl.key.keysym.sym == SDLK_BACKSPACE)
            SetKey(event, PlatformEvent::KEY_BACKSPACE, sdl.type == SDL_KEYDOWN);
        else
            return false;
        return true;

    case SDL_SENSORUPDATE:
    {
        SDL_Sensor* sensor = SDL_SensorFromInstanceID(sdl.sensor.which);
        const SDL_SensorType type = sensor != nullptr ? SDL_SensorGetType(sensor) : SDL_SENSOR_INVALID;
        return SetSensor(event, type, sdl.sensor.data, sdl.sensor.timestamp_us, sdl.sensor.timestamp);
    }

    // A game controller's sensors read as the device's own would.
    case SDL_CONTROLLERSENSORUPDATE:
        return SetSensor(event, sdl.csensor.sensor, sdl.csensor.data, sdl.csensor.timestamp_us,
                         sdl.csensor.timestamp);

    default:
        return false;
    }
}

} // namespace platform
} // namespace brum
