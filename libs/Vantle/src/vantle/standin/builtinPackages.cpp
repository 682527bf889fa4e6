#include "vantle/standin/builtinPackages.h"

#include "vantle/script/ASPackage.h"
#include "vantle/script/builtinPackages.h"
#include "vantle/standin/ASEvent.h"
#include "vantle/standin/ASURLRequest.h"

namespace vantle {

ASPackage* createFlashEventsPackage(Player* player)
{
    static const BuiltinClass kClasses[] = {
        {"EventPhase", nullptr, nullptr, nullptr, nullptr, false},
        {"Event", nullptr, nullptr, ASEvent::newOp, nullptr, false},
        {"MouseEvent", nullptr, "Event", ASMouseEvent::newOp, nullptr, false},
        {"KeyboardEvent", nullptr, "Event", ASKeyboardEvent::newOp, nullptr, false},
        {"TimerEvent", nullptr, nullptr, ASTimerEvent::newOp, nullptr, false},
        {"EventDispatcher", nullptr, nullptr, nullptr, nullptr, false},
        {"NetStatusEvent", nullptr, nullptr, ASNetStatusEvent::newOp, nullptr, false},
        {"FocusEvent", nullptr, "Event", ASFocusEvent::newOp, nullptr, false},
    };
    static const BuiltinConstant kConstants[] = {
        {"EventPhase", "CAPTURING_PHASE", nullptr, 1},
        {"EventPhase", "AT_TARGET", nullptr, 2},
        {"EventPhase", "BUBBLING_PHASE", nullptr, 3},
        {"Event", "ENTER_FRAME", "enterFrame", 0},
        {"Event", "ADDED", "added", 0},
        {"Event", "REMOVED", "removed", 0},
        {"Event", "COMPLETE", "complete", 0},
        {"Event", "RESIZE", "resize", 0},
        {"MouseEvent", "MOUSE_DOWN", "mouseDown", 0},
        {"MouseEvent", "MOUSE_UP", "mouseUp", 0},
        {"MouseEvent", "MOUSE_OUT", "mouseOut", 0},
        {"MouseEvent", "MOUSE_OVER", "mouseOver", 0},
        {"MouseEvent", "MOUSE_MOVE", "mouseMove", 0},
        {"MouseEvent", "CLICK", "click", 0},
        {"KeyboardEvent", "KEY_DOWN", "keyDown", 0},
        {"KeyboardEvent", "KEY_UP", "keyUp", 0},
        {"TimerEvent", "TIMER", "timer", 0},
        {"TimerEvent", "TIMER_COMPLETE", "timerComplete", 0},
        {"NetStatusEvent", "NET_STATUS", "netStatus", 0},
        {"FocusEvent", "FOCUS_IN", "focusIn", 0},
        {"FocusEvent", "FOCUS_OUT", "focusOut", 0},
    };
    static const BuiltinMethod kMethods[] = {
        {"Event", "stopPropagation", builtinMethodStandIn},
        {"Event", "stopImmediatePropagation", builtinMethodStandIn},
        {"EventDispatcher", "addEventListener", builtinMethodStandIn},
        {"EventDispatcher", "removeEventListener", builtinMethodStandIn},
        {"EventDispatcher", "hasEventListener", builtinMethodStandIn},
        {"EventDispatcher", "dispatchEvent", builtinMethodStandIn},
    };
    return buildPackage(player, "flash.events", kClasses, countOf(kClasses), kConstants, countOf(kConstants),
        kMethods, countOf(kMethods));
}

ASPackage* createFlashTextPackage(Player* player)
{
    static const BuiltinClass kClasses[] = {
        {"StyleSheet", nullptr, nullptr, nullptr, nullptr, false},
        {"TextField", "flash.display", "DisplayObject", nullptr, nullptr, false},
    };
    return buildPackage(player, "flash.text", kClasses, countOf(kClasses));
}

ASPackage* createFlashUtilsPackage(Player* player)
{
    static const BuiltinClass kClasses[] = {
        {"Timer", "flash.events", "EventDispatcher", nullptr, nullptr, false},
        {"Dictionary", nullptr, nullptr, nullptr, nullptr, false},
    };
    static const BuiltinMethod kMethods[] = {
        {"Timer", "start", builtinMethodStandIn},
        {"Timer", "stop", builtinMethodStandIn},
        {"Timer", "reset", builtinMethodStandIn},
    };
    ASPackage* package =
        buildPackage(player, "flash.utils", kClasses, countOf(kClasses), nullptr, 0, kMethods, countOf(kMethods));
    ASValue function;
    function.setCppFunction(getTimer);
    package->addMember(String("getTimer"), function);
    function.setCppFunction(getDefinitionByName);
    package->addMember(String("getDefinitionByName"), function);
    return package;
}

ASPackage* createFlashNetPackage(Player* player)
{
    static const BuiltinClass kClasses[] = {
        {"URLRequest", nullptr, nullptr, ASURLRequest::newOp, ASURLRequest::init, false},
        {"NetConnection", nullptr, nullptr, nullptr, nullptr, false},
        {"NetStream", "flash.events", "EventDispatcher", nullptr, nullptr, false},
    };
    static const BuiltinMethod kMethods[] = {
        {"NetStream", "close", builtinMethodStandIn},
        {"NetStream", "pause", builtinMethodStandIn},
        {"NetStream", "resume", builtinMethodStandIn},
        {"NetStream", "play", builtinMethodStandIn},
        {"NetStream", "seek", builtinMethodStandIn},
        {"NetStream", "setBufferTime", builtinMethodStandIn},
        {"NetStream", "setLoopCount", builtinMethodStandIn},
    };
    return buildPackage(player, "flash.net", kClasses, countOf(kClasses), nullptr, 0, kMethods, countOf(kMethods));
}

ASPackage* createFlashGeomPackage(Player* player)
{
    // The recycled classes make plain objects until their own classes land.
    static const BuiltinClass kClasses[] = {
        {"Rectangle", nullptr, nullptr, nullptr, nullptr, false},
        {"Point", nullptr, nullptr, ASObject::newOp, nullptr, true},
        {"ColorTransform", nullptr, nullptr, ASObject::newOp, nullptr, true},
        {"Matrix", nullptr, nullptr, ASObject::newOp, nullptr, true},
        {"Transform", nullptr, nullptr, nullptr, nullptr, false},
    };
    static const BuiltinMethod kMethods[] = {
        {"Rectangle", "contains", builtinMethodStandIn},
        {"Rectangle", "intersects", builtinMethodStandIn},
    };
    return buildPackage(player, "flash.geom", kClasses, countOf(kClasses), nullptr, 0, kMethods, countOf(kMethods));
}

void getTimer(const FunctionCall&)
{
}

void getDefinitionByName(const FunctionCall&)
{
}

void builtinMethodStandIn(const FunctionCall&)
{
}

ASPackage* createFlashXmlPackage(Player* player)
{
    return buildPackage(player, "flash.xml", nullptr, 0);
}

} // namespace vantle
