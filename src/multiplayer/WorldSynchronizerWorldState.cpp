// The world states: the periodic unreliable message that carries every
// player's and every network object's compact state, and the score
// snapshot that protects the kill counts while one is read.

#include "multiplayer/WorldSynchronizer.h"

#include <algorithm>
#include <cstring>

#include "characters/Character.h"
#include "multiplayer/SyncContext.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "resources/DataStream.h"
#include "settings/MultiplayerMatchSettings.h"
#include "world/World.h"

namespace {

// Object type the world states leave out.
constexpr std::int32_t kTypeNotSynchronized = 13;

Character* WorldSynchronizerWorldStateCharacterOf(GameObject* object)
{
    return object != nullptr && object->IsCharacterOrVehicle() ? object->AsCharacter() : nullptr;
}

// The object's network state record, made when it has none yet; null when
// it cannot be made.
std::uint8_t* StateRecordOf(GameObject& object)
{
    if (object.GetNetworkState() == nullptr)
        object.CreateNetworkState();
    return object.GetNetworkState();
}

bool IsScoreSnapshotMode(std::int32_t mode) { return mode == 1 || mode == 8 || mode == 9; }

// How far a peer's character goes before the log says its place again.
constexpr float kPlaceSaidStep = 50.0f;

} // namespace

// ---- Writing.

void WorldSynchronizer::EncodeSyncWorldSates(DataStream& stream)
{
    stream.WriteU8(kSyncWorldStates);
    stream.WriteInt(Settings().leadingValue);
    if (!IsServer()) {
        EncodePlayerState(m_localSlot, stream);
        return;
    }
    for (std::uint32_t slot = 0; slot < m_playerSlotCount && slot < kPlayerSlots; ++slot)
        EncodePlayerState(static_cast<std::int32_t>(slot), stream);
    for (std::size_t index = 0; index < m_networkObjects.size(); ++index)
        EncodeObjectState(static_cast<std::int32_t>(index), stream);
}

void WorldSynchronizer::EncodePlayerState(std::int32_t slot, DataStream& stream)
{
    Character* character = WorldSynchronizerWorldStateCharacterOf(GetPlayer(slot));
    if (character == nullptr || character->GetNetworkState() == nullptr)
        return;
    // Every player entry has the one size a reader expects (that of the
    // main character's state), whatever the slot's character is on this
    // device: a pooled outfit character that is no humanoid here has a
    // shorter state of its own, padded with zeros.
    const std::int32_t size = GetPlayerStateSize();
    if (size <= 0)
        return;
    std::uint8_t* state = character->GetNetworkState();
    character->WriteNetworkSnapshot(state);
    const std::int32_t own = std::clamp(character->GetNetworkStateSize(), 0, Character::kNetworkStateMoving);
    stream.WriteU8(static_cast<std::uint8_t>(slot));
    stream.Write(state, std::min(own, size));
    for (std::int32_t i = own; i < size; ++i)
        stream.WriteU8(0);
}

void WorldSynchronizer::EncodeObjectState(std::int32_t index, DataStream& stream)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_networkObjects.size())
        return;
    GameObject* object = m_networkObjects[static_cast<std::size_t>(index)];
    if (object == nullptr || object->IsInactive() || object->m_type == kTypeNotSynchronized)
        return;
    // A network id is one byte on the wire.
    if (index + kFirstObjectId > 255)
        return;
    std::uint8_t* state = StateRecordOf(*object);
    if (state == nullptr)
        return;
    object->WriteNetworkSnapshot(state);
    stream.WriteU8(static_cast<std::uint8_t>(index + kFirstObjectId));
    stream.Write(state, static_cast<std::int32_t>(object->GetNetworkSnapshotSize()));
}

