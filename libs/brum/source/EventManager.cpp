#include "brum/EventManager.h"

#include "brum/App.h"
#include "brum/AppEventSerializer.h"
#include "brum/Console.h"
#include "brum/EventReceiver.h"
#include "brum/Formatter.h"
#include "brum/Macro.h"
#include "brum/input/InputDevice.h"
#include "SpinLockGuard.h"

#include <algorithm>
#include <cstring>

namespace brum {

namespace {

struct BuiltInType
{
    std::int32_t type;
    std::uint32_t size;
};

// In registration order: this order gives the filter indexes 0 to 19.
const BuiltInType kBuiltInTypes[] = {
    {AET_ORIENTATION, sizeof(AppEvent)},
    {AET_SYSTEM, sizeof(AppEvent)},
    {AET_DISPLAY, sizeof(DisplayEvent)},
    {IET_MOUSE_BTN_DOWN, sizeof(MouseEvent)},
    {IET_MOUSE_BTN_UP, sizeof(MouseEvent)},
    {IET_MOUSE_MOVED, sizeof(MouseEvent)},
    {IET_MOUSE_WHEEL, sizeof(MouseEvent)},
    {IET_KEY_PRESSED, sizeof(KeyEvent)},
    {IET_KEY_RELEASED, sizeof(KeyEvent)},
    {IET_GAMEPAD_BUTTON_PRESSED, sizeof(GamepadButtonEvent)},
    {IET_GAMEPAD_BUTTON_RELEASED, sizeof(GamepadButtonEvent)},
    {IET_GAMEPAD_CURSOR_IN, sizeof(GamepadCursorEvent)},
    {IET_GAMEPAD_CURSOR_MOVED, sizeof(GamepadCursorEvent)},
    {IET_GAMEPAD_CURSOR_OUT, sizeof(GamepadCursorEvent)},
    {IET_GAMEPAD_SENSOR_STICK_CHANGED, sizeof(GamepadSensorEvent)},
    {IET_GAMEPAD_SENSOR_ACCELEROMETER_CHANGED, sizeof(GamepadSensorEvent)},
    {IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED, sizeof(GamepadSensorEvent)},
    {IET_TOUCHPAD_BEGAN, sizeof(TouchEvent)},
    {IET_TOUCHPAD_MOVED, sizeof(TouchEvent)},
    {IET_TOUCHPAD_ENDED, sizeof(TouchEvent)},
};

// Kinds 102 and 206 to 210 have no byte form.
const std::int32_t kSerializedTypes[] = {
    AET_ORIENTATION, AET_SYSTEM,
    IET_MOUSE_BTN_DOWN, IET_MOUSE_BTN_UP, IET_MOUSE_MOVED, IET_MOUSE_WHEEL,
    IET_KEY_PRESSED, IET_KEY_RELEASED,
    IET_TOUCHPAD_BEGAN, IET_TOUCHPAD_MOVED, IET_TOUCHPAD_ENDED,
    IET_GAMEPAD_SENSOR_STICK_CHANGED, IET_GAMEPAD_SENSOR_ACCELEROMETER_CHANGED,
    IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED,
};

// Offers the event to each enabled receiver of the list that takes its kind,
// in order, until one consumes it.
bool OfferToReceivers(const std::vector<EventManager::ReceiverEntry>& receivers, CoreEvent& event,
                      std::int32_t filterIndex)
{
    for (const EventManager::ReceiverEntry& entry : receivers)
    {
        if (!*entry.registered || !entry.receiver->IsEnabled())
            continue;
        if (!entry.filter.empty())
        {
            if (filterIndex < 0 || static_cast<std::size_t>(filterIndex) >= entry.filter.size() ||
                !entry.filter[static_cast<std::size_t>(filterIndex)])
                continue;
        }
        if (entry.receiver->OnEvent(event))
            return true;
    }
    return false;
}

bool ComesBefore(const EventManager::ReceiverEntry& a, const EventManager::ReceiverEntry& b)
{
    if (a.priority != b.priority)
        return a.priority > b.priority;
    return a.sequence < b.sequence;
}

} // namespace

EventManager::EventManager()
    : mSnapshot(std::make_shared<const ReceiverList>())
{
    for (const BuiltInType& builtIn : kBuiltInTypes)
    {
        std::string name = "brum::";
        name += GetCoreEventTypeName(builtIn.type);
        RegisterEventType(builtIn.type, builtIn.size, name.c_str());
    }
    mSerializer.reset(new AppEventSerializer());
    SetSerializer(kSerializedTypes, sizeof(kSerializedTypes) / sizeof(kSerializedTypes[0]),
                  mSerializer.get());
}

EventManager::~EventManager() = default;

bool EventManager::RegisterEventType(std::int32_t type, std::uint32_t size, const char* name)
{
    if (size > MAX_EVENT_SIZE)
    {
        Println("Event type %d refused: size %u is above %u", type, size, MAX_EVENT_SIZE);
        return false;
    }
    char stored[256];
    Snprintf(stored, sizeof(stored), "%s#%d", name != nullptr ? name : "brum::CoreEvent", type);

    SpinLockGuard locked(mLock);
    const bool known = mTypes.count(type) != 0;
    EventTypeInfo& info = mTypes[type];
    info.name = stored;
    info.size = size;
    // A kind registered again keeps its filter bit.
    if (!known)
        info.filterIndex = static_cast<std::int32_t>(mTypes.size()) - 1;
    UpdateKind(type, info);
    return true;
}

std::int32_t EventManager::RegisterUserEventType(std::int32_t* holder, const char* name, std::uint32_t size)
{
    if (holder != nullptr && *holder >= FIRST_USER_EVENT_TYPE)
        return *holder;
    if (size > MAX_EVENT_SIZE)
    {
        Println("User event type %s refused: size %u is above %u", name != nullptr ? name : "", size,
            MAX_EVENT_SIZE);
        return -1;
    }
    const std::string typeName = name != nullptr ? name : "";

    SpinLockGuard locked(mLock);
    const std::int32_t type = mNextUserType++;
    mUserTypeNames[typeName] = type;
    const bool known = mTypes.count(type) != 0;
    EventTypeInfo& info = mTypes[type];
    info.name = typeName;
    info.size = size;
    if (!known)
        info.filterIndex = static_cast<std::int32_t>(mTypes.size()) - 1;
    UpdateKind(type, info);
    if (holder != nullptr)
        *holder = type;
    return type;
}

std::int32_t EventManager::GetEventTypeFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    SpinLockGuard locked(mLock);
    auto found = mUserTypeNames.find(name);
    return found != mUserTypeNames.end() ? found->second : -1;
}

