/*
 * Keeps the game modes' membership lists and answers questions about them: who defuses, who stands
 * in which zone, which team owns a zone, who is tagged and which sabotage devices are done. The
 * lists hold plain GameObject pointers, compared by address, and the adding methods look for an
 * entry first so that a list gets no duplicate. Zone numbers are range checked before they index
 * an array. Team counts join a zone's list with the player slots and the match state, so a member
 * without a slot counts for no team. The bomb block's decoder rebuilds the defuser list from the
 * server's bits, replacing what was added here.
 */
#include "multiplayer/WorldSynchronizer.h"

#include <cstdio>
#include <string>

#include "characters/Character.h"
#include "multiplayer/Comms.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "world/World.h"

std::int32_t WorldSynchronizer::GetZoneIndex(const GameObject* object) const
{
    for (const auto& [zoneObject, zone] : m_zoneObjects)
        if (zoneObject == object)
            return zone;
    return -1;
}

std::int32_t WorldSynchronizer::GetZoneOwnerTeam(std::int32_t zone) const
{
    // Until SetZoneOwnerTeam first sizes the list it may be empty, so the size is checked rather
    // than kZoneCount; -1 means no owner.
    return zone >= 0 && static_cast<std::size_t>(zone) < m_zoneOwnerTeams.size()
               ? m_zoneOwnerTeams[static_cast<std::size_t>(zone)]
               : -1;
}

// The server counts the kill and tells every client the match state it
// makes (the kills and deaths; a kill that decides the match is told with
// the end's final scores, once they are counted); a client leaves the
// count to the server, which learns of the death first.
void WorldSynchronizer::SendKill(GameObject* killer, GameObject* victim, bool typeFlag)
{
    if (!IsServer() || killer == nullptr || victim == nullptr)
        return;
    RegisterKill(killer, victim, typeFlag);
    SendSyncMatchState(Comms::kAllDevices);
}

// ---- The modes' membership lists: defusers, zone members, queued
// conquest points and the sabotage devices done.

namespace {

void Erase(std::vector<GameObject*>& list, const GameObject* object)
{
    // erase returns the iterator after the removed entry, so the loop steps on only when it kept
    // one; stepping in both cases would skip an entry and could run past the end.
    for (auto it = list.begin(); it != list.end();)
        it = *it == object ? list.erase(it) : it + 1;
}

bool WorldSynchronizerModesContains(const std::vector<GameObject*>& list, const GameObject* object)
{
    for (const GameObject* entry : list)
        if (entry == object)
            return true;
    return false;
}

} // namespace

bool WorldSynchronizer::IsDefuser(const GameObject* character) const
{
    return character && WorldSynchronizerModesContains(m_defusers, character);
}

void WorldSynchronizer::AddDefuser(GameObject* character)
{
    if (character && !IsDefuser(character))
        m_defusers.push_back(character);
}

void WorldSynchronizer::RemoveDefuser(const GameObject* character) { Erase(m_defusers, character); }

void WorldSynchronizer::AddZoneMember(std::int32_t zone, GameObject* character)
{
    if (ValidZone(zone) && character && !IsZoneMember(zone, character)) {
        m_zoneMembers[zone].push_back(character);
        // Reached only on a real entry, since the test above refuses a member. RemoveZoneMember
        // mirrors this, so each call here is matched by at most one RemovePlayerFromZone.
        AddPlayerToZone(zone, character);
    }
}

void WorldSynchronizer::RemoveZoneMember(std::int32_t zone, const GameObject* character)
{
    if (ValidZone(zone) && IsZoneMember(zone, character)) {
        Erase(m_zoneMembers[zone], character);
        RemovePlayerFromZone(zone, const_cast<GameObject*>(character));
    }
}

std::int32_t WorldSynchronizer::CountZoneMembers(std::int32_t zone, std::int32_t team) const
{
    if (!ValidZone(zone))
        return 0;
    // The team comes from the match state's line of the slot, not from the character. A team
    // change therefore counts as soon as the line is set, even while the character's own team
    // field is still the old one.
    std::int32_t count = 0;
    for (const GameObject* member : m_zoneMembers[zone])
        for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot)
            if (m_playerSlots[slot].player == member && m_matchState.players[slot].GetTeam() == team)
                ++count;
    return count;
}

