/*
 * Calls a method with a fixed receiver: the call is copied, its this is replaced by the stored
 * object, and the copy goes to the stored method. The method and the object are counted, so they
 * live as long as the binding holds them. In a collection thisAlive passes the mark on to both,
 * and clearRefs lets go of whatever still carries an older mark.
 */
#include "vantle/script/AS3FunctionBinding.h"

#include "vantle/player/Player.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"

#include <cstdio>

namespace vantle {

AS3FunctionBinding::AS3FunctionBinding(Player* player, ASFunction* method, ASObject* object)
    : ASFunction(player)
    , m_function(method)
    , m_object(object)
{
}

AS3FunctionBinding::~AS3FunctionBinding()
{
    m_object = nullptr;
    m_function = nullptr;
}

bool AS3FunctionBinding::is(int classId) const
{
    return classId == CLASS_AS3_FUNCTION_BINDING || ASFunction::is(classId);
}

const char* AS3FunctionBinding::toString()
{
    static char s_text[64];
    const char* method = m_function ? m_function->toString() : "";
    std::snprintf(s_text, sizeof s_text, "%s (binding)", method ? method : "");
    return s_text;
}

bool AS3FunctionBinding::getMember(const String& name, ASValue* out)
{
    ASValue scratch;
    if (getBuiltinMember(BUILTIN_AS3_FUNCTION, name, out ? out : &scratch))
        return true;
    return ASFunction::getMember(name, out);
}

void AS3FunctionBinding::clearRefs(std::int32_t generation)
{
    ASObject::clearRefs(generation);
    if (getPrototype() && getPrototype()->getMark() < generation)
        setPrototype(nullptr);
    if (m_function && m_function->getMark() < generation)
        m_function = nullptr;
    if (m_object && m_object->getMark() < generation)
        m_object = nullptr;
}

void AS3FunctionBinding::thisAlive()
{
    Player* player = getPlayer();
    // The base marking and the prototype are done once per generation; the method and the object
    // are passed on at each visit.
    if (!player || getMark() < player->getGeneration()) {
        ASObject::thisAlive();
        markReached(getPrototype());
    }
    markReached(m_function.get());
    markReached(m_object.get());
}

void AS3FunctionBinding::call(const FunctionCall& fn)
{
    if (!m_function)
        return;
    // The method may drop the last other reference to this binding while it runs.
    SmartPtr<AS3FunctionBinding> hold(this);
    ASValue thisValue;
    thisValue.setObject(m_object.get());
    // The caller's record is const, so the receiver changes in a copy that keeps the arguments,
    // result and environment.
    FunctionCall bound = fn;
    bound.thisPtr = m_object.get();
    bound.thisValue = &thisValue;
    m_function->call(bound);
}

} // namespace vantle
