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
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <typeinfo>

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

// Copies n bytes (at most 128) as one run of fixed-size moves from each end,
// overlapping in the middle: records are a few words long, and a call to
// memcpy or a copy loop per post would cost more than the copy itself.
[[gnu::always_inline]] inline void CopySmall(unsigned char* to, const unsigned char* from, std::uint32_t n)
{
    const auto both_ends = [to, from, n](auto chunk) {
        constexpr std::uint32_t size = sizeof(chunk);
        std::memcpy(to, from, size);
        std::memcpy(to + n - size, from + n - size, size);
    };
    struct Bytes16 { unsigned char b[16]; };
    struct Bytes32 { unsigned char b[32]; };
    struct Bytes64 { unsigned char b[64]; };
    // Most kinds are 8 to 32 bytes long: those take one or two branches.
    if (n - 8 <= 8)
        both_ends(std::uint64_t());
    else if (n - 17 <= 15)
        both_ends(Bytes16());
    else if (n > 32)
    {
        if (n <= 64)
            both_ends(Bytes32());
        else
            both_ends(Bytes64());
    }
    else if (n >= 4)
        both_ends(std::uint32_t());
    else if (n != 0)
    {
        // 1 to 3 bytes: the first, middle and last cover them all.
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

} // namespace

// Copies the first size bytes of the record into a zeroed slot and marks the
// copy as posted; the flags are written from the caller's record rather than
// read back from the copy just stored.
void EventManager::FillSlot(EventSlot& slot, const CoreEvent& event, std::uint32_t size)
{
    if (IsSmallRecord(size)) [[likely]]
    {
        CopySmallPosted(slot.bytes, event, size);
        return;
    }
    const auto* from = reinterpret_cast<const unsigned char*>(&event);
    CopySmall(slot.bytes, from, size);
    const std::uint16_t flags = size >= sizeof(CoreEvent) ? event.flags : *slot.Get().GetFlags();
    *slot.Get().GetFlags() = static_cast<std::uint16_t>(flags | EVENT_FLAG_POSTED);
}

namespace {

bool IsInputKind(std::uint16_t type)
{
    return static_cast<std::uint16_t>(type - IET_MOUSE_BTN_DOWN) <= IET_TOUCHPAD_ENDED - IET_MOUSE_BTN_DOWN;
}

// The kinds that the framework's own filter looks at.
bool IsFilteredKind(std::uint16_t type)
{
    return type == AET_ORIENTATION || IsInputKind(type);
}

bool ComesBefore(const EventManager::ReceiverEntry& a, const EventManager::ReceiverEntry& b)
{
    if (a.priority != b.priority)
        return a.priority > b.priority;
    return a.sequence < b.sequence;
}

} // namespace

// The table comes zeroed from calloc, so only the pages of it that
// registered kinds touch take memory.
void* EventManager::KindTable::operator new(std::size_t size)
{
    void* table = std::calloc(1, size);
    if (table == nullptr)
        std::abort(); // as any failed allocation of the framework's own objects
    return table;
}

void EventManager::KindTable::operator delete(void* table)
{
    std::free(table);
}

void EventManager::KindTable::Set(std::int32_t type, std::uint32_t size, std::int32_t filterIndex)
{
    // Filter indexes count the kinds registered before: never negative.
    if (type < 0 || type > static_cast<std::int32_t>(kLastKind) || filterIndex < 0)
        return;
    // The size in the low byte, where a post reads it with one move; the
    // known bit keeps a known kind's entry from being 0 whatever its size
    // and filter index; the small bit saves the usual post a size test.
    const std::uint64_t packed = (std::uint64_t(static_cast<std::uint32_t>(filterIndex) & 0x7FFFFFFF) << 32) |
                                 (IsSmallRecord(size) ? Kind::kSmall : 0) | Kind::kKnown | (size & 0xFF);
    mEntries[type].store(packed, std::memory_order_relaxed);
}

static_assert(std::is_trivially_default_constructible<std::atomic<std::uint64_t>>::value,
              "the kind table relies on its zeroed allocation");

EventManager::EventManager()
    : mKinds(new KindTable)
    , mOwner(ThreadMark())
    , mSnapshot(std::make_shared<const ReceiverList>())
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
    entry->filtered = !entry->filter.empty();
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

std::int32_t EventManager::FilterIndexOf(std::uint32_t type) const
{
    // An unknown kind has index -1, so only receivers without filter see it.
    return mKinds->Find(type).FilterIndex();
}

void EventManager::UpdateKind(std::int32_t type, const EventTypeInfo& info)
{
    mKinds->Set(type, info.size, info.filterIndex);
}

inline EventSlot& EventManager::SlotStorage::Reuse(std::size_t index, std::uint32_t size)
{
    EventSlot& slot = slots[index];
    if (used[index] > size) [[unlikely]]
        slot = EventSlot();
    used[index] = static_cast<std::uint8_t>(size);
    return slot;
}

// Every post that PostEvent does not write in place.
void EventManager::PostGeneral(const CoreEvent& event)
{
    // The creating thread's posts skip the lock while there is room (see
    // mOwnerRoom); its storage grows here.
    const KindTable::Kind kind = mKinds->Find(event.type); // any thread may read it
    if (ThreadMark() == mOwner && kind.Known())
    {
        const std::size_t queued = mOwnerQueued.load(std::memory_order_relaxed);
        if (queued < mOwnerRoom.load(std::memory_order_acquire) || OpenOwnerQueue())
        {
            // The slot is used again: what lies beyond the kind's size is zero.
            FillSlot(mOwnerQueue.Reuse(queued, kind.Size()), event, kind.Size());
            mOwnerQueued.store(queued + 1, std::memory_order_relaxed);
            return;
        }
    }
    PostLocked(event);
}

bool EventManager::OpenOwnerQueue()
{
    if (mSharedQueued.load(std::memory_order_acquire) != 0)
        return false;
    const std::size_t queued = mOwnerQueued.load(std::memory_order_relaxed);
    if (queued == mOwnerQueue.slots.size())
        mOwnerQueue.Resize(std::max<std::size_t>(64, queued * 2));
    SpinLockGuard locked(mLock);
    UpdateOwnerRoomLocked();
    return queued < mOwnerRoom.load(std::memory_order_relaxed);
}

void EventManager::UpdateOwnerRoomLocked()
{
    std::size_t room = 0;
    if (mQueue.empty())
    {
        room = mOwnerQueue.slots.size();
        const std::size_t limit = mQueueLimit.load(std::memory_order_relaxed);
        const std::size_t inFlight = mInFlight.load(std::memory_order_relaxed);
        if (limit != 0)
            room = std::min(room, limit > inFlight ? limit - inFlight : 0);
    }
    mOwnerRoom.store(room, std::memory_order_release);
}

void EventManager::PostLocked(const CoreEvent& event)
{
    bool reportUnknown = false;
    bool reportFull = false;
    {
        SpinLockGuard locked(mLock);
        const KindTable::Kind kind = mKinds->Find(event.type);
        const std::size_t limit = mQueueLimit.load(std::memory_order_relaxed);
        if (!kind.Known())
        {
            reportUnknown = !mReportedUnknownPost;
            mReportedUnknownPost = true;
        }
        else if (limit != 0 && QueuedLocked() >= limit)
        {
            ++mDroppedEvents;
            reportFull = !mReportedFullQueue;
            mReportedFullQueue = true;
        }
        else
        {
            FillSlot(mQueue.emplace_back(), event, kind.Size());
            mSharedQueued.store(mQueue.size(), std::memory_order_release);
            // The creating thread's next posts queue behind this one.
            mOwnerRoom.store(0, std::memory_order_release);
        }
    }
    // Reported once for the whole run: a producer stuck in either state would
    // otherwise flood the log.
    if (reportUnknown)
        Println("Event of unregistered type %d not posted", static_cast<int>(event.type));
    if (reportFull)
        Println("Event queue full (%u events): dropping posted events",
                static_cast<unsigned>(mQueueLimit.load(std::memory_order_relaxed)));
}

bool EventManager::SendEvent(CoreEvent& event)
{
    if (!FilterEvent(event))
        return false;

    std::shared_ptr<const ReceiverList> receivers;
    std::uint32_t version = 0;
    {
        SpinLockGuard locked(mLock);
        if (mReceiverCount <= 0)
            return false;
        receivers = mSnapshot;
        version = mReceiverVersion.load(std::memory_order_relaxed);
    }
    return OfferToReceivers(receivers->data(), receivers->data() + receivers->size(), version, event);
}

// True when the entry's receiver is enabled, takes the event's kind and
// consumes the event.
inline bool EventManager::Consumes(const ReceiverEntry& entry, CoreEvent& event) const
{
    return entry.receiver->IsEnabled() && (__builtin_expect(!entry.filtered, 1) || TakesKind(entry, event.type)) &&
           entry.receiver->OnEvent(event);
}

// Out of line: most receivers take every kind.
[[gnu::noinline]] bool EventManager::TakesKind(const ReceiverEntry& entry, std::uint16_t type) const
{
    const std::int32_t index = FilterIndexOf(type);
    return index >= 0 && static_cast<std::size_t>(index) < entry.filter.size() &&
           entry.filter[static_cast<std::size_t>(index)];
}

// Offers the event to each enabled receiver of the list that takes its kind,
// in order, until one consumes it. The list is current (version) when the
// walk starts. The first entry is offered here and the others out of line:
// most lists hold one receiver, and the delivery loop stays straight.
inline bool EventManager::OfferToReceivers(const ReceiverEntry* next, const ReceiverEntry* end,
                                           std::uint32_t version, CoreEvent& event) const
{
    if (next == end) [[unlikely]]
        return false;
    if (Consumes(*next, event))
        return true;
    if (++next == end) [[likely]]
        return false;
    return OfferToLaterReceivers(next, end, version, event);
}

// A delivery can have removed a later receiver, which the version then
// tells: that entry is skipped.
[[gnu::noinline]] bool EventManager::OfferToLaterReceivers(const ReceiverEntry* next, const ReceiverEntry* end,
                                                           std::uint32_t version, CoreEvent& event) const
{
    for (; next != end; ++next)
    {
        if (mReceiverVersion.load(std::memory_order_acquire) != version && !*next->registered)
            continue;
        if (Consumes(*next, event))
            return true;
    }
    return false;
}

template <bool OwnFilter>
inline void EventManager::Deliver(CoreEvent& event)
{
    if constexpr (OwnFilter)
    {
        // The framework's own filter passes every kind it does not look at;
        // the call is laid out of the straight path.
        if (IsFilteredKind(event.type)) [[unlikely]]
        {
            if (!EventManager::FilterEvent(event))
                return;
        }
    }
    else if (!FilterEvent(event))
        return;
    // The list is taken under the lock only when the receivers changed since
    // the dispatch last looked.
    if (mReceiverVersion.load(std::memory_order_acquire) != mSeenVersion) [[unlikely]]
        RefreshDispatchReceivers();
    OfferToReceivers(mDispatchBegin, mDispatchEnd, mSeenVersion, event);
}

// Out of line: it runs once per dispatch and whenever the receivers change,
// and inlined it would crowd the delivery loop.
[[gnu::noinline]] void EventManager::RefreshDispatchReceivers()
{
    // A dispatch from inside a delivery replaces the list that the outer
    // delivery is still walking: that list lives until the outermost
    // dispatch ends.
    if (mDispatchDepth > 1 && mDispatchReceivers)
        mRetiredReceivers.push_back(std::move(mDispatchReceivers));
    SpinLockGuard locked(mLock);
    mDispatchReceivers = mSnapshot;
    mDispatchBegin = mDispatchReceivers->data();
    mDispatchEnd = mDispatchBegin + mDispatchReceivers->size();
    mSeenVersion = mReceiverVersion.load(std::memory_order_relaxed);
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

template <bool OwnFilter>
void EventManager::DeliverBatch(Batch& batch)
{
    while (batch.next != batch.end)
    {
        EventSlot& record = *batch.next++;
        // Taken off the queue before it is delivered, as a pop would.
        mInFlight.store(mInFlight.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
        Deliver<OwnFilter>(record.Get());
    }
}

void EventManager::DispatchEvents()
{
    for (Macro* macro : mMacros)
        macro->Update();

    const bool onOwner = ThreadMark() == mOwner;
    // A manager of this very class has this filter: calling it directly saves
    // a virtual call per record. A derived manager's own filter is kept.
    const bool ownFilter = typeid(*this) == typeid(EventManager);
    const std::size_t depth = static_cast<std::size_t>(++mDispatchDepth);
    if (mBatches.size() < depth)
        mBatches.emplace_back(new Batch);
    if (!mDispatchReceivers)
        RefreshDispatchReceivers();
    do
    {
        // Batches taken by outer dispatches hold older records: they go first.
        // A dispatch from inside a delivery moves the same cursors on.
        for (std::size_t level = 0; level < depth; ++level)
        {
            if (ownFilter)
                DeliverBatch<true>(*mBatches[level]);
            else
                DeliverBatch<false>(*mBatches[level]);
        }
        // Only this depth's batch is replaced: a delivery from an outer
        // batch may still be under way.
    } while (TakeQueued(*mBatches[depth - 1], onOwner));
    if (depth == 1)
    {
        TrimQueues(onOwner);
        mRetiredReceivers.clear();
        mDispatchReceivers.reset();
        mDispatchBegin = mDispatchEnd = nullptr;
    }
    --mDispatchDepth;
}

void EventManager::SlotStorage::Resize(std::size_t size)
{
    slots.resize(size);
    used.resize(size, 0);
}

void EventManager::SlotStorage::Append(std::vector<EventSlot>& records, std::size_t kept)
{
    if (kept == 0)
        slots.swap(records);
    else
    {
        slots.resize(kept);
        slots.insert(slots.end(), records.begin(), records.end());
    }
    used.resize(kept);
    used.resize(slots.size(), MAX_EVENT_SIZE);
    records.clear();
}

void EventManager::SlotStorage::Swap(SlotStorage& other)
{
    slots.swap(other.slots);
    used.swap(other.used);
}

void EventManager::SlotStorage::ShrinkTo(std::size_t kept)
{
    if (slots.capacity() <= kept)
        return;
    Resize(std::min(slots.size(), kept));
    slots.shrink_to_fit();
    used.shrink_to_fit();
}

bool EventManager::TakeQueued(Batch& batch, bool onOwner)
{
    std::size_t count = 0;
    batch.next = batch.end = nullptr;
    const std::size_t ownerQueued = onOwner ? mOwnerQueued.load(std::memory_order_relaxed) : 0;
    if (ownerQueued != 0)
    {
        batch.records.Swap(mOwnerQueue);
        count = ownerQueued;
        // The storage changed hands and the taken records still count against
        // the bound: the next post works the room out again.
        mOwnerRoom.store(0, std::memory_order_release);
        mInFlight.store(mInFlight.load(std::memory_order_relaxed) + ownerQueued, std::memory_order_relaxed);
        mOwnerQueued.store(0, std::memory_order_relaxed);
    }
    // Elsewhere than on the creating thread, other threads' records wait
    // while records of the creating thread are queued ahead of them.
    if (!onOwner && mOwnerQueued.load(std::memory_order_relaxed) != 0)
        return false;
    // A post racing with this look is delivered by the next dispatch, as it
    // would be had it come a moment later.
    if (mSharedQueued.load(std::memory_order_acquire) != 0)
    {
        SpinLockGuard locked(mLock);
        mInFlight.store(mInFlight.load(std::memory_order_relaxed) + mQueue.size(), std::memory_order_relaxed);
        // Other threads' records go after the owner's.
        batch.records.Append(mQueue, count);
        count = batch.records.slots.size();
        mSharedQueued.store(0, std::memory_order_release);
    }
    batch.next = batch.records.slots.data();
    batch.end = batch.next + count;
    batch.largest = std::max(batch.largest, count);
    return count != 0;
}

void EventManager::TrimQueues(bool onOwner)
{
    // A burst does not keep its memory past a dispatch that needs less: the
    // usual records fit in what is kept. Storage as large as this dispatch's
    // records stays, so that a load as heavy at every dispatch does not free
    // and grow (and fault in) its storage again each time.
    const std::size_t delivered = mBatches.front()->largest;
    for (std::unique_ptr<Batch>& batch : mBatches)
    {
        batch->next = batch->end = nullptr;
        batch->records.ShrinkTo(std::max(kKeptQueueSlots, batch->largest));
        batch->largest = 0;
    }
    if (onOwner && mOwnerQueued.load(std::memory_order_relaxed) == 0)
    {
        // The storage just delivered is still in the cache: the next posts
        // fill it again rather than the other buffer.
        mOwnerQueue.Swap(mBatches.front()->records);
        // Slots are written over, not appended: all the storage is usable.
        mOwnerQueue.Resize(mOwnerQueue.slots.capacity());
        mWarmSlots = delivered <= kWarmSlots ? delivered : 0;
    }
    else if (onOwner)
        mWarmSlots = 0;
    SpinLockGuard locked(mLock);
    if (mQueue.empty() && mQueue.capacity() > kKeptQueueSlots)
        mQueue.shrink_to_fit();
    if (onOwner)
        UpdateOwnerRoomLocked();
}

// Out of line: a dispatch calls it only for the kinds it looks at.
[[gnu::noinline]] bool EventManager::FilterEvent(CoreEvent& event)
{
    if (event.type == AET_ORIENTATION)
    {
        const std::int32_t value = static_cast<AppEvent&>(event).value;
        if (value < 0 || value > 3)
            return true;
        App* app = App::GetInstance();
        return app == nullptr || app->SetOrientation(1u << value);
    }
    if (IsInputKind(event.type))
    {
        InputDevice* device = static_cast<InputEvent&>(event).GetDevice();
        return device == nullptr || device->OnEvent(event);
    }
    return true;
}

void EventManager::SetQueueLimit(std::size_t limit)
{
    SpinLockGuard locked(mLock);
    mQueueLimit.store(limit, std::memory_order_relaxed);
    // The creating thread works its room out again at its next post.
    mOwnerRoom.store(0, std::memory_order_release);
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
