// Respawns between the peers. A client's character that is due to respawn
// asks the server ("kRespawnRequest") and waits; the server places it at a
// spawn point and tells every client where ("kRespawn"); each client places
// its copy there and the owner confirms ("kConfirmRespawn"). Perks and the
// two weapons' attachments travel with the request and the placement.

#include "multiplayer/WorldSynchronizer.h"

#include <cmath>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "multiplayer/Comms.h"
#include "multiplayer/SyncContext.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Gameplay.h"
#include "progression/ArmoryPreset.h"
#include "progression/MultiplayerGameSettings.h"
#include "profile/PlayerProfileBase.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

// The placements of Character::PlaceAtSpawnPoint: the team's spawn point
// of the slot (as at the start of a match), or the scored choice (any kind
// but those two: kind 2 is the world's start point, the same for all).
constexpr std::int32_t kPlaceAtSlotPoint = 1;
constexpr std::int32_t kPlaceAtChosenPoint = 3;
constexpr std::int32_t kLoadoutEntryBytes = 14;

Character* AsFighter(GameObject* object)
{
    return object != nullptr && object->IsCharacterOrVehicle() ? object->AsCharacter() : nullptr;
}

// The player's multiplayer settings in its current profile; null without.
MultiplayerGameSettings* ProfileSettings()
{
    const GameSettings* settings = GameSettings::GetInstance();
    PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    return profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
}

} // namespace

bool WorldSynchronizer::IsEarlyRespawn() const
{
    if (Settings().gameMode == 0)
        return false;
    const std::int32_t limit = Settings().timeLimit;
    return limit <= 0 || static_cast<std::int64_t>(limit) * 60000 - m_matchState.clock <= 9999;
}

// ---- Perks and loadout.

void WorldSynchronizer::EncodeLoadout(DataStream& stream, GameObject* object) const
{
    const std::int32_t slot = GetNetworkId(object);
    Character* character = AsFighter(object);
    std::int32_t indexes[2] = {-1, -1};
    if (slot >= 0 && slot < kPlayerSlots)
        indexes[0] = m_loadoutWeapons[slot][0], indexes[1] = m_loadoutWeapons[slot][1];
    // The local player's weapons are those of its profile's current preset.
    MultiplayerGameSettings* settings = ProfileSettings();
    ArmoryPreset* preset = settings != nullptr ? settings->GetPreset(-1) : nullptr;
    if (character != nullptr && preset != nullptr && !IsDedicatedServer() && m_world != nullptr &&
        object == m_world->m_mainCharacter) {
        indexes[0] = character->FindWeaponIndexById(preset->GetPrimaryWeapon());
        indexes[1] = character->FindWeaponIndexById(preset->GetSecondaryWeapon());
    }
    for (std::int32_t entry = 0; entry < 2; ++entry) {
        const std::int32_t index = indexes[entry];
        Weapon* weapon = character != nullptr && character->weapons != nullptr && index >= 0 &&
                                 index < character->weaponCount
                             ? character->weapons[index]
                             : nullptr;
        stream.WriteU8(static_cast<std::uint8_t>(index));
        stream.WriteU8(weapon != nullptr && weapon->IsSilenced() ? 1 : 0);
        stream.WriteU8(weapon != nullptr && weapon->IsFlashHidden() ? 1 : 0);
        stream.WriteU8(weapon != nullptr && weapon->HasFeatureA() ? 1 : 0);
        stream.WriteU8(weapon != nullptr && weapon->HasFeatureB() ? 1 : 0);
        stream.WriteU8(weapon != nullptr && weapon->HasGrip() ? 1 : 0);
        stream.WriteInt(weapon != nullptr ? weapon->GetValueA() : 0);
        stream.WriteInt(weapon != nullptr ? weapon->GetValueB() : 0);
    }
}

void WorldSynchronizer::DecodeLoadout(DataStream& stream, GameObject* object)
{
    const std::int32_t slot = GetNetworkId(object);
    Character* character = AsFighter(object);
    if (character != nullptr && character->weapons != nullptr)
        for (std::int32_t i = 0; i < character->weaponCount; ++i)
            if (Weapon* weapon = character->weapons[i])
                weapon->ClearSyncedFeatures();
    for (std::int32_t entry = 0; entry < 2; ++entry) {
        const std::int32_t index = stream.ReadS8();
        bool flags[5];
        for (bool& flag : flags)
            flag = stream.ReadU8() != 0;
        const std::int32_t valueA = stream.ReadInt();
        const std::int32_t valueB = stream.ReadInt();
        // An index outside the inventory is ignored.
        if (character == nullptr || character->weapons == nullptr || index < 0 || index >= character->weaponCount ||
            character->weapons[index] == nullptr)
            continue;
        Weapon* weapon = character->weapons[index];
        weapon->m_mpSilenced = flags[0];
        weapon->m_mpFlashHidden = flags[1];
        weapon->m_mpFeatureA = flags[2];
        weapon->m_mpFeatureB = flags[3];
        weapon->m_mpHasGrip = flags[4];
        weapon->m_mpValueA = valueA;
        weapon->m_mpValueB = valueB;
        if (slot >= 0 && slot < kPlayerSlots)
            m_loadoutWeapons[slot][entry] = static_cast<std::int8_t>(index);
    }
}

