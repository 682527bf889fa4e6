/*
 * Exercises the event manager from registration to delivery. SendEvent delivers at once to the
 * receivers in order of priority; PostEvent copies the record into a queue that DispatchEvents
 * empties, and both ways pass the virtual FilterEvent. The tests watch this through receivers that
 * record names, records or whole slots, and through callbacks that change the manager in the
 * middle of a delivery. Two tests use a framework with an application and an input system; the
 * others build their own manager, so numbers of user kinds, receivers and queue start afresh.
 */
#include "FileTestSupport.h"
#include "TestApp.h"

#include "brum/Console.h"

#include "brum/EventManager.h"
#include "brum/EventReceiver.h"
#include "brum/EventSerializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using brumtest::RecordingReceiver;

// Appends its name to a shared list on every event it sees.
class OrderReceiver : public brum::EventReceiver
{
public:
    // The list is kept by reference and must outlive the receiver. Receivers that share one list
    // leave the order of their calls in it. With consume set, OnEvent answers true and the
    // delivery ends there.
    OrderReceiver(std::string name, std::vector<std::string>& seen, bool consume = false)
        : mName(std::move(name)), mSeen(seen), mConsume(consume)
    {
    }

    bool OnEvent(const brum::CoreEvent&) override
    {
        mSeen.push_back(mName);
        return mConsume;
    }

private:
    std::string mName;
    std::vector<std::string>& mSeen;
    bool mConsume;
};

// The record stores the kind in 16 bits, hence the cast from int.
brum::AppEvent MakeAppEvent(int type, int value)
{
    brum::AppEvent event;
    event.type = static_cast<std::uint16_t>(type);
    event.value = value;
    return event;
}

TEST(EventManager, RegistersTheBuiltInKinds)
{
    brum::EventManager events;
    // A kind registered under a fixed number shows its name with "#" and the number behind it;
    // user kinds further down come back under their plain name.
    EXPECT_EQ("brum::AET_ORIENTATION#100", events.GetEventTypeName(100));
    EXPECT_EQ("brum::AET_DISPLAY#102", events.GetEventTypeName(102));
    EXPECT_EQ("brum::IET_TOUCHPAD_ENDED#216", events.GetEventTypeName(216));
    // 103 lies behind the last kind of its range: the name is empty here, not "Unknown".
    EXPECT_EQ("", events.GetEventTypeName(103));
    EXPECT_EQ(8u, events.GetEventSize(100));
    EXPECT_EQ(72u, events.GetEventSize(102));
    EXPECT_EQ(32u, events.GetEventSize(204));
    EXPECT_EQ(24u, events.GetEventSize(206));
    EXPECT_EQ(24u, events.GetEventSize(210));
    EXPECT_EQ(32u, events.GetEventSize(214));
    // 1000 is the first number for user kinds, and it has no size until one is registered.
    EXPECT_EQ(0u, events.GetEventSize(1000));

    // One serializer for every kind with a byte form; none for the others.
    brum::EventSerializer* serializer = events.GetSerializer(100);
    ASSERT_NE(nullptr, serializer);
    for (int type : {101, 200, 203, 204, 205, 211, 212, 213, 214, 216})
        EXPECT_EQ(serializer, events.GetSerializer(type)) << type;
    for (int type : {102, 206, 207, 208, 209, 210, 1000})
        EXPECT_EQ(nullptr, events.GetSerializer(type)) << type;
}

