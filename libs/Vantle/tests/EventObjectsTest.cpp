/*
 * Checks the script event objects from the host side: what the native factories create, how the
 * constructor functions fill an event from script arguments, and which native fields scripts can
 * read as members. Most tests create an event, change it through its C++ fields or through
 * callNative, then look at it through those fields or through read(). Later tests look up the
 * classes of flash.events in the player's engine, build a small package from a table, and exercise
 * a class that reuses its instances. Every test gets a fresh player and script environment from
 * the fixture.
 */
#include "support/ScriptFixtures.h"

#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASFocusEvent.h"
#include "vantle/script/ASKeyboardEvent.h"
#include "vantle/script/ASMouseEvent.h"
#include "vantle/script/ASNetStatusEvent.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/ASTimerEvent.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/builtinPackages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantle::ASClass;
using vantle::ASEvent;
using vantle::ASObject;
using vantle::ASValue;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::callNative;
using vantle_test::text;

namespace {

// Reads a member the way a script would see it. An absent member comes back as undefined, which
// the tests use to show that a field is not exposed.
ASValue read(ASObject* object, const char* name)
{
    ASValue value;
    ASObject::readMember(object, String(name), &value);
    return value;
}

class EventObjectsTest : public ::testing::Test
{
protected:
    // Declaration order matters: player is taken from session, and env is built on player, so
    // session must be initialised first and destroyed last.
    vantle_test::ScriptSession session;
    vantle::Player* player = session.player.get();
    vantle::ASEnvironment env{player};
};

TEST_F(EventObjectsTest, FactoriesGiveKindsAndDefaults)
{
    const struct
    {
        vantle::InstanceCreator newOp;
        int kind;
        bool bubbles;
    } cases[] = {
        {ASEvent::newOp, vantle::CLASS_EVENT, false},
        {vantle::ASMouseEvent::newOp, vantle::CLASS_MOUSE_EVENT, true},
        {vantle::ASKeyboardEvent::newOp, vantle::CLASS_KEYBOARD_EVENT, true},
        {vantle::ASTimerEvent::newOp, vantle::CLASS_TIMER_EVENT, false},
        {vantle::ASNetStatusEvent::newOp, vantle::CLASS_NET_STATUS_EVENT, false},
        {vantle::ASFocusEvent::newOp, vantle::CLASS_FOCUS_EVENT, true},
    };
    for (const auto& c : cases) {
        SmartPtr<ASObject> made(c.newOp(player));
        // The cast is valid only because each factory in the table makes an ASEvent or a class
        // derived from it; a new row must keep to that.
        auto* event = static_cast<ASEvent*>(made.get());
        EXPECT_TRUE(made->is(c.kind) && made->is(vantle::CLASS_EVENT) && made->is(vantle::CLASS_OBJECT));
        EXPECT_FALSE(made->is(vantle::CLASS_EVENT_DISPATCHER));
        EXPECT_EQ(event->m_bubbles, c.bubbles) << c.kind;
        EXPECT_EQ(text(read(made, "type")), "");
        // Scripts see the stored phase plus one: an m_phase of 2 reads as 3 in
        // NativeFieldsReadAsMembers, so a fresh event reading 2 holds 1.
        EXPECT_EQ(read(made, "eventPhase").toNumber(), 2);
        ASValue target = read(made, "target");
        // An unset target is a null object, not undefined, so both halves of the check are needed.
        EXPECT_TRUE(target.isObject() && !target.toObject());
        // The bubbling flag is no native member.
        EXPECT_TRUE(read(made, "bubbles").isUndefined());
    }
}

TEST_F(EventObjectsTest, ConstructorsReadTheirArguments)
{
    SmartPtr<ASEvent> event(static_cast<ASEvent*>(ASEvent::newOp(player)));
    // Set beforehand so that the check after init shows the constructor clearing it.
    event->m_stopImmediate = true;
    callNative(env, ASEvent::init, event, {vantle_test::stringValue(String("go")), ASValue(true)});
    EXPECT_EQ(event->m_type, String("go"));
    EXPECT_TRUE(event->m_bubbles);
    EXPECT_FALSE(event->m_stopImmediate);
    // Only a string gives the type.
    callNative(env, ASEvent::init, event, {ASValue(5.0)});
    EXPECT_EQ(event->m_type, String(""));
    // The second argument is absent here, so the true left by the previous call must fall back to
    // false.
    EXPECT_FALSE(event->m_bubbles);

    SmartPtr<vantle::ASMouseEvent> mouse(new vantle::ASMouseEvent(player));
    // Unlike ASEvent::init, the mouse constructor must leave this flag as it was, which the check
    // below confirms.
    mouse->m_stopImmediate = true;
    callNative(env, vantle::ASMouseEvent::init, mouse,
        {vantle_test::stringValue(String("click")), ASValue(false), ASValue(true), ASValue(10.7), ASValue("x")});
    EXPECT_FALSE(mouse->m_bubbles);
    // Coordinates lose their fraction, so 10.7 is stored as 10; the string "x" is no number and
    // gives 0.
    EXPECT_EQ(mouse->m_localX, 10.0f);
    EXPECT_EQ(mouse->m_localY, 0.0f);
    EXPECT_TRUE(mouse->m_stopImmediate);
    // Another class's constructor leaves it alone.
    callNative(env, ASEvent::init, mouse, {vantle_test::stringValue(String("other"))});
    // The base constructor does work on a derived event; only the reverse case, the mouse
    // constructor on a plain event, is ignored.
    EXPECT_EQ(mouse->m_type, String("other"));
    callNative(env, vantle::ASMouseEvent::init, event, {vantle_test::stringValue(String("x")), ASValue(true)});
    EXPECT_EQ(event->m_type, String(""));

    SmartPtr<vantle::ASKeyboardEvent> key(new vantle::ASKeyboardEvent(player));
    callNative(env, vantle::ASKeyboardEvent::init, key, {vantle_test::stringValue(String("keyDown")), ASValue(false)});
    // The keyboard constructor takes nothing from its arguments: the type stays empty and bubbling
    // stays on although false was passed.
    EXPECT_EQ(text(read(key, "type")), "");
    EXPECT_TRUE(key->m_bubbles);
}

TEST_F(EventObjectsTest, PropagationMethods)
{
    SmartPtr<vantle::ASMouseEvent> event(new vantle::ASMouseEvent(player));
    callNative(env, ASEvent::stopPropagation, event, {});
    EXPECT_FALSE(event->m_bubbles);
    EXPECT_FALSE(event->m_stopImmediate);
    // Switched on again so that the next call has to clear it itself, besides setting the
    // immediate flag.
    event->m_bubbles = true;
    callNative(env, ASEvent::stopImmediatePropagation, event, {});
    EXPECT_FALSE(event->m_bubbles);
    EXPECT_TRUE(event->m_stopImmediate);
    // On no event: nothing.
    SmartPtr<ASObject> plain(new ASObject(player));
    // No check follows; the call only has to return without touching the object as if it were an
    // event.
    callNative(env, ASEvent::stopImmediatePropagation, plain, {});
}

TEST_F(EventObjectsTest, NativeFieldsReadAsMembers)
{
    SmartPtr<ASObject> target(new ASObject(player));
    SmartPtr<vantle::ASMouseEvent> mouse(new vantle::ASMouseEvent(player));
    // The fractions show that reads cut toward zero: 10.7 gives 10, -3.9 gives -3 and -0.5 gives a
    // plain 0 without a sign.
    mouse->m_localX = 10.7f;
    mouse->m_localY = -0.5f;
    mouse->m_stageX = -3.9f;
    mouse->m_stageY = 2.0f;
    mouse->m_buttonDown = true;
    mouse->m_controllerID = 2;
    mouse->m_phase = 2;
    mouse->m_target = target.get();
    mouse->m_currentTarget = target.get();
    SmartPtr<vantle::ASKeyboardEvent> key(new vantle::ASKeyboardEvent(player));
    key->m_charCode = 97;
    key->m_keyCode = 65;
    key->m_altKey = true;
    key->m_shiftKey = true;
    SmartPtr<vantle::ASFocusEvent> focus(new vantle::ASFocusEvent(player));
    focus->m_relatedObject = target.get();
    const struct
    {
        ASObject* event;
        const char* name;
        std::string expected;
    } cases[] = {
        {mouse, "localX", "10"},
        {mouse, "localY", "0"},
        {mouse, "stageX", "-3"},
        {mouse, "stageY", "2"},
        {mouse, "buttonDown", "true"},
        {mouse, "controllerID", "2"},
        {mouse, "eventPhase", "3"},
        {key, "charCode", "97"},
        {key, "keyCode", "65"},
        {key, "altKey", "1"},
        {key, "ctrlKey", "0"},
        {key, "shiftKey", "1"},
        {key, "localX", "undefined"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(read(c.event, c.name)), c.expected) << c.name;
    // Modifier keys read as the numbers 1 and 0, whereas buttonDown reads as a boolean.
    EXPECT_TRUE(read(key, "altKey").isNumber());
    EXPECT_EQ(read(mouse, "target").toObject(), target.get());
    EXPECT_EQ(read(mouse, "currentTarget").toObject(), target.get());
    EXPECT_EQ(read(focus, "relatedObject").toObject(), target.get());
    // Once the object is unregistered and the last reference here is dropped, the focus event must
    // answer with a null object instead of the old pointer.
    player->unregisterObject(target.get());
    target = nullptr;
    ASValue gone = read(focus, "relatedObject");
    EXPECT_TRUE(gone.isObject() && !gone.toObject());

    // A script's write makes an ordinary member that reads do not return.
    mouse->setMember(String("localX"), ASValue(99.0));
    EXPECT_EQ(text(read(mouse, "localX")), "10");
}

TEST_F(EventObjectsTest, TheEventsPackageDeclaresItsClasses)
{
    vantle::AS3Engine& engine = player->getAS3Engine();
    auto find = [&](const char* name) { return engine.findClass(String("flash.events"), String(name), true); };
    ASClass* event = find("Event");
    // Stops the test here, since a null event would turn the expected base of three rows below
    // into "no base".
    ASSERT_NE(event, nullptr);
    const struct
    {
        const char* name;
        // Null means the class is declared without a base. TimerEvent and NetStatusEvent are such
        // classes although their native instances count as events.
        ASClass* base;
        vantle::InstanceCreator newOp;
    } classes[] = {
        {"EventPhase", nullptr, nullptr},
        {"Event", nullptr, ASEvent::newOp},
        {"MouseEvent", event, vantle::ASMouseEvent::newOp},
        {"KeyboardEvent", event, vantle::ASKeyboardEvent::newOp},
        {"TimerEvent", nullptr, vantle::ASTimerEvent::newOp},
        {"EventDispatcher", nullptr, vantle::ASEventDispatcher::newOp},
        {"NetStatusEvent", nullptr, vantle::ASNetStatusEvent::newOp},
        {"FocusEvent", event, vantle::ASFocusEvent::newOp},
    };
    for (const auto& c : classes) {
        ASClass* cls = find(c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        EXPECT_EQ(cls->getSuper(), c.base) << c.name;
        EXPECT_EQ(cls->getNewOp(), c.newOp) << c.name;
    }
    ASClass* phase = find("EventPhase");
    EXPECT_EQ(text(read(phase, "AT_TARGET")), "2");
    EXPECT_TRUE(read(phase, "BUBBLING_PHASE").isNumber());
    ASClass* mouse = find("MouseEvent");
    ASValue first = read(mouse, "CLICK");
    ASValue second = read(mouse, "CLICK");
    EXPECT_EQ(text(first), "click");
    // Comparing addresses shows that both reads share one string object rather than building a new
    // one each time.
    EXPECT_EQ(&first.toString(), &second.toString());
    vantle::array<ASValue> keys;
    // Constants can be read by name but must not turn up when a script enumerates the class.
    mouse->enumerateKeys(keys);
    for (const ASValue& key : keys)
        EXPECT_NE(text(key), "CLICK");
    ASValue method;
    EXPECT_TRUE(find("MouseEvent")->findBuiltinMember(String("stopPropagation"), &method));
    // With no declared base, TimerEvent does not offer the Event methods, while MouseEvent, based
    // on Event, does.
    EXPECT_FALSE(find("TimerEvent")->findBuiltinMember(String("stopPropagation"), &method));
    EXPECT_TRUE(find("EventDispatcher")->findBuiltinMember(String("dispatchEvent"), &method));
    // A script's new of TimerEvent still makes an event for the host side.
    SmartPtr<ASObject> timer(engine.createObject(String("flash.events"), String("TimerEvent")));
    EXPECT_TRUE(timer && timer->is(vantle::CLASS_EVENT));
}

TEST_F(EventObjectsTest, AMissingBaseLeavesTheClassWithoutOne)
{
    // One row names an unknown base without a package, the other a base in an unknown package.
    // Both classes must still be registered, just with no super class.
    static const vantle::BuiltinClass kClasses[] = {
        {"Child", nullptr, "Missing", ASEvent::newOp, nullptr, false},
        {"Other", "no.such.package", "Base", ASEvent::newOp, nullptr, false},
    };
    SmartPtr<vantle::ASPackage> package(vantle::buildPackage(player, "test", kClasses, vantle::countOf(kClasses)));
    for (const char* name : {"Child", "Other"}) {
        ASClass* cls = package->findClass(String(name), false);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->getSuper(), nullptr);
    }
}

TEST_F(EventObjectsTest, PooledInstancesComeBackResetOnceOnlyThePoolHoldsThem)
{
    SmartPtr<ASClass> pooled(new ASClass(player, String("Pooled"), vantle::ASMouseEvent::newOp, ASValue(), true));
    // Clears only m_localX, the field this test marks.
    pooled->setInstanceReset([](ASObject* object) { static_cast<vantle::ASMouseEvent*>(object)->m_localX = 0; });
    SmartPtr<ASObject> first(pooled->createInstance(player));
    static_cast<vantle::ASMouseEvent*>(first.get())->m_localX = 5;
    SmartPtr<ASObject> second(pooled->createInstance(player));
    // The first instance is still referenced here, so the pool may not hand it out again.
    EXPECT_NE(second.get(), first.get());
    // The address is kept only for comparison; a second SmartPtr would keep the instance in use
    // and prevent its reuse.
    ASObject* firstRaw = first.get();
    first = nullptr;
    SmartPtr<ASObject> third(pooled->createInstance(player));
    EXPECT_EQ(third.get(), firstRaw);
    // The same object came back, so the 5 written earlier can only have become 0 through the reset
    // function.
    EXPECT_EQ(static_cast<vantle::ASMouseEvent*>(third.get())->m_localX, 0.0f);
}

} // namespace
