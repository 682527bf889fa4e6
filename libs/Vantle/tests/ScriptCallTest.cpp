/*
 * Drives the script-call layer from the host side and checks what reaches the callee. Arguments
 * are pushed last first onto an ASEnvironment, a FunctionCall carries the top index and the count,
 * and the callee reads downward from there. Native functions, host listeners and lookups by value
 * or by name are called this way. NativeRecorder keeps what its native function was given, the
 * session supplies the player and collects logged errors, and the listener test reports through a
 * static. Other cases cover locals, handler names and the recursion limit.
 */
#include "support/CountingAllocator.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASNativeEventListenerFunction.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASProperty.h"
#include "vantle/script/CallDepth.h"
#include "vantle/script/EventId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/call_method.h"
#include "vantle/script/functionCallNatives.h"
#include "vantle/script/ASEvent.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace vantle;
using vantle_test::CountingAllocator;
using vantle_test::NativeRecorder;
using vantle_test::ScriptSession;
using vantle_test::nativeValue;

using vantle_test::objectValue;

// Four values are on the stack, so the top index is 3 and argument n lies at 3 - n: argument 0 is
// the 1 on top, argument 2 is the 3 at index 1. Reads are bounded twice, by the count and by the
// bottom of the stack.
TEST(VantleScriptCall, ArgumentsLieDownwardFromTheFirstAndAreChecked)
{
    ScriptSession session;
    ASEnvironment env(session.player, ASEnvironment::kGeneralCallHint);
    env.push(ASValue("below"));
    env.push(ASValue(3)); // argument 2
    env.push(ASValue(2)); // argument 1
    env.push(ASValue(1)); // argument 0
    FunctionCall fn;
    fn.env = &env;
    fn.nargs = 3;
    fn.firstArgBottomIndex = env.getTopIndex();
    EXPECT_EQ(fn.arg(0).toNumber(), 1);
    EXPECT_EQ(fn.arg(2).toNumber(), 3);
    // Index 0 does hold a value, but argument 3 is outside nargs, so the caller's "below" stays
    // hidden from the callee.
    EXPECT_TRUE(fn.arg(3).isUndefined());
    EXPECT_TRUE(fn.arg(-1).isUndefined());
    // A count that claims more than the stack holds reads undefined.
    fn.nargs = 10;
    // Now within the count, argument 3 resolves to index 0. Argument 4 would be index -1, which
    // only the stack bound can refuse.
    EXPECT_STREQ(fn.arg(3).toCStr(), "below");
    EXPECT_TRUE(fn.arg(4).isUndefined());
    fn.env = nullptr;
    EXPECT_TRUE(fn.arg(0).isUndefined());
}

TEST(VantleScriptCall, SmallEnvironmentsUseTheirInlineStackAndSpillWhenFull)
{
    ScriptSession session;
    {
        ASEnvironment env(session.player, 8);
        // Created after the environment, so that the count covers the pushes and not the
        // construction.
        CountingAllocator counter;
        for (int i = 0; i < 8; ++i)
            env.push(ASValue(i));
        EXPECT_EQ(counter.allocations(), 0);
        EXPECT_TRUE(env.isStackInline());
        // A callee that pushes more than the hint: the stack moves out.
        env.push(ASValue(8));
        EXPECT_FALSE(env.isStackInline());
        // The capacities expected here fit the needed size plus half of it, rounded down: 9 + 4 =
        // 13, and further down 1 + 0 = 1, 2 + 1 = 3 and 4 + 2 = 6.
        EXPECT_EQ(env.getStackCapacity(), 13);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(env.bottom(i).toNumber(), i);
        EXPECT_EQ(env.pop().toNumber(), 8);
        // Eight values are left after the pop. Dropping more than that empties the stack instead
        // of taking its size below zero, and a pop from the empty stack answers undefined.
        env.drop(100);
        EXPECT_EQ(env.getStackSize(), 0);
        EXPECT_TRUE(env.pop().isUndefined());
    }
    ASEnvironment large(session.player, ASEnvironment::kGeneralCallHint);
    EXPECT_FALSE(large.isStackInline());
    large.push(ASValue(1));
    EXPECT_EQ(large.getStackCapacity(), 1);
    large.push(ASValue(2));
    large.push(ASValue(3));
    EXPECT_EQ(large.getStackCapacity(), 3);
    large.push(ASValue(4));
    EXPECT_EQ(large.getStackCapacity(), 6);
}