bool WorldSynchronizer::DecodePerksAndLoadout(DataStream& stream, GameObject* object, const char* message)
{
    Character* character = AsFighter(object);
    if (character == nullptr)
        return true;
    // Read into a copy first: a refused block leaves the character as it was.
    PerkSet perks = character->perks;
    if (!perks.Read(stream) || BytesLeft(stream) < 2 * kLoadoutEntryBytes) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "%s: perk or loadout block refused", message);
        return false;
    }
    character->SetPerks(perks);
    DecodeLoadout(stream, object);
    return true;
}

// ---- The request.

void WorldSynchronizer::EncodeRespawnRequest(DataStream& stream, GameObject* object) const
{
    stream.WriteU8(kRespawnRequest);
    EncodeNetworkObject(stream, object);
    Character* character = AsFighter(object);
    if (character == nullptr)
        return;
    const MultiplayerGameSettings* settings = ProfileSettings();
    stream.WriteU8(static_cast<std::uint8_t>(settings != nullptr ? settings->GetCurrentPreset() : 0));
    character->perks.Write(stream);
    EncodeLoadout(stream, object);
}

bool WorldSynchronizer::RequestRespawn(GameObject* object)
{
    if (object == nullptr)
        return false;
    // The local player, placed by the server's word, is the authority on
    // where it goes from there: it writes its own network snapshot and is
    // never corrected towards one.
    const bool local = m_world != nullptr && object == m_world->m_mainCharacter;
    if (!IsServer()) {
        // The reset that a received placement started goes on.
        if (m_processingMessages) {
            if (local)
                object->m_runtimeFlags |= GameObject::kRuntimeNetworkAuthority;
            return true;
        }
        // A peer's human player learns its placement from that peer's
        // messages; the local player, human-controlled too, asks for its own.
        if (Transport() == nullptr || object->GetNetworkState() == nullptr ||
            (object->IsLivingHumanPlayer() && !local) || (object->m_flags & kNetworkObjectFlag) != 0)
            return false;
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending respawn request to host");
        BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
        DataStream out(&buffer, 0);
        EncodeRespawnRequest(out, object);
        Send(buffer.Tell(), "kRespawnRequest", 0, true);
        return false;
    }

    Character* character = AsFighter(object);
    if (character != nullptr) {
        character->PlaceAtSpawnPoint(IsEarlyRespawn() ? kPlaceAtSlotPoint : kPlaceAtChosenPoint);
        HoldAtPlacement(*object);
    }
    if (local)
        object->m_runtimeFlags |= GameObject::kRuntimeNetworkAuthority;
    const std::int32_t id = GetNetworkId(object);
    // A client's player waits for its client to confirm the placement.
    if (id >= 0 && id < kPlayerSlots)
        m_spawnConfirmed[id] = !object->IsLivingHumanPlayer();
    if (id >= 0 && character != nullptr) {
        const std::int32_t team = GetPlayerTeam(object);
        if (!IsDedicatedServer() && Settings().gameMode == MultiplayerMatchSettings::kVipMode &&
            !IsWaitingForPlayers() && GetVIP(team) == nullptr && character->IsPlayer())
            StartVIPTimer(team);
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Sending Respawn to all clients");
        BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
        DataStream out(&buffer, 0);
        EncodeRespawn(out, object);
        Send(buffer.Tell(), "kRespawn", -1, true);
    }
    return true;
}

bool WorldSynchronizer::DecodeRespawnRequest(DataStream& stream, std::int32_t device)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "DecodeRespawnRequest");
    if (!IsServer() || !HasBytes(stream, 2, "DecodeRespawnRequest"))
        return false;
    stream.ReadU8();
    const std::int32_t id = stream.ReadU8();
    GameObject* object = LookUpNetworkObject(id);
    if (object == nullptr)
        return false;
    // A client asks for its own character only.
    if (id != SenderSlot(device)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeRespawnRequest: client id %d may not respawn network id %d",
                      device, id);
        return false;
    }
    if (AsFighter(object) != nullptr) {
        if (!HasBytes(stream, 1, "DecodeRespawnRequest"))
            return false;
        stream.ReadU8(); // the client's armoury preset: the loadout says it all
        if (!DecodePerksAndLoadout(stream, object, "DecodeRespawnRequest"))
            return false;
        const std::int32_t team = GetPlayerTeam(object);
        if (Settings().gameMode == MultiplayerMatchSettings::kVipMode && !IsWaitingForPlayers() &&
            GetVIP(team) == nullptr)
            StartVIPTimer(team);
    }
    object->Reset();
    return true;
}

