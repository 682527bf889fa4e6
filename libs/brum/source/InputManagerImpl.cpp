/*
 * Drains the platform's event source once per pump and hands each event to the handler of its
 * domain, which passes it on to the gamepad, the App or the event manager. The orientation handler
 * stores the screen angle that the sensor handler later uses to choose the sign of the
 * accelerometer's y axis. A separate thread can read the accelerometer device itself; the main
 * side steers it through an atomic interval and atomic flags. That thread posts to the same
 * controller as the sensor handler.
 */
#include "InputManagerImpl.h"

#include "brum/App.h"
#include "brum/Console.h"
#include "brum/CoreEvent.h"
#include "brum/EventManager.h"
#include "brum/PlatformEvent.h"
#include "brum/VirtualKeyboard.h"
#include "brum/input/PlaybookController.h"
#include "brum/input/SimpleButton.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace brum {

// The angle of the latest orientation event, 90 until one arrives.
int current_angle = 90;
// Accumulated gyroscope rotation per axis, in the degrees that the posting code converts to
// radians.
float angle[3] = {0.0f, 0.0f, 0.0f};
// Time of the last integrated gyroscope sample in nanoseconds; 0 means that there is none yet.
std::uint64_t timestamp = 0;
bool gyroscopeReading = false;

void SetGyroscopeReading(bool on)
{
    gyroscopeReading = on;
}

// Rounds the interval up to the next step in milliseconds: 0.025 gives 25, 0.03 gives 50, and
// anything above 0.9 gives 1000.
std::uint32_t QuantizeAccelerometerInterval(float seconds)
{
    static const struct
    {
        float bound;
        std::uint32_t period;
    } kSteps[] = {
        {0.025f, 25},  {0.05f, 50},  {0.1f, 100}, {0.2f, 200}, {0.3f, 300}, {0.4f, 400},
        {0.5f, 500}, {0.6f, 600}, {0.7f, 700}, {0.8f, 800}, {0.9f, 900},
    };
    for (const auto& step : kSteps)
    {
        // Zero and negative intervals end at the first step, and so does NaN, because the
        // comparison is negated.
        if (!(step.bound < seconds))
            return step.period;
    }
    return 1000;
}

namespace {

// Metres per second squared to g.
constexpr float kStandardGravity = 0.10193679f;
constexpr float kDegreesToRadians = 0.017453292f;

// Control requests of the accelerometer device: read and write the 8-byte
// control record whose second word is the period in milliseconds.
constexpr unsigned long kAccelerometerGetControl = 0x40080503ul;
constexpr unsigned long kAccelerometerSetControl = 0x80080501ul;

// The cast is unchecked, so the owner's gamepad has to be a PlaybookController.
PlaybookController* Controller(InputManager* owner)
{
    return static_cast<PlaybookController*>(owner->GetGamepad(0));
}

} // namespace

InputManager::Impl::Impl(InputManager* owner)
    : mOwner(owner), mAccelerometerThread(Controller(owner), "/dev/accel")
{
}

InputManager::Impl::~Impl()
{
    // Let a running reader leave its loop before the thread object joins it.
    mAccelerometerThread.mFlags.fetch_and(~AccelerometerThread::FLAG_RUNNING);
    // The reader tests its flag once per round, so the join may have to wait out a read and a
    // sleep.
    mAccelerometerThread.Join();
}

void InputManager::Impl::EnableAccelerometer(bool enabled, float interval)
{
    // Keeps what was asked for, not what came of it: the value stays true when the reader finds no
    // usable device.
    mAccelerometerEnabled = enabled;
    if (enabled)
    {
        mAccelerometerThread.mInterval.store(interval);
        // Raised after the interval is stored, so a reader that sees the flag also loads the new
        // value.
        mAccelerometerThread.mFlags.fetch_or(AccelerometerThread::FLAG_INTERVAL_CHANGED);
        if (mAccelerometerThread.GetState() != Thread::STATE_RUNNING)
        {
            // A reader that ended by itself is joined before it starts again.
            mAccelerometerThread.Join();
            mAccelerometerThread.Start(Thread::PRIORITY_NORM);
        }
    }
    else if (mAccelerometerThread.GetState() == Thread::STATE_RUNNING)
    {
        // Only asks the reader to stop; the join is left to a later start or to the destructor.
        mAccelerometerThread.mFlags.fetch_and(~AccelerometerThread::FLAG_RUNNING);
    }
}