TEST(EventManager, UserKinds)
{
    brum::EventManager events;
    std::int32_t first = -1;
    // The number goes into the holder and also comes back as the result.
    EXPECT_EQ(1000, events.RegisterUserEventType(&first, "engine::Log", 12));
    EXPECT_EQ(1000, first);
    EXPECT_EQ("engine::Log", events.GetEventTypeName(1000));
    EXPECT_EQ(12u, events.GetEventSize(1000));

    // A holder that already has its kind registers nothing.
    EXPECT_EQ(1000, events.RegisterUserEventType(&first, "engine::Log", 12));

    // Two holders under one name: two kinds, the name answers the later.
    std::int32_t second = -1;
    EXPECT_EQ(1001, events.RegisterUserEventType(&second, "engine::Log", 16));
    EXPECT_EQ(1001, events.GetEventTypeFromName("engine::Log"));
    EXPECT_EQ(-1, events.GetEventTypeFromName("engine::Resize"));
    EXPECT_EQ(-1, events.GetEventTypeFromName(""));

    // The queue carries at most 128 bytes of a record.
    std::int32_t tooLarge = -1;
    EXPECT_EQ(-1, events.RegisterUserEventType(&tooLarge, "huge", 129));
    // A refused kind leaves its holder untouched.
    EXPECT_EQ(-1, tooLarge);
    EXPECT_FALSE(events.RegisterEventType(300, 129, "huge"));
    EXPECT_EQ(0u, events.GetEventSize(300));
    std::int32_t largest = -1;
    // 128 bytes are still accepted. The refused kind used up no number, so 1002 follows 1001.
    EXPECT_EQ(1002, events.RegisterUserEventType(&largest, "largest", 128));
}

TEST(EventManager, FirstUserKindGetsTheFilterBitAfterTheBuiltInKinds)
{
    brum::EventManager events;
    std::int32_t user = -1;
    // The user kind needs a filter bit of its own. If it shared one with a built-in kind, the
    // receiver below could also see AET_SYSTEM.
    events.RegisterUserEventType(&user, "user", 8);

    RecordingReceiver onlyUser(&events);
    const std::int32_t kinds[] = {user};
    events.AddEventReceiver(&onlyUser, 200, kinds, 1);

    brum::AppEvent userEvent = MakeAppEvent(user, 1);
    brum::AppEvent system = MakeAppEvent(brum::AET_SYSTEM, 1);
    events.SendEvent(userEvent);
    events.SendEvent(system);
    EXPECT_EQ(std::vector<int>{1000}, onlyUser.log.Types());

    // A kind registered a second time keeps its own bit.
    EXPECT_TRUE(events.RegisterEventType(brum::AET_SYSTEM, 8, "again"));
    EXPECT_EQ("again#101", events.GetEventTypeName(brum::AET_SYSTEM));
    events.SendEvent(system);
    // The log has not grown: under its new name the system kind still does not pass a filter for
    // the user kind.
    EXPECT_EQ(std::vector<int>{1000}, onlyUser.log.Types());
}

TEST(EventManager, ReceiversByPriorityThenRegistration)
{
    brum::EventManager events;
    std::vector<std::string> seen;
    OrderReceiver a("A", seen), b("B", seen), c("C", seen);
    events.AddEventReceiver(&a, 200);
    events.AddEventReceiver(&b, 200);
    events.AddEventReceiver(&c, 300);

    brum::AppEvent event = MakeAppEvent(brum::AET_SYSTEM, 1);
    events.SendEvent(event);
    // C has the higher priority; A and B share 200 and come in the order in which they were added.
    EXPECT_EQ((std::vector<std::string>{"C", "A", "B"}), seen);

    // Adding A again moves it behind B.
    seen.clear();
    events.AddEventReceiver(&a, 200);
    events.SendEvent(event);
    // A is in the list once: adding it again moves it and does not make a second entry.
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), seen);

    // Removing what is not there, or twice, changes nothing.
    OrderReceiver stranger("X", seen);
    events.RemoveEventReceiver(&stranger);
    events.RemoveEventReceiver(&c);
    events.RemoveEventReceiver(&c);
    seen.clear();
    events.SendEvent(event);
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), seen);
    EXPECT_TRUE(events.HasReceivers());
    events.RemoveEventReceiver(&a);
    events.RemoveEventReceiver(&b);
    EXPECT_FALSE(events.HasReceivers());
}

TEST(EventManager, KindFilters)
{
    brum::EventManager events;
    std::int32_t user = -1;
    events.RegisterUserEventType(&user, "user", 8);
    RecordingReceiver keys(&events), everything(&events);
    const std::int32_t keyKinds[] = {brum::IET_KEY_PRESSED, brum::IET_KEY_RELEASED};
    events.AddEventReceiver(&keys, 200, keyKinds, 2);
    events.AddEventReceiver(&everything, 100);

    brum::KeyEvent key;
    key.type = brum::IET_KEY_PRESSED;
    brum::TouchEvent touch;
    touch.type = brum::IET_TOUCHPAD_BEGAN;
    brum::AppEvent userEvent = MakeAppEvent(user, 0);
    events.SendEvent(key);
    events.SendEvent(touch);
    events.SendEvent(userEvent);

    // The touch and user events are outside the filter. A receiver added without a list of kinds
    // gets all three.
    EXPECT_EQ(std::vector<int>{204}, keys.log.Types());
    EXPECT_EQ((std::vector<int>{204, 214, 1000}), everything.log.Types());
}

