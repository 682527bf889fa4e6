#include "vantle/script/ASScriptFunction.h"

#include "vantle/script/BuiltinTables.h"
#include "vantle/script/CallDepth.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

ASScriptFunction::ASScriptFunction(Player* player, const ActionBuffer& buffer, std::int32_t start,
    const array<WithStackEntry>& withStack)
    : ASFunction(player)
    , m_buffer(buffer)
    , m_start(start)
    , m_withStack(withStack)
{
    setPrototype(new ASObject(player));
}

ASScriptFunction::~ASScriptFunction() = default;

bool ASScriptFunction::is(int classId) const
{
    return classId == CLASS_SCRIPT_FUNCTION || ASFunction::is(classId);
}

bool ASScriptFunction::getMember(const String& name, ASValue* out)
{
    if (getBuiltinMember(BUILTIN_SCRIPT_FUNCTION, name, out))
        return true;
    return ASObject::getMember(name, out);
}

void ASScriptFunction::clearRefs(std::int32_t generation)
{
    ASFunction::clearRefs(generation);
    for (WithStackEntry& entry : m_withStack) {
        if (entry.object && entry.object->getMark() < generation)
            entry.object = nullptr;
    }
}

void ASScriptFunction::thisAlive()
{
    std::int32_t before = getMark();
    ASFunction::thisAlive();
    if (getMark() == before)
        return;
    for (WithStackEntry& entry : m_withStack)
        markReached(entry.object.get());
}

void ASScriptFunction::call(const FunctionCall& fn)
{
    CallDepth depth;
    if (!depth.entered())
        return;
    // The body may drop the last other reference to this function.
    SmartPtr<ASObject> hold(this);
    m_buffer.execute(fn.env, m_start, m_length, fn.result, m_withStack, false);
}

} // namespace vantle