std::string EventManager::GetEventTypeName(std::int32_t type)
{
    SpinLockGuard locked(mLock);
    auto found = mTypes.find(type);
    return found != mTypes.end() ? found->second.name : std::string();
}

std::uint32_t EventManager::GetEventSize(std::int32_t type)
{
    SpinLockGuard locked(mLock);
    auto found = mTypes.find(type);
    return found != mTypes.end() ? found->second.size : 0;
}

void EventManager::SetSerializer(const std::int32_t* types, std::size_t count, EventSerializer* serializer)
{
    SpinLockGuard locked(mLock);
    for (std::size_t i = 0; i < count; ++i)
    {
        auto found = mTypes.find(types[i]);
        if (found != mTypes.end())
            found->second.serializer = serializer;
    }
}

EventSerializer* EventManager::GetSerializer(std::int32_t type)
{
    SpinLockGuard locked(mLock);
    auto found = mTypes.find(type);
    return found != mTypes.end() ? found->second.serializer : nullptr;
}

void EventManager::AddEventReceiver(EventReceiver* receiver, std::int32_t priority)
{
    AddEventReceiver(receiver, priority, nullptr, 0);
}

void EventManager::AddEventReceiver(EventReceiver* receiver, std::int32_t priority,
                                    const std::int32_t* types, std::size_t count)
{
    SpinLockGuard locked(mLock);
    auto entry = std::find_if(mReceivers.begin(), mReceivers.end(),
                              [receiver](const ReceiverEntry& e) { return e.receiver == receiver; });
    if (entry == mReceivers.end())
    {
        mReceivers.emplace_back();
        entry = mReceivers.end() - 1;
        entry->registered = std::make_shared<bool>(true);
        ++mReceiverCount;
    }
    entry->receiver = receiver;
    entry->priority = priority;
    entry->sequence = mNextSequence++;
    entry->filter.clear();
    for (std::size_t i = 0; i < count; ++i)
    {
        auto type = mTypes.find(types[i]);
        if (type == mTypes.end() || type->second.filterIndex < 0)
            continue;
        const std::size_t index = static_cast<std::size_t>(type->second.filterIndex);
        if (entry->filter.size() < index + 1)
            entry->filter.resize(index + 1, false);
        entry->filter[index] = true;
    }
    std::stable_sort(mReceivers.begin(), mReceivers.end(), ComesBefore);
    PublishReceivers();
}

