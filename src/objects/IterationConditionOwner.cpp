/*
 * Compares pointers, so a null m_owner selects objects without an owner.
 */
#include "objects/IterationConditionOwner.h"

#include "objects/GameObject.h"

bool IterationConditionOwner::Matches(GameObject* object) { return object->m_owner == m_owner; }
