/*
 * Leaves the type test to the object, which must not be null.
 */
#include "objects/IterationConditionIsCharacter.h"

#include "objects/GameObject.h"

bool IterationConditionIsCharacter::Matches(GameObject* object)
{
    return object->IsCharacterOrVehicle();
}
