/*
 * Drives the native functions behind script broadcasting directly from C++ and checks who gets
 * called, in what order and with which arguments. A fixture turns plain objects into broadcast
 * sources and builds listeners whose handlers append a line to one shared log. The tests add,
 * remove or release listeners, send a message, then compare the drained log and the session's
 * error lines with exact lists. Because the log is shared by the whole namespace, it has to be
 * emptied before each test and read after each broadcast whose lines matter.
 */
#include "support/RecordingFunction.h"
#include "support/ScriptFixtures.h"

#include "vantle/player/Root.h"
#include "vantle/script/ASBroadcaster.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ASListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace broadcaster_test {

using vantle::ASBroadcaster;
using vantle::ASObject;
using vantle::ASValue;
using vantle::FunctionCall;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::objectValue;
using vantle_test::stringValue;

std::vector<std::string> s_calls;

// Reading also empties the log, so two calls in one test each see only the lines recorded since
// the previous one.
std::vector<std::string> calls()
{
    return vantle_test::takeLines(s_calls);
}

class VantleBroadcaster : public ::testing::Test
{
protected:
    // Lines that an earlier test left unread would otherwise show up in this test's first
    // comparison.
    VantleBroadcaster() { s_calls.clear(); }

    ASValue run(vantle::NativeFunction func, ASObject* self, std::vector<ASValue> args)
    {
        return vantle_test::callNative(env, func, self, args);
    }
    // A source object with its holder.
    SmartPtr<ASObject> source()
    {
        SmartPtr<ASObject> made(new ASObject(player));
        // The object to prepare goes in as the argument, not as the call's own object, which stays
        // null here.
        run(ASBroadcaster::initialize, nullptr, {objectValue(made.get())});
        return made;
    }
    // A listener whose member `method` records its calls under `who`.
    SmartPtr<ASObject> listener(const char* who, const char* method = "onMsg",
        std::function<void(const FunctionCall&)> action = nullptr)
    {
        SmartPtr<ASObject> made(new ASObject(player));
        ASValue handler;
        // The handler logs its line before it runs `action`, so lines caused by a nested broadcast
        // come after the line of the listener that sent it. With no action it only records.
        handler.setObject(new vantle_test::RecordingFunction(player, s_calls, who, std::move(action)));
        made->setMember(String(method), handler);
        return made;
    }
    ASValue member(ASObject* object, const char* name)
    {
        ASValue value;
        ASObject::readMember(object, String(name), &value);
        return value;
    }
    void add(ASObject* src, ASObject* who) { run(ASBroadcaster::addListener, src, {objectValue(who)}); }
    void remove(ASObject* src, ASObject* who) { run(ASBroadcaster::removeListener, src, {objectValue(who)}); }
    // The first argument is taken as the method name; what follows it is passed on to the
    // listeners.
    void send(ASObject* src, std::vector<ASValue> args) { run(ASBroadcaster::sendMessage, src, std::move(args)); }
    // Lets an object go as scripts would: out of the collector's list too.
    void release(SmartPtr<ASObject>& object)
    {
        // The player has to be told while the pointer is still set; clearing it first would leave
        // nothing to unregister.
        player->unregisterObject(object.get());
        object = nullptr;
    }

    // Declaration order matters here: `player` is read out of `session`, and both `root` and `env`
    // are built from `player`. The root must also be alive for a broadcast to reach anybody, as
    // the last test shows.
    vantle_test::ScriptSession session;
    vantle::Player* player = session.player.get();
    SmartPtr<vantle::Root> root{new vantle::Root(player, nullptr)};
    vantle::ASEnvironment env{player};
};

