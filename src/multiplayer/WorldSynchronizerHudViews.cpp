#include "multiplayer/WorldSynchronizer.h"

#include "characters/Character.h"
#include "objects/GameObject.h"

// The match as the HUD's radar and mode widgets read it.

namespace {

// A character has health left; other objects follow their own alive test.
bool HasHealthLeft(GameObject* object)
{
    if (Character* character = object->AsCharacter())
        return character->health > 0.0f;
    return object->IsAlive();
}

// A device counts while it is enabled with health left.
bool IsStanding(GameObject* device)
{
    return device != nullptr && (device->m_flags & GameObject::kFlagEnabled) && HasHealthLeft(device);
}

} // namespace

std::int32_t WorldSynchronizer::GetActiveDeviceIndex() const
{
    for (std::size_t i = 0; i < m_sabotageDevices.size(); ++i)
        if (IsStanding(m_sabotageDevices[i]))
            return static_cast<std::int32_t>(i);
    return -1;
}

GameObject* WorldSynchronizer::GetActiveDevice() const
{
    const std::int32_t index = GetActiveDeviceIndex();
    return index < 0 ? nullptr : m_sabotageDevices[static_cast<std::size_t>(index)];
}

bool WorldSynchronizer::TeamHoldsRadarZone(std::int32_t team) const
{
    return (team == 0 || team == 1) && GetZoneOwnerTeam(0) == team && CountZoneMembers(0, team) > 0;
}

void WorldSynchronizer::UpdateSpottedObjects()
{
    for (GameObject* object : m_trackedObjects)
        object->m_spottedByEnemy = object->m_ownerMP != nullptr && !object->IsInactive() && HasHealthLeft(object) &&
                                   object->IsRevealedByPerk();
}
