/*
 * Gives input devices their shared base: a handle for events, button and cursor state, and the
 * helpers that build and post events. A device registers itself in a process-wide table when
 * constructed and clears its entry when destroyed; events carry the handle, not a pointer, and
 * look the device up when asked. State changes go through SetButton and SetCursor, which also
 * report the device to its input manager as changed. Posting needs a running App with an event
 * manager, so CanPost has to come before Post.
 */
#include "brum/input/InputDevice.h"

#include "brum/App.h"
#include "brum/Clock.h"
#include "brum/Console.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "brum/SpinLock.h"

#include <limits>
#include <vector>

namespace brum {

namespace {

// Every device gets a handle for the events it raises: its index in this
// table plus one. Handles are not reused, so an event that outlives its device
// finds no device rather than another one.
struct DeviceTable
{
    // Held for every access to devices, whose storage may move when a device is added.
    SpinLock lock;
    std::vector<InputDevice*> devices;
};

DeviceTable& Devices()
{
    static DeviceTable* table = new DeviceTable(); // lives until the process ends
    return *table;
}

// Truncates toward zero and keeps the low 16 bits; out-of-range and NaN
// values stay defined.
std::int16_t TruncTo16(float value)
{
    std::int32_t truncated = 0;
    // NaN is the one value unequal to itself. The bounds below come before the cast because
    // casting a float outside the int32 range is undefined.
    if (!(value == value))
        truncated = 0;
    else if (value >= 2147483520.0f)
        truncated = std::numeric_limits<std::int32_t>::max();
    else if (value <= -2147483648.0f)
        truncated = std::numeric_limits<std::int32_t>::min();
    else
        truncated = static_cast<std::int32_t>(value);
    // The low 16 bits wrap instead of clamping: 70000 becomes 70000 - 65536 = 4464.
    return static_cast<std::int16_t>(truncated);
}

} // namespace

namespace {
std::atomic<std::uint32_t> gInputIndexReportRound(1);
} // namespace

std::uint32_t InputIndexReportRound()
{
    return gInputIndexReportRound.load();
}

void ResetInputIndexReports()
{
    // A reset clears nothing; it moves the round on, so a reader that compares rounds sees a new
    // value.
    gInputIndexReportRound.fetch_add(1);
}

void ReportInputIndexOutOfRange()
{
    Println("%s(%d): %s - %s", "libs/brum/include/brum/input/inputDevice", 234, "operator[]",
                "idx >= mNum");
}

InputDevice::InputDevice()
{
    DeviceTable& table = Devices();
    table.lock.Lock();
    table.devices.push_back(this);
    // The size after the push is the index plus one, so the first device gets 1 and 0 is left to
    // mean no device.
    mHandle = static_cast<std::uint32_t>(table.devices.size());
    table.lock.Unlock();
}

InputDevice::~InputDevice()
{
    DeviceTable& table = Devices();
    table.lock.Lock();
    // The entry is cleared, not erased: erasing would shift later devices and make their handles
    // point at the wrong ones.
    table.devices[mHandle - 1] = nullptr;
    table.lock.Unlock();
}

InputDevice* InputDevice::FromHandle(std::uint32_t handle)
{
    DeviceTable& table = Devices();
    table.lock.Lock();
    InputDevice* device = handle >= 1 && handle <= table.devices.size() ? table.devices[handle - 1] : nullptr;
    table.lock.Unlock();
    return device;
}

InputDevice* InputEvent::GetDevice() const
{
    return InputDevice::FromHandle(device);
}

void InputEvent::SetDevice(const InputDevice* source)
{
    device = source != nullptr ? source->GetHandle() : 0;
}

void InputDevice::Update()
{
    for (std::uint32_t i = 0; i < mButtons.GetCount(); ++i)
        mButtons.At(static_cast<std::int32_t>(i))->Update();
    for (std::uint32_t i = 0; i < mCursors.GetCount(); ++i)
        mCursors.At(static_cast<std::int32_t>(i))->Update();
}

bool InputDevice::OnEvent(CoreEvent&)
{
    return true;
}

InputManager* InputDevice::GetOwner() const
{
    // A device without an owner of its own falls back to the application's input manager, which
    // may be null when there is no App.
    if (mOwner != nullptr)
        return mOwner;
    App* app = App::GetInstance();
    return app != nullptr ? app->GetInputManager() : nullptr;
}

void InputDevice::MarkChanged()
{
    InputManager* owner = GetOwner();
    if (owner != nullptr)
        owner->AddChangedDevice(this);
}

void InputDevice::SetButton(std::int32_t index, bool down)
{
    // The cast turns a negative index into a huge one, so this one comparison rejects both ends:
    // -1 becomes 4294967295.
    if (static_cast<std::uint32_t>(index) >= mButtons.GetCount())
        return;
    mButtons.At(index)->SetDown(down);
    MarkChanged();
}

bool InputDevice::SetCursor(std::int32_t index, bool inside, std::int16_t x, std::int16_t y)
{
    Cursor* cursor = mCursors.At(index);
    if (cursor == nullptr)
        return false;
    cursor->Set(inside, x, y);
    MarkChanged();
    return true;
}

EventPosition InputDevice::ToEventPosition(float x, float y, bool convert)
{
    EventPosition position;
    App* app = App::GetInstance();
    if (convert && app != nullptr)
    {
        const float point[2] = {x, y};
        const std::uint32_t packed = app->WindowToEventPosition(point);
        // The packed result holds x in the low 16 bits and y in the high 16: 0x00020001 is x 1, y
        // 2.
        position.x = static_cast<std::int16_t>(packed & 0xFFFFu);
        position.y = static_cast<std::int16_t>(packed >> 16);
    }
    else
    {
        position.x = TruncTo16(x);
        position.y = TruncTo16(y);
    }
    return position;
}

void InputDevice::InitEvent(InputEvent& event, std::int32_t type) const
{
    event.type = static_cast<std::uint16_t>(type);
    event.flags = 0;
    event.SetDevice(this);
    event.timestamp = static_cast<std::uint64_t>(GetMilliseconds());
}

bool InputDevice::CanPost()
{
    App* app = App::GetInstance();
    return app != nullptr && app->IsRunning() && app->GetEventManager() != nullptr;
}

void InputDevice::Post(const CoreEvent& event)
{
    // Nothing is checked here; callers return early when CanPost is false, or these pointers could
    // be null.
    App::GetInstance()->GetEventManager()->PostEvent(event);
}

} // namespace brum
