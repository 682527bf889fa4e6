/*
 * Implements "call" for native and for version-2 script functions. Both shift the arguments by
 * one: argument 0 becomes this, and the rest go onto the stack of a fresh environment, leaving the
 * caller's stack alone. With no arguments at all, neither runs the function.
 */
#include "vantle/script/functionCallNatives.h"

#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/CallDepth.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/call_method.h"

namespace vantle {

namespace {

// Arguments 1 to nargs - 1 of fn, pushed so that argument 1 ends on top.
void pushRestArguments(const FunctionCall& fn, ASEnvironment& env)
{
    // Runs backwards because the callee expects its first argument on top: for f.call(o, a, b), b
    // is pushed, then a.
    for (std::int32_t i = fn.nargs - 1; i >= 1; --i)
        env.push(fn.arg(i));
}

// Argument 0 as the new this: its object, or an object value holding null.
void thisFromFirstArgument(const FunctionCall& fn, ASValue& thisValue)
{
    thisValue.setObject(fn.arg(0).toObject());
}

} // namespace

void ASCppFunctionCall(const FunctionCall& fn)
{
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_CPP_FUNCTION) || fn.nargs < 1)
        return;
    CallDepth depth;
    if (!depth.entered())
        return;
    // Keeps the function alive should the callee drop the last other reference to it.
    SmartPtr<ASObject> function(fn.thisPtr);
    ASEnvironment env(fn.env ? fn.env->getPlayer() : nullptr);
    pushRestArguments(fn, env);
    ASValue thisValue;
    thisFromFirstArgument(fn, thisValue);

    FunctionCall call;
    // The callee writes straight into the caller's result slot, so nothing is copied back
    // afterwards.
    call.result = fn.result;
    call.thisPtr = thisValue.toObject();
    call.thisValue = &thisValue;
    call.env = &env;
    call.nargs = fn.nargs - 1;
    call.firstArgBottomIndex = env.getTopIndex();
    call.name = fn.name;
    static_cast<ASFunction*>(function.get())->call(call);
}

void ASScriptFunctionCall(const FunctionCall& fn)
{
    if (fn.nargs < 1 || !fn.thisPtr)
        return;
    // Here thisPtr is not the function itself; its owner is.
    ASObject* target = fn.thisPtr->getOwner();
    if (!target)
        return;
    ASValue method;
    method.setObject(target);
    ASEnvironment env(fn.env ? fn.env->getPlayer() : nullptr);
    pushRestArguments(fn, env);
    ASValue thisValue;
    thisFromFirstArgument(fn, thisValue);
    // The depth check and the test that the owner is a function happen inside call_method.
    ASValue result = call_method(method, &env, thisValue, fn.nargs - 1, env.getTopIndex(), "call");
    if (fn.result)
        *fn.result = result;
}

} // namespace vantle
