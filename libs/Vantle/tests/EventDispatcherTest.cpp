#include "support/ScriptFixtures.h"

#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEventDispatcher.h"
#include "vantle/script/ASNativeEventListenerFunction.h"
#include "vantle/script/ClassId.h"
#include "vantle/standin/ASEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using vantle::ASCppFunction;
using vantle::ASEvent;
using vantle::ASEventDispatcher;
using vantle::ASObject;
using vantle::SmartPtr;
using vantle::String;

namespace {

// Which listener ran, in order, with what it saw of the event.
struct Seen
{
    std::string who;
    ASObject* currentTarget;
    ASObject* target;
    std::string name;
};
std::vector<Seen> s_seen;
// What the next listener named "adder" or "stopper" does.
ASEventDispatcher* s_dispatcher = nullptr;
ASCppFunction* s_late = nullptr;

void note(const vantle::FunctionCall& fn, const char* who)
{
    ASEvent* event = static_cast<ASEvent*>(fn.arg(0).toObject());
    s_seen.push_back(Seen{who, event->currentTarget.get(), event->target.get(), fn.name ? fn.name : ""});
}
void first(const vantle::FunctionCall& fn) { note(fn, "first"); }
void second(const vantle::FunctionCall& fn) { note(fn, "second"); }
void high(const vantle::FunctionCall& fn) { note(fn, "high"); }
void adder(const vantle::FunctionCall& fn)
{
    note(fn, "adder");
    s_dispatcher->addListener(String("click"), s_late, false, 100, false);
}
void stopper(const vantle::FunctionCall& fn)
{
    note(fn, "stopper");
    static_cast<ASEvent*>(fn.arg(0).toObject())->stopImmediate = true;
}
void handler(const vantle::ASNativeEventState&) {}

std::vector<std::string> who()
{
    std::vector<std::string> names;
    for (const Seen& seen : s_seen)
        names.push_back(seen.who);
    s_seen.clear();
    return names;
}

TEST(EventDispatcherTest, ListenersRunByPriorityThenRegistrationPerPhase)
{
    vantle_test::ScriptSession session;
    vantle::Player* player = session.player.get();
    SmartPtr<ASEventDispatcher> dispatcher(new ASEventDispatcher(player));
    EXPECT_TRUE(dispatcher->is(vantle::CLASS_EVENT_DISPATCHER));
    EXPECT_TRUE(dispatcher->is(vantle::CLASS_OBJECT));
    SmartPtr<ASCppFunction> f1(new ASCppFunction(player, first));
    SmartPtr<ASCppFunction> f2(new ASCppFunction(player, second));
    SmartPtr<ASCppFunction> f3(new ASCppFunction(player, high));
    dispatcher->addListener(String("click"), f1, false, 0, false);
    dispatcher->addListener(String("click"), f2, false, 0, false);
    dispatcher->addListener(String("click"), f3, false, 5, false);
    dispatcher->addListener(String("click"), f3, true, 0, false);
    EXPECT_TRUE(dispatcher->hasListener(String("click")));
    EXPECT_FALSE(dispatcher->hasListener(String("Click")));
    EXPECT_TRUE(dispatcher->hasCaptureListener(String("click")));

    SmartPtr<ASEvent> event(new ASEvent(player, "click"));
    event->eventPhase = 1;
    dispatcher->dispatchEvent(event);
    EXPECT_EQ(who(), (std::vector<std::string>{"high", "first", "second"}));
    EXPECT_EQ(event->target.get(), dispatcher.get());
    EXPECT_EQ(event->currentTarget.get(), nullptr);

    // Adding again moves the registration behind its equals.
    dispatcher->addListener(String("click"), f1, false, 0, false);
    dispatcher->dispatchEvent(event);
    EXPECT_EQ(who(), (std::vector<std::string>{"high", "second", "first"}));
    // Phase 0 runs the capture table; a live target stays.
    SmartPtr<ASEventDispatcher> other(new ASEventDispatcher(player));
    event->eventPhase = 0;
    other->addListener(String("click"), f2, true, 0, false);
    other->dispatchEvent(event);
    ASSERT_EQ(s_seen.size(), 1u);
    EXPECT_EQ(s_seen[0].target, dispatcher.get());
    EXPECT_EQ(s_seen[0].currentTarget, other.get());
    EXPECT_EQ(s_seen[0].name, "click");
    who();

    dispatcher->removeListener(String("click"), f3, false);
    dispatcher->removeListener(String("click"), f3, false);
    event->eventPhase = 2;
    dispatcher->dispatchEvent(event);
    EXPECT_EQ(who(), (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(dispatcher->hasCaptureListener(String("click")));
}

TEST(EventDispatcherTest, DispatchRunsOverASnapshotAndStopsWhenAsked)
{
    vantle_test::ScriptSession session;
    vantle::Player* player = session.player.get();
    SmartPtr<ASEventDispatcher> dispatcher(new ASEventDispatcher(player));
    SmartPtr<ASCppFunction> add(new ASCppFunction(player, adder));
    SmartPtr<ASCppFunction> stop(new ASCppFunction(player, stopper));
    SmartPtr<ASCppFunction> late(new ASCppFunction(player, first));
    SmartPtr<ASCppFunction> after(new ASCppFunction(player, second));
    s_dispatcher = dispatcher.get();
    s_late = late.get();
    dispatcher->addListener(String("click"), add, false, 0, false);
    dispatcher->addListener(String("click"), after, false, 0, false);
    SmartPtr<ASEvent> event(new ASEvent(player, "click"));
    event->eventPhase = 1;
    {
        // A target that is gone is replaced.
        SmartPtr<ASObject> gone(new ASObject(nullptr));
        event->target = gone.get();
    }
    dispatcher->dispatchEvent(event);
    EXPECT_EQ(who(), (std::vector<std::string>{"adder", "second"}));
    EXPECT_EQ(event->target.get(), dispatcher.get());
    dispatcher->removeListener(String("click"), add, false);
    dispatcher->addListener(String("click"), stop, false, 50, false);
    dispatcher->dispatchEvent(event);
    EXPECT_EQ(who(), (std::vector<std::string>{"first", "stopper"}));
    s_dispatcher = nullptr;
    s_late = nullptr;
}

TEST(EventDispatcherTest, PreMadeEventsStartEachDispatchUnstopped)
{
    vantle_test::ScriptSession session;
    vantle::Player* player = session.player.get();
    vantle::AS3Engine& engine = player->getAS3Engine();
    using Getter = ASEvent* (vantle::AS3Engine::*)(const String&);
    const std::pair<const char*, Getter> getters[] = {
        {"event", &vantle::AS3Engine::getEvent},
        {"mouse", &vantle::AS3Engine::getMouseEvent},
        {"keyboard", &vantle::AS3Engine::getKeyboardEvent},
        {"timer", &vantle::AS3Engine::getTimerEvent},
        {"net status", &vantle::AS3Engine::getNetStatusEvent},
        {"focus", &vantle::AS3Engine::getFocusEvent},
        {"model", &vantle::AS3Engine::getModel3DEvent},
    };
    SmartPtr<ASEventDispatcher> dispatcher(new ASEventDispatcher(player));
    SmartPtr<ASCppFunction> stop(new ASCppFunction(player, stopper));
    SmartPtr<ASCppFunction> after(new ASCppFunction(player, second));
    dispatcher->addListener(String("tick"), stop, false, 1, false);
    dispatcher->addListener(String("tick"), after, false, 0, false);
    for (const auto& getter : getters) {
        for (int round = 0; round < 2; ++round) {
            ASEvent* event = (engine.*getter.second)(String("tick"));
            ASSERT_NE(event, nullptr) << getter.first;
            // The last dispatch was stopped, and a host's stopPropagation
            // cleared the propagate flag: both start afresh.
            EXPECT_TRUE(event->propagate) << getter.first;
            EXPECT_FALSE(event->stopImmediate) << getter.first;
            dispatcher->dispatchEvent(event);
            EXPECT_EQ(who(), std::vector<std::string>{"stopper"}) << getter.first << " " << round;
            event->propagate = false;
        }
    }
}

TEST(EventDispatcherTest, HostListenersMatchByHandlerAndWeakOnesGoAtCollection)
{
    vantle_test::ScriptSession session;
    vantle::Player* player = session.player.get();
    SmartPtr<ASEventDispatcher> dispatcher(new ASEventDispatcher(player));
    dispatcher->addListener(String("tick"), new vantle::ASNativeEventListenerFunction(player, handler, nullptr),
        false, 0, false);
    SmartPtr<ASCppFunction> weak(new ASCppFunction(player, first));
    dispatcher->addListener(String("weak"), weak, false, 0, true);
    // A strong registration keeps its function through a collection.
    player->startCollect();
    dispatcher->thisAlive();
    player->collectAll();
    EXPECT_TRUE(dispatcher->hasListener(String("tick")));
    EXPECT_FALSE(dispatcher->hasListener(String("weak")));
    // A new wrapper of the same handler removes the registration.
    SmartPtr<vantle::ASNativeEventListenerFunction> again(
        new vantle::ASNativeEventListenerFunction(player, handler, &session));
    dispatcher->removeListener(String("tick"), again, false);
    EXPECT_FALSE(dispatcher->hasListener(String("tick")));
}

} // namespace
