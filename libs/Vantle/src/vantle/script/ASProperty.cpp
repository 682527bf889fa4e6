/*
 * Runs script getters and setters as ordinary function calls. Each path claims a level of call
 * depth, fills a FunctionCall on the stack and hands it to the function; without a function or a
 * level it returns with nothing run. The two static calls take the function itself, so a caller
 * needs no property object.
 */
#include "vantle/script/ASProperty.h"

#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/CallDepth.h"

namespace vantle {

ASProperty::ASProperty(const ASValue& getter, const ASValue& setter)
    : m_getter(getter.toFunction())
    , m_setter(setter.toFunction())
{
}

ASProperty::~ASProperty()
{
    m_setter = nullptr;
    m_getter = nullptr;
}

void ASProperty::getWithThisValue(const ASValue& thisValue, ASValue* out) const
{
    if (!m_getter || !out)
        return;
    // A getter that reads its own property comes back here; a refused level ends that recursion,
    // and out keeps its value.
    CallDepth depth;
    if (!depth.entered())
        return;
    FunctionCall fn;
    fn.result = out;
    fn.thisValue = &thisValue;
    m_getter->call(fn);
}

void ASProperty::callGetter(ASFunction* getter, ASObject* target, ASValue* out)
{
    if (!getter || !out)
        return;
    CallDepth depth;
    if (!depth.entered())
        return;
    // The running script may drop the last other reference to the object or the function.
    SmartPtr<ASObject> hold(target);
    SmartPtr<ASFunction> holdGetter(getter);
    ASEnvironment env(target ? target->getPlayer() : nullptr, ASEnvironment::kGeneralCallHint);
    ASValue thisValue;
    thisValue.setObject(target);
    FunctionCall fn;
    fn.result = out;
    fn.thisPtr = target;
    fn.thisValue = &thisValue;
    fn.env = &env;
    fn.name = "get";
    getter->call(fn);
}

void ASProperty::callSetter(ASFunction* setter, ASObject* target, const ASValue& value)
{
    if (!setter)
        return;
    CallDepth depth;
    if (!depth.entered())
        return;
    SmartPtr<ASObject> hold(target);
    SmartPtr<ASFunction> holdSetter(setter);
    ASEnvironment env(target ? target->getPlayer() : nullptr, 1);
    env.push(value);
    ASValue thisValue;
    thisValue.setObject(target);
    // A callee may write a result without checking the pointer, so it needs somewhere to go.
    ASValue discarded;
    FunctionCall fn;
    fn.result = &discarded;
    fn.thisPtr = target;
    fn.thisValue = &thisValue;
    fn.env = &env;
    fn.nargs = 1;
    fn.firstArgBottomIndex = env.getTopIndex();
    fn.name = "set";
    setter->call(fn);
}

} // namespace vantle