TEST(EventManager, FirstConsumerEndsTheSend)
{
    brum::EventManager events;
    std::vector<std::string> seen;
    OrderReceiver high("high", seen, true), low("low", seen);
    events.AddEventReceiver(&high, 300);
    events.AddEventReceiver(&low, 200);

    brum::KeyEvent key;
    key.type = brum::IET_KEY_PRESSED;
    // The result says whether a receiver consumed the event; the receiver of lower priority is
    // then not called at all.
    EXPECT_TRUE(events.SendEvent(key));
    EXPECT_EQ(std::vector<std::string>{"high"}, seen);

    events.RemoveEventReceiver(&high);
    seen.clear();
    EXPECT_FALSE(events.SendEvent(key));
    EXPECT_EQ(std::vector<std::string>{"low"}, seen);

    events.RemoveEventReceiver(&low);
    // No receiver is left, and the answer is the same as for an event that was seen but not
    // consumed. The result therefore does not tell whether anybody received it.
    EXPECT_FALSE(events.SendEvent(key));
}

TEST(EventManager, DisabledReceiverKeepsItsPlace)
{
    brum::EventManager events;
    std::vector<std::string> seen;
    OrderReceiver a("A", seen), b("B", seen);
    events.AddEventReceiver(&a, 200);
    events.AddEventReceiver(&b, 200);
    brum::AppEvent event = MakeAppEvent(brum::AET_SYSTEM, 2);

    // Disabling skips the receiver without taking it off the list. Removing and adding it again
    // would put it behind B instead.
    a.SetEnabled(false);
    events.SendEvent(event);
    EXPECT_EQ(std::vector<std::string>{"B"}, seen);

    seen.clear();
    a.SetEnabled(true);
    events.SendEvent(event);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), seen);
}

TEST(EventManager, PostedEventsAreCopiesWithThePostedFlag)
{
    brum::EventManager events;
    RecordingReceiver receiver(&events);
    events.AddEventReceiver(&receiver, 200);

    brum::AppEvent event = MakeAppEvent(brum::AET_SYSTEM, 2);
    events.PostEvent(event);
    // Changed after the first post: if the queue kept a reference, both records would arrive with
    // 1.
    event.value = 1;
    events.PostEvent(event);
    // The flag is set in the queued copy, and the record of the caller stays as it was.
    EXPECT_EQ(0, event.flags);
    EXPECT_TRUE(receiver.log.records.empty());

    events.DispatchEvents();
    ASSERT_EQ(2u, receiver.log.records.size());
    EXPECT_EQ(brum::EVENT_FLAG_POSTED, receiver.log.At<brum::AppEvent>(0).flags);
    EXPECT_EQ(2, receiver.log.At<brum::AppEvent>(0).value);
    EXPECT_EQ(1, receiver.log.At<brum::AppEvent>(1).value);

    // A sent event arrives without the flag.
    events.SendEvent(event);
    EXPECT_EQ(0, receiver.log.At<brum::AppEvent>(2).flags);
}

TEST(EventManager, EventsPostedDuringDispatchArriveInTheSameCallAfterTheQueued)
{
    brum::EventManager events;
    RecordingReceiver receiver(&events);
    receiver.onEvent = [&events](const brum::CoreEvent& event) {
        const brum::AppEvent& app = static_cast<const brum::AppEvent&>(event);
        // Only value 1 posts another event. The 3 comes through here too and must not post again,
        // or the dispatch would not end.
        if (app.value == 1)
            events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 3));
    };
    events.AddEventReceiver(&receiver, 200);

    events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 1));
    events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 2));
    events.DispatchEvents();

    ASSERT_EQ(3u, receiver.log.records.size());
    EXPECT_EQ(1, receiver.log.At<brum::AppEvent>(0).value);
    EXPECT_EQ(2, receiver.log.At<brum::AppEvent>(1).value);
    EXPECT_EQ(3, receiver.log.At<brum::AppEvent>(2).value);
    EXPECT_EQ(0u, events.GetQueuedEventCount());
}