// ---- The placement.

void WorldSynchronizer::EncodeRespawn(DataStream& stream, GameObject* object) const
{
    stream.WriteU8(kRespawn);
    stream.WriteInt(Settings().leadingValue);
    EncodeNetworkObject(stream, object);
    EncodePosition(stream, object->m_position);
    stream.WriteFloat(object->m_rotation.Y);
    if (AsFighter(object) == nullptr)
        return;
    AsFighter(object)->perks.Write(stream);
    EncodeLoadout(stream, object);
}

bool WorldSynchronizer::DecodeRespawn(DataStream& stream)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "DecodeRespawn");
    if (!HasBytes(stream, 6, "DecodeRespawn"))
        return true;
    stream.ReadU8();
    const std::int32_t match = stream.ReadInt();
    const std::int32_t own = Settings().leadingValue;
    if (match > own) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "requeue decode respawn. Not the right match id");
        return false;
    }
    // An earlier match's placement is of no use any more.
    if (match < own)
        return true;
    const std::int32_t id = stream.ReadU8();
    // An id past the slots and the level's objects can never name anything:
    // waiting for it would requeue the message every frame.
    if (id >= kFirstObjectId + static_cast<std::int32_t>(m_networkObjects.size())) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeRespawn: network id %d names no object, dropped", id);
        return true;
    }
    GameObject* object = LookUpNetworkObject(id);
    if (object == nullptr)
        return false;
    if (!HasBytes(stream, 16, "DecodeRespawn"))
        return true;
    zanith::core::vector3df position;
    DecodePosition(position, stream);
    const float yaw = stream.ReadFloat();
    if (!std::isfinite(position.X) || !std::isfinite(position.Y) || !std::isfinite(position.Z) ||
        !std::isfinite(yaw)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeRespawn: position or yaw is not a number");
        return true;
    }
    if (!DecodePerksAndLoadout(stream, object, "DecodeRespawn"))
        return true;
    const std::int32_t slot = GetNetworkId(object);
    if (slot >= 0 && slot < kPlayerSlots)
        m_spawnConfirmed[slot] = true;
    object->SetPosition(position);
    object->SetRotation(zanith::core::vector3df(0.0f, yaw, 0.0f));
    HoldAtPlacement(*object);
    object->Reset();
    return true;
}

void WorldSynchronizer::HoldAtPlacement(GameObject& object)
{
    // A peer's character here is drawn each frame toward the place its
    // network state record holds, which only the states sent after the
    // placement fill (on the server, a client's only once the client has
    // confirmed it): till then the record holds its last life's place, or
    // zeros (the level's origin) at its first, and the character would
    // wander off the spawn point toward it for as long as a slow client
    // takes to confirm. The placement is where it stands until the states
    // come.
    object.SetNetworkPosition(object.m_position.X, object.m_position.Z);
}

// ---- The confirmation.

void WorldSynchronizer::EncodeConfirmRespawn(DataStream& stream, GameObject* object) const
{
    stream.WriteU8(kConfirmRespawn);
    EncodeNetworkObject(stream, object);
}

void WorldSynchronizer::ConfirmRespawn(GameObject* object)
{
    if (object == nullptr)
        return;
    const std::int32_t slot = GetNetworkId(object);
    if (slot >= 0 && slot < kPlayerSlots && m_matchState.players[slot].GetKills() < 0)
        m_matchState.players[slot].SetKills(0);
    if (!IsServer() && Transport() != nullptr && m_world != nullptr && object == m_world->m_mainCharacter) {
        BufferStream buffer(BufferStream::kWrite, kMessageBufferSize, s_messageBuffer);
        DataStream out(&buffer, 0);
        EncodeConfirmRespawn(out, object);
        Send(buffer.Tell(), "kConfirmRespawn", 0, true);
        if (Gameplay::s_instance != nullptr)
            Gameplay::s_instance->StopPostEffect();
    }
    Character* character = AsFighter(object);
    if (character != nullptr && character->IsPlayer() && character->fpArms != nullptr)
        character->fpArms->ResetViewPitch();
    // What the local player's last life left in the level goes with it.
    if (m_world != nullptr && object == m_world->m_mainCharacter)
        ClearRespawnClearedObjects();
}

void WorldSynchronizer::ClearRespawnClearedObjects()
{
    std::int32_t count = 0;
    GameObject* const* objects = GetRespawnClearedObjects(count);
    for (std::int32_t i = 0; i < count; ++i)
        if (objects[i] != nullptr && !objects[i]->IsInactive())
            objects[i]->Deactivate(0);
}