TEST_F(VantleBroadcaster, InitializeGivesTheSourceAHolderAndThreeMethods)
{
    SmartPtr<ASObject> global(vantle::createAsBroadcasterObject(player));
    ASValue initialize = member(global.get(), "initialize");
    ASSERT_TRUE(initialize.isFunction());
    // The cast is only valid once the value is known to be a function, hence the ASSERT before it.
    // Comparing the native pointer proves which function is installed without calling it.
    EXPECT_EQ(static_cast<vantle::ASCppFunction*>(initialize.toFunction())->getFunc(), ASBroadcaster::initialize);
    vantle::array<ASValue> visible;
    global->enumerateKeys(visible);
    // No key is listed although one member is counted, so `initialize` is present but hidden from
    // enumeration.
    EXPECT_EQ(visible.size(), 0);
    EXPECT_EQ(global->getMemberCount(), 1);
    // Every player's "_global" holds one.
    ASValue installed = member(player->getGlobal(), "AsBroadcaster");
    EXPECT_TRUE(member(installed.toObject(), "initialize").isFunction());

    // Only one non-null object argument does anything.
    SmartPtr<ASObject> target(new ASObject(player));
    // In turn: no argument, a number, a null object, and a valid object followed by one argument
    // too many. The last shows that a good first argument is not enough.
    for (std::vector<ASValue> args : std::vector<std::vector<ASValue>>{
             {}, {numberValue(5)}, {objectValue(nullptr)}, {objectValue(target.get()), numberValue(1)}}) {
        EXPECT_TRUE(run(ASBroadcaster::initialize, nullptr, args).isUndefined());
        EXPECT_EQ(target->getMemberCount(), 0);
    }
    EXPECT_TRUE(run(ASBroadcaster::initialize, nullptr, {objectValue(target.get())}).isUndefined());
    ASObject* holder = member(target.get(), "_listeners").toObject();
    ASSERT_TRUE(holder && holder->is(vantle::CLASS_LISTENER));
    const struct
    {
        const char* name;
        vantle::NativeFunction func;
    } methods[] = {{"addListener", ASBroadcaster::addListener}, {"removeListener", ASBroadcaster::removeListener},
        {"broadcastMessage", ASBroadcaster::sendMessage}};
    for (const auto& m : methods) {
        ASValue method = member(target.get(), m.name);
        ASSERT_TRUE(method.isFunction()) << m.name;
        EXPECT_EQ(static_cast<vantle::ASCppFunction*>(method.toFunction())->getFunc(), m.func) << m.name;
    }
    vantle::array<ASValue> names;
    target->enumerateKeys(names);
    // The holder and the three methods, all of them enumerable, unlike `initialize` above.
    EXPECT_EQ(names.size(), 4);

    // Again: a fresh, empty holder.
    SmartPtr<ASObject> someone = listener("A");
    add(target.get(), someone.get());
    run(ASBroadcaster::initialize, nullptr, {objectValue(target.get())});
    ASObject* fresh = member(target.get(), "_listeners").toObject();
    EXPECT_NE(fresh, holder);
    // The listener added before the second initialize is not carried over, so initializing a
    // source again drops its listeners.
    EXPECT_EQ(member(fresh, "length").toNumber(), 0);
}

TEST_F(VantleBroadcaster, TheHolderReadsAsAnArrayOfLiveListeners)
{
    SmartPtr<ASObject> src = source();
    ASObject* holder = member(src.get(), "_listeners").toObject();
    EXPECT_EQ(member(holder, "length").toNumber(), 0);
    SmartPtr<ASObject> a = listener("A");
    SmartPtr<ASObject> b = listener("B");
    add(src.get(), a.get());
    add(src.get(), a.get());
    add(src.get(), b.get());
    add(src.get(), nullptr);
    // Four adds give two entries: the repeated listener and the null one are ignored.
    EXPECT_EQ(member(holder, "length").toNumber(), 2);
    // A name that is not a number reads as index 0, so "foo" finds the first listener. Positions
    // past the end or below zero still give an object value, but one that holds null.
    const struct
    {
        const char* name;
        ASObject* found;
    } positions[] = {{"0", a.get()}, {"foo", a.get()}, {"1", b.get()}, {"2", nullptr}, {"-1", nullptr}};
    for (const auto& p : positions) {
        ASValue value = member(holder, p.name);
        EXPECT_TRUE(value.isObject()) << p.name;
        EXPECT_EQ(value.toObject(), p.found) << p.name;
    }
    vantle::array<ASValue> keys;
    holder->enumerateKeys(keys);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[1].toNumber(), 1);

    // A listener the scripts drop leaves without removeListener.
    release(a);
    EXPECT_EQ(member(holder, "length").toNumber(), 1);
    EXPECT_EQ(member(holder, "0").toObject(), b.get());
    remove(src.get(), b.get());
    EXPECT_EQ(member(holder, "length").toNumber(), 0);
}

TEST_F(VantleBroadcaster, MessagesReachListenersInSlotOrder)
{
    SmartPtr<ASObject> src = source();
    SmartPtr<ASObject> a = listener("A");
    SmartPtr<ASObject> b = listener("B");
    SmartPtr<ASObject> c = listener("C");
    SmartPtr<ASObject> d = listener("D");
    SmartPtr<ASObject> deaf = listener("E", "other");
    SmartPtr<ASObject> unnamed = listener("U", "");
    for (ASObject* who : {a.get(), b.get(), c.get(), deaf.get()})
        add(src.get(), who);
    // Removal leaves a free slot that the next add fills. The slots go from A B C E to D B C E,
    // which is why D, added last, is called first. E has no `onMsg` member and is passed over
    // without an error.
    remove(src.get(), a.get());
    add(src.get(), d.get());
    EXPECT_TRUE(run(ASBroadcaster::sendMessage, src.get(), {stringValue("onMsg"), numberValue(1), stringValue("x")})
                    .isUndefined());
    EXPECT_EQ(calls(), (std::vector<std::string>{"D ??? 1 x", "B ??? 1 x", "C ??? 1 x"}));

    // A name that is no string, or none, is the empty name.
    add(src.get(), unnamed.get());
    // The 3 is used up as the name even though it is no string, so only the 4 arrives as an
    // argument.
    send(src.get(), {numberValue(3), numberValue(4)});
    send(src.get(), {});
    EXPECT_EQ(calls(), (std::vector<std::string>{"U ??? 4", "U ???"}));

    // A member that is not a function is reported under the method name.
    SmartPtr<ASObject> broken(new ASObject(player));
    broken->setMember(String("onMsg"), numberValue(5));
    add(src.get(), broken.get());
    send(src.get(), {stringValue("onMsg")});
    // The escaped question marks keep the compiler from reading two of them and the quote as a
    // trigraph.
    EXPECT_EQ(session.errors(), std::vector<std::string>{"error in call_method(): method '?\?\?' is not a function\n"});
}

