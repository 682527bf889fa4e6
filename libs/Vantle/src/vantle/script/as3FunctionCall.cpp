/*
 * Runs script functions from native code: one entry forwards a call with a chosen receiver, the
 * other calls a named method on an object that may be gone.
 */
#include "vantle/script/as3FunctionCall.h"

#include "vantle/core/String.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/call_method.h"

namespace vantle {

void as3FunctionCall(const FunctionCall& fn)
{
    if (fn.nargs == 0 || !fn.thisPtr || !fn.thisPtr->is(CLASS_FUNCTION))
        return;
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    ASEnvironment env(player, fn.nargs - 1);
    // Pushed last to first, so that the first argument ends on top: for call(o, a, b), b then a
    // are pushed and 2 arguments are passed on.
    for (std::int32_t i = fn.nargs - 1; i >= 1; --i)
        env.push(fn.arg(i));
    const ASValue& first = fn.arg(0);
    ASValue receiver;
    receiver.setObject(first.toObject());
    ASValue function;
    function.setObject(fn.thisPtr);
    ASValue result = call_method(function, &env, receiver, fn.nargs - 1, env.getTopIndex(), "call");
    if (fn.result)
        *fn.result = result;
}

ASValue invokeMethod(weak_ptr<ASObject>& object, const String& name, const ASValue* args, std::int32_t nargs)
{
    ASObject* live = object.get();
    if (!live)
        return ASValue();
    // The strong reference keeps the object alive should the script drop the last other one during
    // the call.
    SmartPtr<ASObject> hold(live);
    ASEnvironment env(live->getPlayer(), 1000);
    return callMethodByName(&env, live, name.c_str(), args, nargs);
}

} // namespace vantle