// Keeps the whole slot of every event it receives: a posted record is
// delivered in place, in a whole slot.
class SlotReceiver : public brum::EventReceiver
{
public:
    // Copies a whole slot, however short the record is. That is valid for posted events only: a
    // sent event can lie in a smaller object, and the copy would then read past its end.
    bool OnEvent(const brum::CoreEvent& event) override
    {
        brum::EventSlot slot;
        std::memcpy(slot.bytes, &event, sizeof slot.bytes);
        slots.push_back(slot);
        return false;
    }
    std::vector<brum::EventSlot> slots;
};

// Queue storage is written over from one dispatch to the next: a short record
// must not carry the bytes of a longer one that used its slot before.
// The longer record comes from this thread or from another one; either way
// its slot is used again by this thread's next post.
class EventManagerSlots : public testing::TestWithParam<bool>
{
};

TEST_P(EventManagerSlots, AReusedSlotCarriesNothingOfItsEarlierRecord)
{
    const bool fromAnotherThread = GetParam();
    brum::EventManager events;
    SlotReceiver receiver;
    std::vector<brum::EventSlot>& slots = receiver.slots;
    events.AddEventReceiver(&receiver, 200);

    brum::DisplayEvent display;
    display.type = brum::AET_DISPLAY;
    // A display record takes 72 bytes and a system record 8, so a pattern left in the bytes behind
    // the first 8 would show in the later slots.
    std::memset(display.pairs, 0xAB, sizeof display.pairs);
    display.pairCount = 16;
    if (fromAnotherThread)
        std::thread([&] { events.PostEvent(display); }).join();
    else
        events.PostEvent(display);
    events.DispatchEvents();
    // Two rounds, because the next post need not get the very slot that the display record had.
    for (int round = 0; round < 2; ++round)
    {
        events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 7));
        events.DispatchEvents();
    }

    // Slot 0 holds the display record, slots 1 and 2 the short ones of the two rounds.
    ASSERT_EQ(3u, slots.size());
    // The comparison covers the whole slot although only the record is copied in, so it relies on
    // a new EventSlot being all zeros.
    brum::EventSlot expected;
    brum::AppEvent posted = MakeAppEvent(brum::AET_SYSTEM, 7);
    posted.flags = brum::EVENT_FLAG_POSTED;
    std::memcpy(expected.bytes, &posted, sizeof posted);
    EXPECT_EQ(0, std::memcmp(expected.bytes, slots[1].bytes, sizeof expected.bytes));
    EXPECT_EQ(0, std::memcmp(expected.bytes, slots[2].bytes, sizeof expected.bytes));
}

// The last argument replaces the default suffixes 0 and 1 in the test names; googletest takes only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(PostedBy, EventManagerSlots, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "AnotherThread" : "ThisThread";
                         });

