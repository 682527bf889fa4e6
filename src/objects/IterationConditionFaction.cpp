#include "objects/IterationConditionFaction.h"

#include "records/Character.h"

#include "objects/GameObject.h"

bool IterationConditionFaction::Matches(GameObject* object)
{
    if (object->m_type != GameObject::kTypeCharacter && object->m_type != GameObject::kTypeVehicle)
        return false;
    // Read through the record's real class: a character-typed object built
    // over another record (an unregistered kind) has no faction.
    const auto* record = dynamic_cast<const Structs::Character*>(object->GetDescriptor());
    return record && record->GetFaction() == m_faction;
}