void EventManager::RemoveEventReceiver(EventReceiver* receiver)
{
    SpinLockGuard locked(mLock);
    auto entry = std::find_if(mReceivers.begin(), mReceivers.end(),
                              [receiver](const ReceiverEntry& e) { return e.receiver == receiver; });
    if (entry == mReceivers.end())
        return;
    *entry->registered = false;
    mReceivers.erase(entry);
    --mReceiverCount;
    PublishReceivers();
}

bool EventManager::HasReceivers() const
{
    SpinLockGuard locked(mLock);
    return mReceiverCount > 0;
}

void EventManager::PublishReceivers()
{
    mSnapshot = std::make_shared<const ReceiverList>(mReceivers);
    // Tells a running dispatch to take the new list before its next delivery.
    mReceiverVersion.store(mReceiverVersion.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

namespace
{
// Queue slots kept for reuse once the queue is empty (128 bytes each: 1 MiB).
constexpr std::size_t kKeptQueueSlots = 8192;
} // namespace

const EventManager::KindEntry* EventManager::FindKind(std::uint32_t type) const
{
    if (type >= mKinds.size() || !mKinds[type].known)
        return nullptr;
    return &mKinds[type];
}

void EventManager::UpdateKind(std::int32_t type, const EventTypeInfo& info)
{
    // Events carry their kind in 16 bits; other kinds can never be posted or sent.
    if (type < 0 || type > 0xFFFF)
        return;
    if (static_cast<std::size_t>(type) >= mKinds.size())
        mKinds.resize(static_cast<std::size_t>(type) + 1);
    KindEntry& kind = mKinds[static_cast<std::size_t>(type)];
    kind.known = true;
    kind.size = static_cast<std::uint8_t>(info.size);
    kind.filterIndex = info.filterIndex;
}

void EventManager::PostEvent(const CoreEvent& event)
{
    bool reportUnknown = false;
    bool reportFull = false;
    {
        SpinLockGuard locked(mLock);
        const KindEntry* kind = FindKind(event.type);
        if (kind == nullptr)
        {
            reportUnknown = !mReportedUnknownPost;
            mReportedUnknownPost = true;
        }
        else if (mQueueLimit != 0 && QueuedLocked() >= mQueueLimit)
        {
            ++mDroppedEvents;
            reportFull = !mReportedFullQueue;
            mReportedFullQueue = true;
        }
        else
        {
            // The slot beyond the kind's size stays zero.
            EventSlot& slot = mQueue.emplace_back();
            std::memcpy(slot.bytes, &event, kind->size);
            *slot.Get().GetFlags() |= EVENT_FLAG_POSTED;
        }
    }
    // Reported once for the whole run: a producer stuck in either state would
    // otherwise flood the log.
    if (reportUnknown)
        Println("Event of unregistered type %d not posted", static_cast<int>(event.type));
    if (reportFull)
        Println("Event queue full (%u events): dropping posted events", static_cast<unsigned>(mQueueLimit));
}

bool EventManager::SendEvent(CoreEvent& event)
{
    if (!FilterEvent(event))
        return false;

    std::shared_ptr<const ReceiverList> receivers;
    std::int32_t filterIndex = -1;
    {
        SpinLockGuard locked(mLock);
        if (mReceiverCount <= 0)
            return false;
        receivers = mSnapshot;
        if (const KindEntry* kind = FindKind(event.type))
            filterIndex = kind->filterIndex;
    }

    return OfferToReceivers(*receivers, event, filterIndex);
}

void EventManager::Deliver(CoreEvent& event)
{
    if (!FilterEvent(event))
        return;
    // The list is taken under the lock only when the receivers changed since
    // the dispatch last looked.
    const std::uint32_t version = mReceiverVersion.load(std::memory_order_acquire);
    if (!mDispatchReceivers || version != mSeenVersion)
    {
        SpinLockGuard locked(mLock);
        mDispatchReceivers = mSnapshot;
        mSeenVersion = mReceiverVersion.load(std::memory_order_relaxed);
    }
    if (mDispatchReceivers->empty())
        return;
    OfferToReceivers(*mDispatchReceivers, event, DispatchFilterIndex(event.type));
}

std::int32_t EventManager::DispatchFilterIndex(std::uint32_t type)
{
    // A known kind keeps its filter index for good, so it is looked up once;
    // an unknown kind is asked for again, since it may be registered later.
    if (type < mDispatchFilterIndex.size() && mDispatchFilterIndex[type] >= 0)
        return mDispatchFilterIndex[type];
    SpinLockGuard locked(mLock);
    const KindEntry* kind = FindKind(type);
    if (kind == nullptr)
        return -1;
    if (type >= mDispatchFilterIndex.size())
        mDispatchFilterIndex.resize(static_cast<std::size_t>(type) + 1, -2);
    mDispatchFilterIndex[type] = kind->filterIndex;
    return kind->filterIndex;
}

void EventManager::AddMacro(Macro* macro)
{
    if (macro != nullptr)
        mMacros.push_back(macro);
}

void EventManager::RemoveMacro(Macro* macro)
{
    mMacros.erase(std::remove(mMacros.begin(), mMacros.end(), macro), mMacros.end());
}

void EventManager::DispatchEvents()
{
    for (Macro* macro : mMacros)
        macro->Update();

    const std::size_t depth = static_cast<std::size_t>(++mDispatchDepth);
    if (mBatches.size() < depth)
        mBatches.emplace_back(new Batch);
    for (;;)
    {
        // Batches taken by outer dispatches hold older records: they go first.
        // A dispatch from inside a delivery moves the same next indexes on.
        for (std::size_t level = 0; level < depth; ++level)
        {
            Batch& batch = *mBatches[level];
            while (batch.next < batch.records.size())
            {
                EventSlot& record = batch.records[batch.next++];
                // Taken off the queue before it is delivered, as a pop would.
                mInFlight.store(mInFlight.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
                Deliver(record.Get());
            }
        }
        // Only this depth's batch is replaced: a delivery from an outer
        // batch may still be under way.
        Batch& own = *mBatches[depth - 1];
        SpinLockGuard locked(mLock);
        if (mQueue.empty())
            break;
        own.records.swap(mQueue);
        own.next = 0;
        mQueue.clear();
        mInFlight.store(mInFlight.load(std::memory_order_relaxed) + own.records.size(), std::memory_order_relaxed);
    }
    if (depth == 1)
    {
        // A burst does not keep its memory: the usual records fit in what is kept.
        for (std::unique_ptr<Batch>& batch : mBatches)
        {
            batch->records.clear();
            batch->next = 0;
            if (batch->records.capacity() > kKeptQueueSlots)
                batch->records.shrink_to_fit();
        }
        {
            SpinLockGuard locked(mLock);
            if (mQueue.empty() && mQueue.capacity() > kKeptQueueSlots)
                mQueue.shrink_to_fit();
        }
        mDispatchReceivers.reset();
    }
    --mDispatchDepth;
}

bool EventManager::FilterEvent(CoreEvent& event)
{
    if (event.type == AET_ORIENTATION)
    {
        const std::int32_t value = static_cast<AppEvent&>(event).value;
        if (value < 0 || value > 3)
            return true;
        App* app = App::GetInstance();
        return app == nullptr || app->SetOrientation(1u << value);
    }
    if (event.type >= IET_MOUSE_BTN_DOWN && event.type <= IET_TOUCHPAD_ENDED)
    {
        InputDevice* device = static_cast<InputEvent&>(event).GetDevice();
        return device == nullptr || device->OnEvent(event);
    }
    return true;
}

void EventManager::SetQueueLimit(std::size_t limit)
{
    SpinLockGuard locked(mLock);
    mQueueLimit = limit;
}

std::uint64_t EventManager::GetDroppedEventCount() const
{
    SpinLockGuard locked(mLock);
    return mDroppedEvents;
}

std::size_t EventManager::GetQueuedEventCount() const
{
    SpinLockGuard locked(mLock);
    return QueuedLocked();
}

} // namespace brum
