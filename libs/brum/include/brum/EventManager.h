#pragma once

#include "brum/CoreEvent.h"
#include "brum/SpinLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brum {

class EventReceiver;
class Macro;
class EventSerializer;
class AppEventSerializer;

// The framework's event hub: a queue of posted records, the receivers that
// see them by priority, and the registry of event kinds (name, size,
// serializer and the bit receivers filter on).
class EventManager
{
public:
    struct EventTypeInfo
    {
        std::string name;
        EventSerializer* serializer = nullptr; // not owned
        std::uint32_t size = 0;               // bytes a queue slot carries, at most 128
        std::int32_t filterIndex = -1;        // number of kinds registered before this one
    };

    struct ReceiverEntry
    {
        EventReceiver* receiver = nullptr; // not owned
        std::int32_t priority = 0;
        std::uint32_t sequence = 0;
        std::vector<bool> filter; // by filter index; empty means every kind
        bool filtered = false;    // filter is not empty (tested per delivery)
        // Cleared on removal, so a walk over an older snapshot skips it.
        std::shared_ptr<bool> registered;
    };

    // Without a bound the queue grows as long as events are posted; a bound of
    // 0 is that. With a bound, posts beyond it are dropped and counted.
    static constexpr std::size_t DEFAULT_QUEUE_LIMIT = 65536;

    EventManager();
    virtual ~EventManager();

    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Registry of kinds. Sizes above 128 are refused (false).
    bool RegisterEventType(std::int32_t type, std::uint32_t size, const char* name);
    std::int32_t RegisterUserEventType(std::int32_t* holder, const char* name, std::uint32_t size);
    std::int32_t GetEventTypeFromName(const char* name);
    std::string GetEventTypeName(std::int32_t type);
    std::uint32_t GetEventSize(std::int32_t type);
    void SetSerializer(const std::int32_t* types, std::size_t count, EventSerializer* serializer);
    EventSerializer* GetSerializer(std::int32_t type);

    // Receivers, ordered by higher priority first, then by smaller sequence.
    // Adding a registered receiver again updates it and moves it behind the
    // receivers of equal priority. Every listed kind must be registered.
    void AddEventReceiver(EventReceiver* receiver, std::int32_t priority);
    void AddEventReceiver(EventReceiver* receiver, std::int32_t priority, const std::int32_t* types,
                          std::size_t count);
    void RemoveEventReceiver(EventReceiver* receiver);
    bool HasReceivers() const;

    // Copies the record into the queue with the posted flag; any thread.
    // A kind that was never registered is refused. A record posted after
    // another, on whichever thread, is delivered after it.
    void PostEvent(const CoreEvent& event)
    {
        // The creating thread's usual post is written here, so that it costs
        // the caller no call: a record of 8 to 16 bytes and room left without
        // the lock (see mOwnerRoom). Past the first mWarmSlots slots the
        // whole slot is written, zeros and then the record: a slot written in
        // part is first read in from memory, which in a queue larger than the
        // cache cost more than the zeros (a million posts took 1.5 times a
        // vector's writes of whole slots). The first ones are the slots the
        // last dispatch delivered from, still in the cache: there only the
        // record is written, over zeros unless the slot's last record was
        // longer. Every other post takes the general path.
        const std::size_t queued = mOwnerQueued.load(std::memory_order_relaxed);
        const KindTable::Kind kind = mKinds->Find(event.type);
        if (queued < mOwnerRoom.load(std::memory_order_acquire) && ThreadMark() == mOwner && kind.Small())
            [[likely]]
        {
            EventSlot* const slot = mOwnerQueue.slots.data() + queued;
            std::uint8_t* const used = mOwnerQueue.used.data() + queued;
            if (queued >= mWarmSlots || *used > kind.Size())
                *slot = EventSlot();
            *used = static_cast<std::uint8_t>(kind.Size());
            CopySmallPosted(slot->bytes, event, kind.Size());
            mOwnerQueued.store(queued + 1, std::memory_order_relaxed);
            return;
        }
        PostGeneral(event);
    }
    // Delivers at once; true when a receiver consumed the event. The record
    // may be completed by its device on the way (the keyboard's modifiers).
    bool SendEvent(CoreEvent& event);
    // Lets every input macro run (replaying what is due this frame), then
    // delivers the queue, including what is posted while it runs. Runs on
    // the thread that created the manager (the main thread); called from
    // another thread it delivers other threads' records only while none of
    // the creating thread's waits ahead of them.
    void DispatchEvents();

    // The macros that exist, in creation order (not owned). Macros add and
    // remove themselves on the main thread, outside DispatchEvents.
    void AddMacro(Macro* macro);
    // Removes every occurrence.
    void RemoveMacro(Macro* macro);

    // True to deliver: orientation events only when the App accepts them,
    // input events after their device has applied them.
    virtual bool FilterEvent(CoreEvent& event);