// Whatever a kind's size, its posted copy is the record's bytes with the
// posted flag, then zeros to the end of the slot, also in a slot that held a
// full-size record just before.
TEST(EventManager, APostedRecordOfAnySizeArrivesWholeWithZerosAfterIt)
{
    brum::EventManager events;
    SlotReceiver receiver;
    std::vector<brum::EventSlot>& slots = receiver.slots;
    events.AddEventReceiver(&receiver, 200);

    constexpr std::uint32_t kFull = brum::MAX_EVENT_SIZE;
    // Indexed by record size: kinds[12] is the kind whose records have 12 bytes. Entries below the
    // size of a CoreEvent stay unused.
    std::int32_t kinds[kFull + 1] = {};
    for (std::uint32_t size = sizeof(brum::CoreEvent); size <= kFull; ++size)
    {
        const std::string name = "size" + std::to_string(size);
        events.RegisterUserEventType(&kinds[size], name.c_str(), size);
    }
    for (const bool fromAnotherThread : {false, true})
    {
        for (std::uint32_t size = sizeof(brum::CoreEvent); size <= kFull; ++size)
        {
            SCOPED_TRACE(testing::Message() << size << " bytes" << (fromAnotherThread ? ", another thread" : ""));
            brum::EventSlot full;
            std::memset(full.bytes, 0xCD, sizeof full.bytes);
            // The memset has filled the header as well, so type and flags must be set after it. A
            // type left at 0xCDCD would not be registered, and the post would be refused.
            full.Get().type = static_cast<std::uint16_t>(kinds[kFull]);
            full.Get().flags = 0;
            events.PostEvent(full.Get());
            events.DispatchEvents();

            brum::EventSlot record;
            // The bytes count up from 1 and none of them is zero, so a copy that is shifted, too
            // short or too long differs from the expected slot. The header is overwritten just
            // after.
            for (std::uint32_t i = 0; i < kFull; ++i)
                record.bytes[i] = static_cast<unsigned char>(i + 1);
            record.Get().type = static_cast<std::uint16_t>(kinds[size]);
            // A flag that is set beforehand shows that posting adds its own flag and does not
            // replace what is there.
            record.Get().flags = brum::EVENT_FLAG_EXTERNAL;
            if (fromAnotherThread)
                std::thread([&] { events.PostEvent(record.Get()); }).join();
            else
                events.PostEvent(record.Get());
            events.DispatchEvents();

            brum::EventSlot expected;
            // Only the first size bytes are taken over, although the posted slot is filled to its
            // end. Bytes beyond the registered size must not reach the queue.
            std::memcpy(expected.bytes, record.bytes, size);
            expected.Get().flags = brum::EVENT_FLAG_EXTERNAL | brum::EVENT_FLAG_POSTED;
            // Calling back() on an empty vector is undefined, so the test has to stop here if
            // nothing arrived.
            ASSERT_FALSE(slots.empty());
            EXPECT_EQ(0, std::memcmp(expected.bytes, slots.back().bytes, sizeof expected.bytes));
        }
    }
}

// A manager that filters events its own way.
class FilteringManager : public brum::EventManager
{
public:
    // Returning false keeps the event from the receivers. The cast requires that nothing but
    // AppEvent records goes through this manager.
    bool FilterEvent(brum::CoreEvent& event) override
    {
        ++calls;
        return static_cast<const brum::AppEvent&>(event).value != 9;
    }
    int calls = 0;
};

TEST(EventManager, ADerivedFilterDecidesForSentAndDispatchedEvents)
{
    FilteringManager events;
    RecordingReceiver receiver(&events);
    events.AddEventReceiver(&receiver, 200);

    events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 9));
    events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 1));
    events.DispatchEvents();
    brum::AppEvent sent = MakeAppEvent(brum::AET_SYSTEM, 9);
    // A refused event gives the same answer as one that nobody consumed.
    EXPECT_FALSE(events.SendEvent(sent));

    // Two posted events and one sent: the filter runs once for each, so a posted event is not
    // judged a second time.
    EXPECT_EQ(3, events.calls);
    ASSERT_EQ(1u, receiver.log.records.size());
    EXPECT_EQ(1, receiver.log.At<brum::AppEvent>(0).value);
}

TEST(EventManager, ADispatchFromInsideADeliveryDeliversEachEventOnceInOrder)
{
    brum::EventManager events;
    RecordingReceiver receiver(&events);
    std::vector<std::size_t> queuedWhenSeen;
    receiver.onEvent = [&events, &queuedWhenSeen](const brum::CoreEvent& event) {
        // Taken before the branch below, so it shows the queue as it is when the event arrives.
        queuedWhenSeen.push_back(events.GetQueuedEventCount());
        const brum::AppEvent& app = static_cast<const brum::AppEvent&>(event);
        // While 2 is delivered, 3 and 4 are waiting. The nested dispatch delivers 3, 4 and the new
        // 5 before it returns; 6 is posted after that and is left to the outer dispatch. The queue
        // lengths follow from this: 3 behind event 1, 2 behind event 2, then 4 and 5 behind event
        // 3, 5 behind event 4, and nothing behind 5 and 6.
        if (app.value == 2) {
            events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 5));
            events.DispatchEvents();
            events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 6));
        }
    };
    events.AddEventReceiver(&receiver, 200);
    for (int value = 1; value <= 4; ++value)
        events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, value));
    events.DispatchEvents();

    std::vector<int> values;
    for (std::size_t i = 0; i < receiver.log.records.size(); ++i)
        values.push_back(receiver.log.At<brum::AppEvent>(i).value);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), values);
    // An event is off the queue while it is delivered.
    EXPECT_EQ((std::vector<std::size_t>{3, 2, 2, 1, 0, 0}), queuedWhenSeen);
    EXPECT_EQ(0u, events.GetQueuedEventCount());

    // The storage is reused: a later post and dispatch work as the first.
    events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 7));
    events.DispatchEvents();
    EXPECT_EQ(7, receiver.log.At<brum::AppEvent>(6).value);
}

