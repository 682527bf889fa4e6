/*
 * Turns a script object into an event source and serves the calls later made on it. initialize
 * stores a listener holder and three method objects on the source. Each of those methods finds the
 * holder again through the call's this, so the state lives on the source and none is kept here. A
 * call whose this leads to no holder does nothing.
 */
#include "vantle/script/ASBroadcaster.h"

#include "vantle/core/String.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASListener.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"

namespace vantle {

namespace {

// The holder of the call's source: its "_listeners" (standard members
// first, then by name along the prototypes) when that is a holder.
ASListener* holderOf(const FunctionCall& fn)
{
    ASValue value;
    if (!ASObject::readMember(fn.thisPtr, String("_listeners"), &value))
        return nullptr;
    ASObject* object = value.toObject();
    // A script may store something else under "_listeners", so the class id is tested before the
    // static cast.
    return object && object->is(CLASS_LISTENER) ? static_cast<ASListener*>(object) : nullptr;
}

// Argument 0 when it is a non-null object.
ASObject* objectArgument(const FunctionCall& fn)
{
    return fn.nargs > 0 ? fn.arg(0).toObject() : nullptr;
}

void writeMethod(ASObject* source, Player* player, const char* name, NativeFunction func)
{
    ASValue value;
    value.setObject(new ASCppFunction(player, func));
    source->setMember(String(name), value);
}

} // namespace

void ASBroadcaster::initialize(const FunctionCall& fn)
{
    ASObject* source = fn.nargs == 1 ? objectArgument(fn) : nullptr;
    if (!source)
        return;
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    // Held: the source may be reachable only through this call's stack.
    SmartPtr<ASObject> hold(source);
    ASValue holder;
    holder.setObject(new ASListener(player));
    // A second initialize stores a new holder here, so listeners added to the earlier one no
    // longer get this source's messages.
    source->setMember(String("_listeners"), holder);
    writeMethod(source, player, "addListener", addListener);
    writeMethod(source, player, "removeListener", removeListener);
    writeMethod(source, player, "broadcastMessage", sendMessage);
}

void ASBroadcaster::addListener(const FunctionCall& fn)
{
    ASListener* holder = holderOf(fn);
    ASObject* listener = objectArgument(fn);
    if (holder && listener)
        holder->add(listener);
}

void ASBroadcaster::removeListener(const FunctionCall& fn)
{
    ASListener* holder = holderOf(fn);
    ASObject* listener = objectArgument(fn);
    if (holder && listener)
        holder->remove(listener);
}

void ASBroadcaster::sendMessage(const FunctionCall& fn)
{
    // The whole call goes to the holder, message name included. The arguments are not tested here.
    if (ASListener* holder = holderOf(fn))
        holder->broadcast(fn);
}

ASObject* createAsBroadcasterObject(Player* player)
{
    auto* broadcaster = new ASObject(player);
    ASValue initialize;
    initialize.setObject(new ASCppFunction(player, ASBroadcaster::initialize));
    broadcaster->builtinMember(String("initialize"), initialize);
    return broadcaster;
}

} // namespace vantle
