/*
 * Exact comparison; no metatype value acts as a wildcard.
 */
#include "objects/IterationConditionMetatype.h"

#include "objects/GameObject.h"

bool IterationConditionMetatype::Matches(GameObject* object) { return object->m_metatype == m_metatype; }