void InputManager::Impl::PumpEvents()
{
    PlaybookController* controller = Controller(mOwner);
    SimpleButton* button = controller->GetButton(0);
    // Sampled before the loop, so a button pressed by this pump's events is not released until the
    // next pump.
    const bool wasPressed = button != nullptr && button->IsPressed();

    PlatformEvent event;
    while (mPumping && mSource != nullptr)
    {
        // Starts each round from a fresh event, so that no field of the previous one remains where
        // the source fills in only some.
        event = PlatformEvent();
        if (!mSource->GetEvent(event))
            break;
        switch (event.domain)
        {
        case PlatformEvent::DOMAIN_SCREEN:
            HandleScreenEvent(event);
            break;
        case PlatformEvent::DOMAIN_NAVIGATOR:
            HandleNavigatorEvent(event);
            break;
        case PlatformEvent::DOMAIN_ORIENTATION:
            HandleOrientationEvent(event);
            break;
        case PlatformEvent::DOMAIN_SENSOR:
            HandleSensorEvent(event);
            break;
        default:
            break;
        }
    }

    // A press pending when the pump began lasts one frame.
    if (wasPressed)
        controller->SetButton(0, false);
}

void InputManager::Impl::HandleScreenEvent(const PlatformEvent& event)
{
    switch (event.screenType)
    {
    case PlatformEvent::SCREEN_TOUCH:
    case PlatformEvent::SCREEN_MOVE:
    case PlatformEvent::SCREEN_RELEASE:
    {
        // Only the first of the three kinds is checked here; move and release depend on both enums
        // keeping the same order.
        static_assert(IET_TOUCHPAD_BEGAN - PlatformEvent::SCREEN_TOUCH == 114, "touch kinds follow screen types");
        App* app = App::GetInstance();
        InputManager* input = app != nullptr ? app->GetInputManager() : mOwner;
        Gamepad* gamepad = (input != nullptr ? input : mOwner)->GetGamepad(0);
        gamepad->PostTouchEvent(0, event.screenType + 114, event.touchId, static_cast<float>(event.position[0]),
                                static_cast<float>(event.position[1]), true);
        break;
    }
    case PlatformEvent::SCREEN_KEYBOARD:
        // Key releases are ignored, so one keystroke is handled once.
        if ((event.keyFlags & PlatformEvent::KEY_DOWN) != 0)
        {
            OnVirtualKeyboardKey(event.keySymbol);
            if (App* app = App::GetInstance())
                app->OnKeyboardText(m_keyboardText);
        }
        break;
    default:
        break;
    }
}

void InputManager::Impl::HandleNavigatorEvent(const PlatformEvent& event)
{
    if (event.code == PlatformEvent::NAVIGATOR_EXIT)
    {
        App::Exit();
    }
    else if (event.code == PlatformEvent::NAVIGATOR_WINDOW_STATE)
    {
        App* app = App::GetInstance();
        if (app == nullptr)
            return;
        // Fullscreen passes 0 and thumbnail or invisible passes 1; other window states leave the
        // App as it is.
        if (event.windowState == PlatformEvent::WINDOW_FULLSCREEN)
            app->OnPlatformPause(0);
        else if (event.windowState == PlatformEvent::WINDOW_THUMBNAIL ||
                 event.windowState == PlatformEvent::WINDOW_INVISIBLE)
            app->OnPlatformPause(1);
    }
}

void InputManager::Impl::HandleOrientationEvent(const PlatformEvent& event)
{
    // Stored before the early return, because the sensor handler needs the angles 90 and 270, for
    // which no event is sent.
    current_angle = event.angle;
    if (event.angle != 0 && event.angle != 180)
        return;
    App* app = App::GetInstance();
    EventManager* events = app != nullptr ? app->GetEventManager() : nullptr;
    if (events == nullptr)
        return;
    AppEvent orientation;
    orientation.type = AET_ORIENTATION;
    orientation.flags = 0;
    orientation.value = 3;
    events->SendEvent(orientation);
}

