/*
 * Runs script functions from native code, either from a function value at hand or from a method
 * name. callMethodByName pushes the arguments, resolves the name by the rules of the player's
 * script version and passes what it found to call_method, which packs a FunctionCall and runs the
 * function. Failures do not throw: the caller gets an undefined value.
 */
#include "vantle/script/call_method.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/CallDepth.h"
#include "vantle/script/WithStackEntry.h"

namespace vantle {

ASValue call_method(const ASValue& method, ASEnvironment* env, const ASValue& thisValue, std::int32_t nargs,
    std::int32_t firstArgBottomIndex, const char* name)
{
    // Stays undefined on each early return below, so a caller cannot tell a refused call from one
    // that returned undefined.
    ASValue result;
    ASFunction* function = method.toFunction();
    if (!function) {
        if (method.isUndefined())
            logError("error in call_method(): method '%s' is undefined\n", name ? name : "");
        else
            logError("error in call_method(): method '%s' is not a function\n", name ? name : "");
        return result;
    }
    CallDepth depth;
    if (!depth.entered())
        return result;
    // Held for the call: the callee may drop the last other reference.
    SmartPtr<ASFunction> hold(function);
    FunctionCall fn;
    fn.result = &result;
    fn.thisPtr = thisValue.toObject();
    fn.thisValue = &thisValue;
    fn.env = env;
    fn.nargs = nargs;
    fn.firstArgBottomIndex = firstArgBottomIndex;
    fn.name = name;
    function->call(fn);
    return result;
}

ASValue callMethodByName(ASEnvironment* env, ASObject* thisObject, const char* name, const ASValue* args,
    std::int32_t nargs)
{
    if (!env)
        return ASValue();
    if (!args || nargs < 0)
        nargs = 0;
    // Taken before the pushes, so the restore at the end drops the arguments and whatever the
    // callee left above them.
    std::int32_t size = env->getStackSize();
    for (std::int32_t i = nargs - 1; i >= 0; --i)
        env->push(args[i]);

    String methodName(name);
    ASValue method;
    Player* player = env->getPlayer();
    if (player && player->isAS3()) {
        // With no object the method stays undefined, and call_method logs it instead of running
        // anything.
        if (thisObject)
            thisObject->getMember(thisObject->findSlot(methodName), methodName, &method);
    } else {
        // An empty with-stack, so no with block takes part in the lookup.
        array<WithStackEntry> noWith;
        method = env->getVariable(methodName, noWith);
    }

    ASValue thisValue;
    thisValue.setObject(thisObject);
    // Argument 0 was pushed last and so lies on top: for two arguments, args[1] goes in first and
    // args[0] sits at the top index.
    ASValue result = call_method(method, env, thisValue, nargs, env->getTopIndex(), name);
    env->setStackSize(size);
    return result;
}

} // namespace vantle