// The server runs the rules of the flags, zones, bombs and their sites,
// sabotage devices, pick-ups and placed objects, so its copies are the ones
// that write their network state. A state nobody wrote stays zeros, which a
// client reads as the level's origin and as network id 0, the first slot's
// character, for holder or owner.
void WorldSynchronizer::MarkNetworkObjectWriters()
{
    const bool server = IsServer();
    for (GameObject* object : m_networkObjects) {
        if (object == nullptr || object->IsCharacterOrVehicle())
            continue;
        if (server)
            object->m_runtimeFlags |= GameObject::kRuntimeNetworkAuthority;
        else
            object->m_runtimeFlags &= ~GameObject::kRuntimeNetworkAuthority;
    }
}

// ---- Reading.

std::int32_t WorldSynchronizer::GetPlayerStateSize() const
{
    Character* character =
        m_world != nullptr ? WorldSynchronizerWorldStateCharacterOf(m_world->m_mainCharacter) : nullptr;
    // Every player state has the size of a participant's, the main
    // character's, on both sides, whatever the slot's own character is; a
    // dedicated server has no main character to ask.
    return character != nullptr ? character->GetNetworkStateSize() : Character::kNetworkStateMoving;
}

void WorldSynchronizer::DecodeSyncWorldSates(DataStream& stream, std::int32_t device)
{
    if (!HasBytes(stream, 5, "DecodeSyncWorldSates"))
        return;
    const bool server = IsServer();
    // Only the server speaks for the world; a client, only for itself.
    if (!server && !IsHostDevice(device)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeSyncWorldSates: client id %d is not the server", device);
        return;
    }
    stream.ReadU8();
    if (stream.ReadInt() != Settings().leadingValue) {
        AKLogger::Log(AKLP_MULTIPLAYER, 0, "WARNING : Wrong match ID. Skipping DecodeSyncWorldSates.");
        return;
    }

    m_networkObjectFlags.assign(m_networkObjects.size(), 1);
    TakeScoreSnapshot();
    const std::int32_t senderSlot = SenderSlot(device);
    while (BytesLeft(stream) > 0) {
        const std::int32_t id = stream.ReadU8();
        if (id < kPlayerSlots) {
            if (!DecodePlayerState(id, stream, !server || id == senderSlot))
                break;
            continue;
        }
        if (server) {
            AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeSyncWorldSates: client id %d sent object %d, stopped", device,
                          id);
            break;
        }
        const std::int32_t index = id - kFirstObjectId;
        if (!DecodeObjectState(index, stream))
            break;
        m_networkObjectFlags[static_cast<std::size_t>(index)] = 0;
    }
    ApplyScoreSnapshot();

    if (server)
        return;
    for (std::size_t index = 0; index < m_networkObjects.size(); ++index) {
        GameObject* object = m_networkObjects[index];
        if (m_networkObjectFlags[index] != 0 && object != nullptr && !object->IsInactive())
            object->Deactivate(0);
    }
}

bool WorldSynchronizer::DecodePlayerState(std::int32_t slot, DataStream& stream, bool fromSender)
{
    const std::int32_t size = GetPlayerStateSize();
    if (size <= 0 || BytesLeft(stream) < size) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeSyncWorldSates: player %d needs %d bytes, %lld left", slot, size,
                      static_cast<long long>(BytesLeft(stream)));
        return false;
    }
    Character* character = WorldSynchronizerWorldStateCharacterOf(GetPlayer(slot));
    const bool confirmed = slot >= 0 && slot < kPlayerSlots && m_spawnConfirmed[slot];
    if (character != nullptr && confirmed && character->IsInactive())
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "WARNING : skipping decoding syncstate for unspawned player.");
    // A peer other than the slot's own may not move its character.
    if (character == nullptr || !confirmed || character->IsInactive() || !fromSender) {
        stream.Skip(size);
        return true;
    }
    std::uint8_t* state = StateRecordOf(*character);
    if (state == nullptr) {
        stream.Skip(size);
        return true;
    }
    // The record has room for the largest state whatever the kind.
    const std::int32_t stored = std::min(size, Character::kNetworkStateMoving);
    std::uint8_t previous[4];
    std::memcpy(previous, state, sizeof(previous));
    stream.Read(state, stored);
    stream.Skip(size - stored);
    if (!character->ReadNetworkSnapshot(state, static_cast<std::size_t>(stored)))
        std::memcpy(state, previous, sizeof(previous));
    FollowVipState(slot, *character);
    SayWherePeerStands(slot, *character);
    return true;
}