bool WorldSynchronizer::IsZoneMember(std::int32_t zone, const GameObject* character) const
{
    if (!ValidZone(zone) || !character)
        return false;
    return WorldSynchronizerModesContains(m_zoneMembers[zone], character);
}

const std::vector<GameObject*>& WorldSynchronizer::GetZoneMembers(std::int32_t zone) const
{
    // Static, because a reference is returned: a local empty list would be gone before the caller
    // could read it.
    static const std::vector<GameObject*> none;
    return ValidZone(zone) ? m_zoneMembers[zone] : none;
}

void WorldSynchronizer::SetZoneOwnerTeam(std::int32_t zone, std::int32_t team)
{
    if (!ValidZone(zone))
        return;
    // The list grows to its full size on first use, with -1 (no owner) in the new entries, so that
    // setting zone 2 first leaves zones 0 and 1 unowned.
    if (m_zoneOwnerTeams.size() < static_cast<std::size_t>(kZoneCount))
        m_zoneOwnerTeams.resize(static_cast<std::size_t>(kZoneCount), -1);
    m_zoneOwnerTeams[static_cast<std::size_t>(zone)] = team;
}

void WorldSynchronizer::QueueConquestPoint(std::int32_t team)
{
    if (team == 0 || team == 1)
        ++m_queuedConquestPoints[team];
}

bool WorldSynchronizer::CompleteSabotageDevice(GameObject* device)
{
    // The result is the state before this call: false the first time a device is completed, true
    // for each repeat. A caller can thus tell a new completion from a repeated one.
    const bool done = WorldSynchronizerModesContains(m_doneSabotageDevices, device);
    if (!done)
        m_doneSabotageDevices.push_back(device);
    return done;
}

// The server places what a character launched at the character and spawns
// it on every peer; a client leaves that to the server.
void WorldSynchronizer::SpawnNetworkObjectAtOwner(GameObject* object, GameObject* owner)
{
    if (!IsServer() || object == nullptr || owner == nullptr)
        return;
    SpawnNetworkObject(owner->GetPosition(), object, owner);
}

bool WorldSynchronizer::ReceiveLotteryMessage(World* world, std::int32_t message, GameObject* player,
                                              std::int32_t value)
{
    if (message != kLotteryResult || !world)
        return false;
    return world->ReceiveLotteryResult(player ? player->AsCharacter() : nullptr, value);
}

// The local player entering play hears its side's theme.
void WorldSynchronizer::PlaySpawnSound(GameObject* character)
{
    if (character != nullptr)
        PlayTeamTheme();
}

void WorldSynchronizer::RemoveTaggedPlayer(GameObject* character)
{
    if (character == nullptr)
        return;
    // Slots are emptied in place and not closed up, so the other tagged players keep their
    // positions. The character's timer is zeroed even if no slot held it.
    for (GameObject*& slot : m_taggedPlayers)
        if (slot == character)
            slot = nullptr;
    if (Character* tagged = character->AsCharacter())
        tagged->tagTimer = 0;
}

bool WorldSynchronizer::AddTaggedPlayer(GameObject* character)
{
    // A slot is usable when it is empty or already holds this character; false means that every
    // slot belongs to someone else.
    for (GameObject*& slot : m_taggedPlayers) {
        if (slot != nullptr && slot != character)
            continue;
        slot = character;
        return true;
    }
    return false;
}

bool WorldSynchronizer::IsModeTeam(std::int32_t team) const
{
    return Settings().gameMode == 9 && (team == 0 || team == 1) && GetZoneOwnerTeam(2) == team;
}

bool WorldSynchronizer::IsCaptureTheFlag() { return Settings().gameMode == 2; }

GameObject* WorldSynchronizer::GetCarriedFlag(const GameObject* character) const
{
    if (character == nullptr)
        return nullptr;
    // The flag's own holder field: the cached holder follows it a frame
    // later (CheckFlagHolders).
    for (GameObject* flag : m_modeFlags)
        if (flag != nullptr && flag->m_ownerMP == character)
            return flag;
    return nullptr;
}
