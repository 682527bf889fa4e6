// The network state of a game object: its snapshot block (position, yaw,
// height and multiplayer owner), written on the sending device and applied
// on the receiving one, its radar marker, hit reports to the match
// statistics and the perk that reveals placed explosives.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Memory/CustomAlloc.h"
#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "weapons/Grenade.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "weapons/Rocket.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/World.h"

namespace {

constexpr float kGameObjectNetworkPi = 3.14159265f;
// Yaw codes per radian (32 steps over a full turn) and back.
constexpr float kGameObjectNetworkYawCodesPerRadian = 5.092958f;
constexpr float kRadiansPerYawCode = 0.19634955f;
constexpr std::int32_t kMaxYawCode = 32;
constexpr std::int32_t kMaxHeightCode = 512;
constexpr std::size_t kYawHeightByte = 4;
constexpr std::size_t kHeightHighByte = 5;
constexpr std::size_t kOwnerByte = 6;
// A received position this far away (squared, game units) is taken at once
// instead of being blended towards.
constexpr float kSnapDistanceSquared = 1000000.0f;
// Victims of this metatype count hits even when they are remote players.
constexpr std::int32_t kMetatypeAlwaysCounted = 2214;
constexpr float kRevealRangeSquared = 640000.0f;

// A coordinate truncated towards zero to its low 16 bits; values beyond the
// 32-bit range (and NaN) saturate instead of overflowing.
std::uint16_t GameObjectNetworkPositionWord(float value)
{
    std::int32_t whole = 0;
    if (value >= 2147483647.0f)
        whole = 2147483647;
    else if (value <= -2147483648.0f)
        whole = -2147483647 - 1;
    else if (value == value)
        whole = static_cast<std::int32_t>(value);
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(whole) & 0xFFFFu);
}

float ReadPositionWord(const std::uint8_t* bytes)
{
    return static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8)));
}

// The vertical extent of the level's rooms.
void RoomsHeightRange(World* world, float& minY, float& maxY)
{
    minY = -1.0f;
    maxY = 1.0f;
    if (world && world->m_sceneManager) {
        const zanith::core::aabbox3df box = world->m_sceneManager->GetRoomsBoundingBox();
        minY = box.MinEdge.Y;
        maxY = box.MaxEdge.Y;
    }
}

} // namespace

std::size_t GameObject::GetNetworkSnapshotSize() const
{
    if (IsCharacterOrVehicle())
        return kNetworkBlockCharacter;
    return (m_initialFlags & kFlagNetworkedPlaced) ? kNetworkBlockOwned : kNetworkBlockPlain;
}

void GameObject::CreateNetworkState()
{
    CustomFree(m_networkState);
    const std::size_t size = GetNetworkSnapshotSize();
    m_networkState = static_cast<std::uint8_t*>(CustomAlloc(size));
    if (m_networkState)
        std::memset(m_networkState, 0, size);
}

void GameObject::DestroyNetworkState()
{
    CustomFree(m_networkState);
    m_networkState = nullptr;
}

bool GameObject::GetNetworkPosition(float& x, float& z)
{
    const std::uint8_t* state = GetNetworkState();
    if (!state)
        return false;
    x = ReadPositionWord(state);
    z = ReadPositionWord(state + 2);
    return true;
}

void GameObject::SetNetworkPosition(float x, float z)
{
    if (std::uint8_t* state = GetNetworkState())
        PutNetworkPositionWords(state, GameObjectNetworkPositionWord(x), GameObjectNetworkPositionWord(z));
}

void GameObject::PutNetworkPositionWords(std::uint8_t* record, std::uint16_t x, std::uint16_t z)
{
    record[0] = static_cast<std::uint8_t>(x & 0xFF);
    record[1] = static_cast<std::uint8_t>(x >> 8);
    record[2] = static_cast<std::uint8_t>(z & 0xFF);
    record[3] = static_cast<std::uint8_t>(z >> 8);
}

std::int32_t GameObject::GetMarkerType()
{
    if (IsCharacterOrVehicle())
        return 4;
    return (m_initialFlags & kFlagNetworkedPlaced) ? 7 : 6;
}

void GameObject::WriteNetworkSnapshot(std::uint8_t* buffer)
{
    if (!buffer || !(IsLivingAIHumanoid() || IsRemotePlayerOnHost() || (m_runtimeFlags & kRuntimeNetworkAuthority)))
        return;
    PutNetworkPositionWords(buffer, GameObjectNetworkPositionWord(m_position.X),
                            GameObjectNetworkPositionWord(m_position.Z));
    if (IsCharacterOrVehicle())
        return;

    float minY = 0.0f;
    float maxY = 0.0f;
    RoomsHeightRange(m_world, minY, maxY);
    const float yaw = Application::GetAngleDelta(0.0f, m_rotation.Y);
    const float yawCode = std::clamp((yaw + kGameObjectNetworkPi) * kGameObjectNetworkYawCodesPerRadian, 0.0f,
                                     static_cast<float>(kMaxYawCode));
    // One flat room (no height to spread over) writes height code 0.
    std::int32_t height = 0;
    if (maxY > minY) {
        const float y = std::clamp(m_position.Y, minY, maxY);
        height = static_cast<std::int32_t>(
            std::clamp((y - minY) * static_cast<float>(kMaxHeightCode) / (maxY - minY), 0.0f,
                       static_cast<float>(kMaxHeightCode)));
    }
    buffer[kYawHeightByte] = static_cast<std::uint8_t>((buffer[kYawHeightByte] & 0xC0) | static_cast<std::int32_t>(yawCode));
    buffer[kYawHeightByte] = static_cast<std::uint8_t>((buffer[kYawHeightByte] & 0x3F) | (height & 3) << 6);
    buffer[kHeightHighByte] = static_cast<std::uint8_t>(height >> 2);
    if (m_initialFlags & kFlagNetworkedPlaced) {
        const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
        const std::int32_t id = synchronizer ? synchronizer->GetNetworkId(m_ownerMP) : -1;
        buffer[kOwnerByte] = static_cast<std::uint8_t>(id & 0xFF);
    }
}

