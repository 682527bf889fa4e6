/*
 * Exercises how an event dispatcher stores listeners, runs them and lets go of them. The test
 * listeners append to one global call list before they run an optional action, and the tests
 * compare that list with the expected order. A dispatch works on a copy of the matching records
 * taken at its start, so listeners may add, remove or redispatch while it runs. Further tests
 * cover weak and strong records across a collection, the script-facing methods, the capture and
 * bubble order through a chain of parents, and the bound on nested dispatches.
 */
#include "support/CountingAllocator.h"
#include "support/DispatchWithCapture.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/Character.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/AS3FunctionBinding.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASEventDispatcher.h"
#include "vantle/script/ASNativeEventListenerFunction.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vantle::ASEvent;
using vantle::ASEventDispatcher;
using vantle::ASFunction;
using vantle::ASObject;
using vantle::ASValue;
using vantle::FunctionCall;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::callNative;
using vantle_test::objectValue;
using vantle_test::stringValue;

namespace {

// What one listener call saw.
struct Call
{
    std::string who;
    ASObject* thisPtr;
    int nargs;
    std::string name;
    // One more than the event's m_phase: 1 for capture, 2 for target, 3 for bubbling, and 0 when
    // the call had no event.
    int phase;
    ASObject* currentTarget;
};
// Shared by the listeners of all tests, so it has to be emptied between checks; ran() and the
// fixture's constructor do so.
std::vector<Call> s_calls;

// A host function that records its calls under a name, then runs an action.
class Listener : public vantle::ASCppFunction
{
public:
    Listener(vantle::Player* player, const char* name, std::function<void(ASEvent*)> action = nullptr)
        : vantle::ASCppFunction(player, nullptr)
        , m_name(name)
        , m_action(std::move(action))
    {
    }
    void call(const FunctionCall& fn) override
    {
        auto* event = static_cast<ASEvent*>(fn.arg(0).toObject());
        s_calls.push_back({m_name, fn.thisPtr, fn.nargs, fn.name ? fn.name : "", event ? event->m_phase + 1 : 0,
            event ? event->m_currentTarget.get() : nullptr});
        if (m_action)
            m_action(event);
    }

private:
    std::string m_name;
    std::function<void(ASEvent*)> m_action;
};

std::vector<std::string> ran()
{
    std::vector<std::string> names;
    for (const Call& call : s_calls)
        names.push_back(call.who);
    s_calls.clear();
    return names;
}

// A dispatcher that keeps the names its member hook saw.
class RecordingDispatcher : public ASEventDispatcher
{
public:
    using ASEventDispatcher::ASEventDispatcher;
    // addListener reports the event type through this hook as if a member of that name had been
    // assigned.
    void onMemberAssigned(const String& name, const ASValue&) override { assigned.push_back(name.c_str()); }
    std::vector<std::string> assigned;
};

void handler(const vantle::ASNativeEventState&) {}
void otherHandler(const vantle::ASNativeEventState&) {}

class EventDispatcherTest : public ::testing::Test
{
protected:
    EventDispatcherTest() { s_calls.clear(); }

    SmartPtr<Listener> listener(const char* name, std::function<void(ASEvent*)> action = nullptr)
    {
        return SmartPtr<Listener>(new Listener(player, name, std::move(action)));
    }
    // Phase 1 is the target phase. A dispatch looks into the capture table for phase 0 and into
    // the other table for 1 and 2.
    SmartPtr<ASEvent> event(const char* type, int phase = 1)
    {
        SmartPtr<ASEvent> made(new ASEvent(player, type));
        made->m_phase = phase;
        return made;
    }

