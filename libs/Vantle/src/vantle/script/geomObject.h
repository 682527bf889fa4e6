#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// The steps that the value classes of flash.geom (Point, Matrix,
// ColorTransform) share. T is the class, kind its class number.

// The player of the script that made the call, or null.
inline Player* callingPlayer(const FunctionCall& fn)
{
    return fn.env ? fn.env->getPlayer() : nullptr;
}

// The object as a T when it answers the kind, else null.
template <class T> T* geomObjectOf(ASObject* object, int kind)
{
    return object && object->is(kind) ? static_cast<T*>(object) : nullptr;
}

// A new value of the player's script version: in a version-3 player an
// instance of the class of flash.geom (null unless it answers the kind),
// else a plain one without a class.
template <class T> T* createGeomObject(Player* player, const char* className, int kind)
{
    if (player && player->isAS3())
        return geomObjectOf<T>(player->getAS3Engine().createObject(String("flash.geom"), String(className)), kind);
    return new T(player);
}

// The version-2 constructor: a new value of the calling player with its
// creator's values, the class's init run on it with the call's arguments;
// the value is the result.
template <class T> void constructGeomObject(const FunctionCall& fn, NativeFunction init)
{
    SmartPtr<T> made(new T(callingPlayer(fn)));
    FunctionCall body = fn;
    body.thisPtr = made.get();
    init(body);
    fn.result->setObject(made.get());
}

} // namespace vantle
