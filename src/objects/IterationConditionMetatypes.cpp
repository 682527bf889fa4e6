/*
 * Scans the array linearly; a null array ends the loop at once, matching nothing.
 */
#include "objects/IterationConditionMetatypes.h"

#include "objects/GameObject.h"

bool IterationConditionMetatypes::Matches(GameObject* object)
{
    for (std::int32_t i = 0; m_metatypes && i < m_count; ++i)
        if (m_metatypes[i] == object->m_metatype)
            return true;
    return false;
}
