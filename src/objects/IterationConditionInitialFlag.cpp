/*
 * One shared bit is enough: mask 6 matches flags of 2.
 */
#include "objects/IterationConditionInitialFlag.h"

#include "objects/GameObject.h"

bool IterationConditionInitialFlag::Matches(GameObject* object) { return (object->m_initialFlags & m_mask) != 0; }