void InputManager::Impl::HandleSensorEvent(const PlatformEvent& event)
{
    PlaybookController* controller = Controller(mOwner);
    if (event.code == PlatformEvent::SENSOR_ACCELEROMETER)
    {
        const float x = event.xyz[0] * kStandardGravity;
        const float y = event.xyz[1] * kStandardGravity;
        const float z = event.xyz[2] * kStandardGravity;
        // A y reading of 9.81 is posted as about -1 g at 90 degrees and +1 g at 270. At other
        // angles the reading is dropped.
        if (current_angle == 90)
            controller->PostAccelerometerEvent(x, -y, z);
        else if (current_angle == 270)
            controller->PostAccelerometerEvent(x, y, z);
    }
    else if (event.code == PlatformEvent::SENSOR_GYROSCOPE)
    {
        if (!gyroscopeReading)
            return;
        const std::uint64_t t = event.timestamp;
        // The first sample has no predecessor to measure a time step from, so it only sets the
        // starting time.
        if (timestamp == 0)
        {
            timestamp = t;
            return;
        }
        // Nanoseconds to seconds: samples 20000000 apart give a step of 0.02.
        const float dt = static_cast<float>(t - timestamp) * 1e-9f;
        static const float kDeadZone[3] = {0.018f, 0.03f, 0.03f};
        for (int i = 0; i < 3; ++i)
        {
            const float rate = event.xyz[i];
            // Rates inside the dead zone count as zero, so that small sensor noise does not add up
            // to a drift: 0.01 on axis 0 adds nothing.
            const float increment = (rate > -kDeadZone[i] && rate < kDeadZone[i]) ? 0.0f : rate * dt;
            // fmod keeps the sign, so the sum stays between -360 and 360: 359.5 plus 1 becomes
            // 0.5.
            angle[i] = std::fmod(angle[i] + increment, 360.0f);
        }
        // The axes are reordered for the controller: 0 negated, then 2, then 1.
        controller->PostGyroscopeEvent(-angle[0] * kDegreesToRadians, angle[2] * kDegreesToRadians,
                                       angle[1] * kDegreesToRadians);
        timestamp = t;
    }
}

InputManager::Impl::AccelerometerThread::AccelerometerThread(PlaybookController* controller,
                                                             const char* devicePath)
    : Thread(0u), mController(controller), mDevicePath(devicePath)
{
}

// Runs on the reader's own thread until the running flag is cleared or the device fails. Each way
// out after a successful open closes the device, and each way out clears the flag.
void InputManager::Impl::AccelerometerThread::Run()
{
    mFlags.fetch_or(FLAG_RUNNING);
    union
    {
        unsigned char bytes[8];
        float words[2];
    } control = {};
    std::uint32_t period = QuantizeAccelerometerInterval(mInterval.load());
    control.words[1] = static_cast<float>(period);
    mFlags.fetch_and(~FLAG_INTERVAL_CHANGED);

    const int device = open(mDevicePath, O_RDWR);
    if (device < 0 || ioctl(device, kAccelerometerGetControl, control.bytes) != 0)
    {
        Println("Accelerometer not supported - stopping accelerometer... ");
        if (device >= 0)
            close(device);
        mFlags.fetch_and(~FLAG_RUNNING);
        return;
    }
    // The get request has overwritten the record, so the period is put in again; the first word
    // goes back as the device delivered it.
    control.words[1] = static_cast<float>(period);
    if (ioctl(device, kAccelerometerSetControl, control.bytes) != 0)
    {
        Println("Accelerometer update frequency failed - stopping accelerometer...");
        close(device);
        mFlags.fetch_and(~FLAG_RUNNING);
        return;
    }

    while ((mFlags.load() & FLAG_RUNNING) != 0)
    {
        double reading[4] = {};
        // A failed or short read ends the thread, so no partly filled reading is posted.
        if (read(device, reading, sizeof(reading)) != static_cast<ssize_t>(sizeof(reading)))
            break;
        // The flag is cleared before the interval is loaded: a change that arrives in between
        // raises it again and is picked up in the next round.
        if ((mFlags.fetch_and(~FLAG_INTERVAL_CHANGED) & FLAG_INTERVAL_CHANGED) != 0)
        {
            period = QuantizeAccelerometerInterval(mInterval.load());
            control.words[1] = static_cast<float>(period);
            // A refused change is only reported; reading goes on, with the new period as the
            // sleep.
            if (ioctl(device, kAccelerometerSetControl, control.bytes) != 0)
                Println("Accelerometer update frequency failed...");
        }
        // Posted as the device gives it, without the scaling and sign change of the sensor
        // handler; the fourth value is not used.
        mController->PostAccelerometerEvent(static_cast<float>(reading[0]), static_cast<float>(reading[1]),
                                            static_cast<float>(reading[2]));
        Thread::Sleep(period);
    }
    close(device);
    mFlags.fetch_and(~FLAG_RUNNING);
}

} // namespace brum