// The console writes its file into the test's own home folder.
using EventManagerConsole = filetest::FolderTest;

TEST_F(EventManagerConsole, UnregisteredKinds)
{
    brum::EventManager events;
    RecordingReceiver unfiltered(&events), filtered(&events);
    // The filter names a registered kind, so an event of kind 150 cannot match it.
    const std::int32_t kinds[] = {brum::AET_SYSTEM};
    events.AddEventReceiver(&unfiltered, 200);
    events.AddEventReceiver(&filtered, 300, kinds, 1);

    // Sent: only receivers without a filter see it, and the registry is left
    // as it was.
    brum::AppEvent odd = MakeAppEvent(150, 0);
    EXPECT_FALSE(events.SendEvent(odd));
    EXPECT_EQ(std::vector<int>{150}, unfiltered.log.Types());
    EXPECT_TRUE(filtered.log.records.empty());
    EXPECT_EQ("", events.GetEventTypeName(150));
    EXPECT_EQ(0u, events.GetEventSize(150));

    // Posted: refused, so nothing of unknown size is copied; said once.
    const bool wasOn = brum::SetOutputDebugString(true);
    // The output switch belongs to the whole process, so its earlier setting is kept and put back
    // after the capture.
    testing::internal::CaptureStdout();
    events.PostEvent(odd);
    events.PostEvent(odd);
    const std::string output = testing::internal::GetCapturedStdout();
    brum::SetOutputDebugString(wasOn);
    EXPECT_EQ("Event of unregistered type 150 not posted\n", output);
    EXPECT_EQ(0u, events.GetQueuedEventCount());
}

TEST(EventManager, QueueLimitDropsAndCounts)
{
    brum::EventManager events;
    RecordingReceiver receiver(&events);
    events.AddEventReceiver(&receiver, 200);
    events.SetQueueLimit(3);
    for (int i = 0; i < 5; ++i)
        events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, i));
    // Events 0, 1 and 2 stay. At the limit it is the new event that is dropped, not the oldest
    // one, so 3 and 4 are counted as lost.
    EXPECT_EQ(3u, events.GetQueuedEventCount());
    EXPECT_EQ(2u, events.GetDroppedEventCount());

    events.DispatchEvents();
    ASSERT_EQ(3u, receiver.log.records.size());
    EXPECT_EQ(2, receiver.log.At<brum::AppEvent>(2).value);
}

// The bound counts what a dispatch has taken but not yet delivered, and a
// change of the bound applies to the very next post.
TEST(EventManager, QueueLimitCountsUndeliveredEventsAndChangesAtOnce)
{
    brum::EventManager events;
    RecordingReceiver receiver(&events);
    std::size_t postedDuringDispatch = 0;
    receiver.onEvent = [&](const brum::CoreEvent& event) {
        // Only event 0 posts more; the later ones, 10 among them, just pass.
        if (static_cast<const brum::AppEvent&>(event).value != 0)
            return;
        // Two records wait behind this one: the bound of 3 leaves room for one.
        events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 10));
        events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 11));
        // 1 and 2 are waiting, 10 makes three and 11 is dropped.
        postedDuringDispatch = events.GetQueuedEventCount();
    };
    events.AddEventReceiver(&receiver, 200);
    events.SetQueueLimit(3);
    for (int i = 0; i < 3; ++i)
        events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, i));
    events.DispatchEvents();
    EXPECT_EQ(3u, postedDuringDispatch);
    EXPECT_EQ(1u, events.GetDroppedEventCount());
    ASSERT_EQ(4u, receiver.log.records.size());
    EXPECT_EQ(10, receiver.log.At<brum::AppEvent>(3).value);

    // A limit of 0 sets no bound, so 20 and 21 both go in. At a limit of 2 they fill the queue:
    // they stay, and 22 is dropped. Raising the limit to 3 makes room for 23. The drop count runs
    // on over the dispatch, from 1 for event 11 to 2.
    events.SetQueueLimit(0);
    events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 20));
    events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 21));
    events.SetQueueLimit(2);
    events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 22));
    EXPECT_EQ(2u, events.GetDroppedEventCount());
    events.SetQueueLimit(3);
    events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 23));
    EXPECT_EQ(3u, events.GetQueuedEventCount());
    EXPECT_EQ(2u, events.GetDroppedEventCount());
}

