/*
 * Checks a table of native script classes against what the engine has registered, then what that
 * registration means for objects made from it. The first test compares one row per class and then
 * the class count of each listed package, so a missing, changed or extra class fails it. The
 * second test makes objects through the engine and looks at their members and type ids. Each test
 * builds its own session and reaches the engine through that session's player.
 */
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASColorTransform.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASDictionary.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASEventDispatcher.h"
#include "vantle/script/ASFocusEvent.h"
#include "vantle/script/ASKeyboardEvent.h"
#include "vantle/script/ASMatrix.h"
#include "vantle/script/ASMouseEvent.h"
#include "vantle/script/ASNetConnection.h"
#include "vantle/script/ASNetStatusEvent.h"
#include "vantle/script/ASNetStream.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/ASPoint.h"
#include "vantle/script/ASRectangle.h"
#include "vantle/script/ASStyleSheet.h"
#include "vantle/script/ASTextField.h"
#include "vantle/script/ASTimer.h"
#include "vantle/script/ASTimerEvent.h"
#include "vantle/script/ASTransform.h"
#include "vantle/script/ASURLRequest.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

namespace builtin_packages_test {

using namespace vantle;

// The classes of the event, geometry, network, text and utility packages:
// each with its base, factory, constructor and pooling, and nothing else in
// its package.
TEST(BuiltinPackagesTest, EachPackageHoldsExactlyItsDeclaredClasses)
{
    vantle_test::ScriptSession session;
    AS3Engine& engine = session.player->getAS3Engine();
    const struct
    {
        const char* package;
        const char* name;
        // Full name including the package, or null when the class must have no super. TimerEvent
        // and NetStatusEvent are null here, unlike MouseEvent, KeyboardEvent and FocusEvent, which
        // name Event.
        const char* base;
        // Factory and constructor are compared as function pointers. Both are null in the
        // EventPhase row alone.
        InstanceCreator newOp;
        NativeFunction init;
        bool pooled;
    } classes[] = {
        {"flash.events", "EventPhase", nullptr, nullptr, nullptr, false},
        {"flash.events", "Event", nullptr, ASEvent::newOp, ASEvent::init, false},
        {"flash.events", "MouseEvent", "flash.events.Event", ASMouseEvent::newOp, ASMouseEvent::init, false},
        {"flash.events", "KeyboardEvent", "flash.events.Event", ASKeyboardEvent::newOp, ASKeyboardEvent::init, false},
        {"flash.events", "TimerEvent", nullptr, ASTimerEvent::newOp, ASTimerEvent::init, false},
        {"flash.events", "EventDispatcher", nullptr, ASEventDispatcher::newOp, ASEventDispatcher::init, false},
        {"flash.events", "NetStatusEvent", nullptr, ASNetStatusEvent::newOp, ASNetStatusEvent::init, false},
        {"flash.events", "FocusEvent", "flash.events.Event", ASFocusEvent::newOp, ASFocusEvent::init, false},
        {"flash.geom", "Rectangle", nullptr, ASRectangle::newOp, ASRectangle::init, false},
        {"flash.geom", "Point", nullptr, ASPoint::newOp, ASPoint::init, true},
        {"flash.geom", "ColorTransform", nullptr, ASColorTransform::newOp, ASColorTransform::init, true},
        {"flash.geom", "Matrix", nullptr, ASMatrix::newOp, ASMatrix::init, true},
        {"flash.geom", "Transform", nullptr, ASTransform::newOp, ASTransform::init, false},
        {"flash.net", "URLRequest", nullptr, ASURLRequest::newOp, ASURLRequest::init, false},
        {"flash.net", "NetConnection", nullptr, ASNetConnection::newOp, ASNetConnection::init, false},
        {"flash.net", "NetStream", "flash.events.EventDispatcher", ASNetStream::newOp, ASNetStream::init, false},
        {"flash.text", "StyleSheet", nullptr, ASStyleSheet::newOp, ASStyleSheet::init, false},
        {"flash.text", "TextField", "flash.display.DisplayObject", ASTextField::newOp, ASTextField::init, false},
        {"flash.utils", "Timer", "flash.events.EventDispatcher", ASTimer::newOp, ASTimer::init, false},
        {"flash.utils", "Dictionary", nullptr, ASDictionary::newOp, ASDictionary::init, false},
    };
    for (const auto& c : classes) {
        ASClass* cls = engine.findClass(String(c.package), String(c.name), true);
        // Stops the test at the first class that is not found, because the checks below
        // dereference cls. Those use EXPECT, so one run can report several differences.
        ASSERT_NE(cls, nullptr) << c.name;
        // A missing super and a null base both become an empty name, so the super is dereferenced
        // only when there is one.
        EXPECT_EQ(cls->getSuper() ? cls->getSuper()->getFullName() : String(), String(c.base ? c.base : ""))
            << c.name;
        EXPECT_EQ(cls->getNewOp(), c.newOp) << c.name;
        // The cast is unchecked, so the constructor of a listed class has to be an ASCppFunction.
        // A null constructor stays null through the cast and matches a null init.
        auto* ctor = static_cast<ASCppFunction*>(cls->getConstructor());
        EXPECT_EQ(ctor ? ctor->getFunc() : nullptr, c.init) << c.name;
        EXPECT_EQ(cls->isRecycled(), c.pooled) << c.name;
    }
    // The loop above cannot notice a class that has no row, but these counts can. They equal the
    // rows per package, for example 8 for flash.events, so a new class needs both a row and a
    // higher count.
    const struct
    {
        const char* package;
        std::int32_t classes;
    } packages[] = {{"flash.events", 8}, {"flash.geom", 5}, {"flash.net", 3}, {"flash.text", 2}, {"flash.utils", 2}};
    for (const auto& p : packages)
        EXPECT_EQ(engine.findPackage(String(p.package), false)->getClassCount(), p.classes) << p.package;
}

TEST(BuiltinPackagesTest, ClassesWithoutABaseOrFactoryShowItToScripts)
{
    vantle_test::ScriptSession session;
    AS3Engine& engine = session.player->getAS3Engine();
    session.player->setAS3(true);

    // new TimerEvent("timer"): a native event that lists none of Event's
    // script methods; a mouse event reaches them through its base.
    SmartPtr<ASObject> timerEvent(engine.createObject(String("flash.events"), String("TimerEvent")));
    ASSERT_NE(timerEvent, nullptr);
    ASEnvironment env(session.player.get());
    // createObject is given no constructor arguments, so the constructor is called by hand with
    // the event type.
    vantle_test::callNative(env, ASTimerEvent::init, timerEvent.get(), {vantle_test::stringValue(String("timer"))});
    // The native type ids still make it an event, although its script class has no base.
    EXPECT_TRUE(timerEvent->is(CLASS_EVENT) && timerEvent->is(CLASS_TIMER_EVENT));
    // The null result pointer asks only whether the member exists.
    EXPECT_FALSE(timerEvent->getMember(-1, String("stopPropagation"), nullptr));
    SmartPtr<ASObject> mouseEvent(engine.createObject(String("flash.events"), String("MouseEvent")));
    ASSERT_NE(mouseEvent, nullptr);
    // The constructor has not been called on this object, so the member does not depend on it.
    EXPECT_TRUE(mouseEvent->getMember(-1, String("stopPropagation"), nullptr));

    // EventPhase and Transform make no instances.
    EXPECT_EQ(engine.createObject(String("flash.events"), String("EventPhase")), nullptr);
    // Transform has a factory and a constructor in the table above and still yields null, so a row
    // with a factory does not promise that scripts can make instances.
    EXPECT_EQ(engine.createObject(String("flash.geom"), String("Transform")), nullptr);
    session.player->setAS3(false);
}

} // namespace builtin_packages_test