// The frame list ends up as outer, shared, barrier, shared, inner at indexes 0 to 4. The barrier
// takes an entry of its own, so it counts in the size and shifts the indexes behind it.
TEST(VantleScriptCall, LocalsStopAtTheNearestBarrierUnlessAllFramesAreSearched)
{
    ScriptSession session;
    ASEnvironment env(session.player);
    env.addLocal(String("outer"), ASValue(1));
    env.addLocal(String("shared"), ASValue(2));
    env.addFrameBarrier();
    // The declaration does not see past the barrier, so it adds an undefined entry at 3 and leaves
    // the outer one at 1 alone. The repeat finds that entry and adds nothing.
    env.declareLocal(String("shared"));
    env.declareLocal(String("shared"));
    // The first call appends "inner" at 4; the second overwrites it there, so the list stays at
    // five entries.
    env.setLocal(String("inner"), ASValue(3));
    env.setLocal(String("inner"), ASValue(4));

    EXPECT_EQ(env.findLocal(String("outer"), false), -1);
    EXPECT_EQ(env.findLocal(String("outer"), true), 0);
    EXPECT_EQ(env.findLocal(String("shared"), false), 3);
    EXPECT_EQ(env.findLocal(String("SHARED"), true), -1); // exact names
    EXPECT_EQ(env.localFrames().size(), 5);
    EXPECT_EQ(env.localFrames()[4].value.toNumber(), 4);
    EXPECT_TRUE(env.localFrames()[3].value.isUndefined());
}

TEST(VantleScriptCall, FunctionsHoldTheirPrototypeAsAStandardMember)
{
    ScriptSession session;
    ASValue f = nativeValue(session.player, NativeRecorder::record);
    ASObject* function = f.toObject();
    ASValue prototype;
    ASSERT_TRUE(function->getMember(-1, String("prototype"), &prototype));
    EXPECT_NE(prototype.toObject(), nullptr);

    // A value that is no object is accepted, but later reads give an object-typed value holding
    // null. Code that reads a prototype has to check the pointer and not just the type.
    function->setMember(String("prototype"), ASValue(5));
    ASValue after("preset");
    ASSERT_TRUE(function->getMember(-1, String("prototype"), &after));
    EXPECT_TRUE(after.isObject());
    EXPECT_EQ(after.toObject(), nullptr);

    // The "call" method of native functions comes from their own table.
    ASValue call;
    ASSERT_TRUE(function->getMember(String("CALL"), &call));
    ASSERT_TRUE(call.isFunction());
    EXPECT_EQ(static_cast<ASCppFunction*>(call.toObject())->getFunc(), ASCppFunctionCall);

    // One text buffer for all functions.
    ASValue g = nativeValue(session.player, NativeRecorder::record);
    const char* first = f.toObject()->toString();
    // Copied before the second call, because toString hands out a shared buffer: afterwards first
    // and second are the same pointer and both show the address of g.
    std::string firstText = first;
    EXPECT_TRUE(std::regex_match(firstText, std::regex("<function 0x(0x)?[0-9a-fA-F]+>"))) << firstText;
    const char* second = g.toObject()->toString();
    EXPECT_EQ(first, second);
    EXPECT_NE(firstText, std::string(first));
}