TEST(EventManager, ReceiversRemovedDuringASendAreNotCalledAgain)
{
    brum::EventManager events;
    // On the heap, so that the callback can destroy it while the send is still under way.
    auto second = std::make_unique<RecordingReceiver>(&events);
    RecordingReceiver first(&events), third(&events);
    first.onEvent = [&](const brum::CoreEvent&) {
        // Unregister itself and the next receiver, which is then destroyed.
        events.RemoveEventReceiver(&first);
        // The removal has to come before the destruction: the send that is running would otherwise
        // still have this receiver ahead of it.
        events.RemoveEventReceiver(second.get());
        second.reset();
    };
    events.AddEventReceiver(&first, 300);
    events.AddEventReceiver(second.get(), 200);
    events.AddEventReceiver(&third, 100);

    brum::AppEvent event = MakeAppEvent(brum::AET_SYSTEM, 1);
    EXPECT_FALSE(events.SendEvent(event));
    EXPECT_EQ(1u, first.log.records.size());
    // The walk goes on after the two removals and still reaches the last receiver.
    EXPECT_EQ(1u, third.log.records.size());

    // The callback cannot run a second time, since its receiver took itself off the list; only the
    // third one is reached.
    events.SendEvent(event);
    EXPECT_EQ(1u, first.log.records.size());
    EXPECT_EQ(2u, third.log.records.size());
}

TEST(EventManager, ADispatchInsideADeliveryAfterARemovalLeavesTheOuterWalkIntact)
{
    // The nested dispatch takes the new receiver list while the outer
    // delivery is still walking the old one.
    brum::EventManager events;
    RecordingReceiver first(&events), second(&events), third(&events);
    first.onEvent = [&](const brum::CoreEvent& event) {
        // Event 2 also comes through this callback, inside the nested dispatch. Without this check
        // it would post and dispatch again without end.
        if (static_cast<const brum::AppEvent&>(event).value != 1)
            return;
        events.RemoveEventReceiver(&second);
        events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 2));
        events.DispatchEvents();
    };
    events.AddEventReceiver(&first, 300);
    events.AddEventReceiver(&second, 200);
    events.AddEventReceiver(&third, 100);
    events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, 1));
    events.DispatchEvents();

    // The first receiver sees 1 and, from inside its own callback, 2. The second was removed
    // before either event could reach it.
    EXPECT_EQ(2u, first.log.records.size());
    EXPECT_TRUE(second.log.records.empty());
    ASSERT_EQ(2u, third.log.records.size());
    // The nested dispatch delivered 2 before the outer walk reached it with 1.
    EXPECT_EQ(2, third.log.At<brum::AppEvent>(0).value);
    EXPECT_EQ(1, third.log.At<brum::AppEvent>(1).value);
}