TEST_F(VantleBroadcaster, ABroadcastFromAListenerWaitsForTheRunningOne)
{
    SmartPtr<ASObject> src = source();
    SmartPtr<ASObject> other = source();
    SmartPtr<ASObject> late = listener("L", "second");
    // While "first" is being delivered, this handler sends "second" on the same source, sends on
    // another source, and adds a listener. Its own line comes first, then C's from the other
    // source.
    SmartPtr<ASObject> a = listener("A", "first", [&](const FunctionCall& fn) {
        vantle_test::callNative(*fn.env, ASBroadcaster::sendMessage, src.get(), {stringValue("second"), numberValue(2)});
        vantle_test::callNative(*fn.env, ASBroadcaster::sendMessage, other.get(), {stringValue("first")});
        add(src.get(), late.get());
    });
    // The member for "second" is a plain recorder under the same label, without the action, so
    // delivering the queued message does not queue another.
    a->setMember(String("second"), member(listener("A").get(), "onMsg"));
    SmartPtr<ASObject> b = listener("B", "first");
    b->setMember(String("second"), member(listener("B").get(), "onMsg"));
    SmartPtr<ASObject> c = listener("C", "first");
    add(src.get(), a.get());
    add(src.get(), b.get());
    add(other.get(), c.get());
    send(src.get(), {stringValue("first"), numberValue(1)});
    // The other source runs at once; the queued message reaches the
    // listener added meanwhile.
    EXPECT_EQ(calls(), (std::vector<std::string>{"A ??? 1", "C ???", "B ??? 1", "A ??? 2", "B ??? 2", "L ??? 2"}));
}

TEST_F(VantleBroadcaster, ABroadcastThatNeverStopsQueueingEndsWithOneErrorLine)
{
    SmartPtr<ASObject> src = source();
    // Every delivery sends the same message again, so the queue would never run dry by itself.
    SmartPtr<ASObject> echo = listener("A", "onMsg", [&](const FunctionCall& fn) {
        vantle_test::callNative(*fn.env, ASBroadcaster::sendMessage, src.get(), {stringValue("onMsg")});
    });
    add(src.get(), echo.get());
    send(src.get(), {stringValue("onMsg")});
    // One direct call plus 1024 queued ones; the send made by call 1025 is the one dropped. At
    // most one broadcast waits at a time here, so the limit counts all those queued during the
    // outermost broadcast, not the queue's length. The error text below spells out 1024 and must
    // change along with the constant.
    EXPECT_EQ(calls().size(), std::size_t(1 + vantle::ASListener::kMaxQueuedBroadcasts));
    EXPECT_EQ(session.errors(), std::vector<std::string>{"error: more than 1024 broadcasts queued; the rest are dropped\n"});

    // The next outermost broadcast has its own allowance.
    send(src.get(), {stringValue("onMsg")});
    // If the count were not reset, the echo would be called just once here.
    EXPECT_EQ(calls().size(), std::size_t(1 + vantle::ASListener::kMaxQueuedBroadcasts));
}

TEST_F(VantleBroadcaster, WithoutAHolderOrARootNobodyIsCalled)
{
    SmartPtr<ASObject> src = source();
    SmartPtr<ASObject> a = listener("A");
    add(src.get(), a.get());
    // A holder of the wrong kind, then none.
    SmartPtr<ASObject> impostor(new ASObject(player));
    // Kept so that the real holder, with its listener, can be put back for the check without a
    // root.
    ASValue saved = member(src.get(), "_listeners");
    src->setMember(String("_listeners"), objectValue(impostor.get()));
    add(src.get(), listener("B").get());
    send(src.get(), {stringValue("onMsg")});
    // The impostor has no `_listeners` member of its own, which covers the case of no holder at
    // all.
    run(ASBroadcaster::addListener, impostor.get(), {objectValue(a.get())});
    EXPECT_TRUE(calls().empty());
    // Neither the add through the wrong holder nor the add on an object without one may leave a
    // member behind.
    EXPECT_EQ(impostor->getMemberCount(), 0);

    // With the working holder back in place, the missing root is the only reason left for the
    // silence that follows. No error line is expected in any of these cases.
    src->setMember(String("_listeners"), saved);
    root = nullptr;
    send(src.get(), {stringValue("onMsg")});
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(session.errors().empty());
}

} // namespace broadcaster_test
