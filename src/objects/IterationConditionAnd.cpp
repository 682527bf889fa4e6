/*
 * Asks only the filled slots; Add stores no null, so none is checked.
 */
#include "objects/IterationConditionAnd.h"

#include "objects/GameObject.h"

bool IterationConditionAnd::Matches(GameObject* object)
{
    for (std::int32_t i = 0; i < m_count; ++i)
        if (!m_conditions[i]->Matches(object))
            return false;
    return true;
}