// The function to run is the this of the call. Its argument 0 becomes the new this and the rest
// moves up by one, so 5, 1, 2 arrives as the two arguments 1 and 2.
TEST(VantleScriptCall, CallOfANativeFunctionPassesThisAndTheRestOfTheArguments)
{
    ScriptSession session;
    NativeRecorder recorder;
    recorder.result.setNumber(77);
    ASValue f = nativeValue(session.player, NativeRecorder::record);
    ASEnvironment env(session.player);

    // f.call(): nothing is called.
    ASValue result;
    FunctionCall none;
    none.result = &result;
    none.thisPtr = f.toObject();
    none.thisValue = &f;
    none.env = &env;
    ASCppFunctionCall(none);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(result.isUndefined());

    // f.call(5, 1, 2).
    env.push(ASValue(2));
    env.push(ASValue(1));
    env.push(ASValue(5));
    // The copy keeps the result slot, this and environment of the empty call; just the arguments
    // and the name are new.
    FunctionCall fn = none;
    fn.nargs = 3;
    fn.firstArgBottomIndex = env.getTopIndex();
    fn.name = "f";
    ASCppFunctionCall(fn);
    ASSERT_EQ(recorder.calls.size(), 1u);
    // 5 is no object, so there is no this pointer, though the this value still has the object
    // type.
    EXPECT_EQ(recorder.calls[0].thisPtr, nullptr);
    EXPECT_TRUE(recorder.calls[0].thisValue.isObject());
    ASSERT_EQ(recorder.calls[0].nargs, 2);
    EXPECT_EQ(recorder.calls[0].args[0].toNumber(), 1);
    EXPECT_EQ(recorder.calls[0].args[1].toNumber(), 2);
    EXPECT_EQ(recorder.calls[0].name, "f");
    EXPECT_EQ(result.toNumber(), 77);

    // An object as argument 0 becomes this.
    SmartPtr<ASObject> receiver(new ASObject(session.player));
    env.push(objectValue(receiver));
    // The three earlier arguments still lie below the receiver. The count of 1 and the fresh top
    // index keep them out of this call.
    fn.nargs = 1;
    fn.firstArgBottomIndex = env.getTopIndex();
    ASCppFunctionCall(fn);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].thisPtr, receiver.get());
    EXPECT_EQ(recorder.calls[1].nargs, 0);
}

TEST(VantleScriptCall, ScriptFunctionCallReachesItsOwnerThroughCallMethod)
{
    ScriptSession session;
    NativeRecorder recorder;
    ASValue target = nativeValue(session.player, NativeRecorder::record);
    SmartPtr<ASObject> holder(new ASObject(session.player));
    ASEnvironment env(session.player);
    env.push(ASValue(4));
    env.push(ASValue());
    ASValue result;
    FunctionCall fn;
    fn.result = &result;
    fn.thisPtr = holder;
    fn.env = &env;
    fn.nargs = 2;
    fn.firstArgBottomIndex = env.getTopIndex();
    // The function to run is the owner of the this object, so without an owner nothing can be
    // called.
    ASScriptFunctionCall(fn); // no owner yet
    EXPECT_TRUE(recorder.calls.empty());

    holder->setOwner(target.toObject());
    ASScriptFunctionCall(fn);
    ASSERT_EQ(recorder.calls.size(), 1u);
    // The callee sees the name "call", although fn was given none. Argument 0 was undefined, which
    // leaves this null and passes on just the 4.
    EXPECT_EQ(recorder.calls[0].name, "call");
    EXPECT_EQ(recorder.calls[0].thisPtr, nullptr);
    ASSERT_EQ(recorder.calls[0].nargs, 1);
    EXPECT_EQ(recorder.calls[0].args[0].toNumber(), 4);
}

namespace {

// Holds what the latest listener call was given, plus two switches that a test sets beforehand to
// make the listener stop the event.
struct ListenerSeen
{
    int calls = 0;
    std::string type;
    Character* target = nullptr;
    Character* currentTarget = nullptr;
    ASObject* event = nullptr;
    RenderFX* fx = nullptr;
    void* userData = nullptr;
    bool stop = false;
    bool stopImmediate = false;
};
// The listener is a plain function without captures, so it reports through this static. Assign a
// fresh ListenerSeen before use, or the values of an earlier test remain.
ListenerSeen s_seen;

void listener(const ASNativeEventState& state)
{
    ++s_seen.calls;
    s_seen.type = state.type.c_str();
    s_seen.target = state.target->getCharacter();
    s_seen.currentTarget = state.currentTarget->getCharacter();
    s_seen.event = state.event.toObject();
    s_seen.fx = state.fx;
    s_seen.userData = state.userData;
    // Tested first, so it wins when both switches are set, as in the last calls of the test below.
    if (s_seen.stopImmediate)
        state.stopImmediatePropagation();
    else if (s_seen.stop)
        state.stopPropagation();
}

} // namespace

