/*
 * Script scope objects answer to their own class id alone and print a fixed text.
 */
#include "vantle/script/ScriptScope.h"

#include "vantle/script/ClassId.h"

namespace vantle {

bool ScriptScope::is(int classId) const
{
    return classId == CLASS_SCRIPT_SCOPE;
}

const char* ScriptScope::toString()
{
    return "[object ScriptScope]";
}

} // namespace vantle