bool GameObject::ReadNetworkSnapshot(const std::uint8_t* buffer, std::size_t length)
{
    // Characters and vehicles take snapshots only as human players here
    // (the local one, or a remote one seen on a client); the first-person
    // player models never.
    const bool character = IsCharacterOrVehicle();
    if ((character && !IsLivingHumanPlayer() && !IsRemotePlayerOnClient()) || IsFirstPersonModel(m_metatype))
        return true;
    const std::size_t size = GetNetworkSnapshotSize();
    if (!buffer || length < size) {
        const char* name = GetName();
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "GameObject::ReadNetworkSnapshot - %s: %lu bytes, %lu needed\n",
                      name ? name : "(null)", buffer ? length : 0, size);
        return false;
    }

    const float x = ReadPositionWord(buffer);
    const float z = ReadPositionWord(buffer + 2);
    Character* self = character ? AsCharacter() : nullptr;
    if (!character || m_stance == 0) {
        if (self && self->m_teleport) {
            self->m_teleport = false;
            m_position.X = x;
            m_position.Z = z;
        } else if (m_networkBlend < 1.0f) {
            const float dx = x - m_position.X;
            const float dz = z - m_position.Z;
            if (dx * dx + dz * dz > kSnapDistanceSquared || !m_room) {
                m_position.X = x;
                m_position.Z = z;
            }
        } else {
            m_position.X = x;
            m_position.Z = z;
        }
    }
    m_runtimeFlags |= kRuntimeToBeDrawn;

    if (!character) {
        const std::int32_t yawCode = buffer[kYawHeightByte] & 0x3F;
        m_rotation.Y = std::clamp(static_cast<float>(yawCode) * kRadiansPerYawCode - kGameObjectNetworkPi,
                                  -kGameObjectNetworkPi, kGameObjectNetworkPi);
        const std::int32_t height = buffer[kHeightHighByte] * 4 + (buffer[kYawHeightByte] >> 6);
        float minY = 0.0f;
        float maxY = 0.0f;
        RoomsHeightRange(m_world, minY, maxY);
        m_position.Y = std::clamp(minY + static_cast<float>(height) / static_cast<float>(kMaxHeightCode) * (maxY - minY),
                                  minY, std::max(minY, maxY));
        RefreshNavNode(true);
        SnapToGround(false);
        if (m_initialFlags & kFlagNetworkedPlaced) {
            // The id is peer data: an id the synchroniser does not know
            // leaves no owner.
            const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
            m_ownerMP = synchronizer ? synchronizer->GetNetworkObject(buffer[kOwnerByte]) : nullptr;
        }
    }
    if (!m_room)
        UpdateRoom(0);
    return true;
}

void GameObject::ReportHit(GameObject* victim, float amount)
{
    // A grenade or rocket has its thrower or shooter report the hit first,
    // and so on up the chain (of bounded length: content may loop).
    GameObject* chain[kMaxOwnerChain];
    std::int32_t count = 0;
    for (GameObject* source = this; source && count < kMaxOwnerChain;) {
        chain[count++] = source;
        GameObject* firer = nullptr;
        if (source->m_type == kTypeGrenade) {
            auto* grenade = dynamic_cast<Grenade*>(source);
            firer = grenade ? grenade->m_thrower : nullptr;
        } else if (source->m_type == Rocket::kTypeRocket) {
            auto* rocket = dynamic_cast<Rocket*>(source);
            firer = rocket ? rocket->m_shooter : nullptr;
        }
        source = firer;
    }
    while (count > 0)
        chain[--count]->CountHit(victim, amount);
}

void GameObject::CountHit(GameObject* victim, float amount)
{
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (!synchronizer || !synchronizer->m_stats || IsRemotePlayer() || !victim)
        return;
    if (!victim->IsRemotePlayer() || victim->m_metatype == kMetatypeAlwaysCounted)
        synchronizer->m_stats->IncHit(this, victim, amount);
}

bool GameObject::IsRevealedByPerk()
{
    // The match's synchroniser as it reaches the rest of the game (the
    // in-game state's, or a test's peer).
    const WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer();
    if (!synchronizer || !m_world || !m_world->IsMultiplayer() || !m_ownerMP || !m_ownerMP->IsCharacterOrVehicle())
        return false;
    for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot) {
        GameObject* player = synchronizer->GetPlayer(slot);
        Character* character = player ? player->AsCharacter() : nullptr;
        if (!character || player->IsInactive() || !character->IsEnemyOf(m_ownerMP) ||
            !character->perks.HasPerk(kPerkReveal))
            continue;
        if ((player->m_position - m_position).getLengthSQ() < kRevealRangeSquared)
            return true;
    }
    return false;
}