TEST(VantleScriptCall, HostListenersReceiveTheEventState)
{
    vantle_test::PlayerSession started;
    RenderFX fx;
    SmartPtr<Player> player(new Player());
    player->setRenderFX(&fx);
    int userData = 0;
    SmartPtr<ASNativeEventListenerFunction> function(
        new ASNativeEventListenerFunction(player, listener, &userData));
    EXPECT_TRUE(function->is(CLASS_NATIVE_EVENT_LISTENER_FUNCTION));
    EXPECT_TRUE(function->is(CLASS_CPP_FUNCTION));

    SmartPtr<Character> clip(new Character(player));
    SmartPtr<ASEvent> event(new ASEvent(player, "click"));
    event->m_target = clip.get();
    {
        SmartPtr<ASObject> plain(new ASObject(player));
        event->m_currentTarget = plain.get(); // no character: an empty handle
    }

    ASEnvironment env(player);
    ASValue result;
    FunctionCall fn;
    fn.result = &result;
    fn.env = &env;

    // Not an event: nothing is called.
    s_seen = ListenerSeen();
    env.push(ASValue("not an event"));
    fn.nargs = 1;
    fn.firstArgBottomIndex = env.getTopIndex();
    function->call(fn);
    EXPECT_EQ(s_seen.calls, 0);

    // The string stays on the stack below the event. The top index has to be taken again, or the
    // call would still read the string as argument 0.
    env.push(objectValue(event));
    fn.firstArgBottomIndex = env.getTopIndex();
    // Set first so that the false after the call can only come from stopPropagation, which leaves
    // m_stopImmediate alone.
    event->m_bubbles = true;
    s_seen.stop = true;
    function->call(fn);
    EXPECT_EQ(s_seen.calls, 1);
    EXPECT_EQ(s_seen.type, "click");
    EXPECT_EQ(s_seen.target, clip.get());
    EXPECT_EQ(s_seen.currentTarget, nullptr);
    EXPECT_EQ(s_seen.event, event.get());
    EXPECT_EQ(s_seen.fx, &fx);
    EXPECT_EQ(s_seen.userData, &userData);
    EXPECT_FALSE(event->m_bubbles);
    EXPECT_FALSE(event->m_stopImmediate);

    event->m_bubbles = true;
    // The stop switch is still on, but the listener takes the immediate branch, which clears
    // m_bubbles and also sets m_stopImmediate.
    s_seen.stopImmediate = true;
    function->call(fn);
    EXPECT_FALSE(event->m_bubbles);
    EXPECT_TRUE(event->m_stopImmediate);

    // Called without a player, the state has no host owner.
    ASEnvironment orphan(nullptr);
    orphan.push(objectValue(event));
    // The function itself was made with a player that has a RenderFX, so a null fx shows that the
    // state takes it from the player of the environment. Earlier calls left &fx in s_seen, so the
    // null must be newly written.
    fn.env = &orphan;
    fn.firstArgBottomIndex = orphan.getTopIndex();
    function->call(fn);
    EXPECT_EQ(s_seen.fx, nullptr);
}

TEST(VantleScriptCall, CallMethodLogsWhatCannotBeCalled)
{
    ScriptSession session;
    NativeRecorder recorder;
    recorder.result.setNumber(3);
    ASEnvironment env(session.player);
    ASValue thisValue;
    ASValue result = call_method(ASValue(), &env, thisValue, 0, -1, "gone");
    EXPECT_TRUE(result.isUndefined());
    result = call_method(ASValue(5), &env, thisValue, 0, -1, "five");
    // Errors pile up in the session, so the list fixes their order and number: one line for each
    // refused call, with undefined told apart from a value of the wrong type.
    EXPECT_EQ(session.errors(), (std::vector<std::string>{
        "error in call_method(): method 'gone' is undefined\n",
        "error in call_method(): method 'five' is not a function\n",
    }));
    result = call_method(nativeValue(session.player, NativeRecorder::record), &env, thisValue, 0, -1, "ok");
    EXPECT_EQ(result.toNumber(), 3);
}

