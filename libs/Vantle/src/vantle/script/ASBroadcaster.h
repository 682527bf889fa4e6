#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

class ASObject;
class Player;

// The host functions of the version-2 "AsBroadcaster": initialize turns a
// source object into an event source (a listener holder under "_listeners"
// and the methods addListener, removeListener and broadcastMessage, the last
// bound to sendMessage). None of them sets a result.
class ASBroadcaster
{
public:
    ASBroadcaster() = delete;

    // initialize(source): exactly one non-null object.
    static void initialize(const FunctionCall& fn);
    static void addListener(const FunctionCall& fn);
    static void removeListener(const FunctionCall& fn);
    // broadcastMessage(name, arguments...).
    static void sendMessage(const FunctionCall& fn);
};

// The global "AsBroadcaster": a plain object whose one hidden member
// "initialize" is ASBroadcaster::initialize.
ASObject* createAsBroadcasterObject(Player* player);

} // namespace vantle