    vantle_test::ScriptSession session;
    // Initialised from session, so it has to stay declared after it, and before dispatcher, which
    // is built with it.
    vantle::Player* player = session.player.get();
    SmartPtr<ASEventDispatcher> dispatcher{new ASEventDispatcher(player)};
};

TEST_F(EventDispatcherTest, PriorityOrderIsStableAndReAddingMovesBehindEquals)
{
    auto first5 = listener("first 5");
    auto zero = listener("0");
    auto second5 = listener("second 5");
    auto minus = listener("-1");
    dispatcher->addListener(String("click"), first5, false, 5, false);
    dispatcher->addListener(String("click"), zero, false, 0, false);
    dispatcher->addListener(String("click"), second5, false, 5, false);
    dispatcher->addListener(String("click"), minus, false, -1, false);
    dispatcher->dispatchEvent(event("click"));
    EXPECT_EQ(ran(), (std::vector<std::string>{"first 5", "second 5", "0", "-1"}));

    // Adding a known listener again replaces its record instead of making a second: first 5 goes
    // behind second 5, and the listener named -1, now at priority 7, moves to the front.
    dispatcher->addListener(String("click"), first5, false, 5, false);
    dispatcher->addListener(String("click"), minus, false, 7, false);
    dispatcher->dispatchEvent(event("click"));
    EXPECT_EQ(ran(), (std::vector<std::string>{"-1", "second 5", "first 5", "0"}));

    // Types compare byte for byte.
    dispatcher->dispatchEvent(event("Click"));
    EXPECT_TRUE(ran().empty());
    EXPECT_FALSE(dispatcher->hasListener(String("Click")));
}

TEST_F(EventDispatcherTest, CaptureAndBubbleTablesAreSeparate)
{
    auto f = listener("f");
    dispatcher->addListener(String("click"), f, true, 0, false);
    EXPECT_FALSE(dispatcher->hasListener(String("click")));
    EXPECT_TRUE(dispatcher->hasCaptureListener(String("click")));
    dispatcher->addListener(String("click"), f, false, 0, false);
    // The same function is in both tables now. The last argument picks the table, so the capture
    // record survives.
    dispatcher->removeListener(String("click"), f, false);
    EXPECT_FALSE(dispatcher->hasListener(String("click")));
    EXPECT_TRUE(dispatcher->hasCaptureListener(String("click")));
    dispatcher->dispatchEvent(event("click", 2));
    EXPECT_TRUE(ran().empty());
    dispatcher->dispatchEvent(event("click", 0));
    EXPECT_EQ(ran(), std::vector<std::string>{"f"});
    // A removal of a type never seen changes nothing.
    dispatcher->removeListener(String("never"), f, false);
    EXPECT_FALSE(dispatcher->hasListener(String("never")));
}

TEST_F(EventDispatcherTest, MethodClosuresRegisterTheirMethodAndObject)
{
    auto method = listener("method");
    SmartPtr<ASObject> owner(new ASObject(player));
    // Two separate closure objects over the same method and owner. They count as one listener, so
    // the second add replaces the first.
    SmartPtr<ASFunction> a(new vantle::AS3FunctionBinding(player, method, owner));
    SmartPtr<ASFunction> b(new vantle::AS3FunctionBinding(player, method, owner));
    dispatcher->addListener(String("click"), a, false, 0, false);
    dispatcher->addListener(String("click"), b, false, 3, false);
    // The bare method is another registration.
    dispatcher->addListener(String("click"), method, false, 0, false);
    dispatcher->dispatchEvent(event("click"));
    // The closure runs first because its second add raised it to priority 3; the bare method
    // follows at 0 and gets no this.
    ASSERT_EQ(s_calls.size(), 2u);
    EXPECT_EQ(s_calls[0].thisPtr, owner.get());
    EXPECT_EQ(s_calls[0].nargs, 1);
    EXPECT_EQ(s_calls[0].name, "click");
    EXPECT_EQ(s_calls[1].thisPtr, nullptr);
    s_calls.clear();

    // A third closure object is enough to remove the record, since the match is by method and
    // object and not by closure.
    SmartPtr<ASFunction> c(new vantle::AS3FunctionBinding(player, method, owner));
    dispatcher->removeListener(String("click"), c, false);
    dispatcher->removeListener(String("click"), method, false);
    EXPECT_FALSE(dispatcher->hasListener(String("click")));
}

TEST_F(EventDispatcherTest, HostListenersMatchByHandlerAlone)
{
    dispatcher->addListener(String("tick"), new vantle::ASNativeEventListenerFunction(player, handler, nullptr),
        false, 0, false);
    SmartPtr<ASFunction> other(new vantle::ASNativeEventListenerFunction(player, otherHandler, nullptr));
    dispatcher->removeListener(String("tick"), other, false);
    EXPECT_TRUE(dispatcher->hasListener(String("tick")));
    // Differs from the registered listener in its last argument but has the same handler, and that
    // is enough to remove it.
    SmartPtr<ASFunction> again(new vantle::ASNativeEventListenerFunction(player, handler, &session));
    dispatcher->removeListener(String("tick"), again, false);
    EXPECT_FALSE(dispatcher->hasListener(String("tick")));
}

TEST_F(EventDispatcherTest, EachAddTellsTheMemberHook)
{
    SmartPtr<RecordingDispatcher> recording(new RecordingDispatcher(player));
    auto f = listener("f");
    recording->addListener(String("enterFrame"), f, false, 0, false);
    recording->addListener(String("mouseDown"), f, true, 0, false);
    recording->removeListener(String("mouseDown"), f, true);
    // Capture adds are reported too, while the removal leaves no entry.
    EXPECT_EQ(recording->assigned, (std::vector<std::string>{"enterFrame", "mouseDown"}));
}

TEST_F(EventDispatcherTest, DispatchRunsASnapshotWithTargetsAndStops)
{
    SmartPtr<ASEvent> click = event("click");
    {
        // A target that is gone is replaced; a live one stays.
        SmartPtr<ASObject> gone(new ASObject(nullptr));
        // m_target does not hold the object, which goes away with the block.
        click->m_target = gone.get();
    }
    auto late = listener("late");
    auto second = listener("second");
    // Changes the list while it is running: late is added too late for this dispatch and second,
    // though removed, still runs from the copy.
    auto first = listener("first", [&](ASEvent* e) {
        EXPECT_EQ(e->m_currentTarget.get(), dispatcher.get());
        dispatcher->addListener(String("click"), late, false, 0, false);
        dispatcher->removeListener(String("click"), second, false);
    });
    dispatcher->addListener(String("click"), first, false, 1, false);
    dispatcher->addListener(String("click"), second, false, 0, false);
    dispatcher->dispatchEvent(click);
    EXPECT_EQ(ran(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(click->m_target.get(), dispatcher.get());
    // The current target is cleared again when the dispatch is over; m_target stays.
    EXPECT_EQ(click->m_currentTarget.get(), nullptr);

    SmartPtr<ASEventDispatcher> other(new ASEventDispatcher(player));
    auto stopper = listener("stopper", [](ASEvent* e) { e->m_stopImmediate = true; });
    other->addListener(String("click"), stopper, false, 0, false);
    other->addListener(String("click"), second, false, 0, false);
    // click still has the first dispatcher as its live target, so this dispatch keeps it. second
    // shares the priority of stopper but was added later and is cut off.
    other->dispatchEvent(click);
    EXPECT_EQ(ran(), std::vector<std::string>{"stopper"});
    EXPECT_EQ(click->m_target.get(), dispatcher.get());
    // Stopped before the first record: nothing runs.
    dispatcher->dispatchEvent(click);
    // The flag is not reset by a dispatch, so the event remains stopped when sent again.
    EXPECT_TRUE(ran().empty());
}

TEST_F(EventDispatcherTest, SnapshotsOfUpTo32RecordsAllocateNothing)
{
    std::vector<SmartPtr<Listener>> listeners;
    for (int count : {32, 40}) {
        SmartPtr<ASEventDispatcher> many(new ASEventDispatcher(player));
        while (int(listeners.size()) < count)
            listeners.push_back(listener("l"));
        for (int i = 0; i < count; ++i)
            many->addListener(String("tick"), listeners[i], false, 0, false);
        SmartPtr<ASEvent> tick = event("tick");
        // Room for the recorded calls is taken before the count begins; growing the list during
        // the dispatch would otherwise add allocations of its own.
        s_calls.reserve(64);
        int allocations = 0;
        {
            vantle_test::CountingAllocator counting;
            many->dispatchEvent(tick);
            allocations = counting.allocations();
        }
        EXPECT_EQ(int(ran().size()), count);
        if (count <= 32)
            EXPECT_EQ(allocations, 0);
        else
            EXPECT_GT(allocations, 0);
    }
}

TEST_F(EventDispatcherTest, WeakRecordsNeedTheirObjectAndDeadObjectsGiveNullThis)
{
    auto method = listener("method");
    auto plain = listener("plain");
    SmartPtr<ASObject> owner(new ASObject(player));
    SmartPtr<ASObject> strongOwner(new ASObject(player));
    SmartPtr<ASFunction> weakClosure(new vantle::AS3FunctionBinding(player, method, owner));
    SmartPtr<ASFunction> strongClosure(new vantle::AS3FunctionBinding(player, method, strongOwner));
    // Three records at equal priority: weak with an object, weak without one, and strong with an
    // object.
    dispatcher->addListener(String("tick"), weakClosure, false, 0, true);
    dispatcher->addListener(String("tick"), plain, false, 0, true);
    dispatcher->addListener(String("tick"), strongClosure, false, 0, false);
    // The records hold the method and its object, not the closures.
    for (SmartPtr<ASFunction>* closure : {&weakClosure, &strongClosure}) {
        // Giving up both the player's registration and the local pointer removes the closures, so
        // a dispatch that works afterwards does not rely on them.
        player->unregisterObject(closure->get());
        *closure = nullptr;
    }
    dispatcher->dispatchEvent(event("tick"));
    // The weak plain function has no object and is skipped.
    ASSERT_EQ(s_calls.size(), 2u);
    EXPECT_EQ(s_calls[0].thisPtr, owner.get());
    EXPECT_EQ(s_calls[1].thisPtr, strongOwner.get());
    s_calls.clear();

    // With both owners gone the weak record is skipped, while the strong one still runs and gets a
    // null this. That is the single call expected.
    player->unregisterObject(owner.get());
    player->unregisterObject(strongOwner.get());
    owner = nullptr;
    strongOwner = nullptr;
    dispatcher->dispatchEvent(event("tick"));
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_EQ(s_calls[0].thisPtr, nullptr);
    s_calls.clear();
}

TEST_F(EventDispatcherTest, CollectionKeepsStrongRecordsAndDropsWeakOnes)
{
    auto strongFn = listener("strong");
    auto weakFn = listener("weak");
    SmartPtr<ASObject> owner(new ASObject(player));
    dispatcher->addListener(String("strong"), strongFn, false, 0, false);
    dispatcher->addListener(String("weak"), weakFn, false, 0, true);
    dispatcher->addListener(String("bound"), new vantle::AS3FunctionBinding(player, weakFn, owner), false, 0, true);
    SmartPtr<ASObject> strongOwner(new ASObject(player));
    dispatcher->addListener(String("closure"), new vantle::AS3FunctionBinding(player, weakFn, strongOwner), false, 0,
        false);
    // The bare pointer remains for later; the local reference is dropped, so that the strong
    // record has to carry the function through the collection.
    ASFunction* strongRaw = strongFn.get();
    strongFn = nullptr;
    player->startCollect();
    // Marks by hand what the dispatcher holds, within the cycle opened by startCollect; the marks
    // can be compared before collectAll acts on them.
    dispatcher->thisAlive();
    // A strong record marks its bound object; a weak one marks nothing.
    EXPECT_EQ(strongOwner->getMark(), player->getGeneration());
    EXPECT_LT(owner->getMark(), player->getGeneration());
    // Stands for another path that reaches owner. It lets the weak record "bound" survive, while
    // "weak", which has no object, is dropped although weakFn still holds its function.
    ASObject::markReached(owner.get());
    player->collectAll();
    EXPECT_TRUE(dispatcher->hasListener(String("strong")));
    EXPECT_FALSE(dispatcher->hasListener(String("weak")));
    EXPECT_TRUE(dispatcher->hasListener(String("bound")));
    dispatcher->dispatchEvent(event("strong"));
    EXPECT_EQ(ran(), std::vector<std::string>{"strong"});

    // A cycle that did not mark the function lets go of it; the record stays
    // and is skipped.
    SmartPtr<ASFunction> keep(strongRaw);
    // Opens a new generation. The dispatcher is not marked in it, so the function's mark is behind
    // when clearRefs compares.
    player->startCollect();
    dispatcher->clearRefs(player->getGeneration());
    EXPECT_TRUE(dispatcher->hasListener(String("strong")));
    dispatcher->dispatchEvent(event("strong"));
    EXPECT_TRUE(ran().empty());
}

TEST_F(EventDispatcherTest, ScriptMethods)
{
    vantle::ASEnvironment env(player);
    SmartPtr<ASEvent> click = event("click");
    SmartPtr<ASObject> plainObject(new ASObject(player));
    auto f = listener("f");
    ASValue type = stringValue(String("click"));

    // On a this that is no dispatcher: nothing, and false.
    callNative(env, ASEventDispatcher::addEventListener, plainObject, {type, objectValue(f)});
    EXPECT_FALSE(callNative(env, ASEventDispatcher::hasEventListener, plainObject, {type}).toBool());
    ASValue answer = callNative(env, ASEventDispatcher::dispatchEvent, plainObject, {objectValue(click)});
    // isBool is checked as well, because an undefined answer would also convert to false.
    EXPECT_TRUE(answer.isBool() && !answer.toBool());
    // A missing or non-event argument dispatches nothing.
    callNative(env, ASEventDispatcher::addEventListener, dispatcher, {type, objectValue(f)});
    answer = callNative(env, ASEventDispatcher::dispatchEvent, dispatcher, {});
    EXPECT_TRUE(answer.isBool() && !answer.toBool());
    EXPECT_FALSE(callNative(env, ASEventDispatcher::dispatchEvent, dispatcher, {objectValue(plainObject)}).toBool());
    EXPECT_TRUE(ran().empty());
    EXPECT_TRUE(callNative(env, ASEventDispatcher::dispatchEvent, dispatcher, {objectValue(click)}).toBool());
    EXPECT_EQ(ran(), std::vector<std::string>{"f"});

    // Capture registrations are not counted; priority and weak flag are read.
    callNative(env, ASEventDispatcher::removeEventListener, dispatcher, {type, objectValue(f)});
    callNative(env, ASEventDispatcher::addEventListener, dispatcher, {type, objectValue(f), ASValue(true)});
    EXPECT_FALSE(callNative(env, ASEventDispatcher::hasEventListener, dispatcher, {type}).toBool());

    // A listener that is no function is stored empty: counted, skipped, and
    // removed by a removal with no function.
    callNative(env, ASEventDispatcher::addEventListener, dispatcher, {type, ASValue(3.0)});
    EXPECT_TRUE(callNative(env, ASEventDispatcher::hasEventListener, dispatcher, {type}).toBool());
    dispatcher->dispatchEvent(event("click"));
    EXPECT_TRUE(ran().empty());
    // Text is no function either, so it becomes an empty function and matches the empty record
    // stored above.
    callNative(env, ASEventDispatcher::removeEventListener, dispatcher, {type, ASValue("no function")});
    EXPECT_FALSE(callNative(env, ASEventDispatcher::hasEventListener, dispatcher, {type}).toBool());
}

TEST_F(EventDispatcherTest, CaptureTargetAndBubblePhasesRunInOrder)
{
    SmartPtr<vantle::Character> stage(new vantle::Character(player));
    SmartPtr<vantle::Character> sprite(new vantle::Character(player, stage));
    SmartPtr<vantle::Character> button(new vantle::Character(player, sprite));
    stage->addListener(String("click"), listener("stage capture"), true, 0, false);
    button->addListener(String("click"), listener("button capture"), true, 0, false);
    button->addListener(String("click"), listener("button target"), false, 0, false);
    sprite->addListener(String("click"), listener("sprite bubble"), false, 0, false);
    SmartPtr<ASEvent> click = event("click");
    click->m_bubbles = true;
    // Capture runs from the stage down to and including the button, then come the target phase and
    // the way up. Ancestors without a listener for a phase add nothing: sprite is absent from
    // capture and stage from bubbling.
    vantle_test::dispatchWithCapture(click, button);
    std::vector<std::pair<std::string, int>> seen;
    for (const Call& call : s_calls)
        seen.push_back({call.who, call.phase});
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                        {"stage capture", 1}, {"button capture", 1}, {"button target", 2}, {"sprite bubble", 3}}));
    s_calls.clear();

