/*
 * Maps game objects to network ids and back, and finds teams and zones by linear search. Ids form
 * one range, the player slots first and then m_networkObjects, so GetNetworkId and
 * GetNetworkObject must split it at the same place. A lookup without a match answers -1 or null.
 */
#include "standin/WorldSynchronizer.h"

#include <string>

#include "objects/GameObject.h"

std::int32_t WorldSynchronizer::GetNetworkId(const GameObject* object) const
{
    // A null object would otherwise match the first slot that holds no player and get its id.
    if (!object)
        return -1;
    for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot)
        if (m_playerSlots[slot].player == object)
            return slot;
    // The id follows the position: entry 2 has id kPlayerSlots + 2, so reordering the entries
    // changes their ids.
    for (std::size_t i = 0; i < m_networkObjects.size(); ++i)
        if (m_networkObjects[i] == object)
            return kPlayerSlots + static_cast<std::int32_t>(i);
    return -1;
}

GameObject* WorldSynchronizer::GetNetworkObject(std::int32_t id) const
{
    if (id < 0)
        return nullptr;
    if (id < kPlayerSlots)
        return m_playerSlots[id].player;
    // Ids below kPlayerSlots have returned by now, so the difference cannot be negative.
    const auto index = static_cast<std::size_t>(id - kPlayerSlots);
    return index < m_networkObjects.size() ? m_networkObjects[index] : nullptr;
}

std::int32_t WorldSynchronizer::GetPlayerTeam(const GameObject* character) const
{
    for (const PlayerSlot& slot : m_playerSlots)
        if (character && slot.player == character)
            return slot.team;
    CallLog::Record("WorldSynchronizer::GetPlayerTeam no player record");
    return -1;
}

std::int32_t WorldSynchronizer::GetZoneIndex(const GameObject* object) const
{
    for (const auto& [zoneObject, zone] : m_zoneObjects)
        if (zoneObject == object)
            return zone;
    return -1;
}

std::int32_t WorldSynchronizer::GetZoneOwnerTeam(std::int32_t zone) const
{
    // The -1 of GetZoneIndex can be passed straight in and gives -1 again.
    return zone >= 0 && static_cast<std::size_t>(zone) < m_zoneOwnerTeams.size()
               ? m_zoneOwnerTeams[static_cast<std::size_t>(zone)]
               : -1;
}

void WorldSynchronizer::SendKill(GameObject* killer, GameObject* victim, bool typeFlag)
{
    CallLog::Record(std::string("WorldSynchronizer::SendKill ") + (killer ? killer->GetName() : "(null)") + " " +
                    (victim ? victim->GetName() : "(null)") + (typeFlag ? " type" : ""));
}
