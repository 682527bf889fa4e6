// Level scripts' actions on an object go through the one action table.

#include "objects/GameObject.h"
#include "objects/ScriptActionTable.h"

void GameObject::ExecuteScriptAction(std::int32_t action, std::int32_t argument)
{
    ScriptActionTable::Execute(*this, action, argument);
}