    // stopPropagation lets the object's other listeners run, not its
    // ancestors'.
    button->addListener(String("click"), listener("stops", [](ASEvent* e) { e->m_bubbles = false; }), false, 1,
        false);
    SmartPtr<ASEvent> again = event("click");
    again->m_bubbles = true;
    // dispatchEvent called directly has no capture phase, so neither capture listener runs. stops
    // has priority 1 and clears m_bubbles first; button target still follows, sprite bubble does
    // not.
    button->dispatchEvent(again);
    EXPECT_EQ(ran(), (std::vector<std::string>{"stops", "button target"}));
}

TEST_F(EventDispatcherTest, RedispatchingWithoutEndStopsAtTheNestingBound)
{
    int calls = 0;
    auto again = listener("again", [&](ASEvent* e) {
        ++calls;
        dispatcher->dispatchEvent(e);
    });
    dispatcher->addListener(String("loop"), again, false, 0, false);
    dispatcher->dispatchEvent(event("loop"));
    s_calls.clear();
    // With the bound at 64, calls 1 to 64 run, and the dispatch tried from the 64th is refused
    // with the one error below.
    EXPECT_EQ(calls, ASEventDispatcher::kMaxDispatchNesting);
    EXPECT_EQ(session.errors(), std::vector<std::string>{"error: event dispatch nested deeper than 64\n"});
    // The bound is released: the next dispatch runs again.
    calls = 0;
    dispatcher->removeListener(String("loop"), again, false);
    dispatcher->addListener(String("loop"), listener("once"), false, 0, false);
    dispatcher->dispatchEvent(event("loop"));
    EXPECT_EQ(ran(), std::vector<std::string>{"once"});
}