    void SetQueueLimit(std::size_t limit);
    std::uint64_t GetDroppedEventCount() const;
    std::size_t GetQueuedEventCount() const;

private:
    using ReceiverList = std::vector<ReceiverEntry>;

    // The most slots at the front of the creating thread's queue that
    // PostEvent takes to be in the cache (128 bytes each: 512 KiB).
    static constexpr std::size_t kWarmSlots = 4096;

    void PublishReceivers();

    std::unique_ptr<AppEventSerializer> mSerializer;
    // The registered size and filter index by the 16-bit kind an event carries,
    // beside the registry, so a post or send needs no map lookup. Read without
    // the lock by the main thread's posts and by dispatches.
    class KindTable
    {
    public:
        // A kind as its packed entry: the size in the low byte, a bit set
        // for every known kind, the filter index in bits 32 to 62 and, in
        // the top bit, whether IsSmallRecord copies its records (a sign
        // test); 0 is a kind never registered.
        struct Kind
        {
            static constexpr std::uint64_t kKnown = std::uint64_t(1) << 8;
            static constexpr std::uint64_t kSmall = std::uint64_t(1) << 63;

            std::uint64_t packed = 0;

            bool Known() const { return packed != 0; }
            bool Small() const { return static_cast<std::int64_t>(packed) < 0; }
            std::uint32_t Size() const { return static_cast<std::uint8_t>(packed); }
            std::int32_t FilterIndex() const
            {
                return Known() ? static_cast<std::int32_t>((packed >> 32) & 0x7FFFFFFF) : -1;
            }
        };

        static void* operator new(std::size_t size);
        static void operator delete(void* table);

        Kind Find(std::uint32_t type) const
        {
            Kind kind;
            if (type <= kLastKind)
                kind.packed = mEntries[type].load(std::memory_order_relaxed);
            return kind;
        }
        // Under the manager's lock. Events carry their kind in 16 bits: other
        // kinds can never be posted or sent and are not entered.
        void Set(std::int32_t type, std::uint32_t size, std::int32_t filterIndex);

    private:
        static constexpr std::uint32_t kLastKind = 0xFFFF;
        // Left to the zeroed allocation: no constructor writes the entries.
        std::atomic<std::uint64_t> mEntries[kLastKind + 1];
    };
    std::unique_ptr<KindTable> mKinds;
    void UpdateKind(std::int32_t type, const EventTypeInfo& info);
    std::int32_t FilterIndexOf(std::uint32_t type) const;

    // Tells threads apart by an address that is the thread's own: cheaper
    // than asking for the thread's id on every post. Only a thread that
    // starts after the creating thread ended can get its mark, and it then
    // takes its place. Where the compiler offers it, the mark is the thread
    // pointer itself, one load less than the address of a thread-local object.
    static const void* ThreadMark()
    {
#if defined(__has_builtin)
#if __has_builtin(__builtin_thread_pointer) && (defined(__x86_64__) || defined(__aarch64__))
        return __builtin_thread_pointer();
#endif
#endif
        return &sThreadMark;
    }
    static inline thread_local const char sThreadMark = 0;

