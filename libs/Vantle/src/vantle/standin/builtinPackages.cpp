#include "vantle/standin/builtinPackages.h"

#include "vantle/script/ASPackage.h"
#include "vantle/script/builtinPackages.h"
#include "vantle/standin/ASURLRequest.h"

namespace vantle {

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