void WorldSynchronizer::SayWherePeerStands(std::int32_t slot, const GameObject& character)
{
    if (slot < 0 || slot >= kPlayerSlots || slot == m_localSlot)
        return;
    PlayerSlot& entry = m_playerSlots[slot];
    const zanith::core::vector3df& at = character.GetPosition();
    const float dx = at.X - entry.saidX;
    const float dz = at.Z - entry.saidZ;
    if (entry.placeSaid && dx * dx + dz * dz < kPlaceSaidStep * kPlaceSaidStep)
        return;
    entry.placeSaid = true;
    entry.saidX = at.X;
    entry.saidZ = at.Z;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "player %d stands at %.0f %.0f", slot, static_cast<double>(at.X),
                  static_cast<double>(at.Z));
}

bool WorldSynchronizer::DecodeObjectState(std::int32_t index, DataStream& stream)
{
    GameObject* object = index >= 0 && static_cast<std::size_t>(index) < m_networkObjects.size()
                             ? m_networkObjects[static_cast<std::size_t>(index)]
                             : nullptr;
    if (object == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeSyncWorldSates: unknown object %d, stopped", index);
        return false;
    }
    const auto size = static_cast<std::int32_t>(object->GetNetworkSnapshotSize());
    if (BytesLeft(stream) < size) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeSyncWorldSates: object %d needs %d bytes, %lld left", index, size,
                      static_cast<long long>(BytesLeft(stream)));
        return false;
    }
    std::uint8_t* state = StateRecordOf(*object);
    if (state == nullptr) {
        stream.Skip(size);
        return true;
    }
    const bool wasInactive = object->IsInactive();
    if (wasInactive)
        object->Reset();
    stream.Read(state, size);
    if (wasInactive) {
        // The first two signed 16-bit values are the horizontal position;
        // the height stays the object's own.
        float x = 0.0f;
        float z = 0.0f;
        if (object->GetNetworkPosition(x, z)) {
            zanith::core::vector3df position = object->GetPosition();
            position.X = x;
            position.Z = z;
            object->SetPosition(position);
        }
        object->Reset();
    }
    object->ReadNetworkSnapshot(state, static_cast<std::size_t>(size));
    return true;
}

// ---- The score snapshot.

void WorldSynchronizer::TakeScoreSnapshot()
{
    for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot)
        m_playerKillCounts[slot] = m_matchState.players[slot].GetKills();
    m_teamKillCounts[0] = m_matchState.teamScores[0];
    m_teamKillCounts[1] = m_matchState.teamScores[1];
    m_scoreSnapshotValid = true;
}

void WorldSynchronizer::ApplyScoreSnapshot()
{
    bool changed = false;
    for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot) {
        const std::int32_t kills = std::max(m_playerKillCounts[slot], 0);
        MatchPlayerStats& stats = m_matchState.players[slot];
        if (stats.GetKills() != kills) {
            stats.SetKills(kills);
            changed = true;
        }
    }
    if (IsScoreSnapshotMode(Settings().gameMode)) {
        for (std::int32_t team = 0; team < 2; ++team) {
            const auto score = static_cast<std::int16_t>(std::clamp(m_teamKillCounts[team], 0, 32767));
            if (m_matchState.teamScores[team] != score) {
                m_matchState.teamScores[team] = score;
                changed = true;
            }
        }
    }
    m_scoreSnapshotValid = false;
    if (changed) {
        m_matchResultDirty = true;
        UpdateScoreDisplay();
    }
}
