/*
 * Exercises a list of script objects that can be notified of events, called by member name, or
 * advanced, and that does not keep its entries alive between calls. The listeners made by the
 * fixture write to one shared log, which is emptied as it is read, so an expectation covers just
 * the calls since the previous reading. Lifetime is half of what is tested: the player also holds
 * a registered object, so an object dies when both the player and the last smart pointer have let
 * go.
 */
#include "support/CountingAllocator.h"
#include "support/ScriptFixtures.h"

#include "vantle/player/Root.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/EventId.h"
#include "vantle/script/ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vantle::ASObject;
using vantle::ASValue;
using vantle::ListenerList;
using vantle::SmartPtr;
using vantle::String;

namespace {

std::vector<std::string> s_heard;

// A listener that records its event notifications and advances under its
// name, then runs an action.
class Heard : public ASObject
{
public:
    Heard(vantle::Player* player, const char* name, std::function<void()> action = nullptr)
        : ASObject(player)
        , m_name(name)
        , m_action(std::move(action))
    {
    }
    bool onEvent(const vantle::EventId& id) override
    {
        s_heard.push_back(m_name + " event " + std::to_string(int(id.id)));
        if (m_action)
            m_action();
        return true;
    }
    void advance(float) override
    {
        s_heard.push_back(m_name);
        if (m_action)
            m_action();
    }

private:
    std::string m_name;
    std::function<void()> m_action;
};

std::vector<std::string> heard()
{
    std::vector<std::string> names;
    // The swap also gives away the log's capacity, so a test that counts allocations has to
    // reserve again after reading.
    names.swap(s_heard);
    return names;
}

class ListenerListTest : public ::testing::Test
{
protected:
    ListenerListTest() { s_heard.clear(); }

    SmartPtr<Heard> make(const char* name, std::function<void()> action = nullptr)
    {
        return SmartPtr<Heard>(new Heard(player, name, std::move(action)));
    }
    // Lets the object go as scripts would: out of the collector's list too.
    void release(SmartPtr<Heard>& object)
    {
        player->unregisterObject(object.get());
        object = nullptr;
    }