TEST_F(EventDispatcherTest, AListenerThatDropsItsLastReferenceCompletes)
{
    SmartPtr<ASObject> owner(new ASObject(player));
    bool ran = false;
    // Filled in after construction; the action captures it by reference and reads it when it runs.
    ASFunction* self = nullptr;
    SmartPtr<ASFunction> method(new Listener(player, "self", [&](ASEvent*) {
        dispatcher->removeListener(String("tick"), self, false);
        player->unregisterObject(self);
        ran = true;
    }));
    self = method.get();
    dispatcher->addListener(String("tick"), method, false, 0, false);
    // From here the record and the player's registration are what holds the function. The action
    // gives up both while it runs, so the dispatch itself has to keep the function alive until the
    // call returns.
    method = nullptr;
    dispatcher->dispatchEvent(event("tick"));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(dispatcher->hasListener(String("tick")));
    s_calls.clear();
}

TEST_F(EventDispatcherTest, PreMadeEventsAreHandedOutAfresh)
{
    vantle::AS3Engine& engine = player->getAS3Engine();
    ASEvent* enterFrame = engine.getEvent(String("enterFrame"));
    ASSERT_NE(enterFrame, nullptr);
    SmartPtr<ASEvent> kept(enterFrame);
    kept->m_stopImmediate = true;
    kept->m_bubbles = true;
    kept->m_phase = 0;
    kept->m_target = dispatcher.get();
    // A second request, for another type, returns the same object with its type and fields reset.
    // A caller that holds on to a pre-made event will see it change with the next request.
    EXPECT_EQ(engine.getEvent(String("added")), kept.get());
    ASValue type;
    ASObject::readMember(kept, String("type"), &type);
    EXPECT_EQ(vantle_test::text(type), "added");
    EXPECT_FALSE(kept->m_stopImmediate);
    EXPECT_FALSE(kept->m_bubbles);
    EXPECT_EQ(kept->m_phase, 1);
    EXPECT_EQ(kept->m_target.get(), nullptr);
    // Mouse events come from a separate call and a click starts out bubbling, unlike the event
    // above.
    EXPECT_TRUE(engine.getMouseEvent(String("click"))->m_bubbles);
}

} // namespace
