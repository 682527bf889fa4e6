/*
 * The length is measured once at construction, so the prefix text must stay alive and unchanged.
 * Prefix "Door" compares 4 characters and matches "door_2".
 */
#include "objects/IterationConditionPrefix.h"

#include <cstring>
#include <strings.h>

#include "objects/GameObject.h"

IterationConditionPrefix::IterationConditionPrefix(const char* prefix)
    : m_prefix(prefix), m_length(prefix ? static_cast<std::int32_t>(std::strlen(prefix)) : 0)
{
}

bool IterationConditionPrefix::Matches(GameObject* object)
{
    const char* name = object->GetName();
    return name && m_prefix && strncasecmp(name, m_prefix, static_cast<std::size_t>(m_length)) == 0;
}
