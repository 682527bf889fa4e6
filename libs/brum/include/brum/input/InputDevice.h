#pragma once

#include "brum/CoreEvent.h"
#include "brum/input/AnalogicStick.h"
#include "brum/input/Cursor.h"
#include "brum/input/Rtti.h"
#include "brum/input/SimpleButton.h"
#include "brum/input/TouchPad.h"

#include <atomic>
#include <cstdint>

namespace brum {

class InputManager;

// Prints the console line of an element access beyond the array.
void ReportInputIndexOutOfRange();
// The reports' round, from 1: each kind of bad access is reported once per
// round. ResetInputIndexReports starts a new one (the reset point of the
// once-only reports).
std::uint32_t InputIndexReportRound();
void ResetInputIndexReports();

// A device's view of primitives that live in the device or its owner.
// Element access tests the index: a bad one (negative included) is reported
// once per element type and access kind for the whole run (until the reports'
// reset point) and yields null.
template <class T>
class InputPrimitiveArray
{
public:
    void Set(T* elements, std::uint32_t count)
    {
        mElements = elements;
        mNum = count;
    }
    std::uint32_t GetCount() const { return mNum; }

    T* At(std::int32_t index)
    {
        if (static_cast<std::uint32_t>(index) >= mNum)
        {
            static std::atomic<std::uint32_t> reported(0);
            const std::uint32_t round = InputIndexReportRound();
            if (reported.exchange(round) != round)
                ReportInputIndexOutOfRange();
            return nullptr;
        }
        return &mElements[index];
    }

    const T* At(std::int32_t index) const
    {
        if (static_cast<std::uint32_t>(index) >= mNum)
        {
            static std::atomic<std::uint32_t> reported(0);
            const std::uint32_t round = InputIndexReportRound();
            if (reported.exchange(round) != round)
                ReportInputIndexOutOfRange();
            return nullptr;
        }
        return &mElements[index];
    }

private:
    std::uint32_t mNum = 0;
    T* mElements = nullptr;
};

struct SensorVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Base of the input devices: a bundle of buttons, sticks, cursors and touch
// pads plus the accelerometer and gyroscope vectors. Devices raise events
// (posting them, never touching their own state) and apply the events when
// the event manager hands them over during dispatch, before any receiver.
class InputDevice
{
public:
    static const Rtti sRtti;

    InputDevice();
    virtual ~InputDevice();

    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    virtual const Rtti& GetRtti() const { return sRtti; }
    // The per-frame step: buttons forget their press counts, cursors their
    // last position.
    virtual void Update();
    // Applies an event whose source is this device; false stops the event.
    virtual bool OnEvent(CoreEvent& event);

    // The handle events carry; 0 is no device.
    std::uint32_t GetHandle() const { return mHandle; }
    static InputDevice* FromHandle(std::uint32_t handle);

    void SetOwner(InputManager* owner) { mOwner = owner; }
    // The owner, or the App's input manager when none is set.
    InputManager* GetOwner() const;
    void MarkChanged();

    void SetButton(std::int32_t index, bool down);
    // False for a bad index, which changes nothing.
    bool SetCursor(std::int32_t index, bool inside, std::int16_t x, std::int16_t y);

    SimpleButton* GetButton(std::int32_t index) { return mButtons.At(index); }
    AnalogicStick* GetStick(std::int32_t index) { return mSticks.At(index); }
    Cursor* GetCursor(std::int32_t index) { return mCursors.At(index); }
    TouchPad* GetTouchPad(std::int32_t index) { return mTouchPads.At(index); }
    std::uint32_t GetButtonCount() const { return mButtons.GetCount(); }
    std::uint32_t GetStickCount() const { return mSticks.GetCount(); }
    std::uint32_t GetCursorCount() const { return mCursors.GetCount(); }
    std::uint32_t GetTouchPadCount() const { return mTouchPads.GetCount(); }
    const SensorVector& GetAccelerometer() const { return mAccelerometer; }
    const SensorVector& GetGyroscope() const { return mGyroscope; }

protected:
    // Fills the common header of an input event.
    void InitEvent(InputEvent& event, std::int32_t type) const;
    // Posts on the App's event manager; nothing without a running App.
    static bool CanPost();
    static void Post(const CoreEvent& event);
    // With convert the App turns a window position into an event position;
    // otherwise x and y are truncated toward zero.
    static EventPosition ToEventPosition(float x, float y, bool convert);

    InputPrimitiveArray<SimpleButton> mButtons;
    InputPrimitiveArray<AnalogicStick> mSticks;
    InputPrimitiveArray<Cursor> mCursors;
    InputPrimitiveArray<TouchPad> mTouchPads;
    SensorVector mAccelerometer;
    SensorVector mGyroscope;

private:
    InputManager* mOwner = nullptr;
    std::uint32_t mHandle = 0;
};

} // namespace brum
