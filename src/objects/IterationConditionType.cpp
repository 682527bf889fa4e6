/*
 * Exact comparison with the object's m_type, which must be readable.
 */
#include "objects/IterationConditionType.h"

#include "objects/GameObject.h"

bool IterationConditionType::Matches(GameObject* object) { return object->m_type == m_type; }
