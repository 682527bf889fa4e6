#include "multiplayer/WorldSynchronizer.h"

#include "characters/Character.h"
#include "objects/GameObject.h"

// The match as the HUD's radar and mode widgets read it.

namespace {

// A device counts while it is enabled and, when it is a character, has
// health left; other objects follow their own alive test.
bool IsStanding(GameObject* device)
{
    if (!device || !(device->m_flags & GameObject::kFlagEnabled))
        return false;
    if (Character* character = device->AsCharacter())
        return character->health > 0.0f;
    return device->IsAlive();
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

bool WorldSynchronizer::IsZoneContested(std::int32_t zone) const
{
    const std::int32_t owner = GetZoneOwnerTeam(zone);
    if (owner == 0 || owner == 1)
        return CountZoneMembers(zone, 1 - owner) > 0;
    return CountZoneMembers(zone, 0) > 0 && CountZoneMembers(zone, 1) > 0;
}

bool WorldSynchronizer::TeamHoldsRadarZone(std::int32_t team) const
{
    return (team == 0 || team == 1) && GetZoneOwnerTeam(0) == team && CountZoneMembers(0, team) > 0;
}
