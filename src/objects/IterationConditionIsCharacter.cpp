#include "objects/IterationConditionIsCharacter.h"

#include "objects/GameObject.h"

bool IterationConditionIsCharacter::Matches(GameObject* object)
{
    return object->m_type == GameObject::kTypeCharacter || object->m_type == GameObject::kTypeVehicle;
}
