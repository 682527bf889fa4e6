/*
 * With a mask of 0 no object matches.
 */
#include "objects/IterationConditionFlag.h"

#include "objects/GameObject.h"

bool IterationConditionFlag::Matches(GameObject* object) { return (object->m_flags & m_mask) != 0; }