TEST(EventManager, ChangesMadeDuringADispatchApplyToTheNextQueuedEvent)
{
    // One dispatch delivers several queued events; what a receiver changes on
    // one of them (receivers added or removed, a kind registered and posted)
    // holds from the next one on, as it does for sends.
    brum::EventManager events;
    // One receiver makes the changes; the other two are added by it and show from which event on a
    // change holds.
    RecordingReceiver driver(&events), late(&events), filtered(&events);
    std::int32_t userKind = -1;
    driver.onEvent = [&](const brum::CoreEvent& event) {
        if (event.type != brum::AET_SYSTEM)
            return;
        switch (static_cast<const brum::AppEvent&>(event).value)
        {
        case 1:
            // Its priority is below that of the driver, so it would still get event 1 if the
            // addition counted for the delivery in progress. It starts with event 2.
            events.AddEventReceiver(&late, 100);
            break;
        case 2:
            events.RegisterUserEventType(&userKind, "Late", sizeof(brum::AppEvent));
            events.AddEventReceiver(&filtered, 50, &userKind, 1);
            // The new record queues up behind 3 and 4 and is delivered by the same dispatch. By
            // then its kind and the receiver filtering for it are known.
            events.PostEvent(MakeAppEvent(userKind, 9));
            break;
        case 3:
            // Unlike an addition, a removal counts at once: the driver is called first, so event 3
            // no longer reaches this receiver.
            events.RemoveEventReceiver(&late);
            break;
        }
    };
    events.AddEventReceiver(&driver, 200);
    for (int value = 1; value <= 4; ++value)
        events.PostEvent(MakeAppEvent(brum::AET_SYSTEM, value));
    events.DispatchEvents();

    // Reads each record as an AppEvent, which fits both kinds used in this test.
    auto values = [](const RecordingReceiver& receiver) {
        std::vector<int> seen;
        for (std::size_t i = 0; i < receiver.log.records.size(); ++i)
            seen.push_back(receiver.log.At<brum::AppEvent>(i).value);
        return seen;
    };
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 9}), values(driver));
    // Removed by the receiver before it on event 3.
    EXPECT_EQ(std::vector<int>{2}, values(late));
    ASSERT_EQ((std::vector<int>{9}), values(filtered));
    EXPECT_EQ(userKind, filtered.log.records[0].Get().type);

    // The next dispatch starts from the receivers as they are now.
    events.RemoveEventReceiver(&filtered);
    events.PostEvent(MakeAppEvent(userKind, 10));
    events.DispatchEvents();
    EXPECT_EQ((std::vector<int>{9}), values(filtered));
    // The driver did get event 10, so the filtered receiver missed it because of its removal and
    // not because it was never delivered.
    EXPECT_EQ(10, values(driver).back());
}

TEST(EventManager, OrientationEventsOnlyWhenTheAppAcceptsThem)
{
    brumtest::Framework framework;
    // The allowed orientations are a set of bits, and an orientation value v asks for bit 1 << v.
    // Only value 1 is accepted here.
    framework.app.SetAllowedOrientations(2);
    brum::EventManager& events = framework.events;

    // Value 1 asks for orientation bit 2, value 2 for bit 4.
    brum::AppEvent accepted = MakeAppEvent(brum::AET_ORIENTATION, 1);
    brum::AppEvent refused = MakeAppEvent(brum::AET_ORIENTATION, 2);
    brum::AppEvent outOfRange = MakeAppEvent(brum::AET_ORIENTATION, 7);
    events.SendEvent(accepted);
    EXPECT_EQ(2u, framework.app.GetOrientation());
    events.SendEvent(refused);
    // Value 2 asks for 1 << 2 = 4, which is not allowed, so the orientation stays as the first
    // event set it.
    EXPECT_EQ(2u, framework.app.GetOrientation());
    events.SendEvent(outOfRange);

    ASSERT_EQ(2u, framework.app.log.records.size());
    EXPECT_EQ(1, framework.app.log.At<brum::AppEvent>(0).value);
    // A value that is out of range is not refused: it reaches the application like the accepted
    // one, and only the 2 is missing from the log.
    EXPECT_EQ(7, framework.app.log.At<brum::AppEvent>(1).value);
}

TEST(EventManager, InputEventsReachTheirDeviceBeforeAnyReceiver)
{
    brumtest::Framework framework;
    brum::Keyboard* keyboard = framework.input.GetKeyboard(0);
    bool downWhenSeen = false;
    RecordingReceiver first(&framework.events);
    // Reads the button during the delivery. A check after the dispatch could not tell whether the
    // device or the receiver had the event first.
    first.onEvent = [&](const brum::CoreEvent&) { downWhenSeen = keyboard->GetButton(86)->IsDown(); };
    framework.events.AddEventReceiver(&first, 1000);

    keyboard->PostKeyEvent(86, true);
    framework.events.DispatchEvents();
    EXPECT_TRUE(downWhenSeen);
    ASSERT_EQ(1u, first.log.records.size());
    // PostKeyEvent was given no modifiers, so the record gets them on its way to the receiver.
    EXPECT_EQ(1, first.log.At<brum::KeyEvent>(0).modifiers);
}

} // namespace
