// A peer's network state record of a character applied here: its health
// (with the damage replayed on a client), its last attacker, the human
// player's yaw, weapon, crouch and effects, a vehicle's yaw and launcher,
// its visibility and its floor.

#include "characters/Character.h"

#include <algorithm>
#include <cstdint>

#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "multiplayer/WorldSynchronizer.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kFreshMs = 1000;
constexpr std::int32_t kEffectMs = 1000;
constexpr std::int32_t kMetatypePercentHealth = 2214;
constexpr std::int32_t kActionFalling = 6;
constexpr float kYawPerCode = 0.024639944f;
constexpr float kCharacterDamageNetworkPi = 3.14159265f;
constexpr float kFloorRise = 10.0f;
constexpr float kReplayedDrop = 0.1f;
// Objects that a record never shows (the radar satellites' markers).
constexpr std::int32_t kHiddenMetatypes[] = {1843, 1844, 1846, 1847};

std::int32_t HealthField(const std::uint8_t* record)
{
    return record[4] | (record[5] & 0x03) << 8;
}

float YawOf(std::uint8_t code)
{
    return std::min(static_cast<float>(code) * kYawPerCode - kCharacterDamageNetworkPi, kCharacterDamageNetworkPi);
}

// The synchroniser's object of a 4-bit player slot; slots 12 to 15 name
// nobody.
GameObject* PlayerOfSlot(const WorldSynchronizer* synchronizer, std::int32_t slot)
{
    if (!synchronizer || slot < 0 || slot >= WorldSynchronizer::kPlayerSlots)
        return nullptr;
    return synchronizer->GetNetworkObject(slot);
}

} // namespace

bool Character::ReadNetworkSnapshot(const std::uint8_t* buffer, std::size_t length)
{
    // A record too short for the character's own fields gives only the
    // object's part (which the object reader checks in its turn).
    const std::size_t size = static_cast<std::size_t>(std::max(GetNetworkStateSize(), 0));
    if (!buffer || length < size) {
        if (buffer && length > 0)
            AKLogger::Log(AKLP_MULTIPLAYER, 2, "Character::ReadNetworkSnapshot - %s: %lu bytes, %lu needed\n",
                          GetName() ? GetName() : "(null)", length, size);
        return GameObject::ReadNetworkSnapshot(buffer, length);
    }
    const bool humanoid = IsHumanoid();
    const bool humanoidLayer = GetCollisionLayer() == kLayerHumanoid;
    const bool full = size >= static_cast<std::size_t>(kNetworkStateMoving);
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();

    // 1. A fresh character ignores a record that still says it is dead.
    if (HealthField(buffer) == 0 && GetTimeSinceActivation() < kFreshMs)
        return true;

    // 2.
    if (!(m_runtimeFlags & kRuntimeNetworkAuthority) && !(humanoid && health <= 0.0f))
        if (!GameObject::ReadNetworkSnapshot(buffer, length))
            return false;

    // 3. A client takes the server's health, replaying the damage it missed.
    if (WorldSynchronizer::IsClient()) {
        if (humanoid && full) {
            lastDamageType = buffer[7] >> 4;
            lastDamageKind = buffer[8] & 0x03;
        }
        lastAttacker = PlayerOfSlot(synchronizer, (buffer[5] >> 3) & 0x0F);
        float received = static_cast<float>(HealthField(buffer));
        if (m_metatype == kMetatypePercentHealth && received > 0.0f)
            received = received * static_cast<float>(maxHealthBase) * 0.01f;
        if (buffer[5] & 0x04)
            received *= 10.0f;
        if (!humanoid && health <= 0.0f && received > 0.0f)
            Reset();
        if (lastAttacker && health > 0.0f && health - received > kReplayedDrop) {
            DamageHealth(lastAttacker, health - received, lastDamageType, false);
            health = received;
        } else {
            health = received;
        }
    }

    // 4. What the moving device says of the body.
    if ((IsLivingHumanPlayer() || IsRemotePlayerOnClient()) && humanoidLayer && full) {
        if (health > 0.0f)
            m_rotation.Y = YawOf(buffer[9]);
        const std::int32_t index = buffer[6] & 0x1F;
        // An index from a peer selects only a weapon of the inventory.
        if (weapons && weaponAvailable && index != currentWeaponIndex && index < weaponCount) {
            std::fill(weaponAvailable, weaponAvailable + weaponCount, 0);
            currentWeaponIndex = index;
            weaponAvailable[index] = 1;
            availableWeaponCount = 1;
            RefreshWeaponAttachment();
        }
        if (((buffer[8] >> 2) & 0x07) != kActionFalling) {
            const std::uint8_t crouch = (buffer[8] & 0x40) ? 1 : 0;
            if (crouch != crouched) {
                crouchedLastFrame = crouched;
                crouched = crouch;
            }
        }
        flashTime = (buffer[6] & 0x20) ? kEffectMs : 0;
        stunTime = (buffer[6] & 0x40) ? kEffectMs : 0;
    } else if (GetCollisionLayer() == kLayerVehicle && full) {
        if (health > 0.0f)
            m_rotation.Y = YawOf(buffer[7]);
        const std::uint8_t crouch = (buffer[9] & 0x20) ? 1 : 0;
        if (crouch != crouched) {
            crouchedLastFrame = crouched;
            crouched = crouch;
        }
    }
    if (!(IsLivingHumanPlayer() || IsRemotePlayerOnClient()) && (characterFlags & kCharacterMarker7))
        if (GameObject* launcher = PlayerOfSlot(synchronizer, buffer[6] & 0x0F))
            m_launcher = launcher;

    // 5. Shown, and kept on the floor the record names.
    if (!(m_flags & kFlagVisible) && health > 0.0f &&
        std::find(std::begin(kHiddenMetatypes), std::end(kHiddenMetatypes), m_metatype) == std::end(kHiddenMetatypes))
        SetVisible(true);
    if ((m_flags & kFlagKeepOnGround) && !IsPlayer() && m_world && m_world->m_pathFinding) {
        const vector3df point(static_cast<float>(static_cast<std::int16_t>(buffer[0] | buffer[1] << 8)), m_position.Y,
                              static_cast<float>(static_cast<std::int16_t>(buffer[2] | buffer[3] << 8)));
        vector3df floor;
        if (NavMeshPathFindingNode* node = m_world->m_pathFinding->FindFloor(point, (buffer[5] & 0x80) ? 1 : 0, floor)) {
            m_navNode = node;
            m_position.Y = floor.Y + kFloorRise;
            SnapToGround(false);
        }
    }
    return true;
}