    vantle_test::ScriptSession session;
    vantle::Player* player = session.player.get();
    ListenerList list;
};

// Slots after each step: null is ignored, A takes slot 0, the second A is refused, B takes slot 1,
// removing A empties slot 0, and C fills it. C therefore advances before B although it was added
// later.
TEST_F(ListenerListTest, AddReusesTheLastEmptySlotAndRefusesDuplicates)
{
    auto a = make("A");
    auto b = make("B");
    auto c = make("C");
    list.add(nullptr);
    list.add(a);
    list.add(a);
    EXPECT_EQ(list.count(), 1);
    list.add(b);
    list.remove(a);
    list.add(c);
    list.advance(0.1f);
    EXPECT_EQ(heard(), (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(list.at(0), c.get());

    vantle::array<ASValue> keys;
    list.enumerate(keys);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[1].toNumber(), 1);
}

TEST_F(ListenerListTest, DeadListenersDropOutOfCountsAndLookups)
{
    auto a = make("A");
    auto b = make("B");
    auto c = make("C");
    list.add(a);
    list.add(b);
    list.add(c);
    release(a);
    EXPECT_EQ(list.count(), 2);
    const struct
    {
        // With A dead the slots are empty, B, C, and a name is read as an index among the live
        // ones: "0" gives B and "1" gives C. "x" behaves as 0, while "2" and "-1" fall outside.
        const char* name;
        ASObject* expected;
    } byName[] = {{"1", c.get()}, {"x", b.get()}, {"0", b.get()}, {"2", nullptr}, {"-1", nullptr}};
    for (const auto& entry : byName)
        EXPECT_EQ(list.at(String(entry.name)), entry.expected) << entry.name;
    // Past the slots, empty ones included.
    EXPECT_EQ(list.at(3), nullptr);
}

TEST_F(ListenerListTest, NotificationsRunOverASnapshot)
{
    SmartPtr<Heard> late = make("late");
    SmartPtr<Heard> second = make("second");
    // The first notification still reaches "second", removed while it runs, and not "late". In the
    // second one the same action finds nothing left to remove and a duplicate to add, so the list
    // stays first, late.
    auto first = make("first", [&]() {
        list.remove(second);
        list.add(late);
    });
    list.add(first);
    list.add(second);
    vantle::EventId id;
    id.id = 22;
    list.notify(id);
    EXPECT_EQ(heard(), (std::vector<std::string>{"first event 22", "second event 22"}));
    list.notify(id);
    EXPECT_EQ(heard(), (std::vector<std::string>{"first event 22", "late event 22"}));
}

TEST_F(ListenerListTest, AListenerThatDropsItsLastReferenceDiesAfterItsCall)
{
    Heard* raw = nullptr;
    auto other = make("other");
    // The action reads the pointer by reference, because the object it has to remove does not
    // exist until this statement is done.
    SmartPtr<Heard> self = make("self", [&]() {
        list.remove(raw);
        player->unregisterObject(raw);
    });
    raw = self.get();
    list.add(self);
    list.add(other);
    // From here the player's registration is what keeps the object alive, and the action withdraws
    // it in the middle of the call. The list must hold its own reference while advancing, or the
    // running action would be destroyed under itself.
    self = nullptr;
    list.advance(0.1f);
    EXPECT_EQ(heard(), (std::vector<std::string>{"self", "other"}));
    EXPECT_EQ(list.count(), 1);
}

TEST_F(ListenerListTest, NamedMessagesCallTheListenersMember)
{
    vantle_test::NativeRecorder recorder;
    SmartPtr<ASObject> withMember(new ASObject(player));
    SmartPtr<ASObject> without(new ASObject(player));
    withMember->setMember(String("onPing"), vantle_test::nativeValue(player, vantle_test::NativeRecorder::record));
    list.add(without);
    list.add(withMember);
    vantle::ASEnvironment env(player);
    env.push(ASValue(7.0));
    vantle::FunctionCall fn;
    ASValue result;
    fn.result = &result;
    fn.env = &env;
    fn.nargs = 1;
    fn.firstArgBottomIndex = env.getTopIndex();

    // Without a root nothing is called.
    list.notify(String("onPing"), fn);
    EXPECT_TRUE(recorder.calls.empty());
    SmartPtr<vantle::Root> root(new vantle::Root(player, nullptr));
    player->setRoot(root.get());
    list.notify(String("onPing"), fn);
    player->setRoot(nullptr);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].thisPtr, withMember.get());
    ASSERT_EQ(recorder.calls[0].args.size(), 1u);
    EXPECT_EQ(recorder.calls[0].args[0].toNumber(), 7);
    // The listener without an onPing member is passed over silently.
    EXPECT_TRUE(session.errors().empty());
}

TEST_F(ListenerListTest, AdvanceSnapshotsUpTo64EntriesWithoutAllocating)
{
    std::vector<SmartPtr<Heard>> listeners;
    // Growth of the log would be counted as an allocation of the list, so there is room for more
    // than the 65 entries of the larger round.
    s_heard.reserve(128);
    for (int count : {64, 65}) {
        ListenerList many;
        // The second round keeps the 64 listeners of the first and makes one more.
        while (int(listeners.size()) < count)
            listeners.push_back(make("l"));
        for (int i = 0; i < count; ++i)
            many.add(listeners[i]);
        int allocations = 0;
        {
            vantle_test::CountingAllocator counting;
            many.advance(0.1f);
            allocations = counting.allocations();
        }
        EXPECT_EQ(int(heard().size()), count);
        if (count <= 64)
            EXPECT_EQ(allocations, 0);
        else
            EXPECT_GT(allocations, 0);
        s_heard.reserve(128);
    }
}

TEST_F(ListenerListTest, MarkAliveKeepsLiveListeners)
{
    auto kept = make("kept");
    auto loose = make("loose");
    list.add(kept);
    // Marking stamps the kept listener with the current generation. The loose one keeps an older
    // mark, and its own smart pointer lets the test still read it after the collection.
    player->startCollect();
    list.markAlive();
    player->collectAll();
    EXPECT_EQ(kept->getMark(), player->getGeneration());
    EXPECT_LT(loose->getMark(), player->getGeneration());
}

} // namespace