    // Records of 8 to 16 bytes (most kinds) are copied as two overlapping
    // words, the posted flag added to the first on the way and that word
    // written last, over the tail where the two overlap. Only where the
    // flags are bytes 2 and 3 of the first word read as little-endian.
    static bool IsSmallRecord(std::uint32_t size)
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        return size - 8 <= 8;
#else
        (void)size;
        return false;
#endif
    }
    static void CopySmallPosted(unsigned char* to, const CoreEvent& event, std::uint32_t size)
    {
        static_assert(offsetof(CoreEvent, flags) == 2, "the flags are bytes 2 and 3 of a record");
        const auto* from = reinterpret_cast<const unsigned char*>(&event);
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
        std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
        head |= std::uint64_t(EVENT_FLAG_POSTED) << 16;
        std::memcpy(to, &head, sizeof head);
    }
    // Copies the first size bytes of the record into a slot, posted.
    static void FillSlot(EventSlot& slot, const CoreEvent& event, std::uint32_t size);
    void PostGeneral(const CoreEvent& event);
    void PostLocked(const CoreEvent& event);
    bool OpenOwnerQueue();
    void UpdateOwnerRoomLocked();

    // Queue storage. Slots are written over rather than built again, so each
    // remembers how many leading bytes its last record used: a slot whose
    // last record was no longer than the new one needs no clearing first.
    struct SlotStorage
    {
        std::vector<EventSlot> slots;
        std::vector<std::uint8_t> used; // by slot; MAX_EVENT_SIZE when unknown

        // The slot at index made ready for a record of size bytes: zeroed
        // when an earlier record used more of it.
        EventSlot& Reuse(std::size_t index, std::uint32_t size);
        // New slots are zero; fewer drops the last ones.
        void Resize(std::size_t size);
        // Keeps the first kept slots and moves the records in after them
        // (taking their storage when none are kept), as slots of unknown use.
        void Append(std::vector<EventSlot>& records, std::size_t kept);
        void Swap(SlotStorage& other);
        void ShrinkTo(std::size_t kept);
    };

    // Posts from the thread that created the manager go to mOwnerQueue
    // without the lock, as long as no post of another thread waits in mQueue;
    // once one does, that thread's posts queue behind it under the lock. So
    // every record in mOwnerQueue was posted before (or at the same time as)
    // every record in mQueue, and a dispatch delivers mOwnerQueue first.
    // A dispatch takes the queues into a batch by swapping storage (no record
    // is copied) and moves the batch's cursor past each record before
    // delivering it in place. A dispatch from inside a delivery finishes the
    // older batches first and takes newer posts into a batch of its own
    // depth, so no record that is being delivered moves. mInFlight counts what
    // batches still hold; only the dispatching thread writes it.
    struct Batch
    {
        SlotStorage records;
        EventSlot* next = nullptr; // the records of it not yet delivered
        EventSlot* end = nullptr;
        // The most records it took at once since the queues were last
        // trimmed: the storage the next dispatch will likely need too.
        std::size_t largest = 0;
    };
    // Takes both queues into this depth's batch; false when both are empty.
    bool TakeQueued(Batch& batch, bool onOwner);
    void TrimQueues(bool onOwner);
    std::size_t QueuedLocked() const
    {
        return mQueue.size() + mOwnerQueued.load(std::memory_order_relaxed) +
               mInFlight.load(std::memory_order_relaxed);
    }
    // A send with the dispatch's cached receiver list.
    template <bool OwnFilter>
    void Deliver(CoreEvent& event);
    template <bool OwnFilter>
    void DeliverBatch(Batch& batch);
    bool OfferToReceivers(const ReceiverEntry* begin, const ReceiverEntry* end, std::uint32_t version,
                          CoreEvent& event) const;
    bool TakesKind(const ReceiverEntry& entry, std::uint16_t type) const;
    bool OfferToLaterReceivers(const ReceiverEntry* next, const ReceiverEntry* end, std::uint32_t version,
                               CoreEvent& event) const;
    bool Consumes(const ReceiverEntry& entry, CoreEvent& event) const;
    void RefreshDispatchReceivers();

    const void* const mOwner; // the creating thread's mark
    // Storage written over from the front: the first mOwnerQueued slots are
    // queued. Other threads read the count for their bound checks.
    SlotStorage mOwnerQueue;
    std::atomic<std::size_t> mOwnerQueued{0};
    // The slots of mOwnerQueue that the last dispatch delivered from, when
    // that was at most kWarmSlots, else 0; the creating thread's own.
    std::size_t mWarmSlots = 0;
    // How far the creating thread may fill mOwnerQueue without the lock: its
    // size, less what the bound leaves no room for; 0 while mQueue holds
    // records. Any thread may lower it to 0; only the creating thread raises
    // it, under the lock, so one check per post covers all three conditions.
    std::atomic<std::size_t> mOwnerRoom{0};
    std::atomic<std::size_t> mSharedQueued{0}; // mQueue's size, for the owner's posts
    std::vector<EventSlot> mQueue;
    std::vector<std::unique_ptr<Batch>> mBatches; // by dispatch depth
    std::atomic<std::size_t> mInFlight{0};
    int mDispatchDepth = 0;
    // The dispatching thread's copy of the receiver list as of mSeenVersion.
    std::atomic<std::uint32_t> mReceiverVersion{0};
    std::shared_ptr<const ReceiverList> mDispatchReceivers;
    // Its entries, which every delivery walks: kept here so that a delivery
    // does not go through the shared pointer to find them.
    const ReceiverEntry* mDispatchBegin = nullptr;
    const ReceiverEntry* mDispatchEnd = nullptr;
    std::uint32_t mSeenVersion = 0;
    // Lists replaced while an outer delivery may still walk them.
    std::vector<std::shared_ptr<const ReceiverList>> mRetiredReceivers;
    std::map<std::string, std::int32_t> mUserTypeNames;
    std::map<std::int32_t, EventTypeInfo> mTypes;
    ReceiverList mReceivers;
    // What a send walks: a copy of the sorted entries, replaced on every
    // change so a receiver that adds or removes receivers cannot break a walk.
    std::shared_ptr<const ReceiverList> mSnapshot;
    mutable SpinLock mLock;
    std::int32_t mReceiverCount = 0;
    std::uint32_t mNextSequence = 0;
    std::int32_t mNextUserType = FIRST_USER_EVENT_TYPE;
    std::atomic<std::size_t> mQueueLimit{DEFAULT_QUEUE_LIMIT};
    std::uint64_t mDroppedEvents = 0;
    bool mReportedUnknownPost = false;
    bool mReportedFullQueue = false;
    std::vector<Macro*> mMacros;
};

} // namespace brum
