/*
 * Both pointers are tested first, because strcmp must not receive null.
 */
#include "objects/IterationConditionName.h"

#include <cstring>

#include "objects/GameObject.h"

bool IterationConditionName::Matches(GameObject* object)
{
    const char* name = object->GetName();
    return name && m_name && std::strcmp(name, m_name) == 0;
}
