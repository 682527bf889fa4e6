/*
 * Wraps a native function pointer as a script object, so that calls forward the record to the
 * pointer and member lookups try the built-in table before the ordinary members.
 */
#include "vantle/script/ASCppFunction.h"

#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ClassId.h"

namespace vantle {

ASCppFunction::ASCppFunction(Player* player, NativeFunction func)
    : ASFunction(player)
    , m_func(func)
{
    setPrototype(new ASObject(player));
}

bool ASCppFunction::is(int classId) const
{
    return classId == CLASS_CPP_FUNCTION || ASFunction::is(classId);
}

bool ASCppFunction::getMember(const String& name, ASValue* out)
{
    if (getBuiltinMember(BUILTIN_CPP_FUNCTION, name, out))
        return true;
    // Goes directly to ASObject, not through the ASFunction base.
    return ASObject::getMember(name, out);
}

void ASCppFunction::call(const FunctionCall& fn)
{
    if (m_func)
        m_func(fn);
}

} // namespace vantle