TEST(VantleScriptCall, CallMethodByNameFindsTheMethodPerScriptVersion)
{
    ScriptSession session;
    NativeRecorder recorder;
    SmartPtr<ASObject> object(new ASObject(session.player));
    ASObject* global = session.player->getGlobal();
    object->setMember(String("onOwn"), nativeValue(session.player, NativeRecorder::record));
    global->setMember(String("onGlobal"), nativeValue(session.player, NativeRecorder::record));

    ASEnvironment env(session.player);
    // Lies on the stack before the calls, to show that each one removes the arguments it pushed
    // and nothing more: the size is 1 again afterwards.
    env.push(ASValue("kept"));
    ASValue args[2] = {ASValue("a0"), ASValue(1)};
    // Version 2 finds the method on the global object but runs it with object as this. The array
    // is in script order, so args[0] arrives as argument 0.
    callMethodByName(&env, object, "onGlobal", args, 2);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].thisPtr, object.get());
    ASSERT_EQ(recorder.calls[0].nargs, 2);
    EXPECT_STREQ(recorder.calls[0].args[0].toCStr(), "a0");
    EXPECT_EQ(recorder.calls[0].args[1].toNumber(), 1);
    EXPECT_EQ(env.getStackSize(), 1);
    // Version 2 does not look at the this object.
    callMethodByName(&env, object, "onOwn", nullptr, 0);
    EXPECT_EQ(recorder.calls.size(), 1u);

    session.player->setAS3(true);
    callMethodByName(&env, object, "onOwn", nullptr, 0);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].nargs, 0);
    EXPECT_EQ(env.getStackSize(), 1);
    // The one entry comes from the version 2 lookup of "onOwn"; the calls that found their method
    // log nothing.
    EXPECT_EQ(session.errors(), (std::vector<std::string>{
        "error in call_method(): method 'onOwn' is undefined\n",
    }));
}

TEST(VantleScriptCall, EventHandlerNames)
{
    ScriptSession session;
    struct Case
    {
        int id;
        const char* name;
    };
    // The underscores are part of the names, which have to match the handler members of scripts.
    // An id without a name, such as 27, must give empty text.
    const Case cases[] = {
        {0, "INVALID"}, {3, "onRelease_Outside"}, {4, "onRoll_Over"}, {12, "onEnterFrame"},
        {19, "onConstruct"}, {26, "onLoadStart"}, {27, ""},
    };
    for (const Case& c : cases) {
        EventId id;
        id.id = std::uint8_t(c.id);
        EXPECT_STREQ(id.getFunctionName().c_str(), c.name) << c.id;
    }
}

namespace {

// A getter that reads itself again through the property: endless recursion
// that the call-depth limit stops.
void recurse(const FunctionCall& fn)
{
    ASValue again;
    fn.thisPtr->getMember(String("deep"), &again);
    // getMember has only bound the property to this object. Copying the bound value runs the
    // getter, so this line enters recurse again before the result is written.
    ASValue read(again);
    *fn.result = read;
}

} // namespace

TEST(VantleScriptCall, RunawayRecursionStopsAtTheCallDepthLimit)
{
    ScriptSession session;
    SmartPtr<ASObject> object(new ASObject(session.player));
    ASValue property;
    property.setProperty(new ASProperty(nativeValue(session.player, recurse), ASValue()), nullptr);
    object->setMember(String("deep"), property);
    ASValue bound;
    object->getMember(String("deep"), &bound);
    // This copy starts the recursion. When the limit refuses a call, undefined comes back up
    // through the waiting levels.
    ASValue value(bound);
    EXPECT_TRUE(value.isUndefined());
    // Each level has to give its depth back while unwinding; a remainder would leave less room for
    // later calls.
    EXPECT_EQ(CallDepth::current(), 0);
    std::vector<std::string> errors = session.errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "error: script aborted: call depth 256 exceeded\n");
}
