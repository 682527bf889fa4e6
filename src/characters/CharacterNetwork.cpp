// A character in a multiplayer match: its network state record (size,
// lifetime and the bytes it writes for the world-state message), match
// entry, and the display name its peers see.

#include <cmath>
#include <cstring>
#include <new>

#include "Memory/CustomAlloc.h"
#include "ai/NavMeshPathFinding.h"
#include "characters/Character.h"
#include "profile/PlayerProfileBase.h"
#include "shell/Application.h"
#include "progression/AchievementsManager.h"
#include "characters/FPArms.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/World.h"

namespace {

constexpr float kCharacterNetworkPi = 3.14159265358979323846f;
// Angle codes: a full turn over the 256 values of a byte, and the view
// pitch from -80 to 70 degrees in 16 steps of 10 degrees.
constexpr float kCharacterNetworkYawCodesPerRadian = 40.584507f;
constexpr float kPitchMin = -1.3962634f;
constexpr float kPitchMax = 1.2217305f;
constexpr float kPitchCodesPerRadian = 5.729578f;
constexpr std::int32_t kHealthBits = 1023;
constexpr std::int32_t kMaxAttackerId = 15;
constexpr std::int32_t kMetatypeSentry = 2214;
constexpr std::int32_t kMetatypeSentryA = 470;
constexpr std::int32_t kMetatypeSentryB = 471;
constexpr std::int32_t kPostEffectEndOfMatch = 16;
constexpr std::int32_t kMusicMatch = 8621;
constexpr std::int32_t kMusicMatchEnded = 8620;
constexpr std::int32_t kPlacementSpawn = 2;

// A coordinate as the record's signed 16-bit whole number: truncated, and
// held to the int16 range (NaN as 0) so that a far position never wraps to
// the other side of the level.
std::uint16_t CharacterNetworkPositionWord(float value)
{
    std::int32_t whole = 0;
    if (value >= 32767.0f)
        whole = 32767;
    else if (value <= -32768.0f)
        whole = -32768;
    else if (value == value)
        whole = static_cast<std::int32_t>(value);
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(whole));
}

void PutPosition(std::uint8_t* buffer, float x, float z)
{
    GameObject::PutNetworkPositionWords(buffer, CharacterNetworkPositionWord(x), CharacterNetworkPositionWord(z));
}

// The bits of mask in byte take value (shifted into the mask's place).
void PutBits(std::uint8_t& byte, std::uint8_t mask, std::int32_t shift, std::int32_t value)
{
    byte = static_cast<std::uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

// An angle brought into [-pi, pi]; -pi stays -pi, NaN and infinities give 0.
float CharacterNetworkWrapAngle(float angle)
{
    if (!std::isfinite(angle))
        return 0.0f;
    if (angle < -kCharacterNetworkPi || angle > kCharacterNetworkPi)
        return Application::GetAngleDelta(0.0f, angle);
    return angle;
}

// A non-negative code truncated and held to [0, max].
std::int32_t Code(float value, std::int32_t max)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= static_cast<float>(max))
        return max;
    return static_cast<std::int32_t>(value);
}

std::uint8_t YawByte(float yaw)
{
    return static_cast<std::uint8_t>(
        Code((CharacterNetworkWrapAngle(yaw) + kCharacterNetworkPi) * kCharacterNetworkYawCodesPerRadian, 255));
}

} // namespace

// ---- The network state record.

std::int32_t Character::GetNetworkStateSize()
{
    const std::int32_t layer = GetCollisionLayer();
    if (layer == kLayerHumanoid || layer == kLayerVehicle)
        return kNetworkStateMoving;
    return (Field(Structs::Character::kCharacterFlags) & kCharacterMarker7) ? kNetworkStateMarked
                                                                            : kNetworkStatePlain;
}

void Character::CreateNetworkState()
{
    CustomFree(m_networkState);
    // Every kind gets the room of the largest record: the size sent is
    // GetNetworkStateSize, but readers of fixed bytes (the alive and VIP
    // bits of byte 6) must stay inside it even for a 6-byte kind, or for a
    // character whose kind changed after its record was made.
    m_networkState = static_cast<std::uint8_t*>(CustomAlloc(kNetworkStateMoving));
    if (m_networkState)
        std::memset(m_networkState, 0, kNetworkStateMoving);
    m_networkBlend = kNetworkBlendStart;
}

void Character::DestroyNetworkState()
{
    CustomFree(m_networkState);
    m_networkState = nullptr;
}

bool Character::IsSimulatedHere() const
{
    // The local human player sends its own state; the world-state record
    // is for the characters this device runs for everybody.
    return (!IsRemotePlayer() && !(m_flags & kFlagHumanControlled)) || IsRemotePlayerOnHost();
}

std::int32_t Character::GetNetworkActionCode()
{
    switch (pendingAction) {
    case 12:
    case 16:
    case 17:
    case 18:
    case 19: return 1;
    case 4: return 2;
    case 15: return 3;
    case 1: return 4;
    case 2: return 5;
    default: break;
    }
    if (m_specialAction)
        return 7;
    return IsSprinting(false) ? 6 : 0;
}

std::int32_t Character::GetNetworkHealthValue()
{
    std::int32_t value = 0;
    if (m_metatype == kMetatypeSentry) {
        if (maxHealthBase != 0)
            value = static_cast<std::int32_t>(health * 100.0f / static_cast<float>(maxHealthBase));
        if (value == 0 && health > 0.0f)
            value = 1;
    } else {
        // Health on the perk-less scale; without a maximum, as it stands.
        const float withPerks = GetMaxHealth(false);
        const float ratio = withPerks > 0.0f ? GetMaxHealth(true) / withPerks : 1.0f;
        const float truncated = std::isfinite(health) ? std::trunc(health) : 0.0f;
        const float scaled = ratio * (truncated + 0.5f);
        value = scaled > 0.0f ? (scaled < 2147483647.0f ? static_cast<std::int32_t>(scaled) : 2147483647) : 0;
    }
    return value < 0 ? 0 : value;
}

void Character::WriteNetworkSnapshot(std::uint8_t* buffer)
{
    if (!buffer)
        return;
    const std::int32_t layer = GetCollisionLayer();
    const bool humanoid = layer == kLayerHumanoid;
    const bool launched = !humanoid && (Field(Structs::Character::kCharacterFlags) & kCharacterMarker7);
    const bool simulatedHere = IsSimulatedHere();

    // 1-2. The position; a dead player's where it last took damage.
    if ((IsHumanoid() && simulatedHere) || (m_runtimeFlags & kRuntimeNetworkAuthority))
        PutPosition(buffer, m_position.X, m_position.Z);
    if ((IsPlayerOrHumanPlayer() || IsRemotePlayer()) && health <= 0.0f)
        PutPosition(buffer, lastDamagePosition.X, lastDamagePosition.Z);

    // 3. The floor layer where floors are stacked.
    if (m_flags & kFlagKeepOnGround) {
        std::int32_t layerFlag = 0;
        if (m_navNode && m_world && m_world->m_pathFinding) {
            const vector3df point(std::trunc(m_position.X), m_position.Y, std::trunc(m_position.Z));
            m_world->m_pathFinding->GetFloorLayer(point, m_navNode, layerFlag);
        }
        PutBits(buffer[5], 0x80, 7, layerFlag != 0 ? 1 : 0);
    }

    // 4. What only the match server knows.
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (synchronizer && synchronizer->IsServer()) {
        if (humanoid) {
            PutBits(buffer[7], 0xF0, 4, lastDamageType);
            PutBits(buffer[8], 0x03, 0, lastDamageKind);
            PutBits(buffer[6], 0x80, 7, IsVIP() ? 1 : 0);
        } else if (launched) {
            PutBits(buffer[6], 0x10, 4, (m_immortal || m_lifeTime > 0) ? 1 : 0);
        }
        std::int32_t value = GetNetworkHealthValue();
        std::int32_t scale = 0;
        if (value > kHealthBits) {
            // Beyond 10 bits the value travels in tenths, held to 10 bits.
            value /= 10;
            scale = 1;
            if (value > kHealthBits)
                value = kHealthBits;
        }
        buffer[4] = static_cast<std::uint8_t>(value & 0xFF);
        PutBits(buffer[5], 0x03, 0, value >> 8);
        PutBits(buffer[5], 0x04, 2, scale);
        GameObject* attacker = lastAttacker;
        if (attacker && attacker->m_launcher)
            attacker = attacker->m_launcher;
        std::int32_t id = attacker ? synchronizer->GetNetworkId(attacker) : 0;
        if (id < 0 || id >= kMaxAttackerId)
            id = 0;
        PutBits(buffer[5], 0x78, 3, id);
    }

    // 5. The rest only from the device that moves the character.
    if (!simulatedHere)
        return;

    // 6. Angles.
    const float yaw = (m_metatype == kMetatypeSentryA || m_metatype == kMetatypeSentryB) ? bodyYaw : m_rotation.Y;
    if (humanoid && fpArms) {
        float pitch = CharacterNetworkWrapAngle(fpArms->viewPitch);
        pitch = pitch < kPitchMin ? kPitchMin : (pitch > kPitchMax ? kPitchMax : pitch);
        PutBits(buffer[7], 0x0F, 0, Code((pitch - kPitchMin) * kPitchCodesPerRadian, 15));
        buffer[9] = YawByte(yaw);
    } else if (layer == kLayerVehicle) {
        if (aimEnabled || m_metatype == kMetatypeSentryA || m_metatype == kMetatypeSentryB) {
            const float aim = aimYaw < -kCharacterNetworkPi
                ? -kCharacterNetworkPi
                : (aimYaw > kCharacterNetworkPi ? kCharacterNetworkPi : (aimYaw == aimYaw ? aimYaw : 0.0f));
            buffer[8] =
                static_cast<std::uint8_t>(Code((aim + kCharacterNetworkPi) * kCharacterNetworkYawCodesPerRadian, 255));
        }
        buffer[7] = YawByte(yaw);
    }

    // 7. Who launched a launched object.
    if (launched) {
        const std::int32_t id = synchronizer && m_launcher ? synchronizer->GetNetworkId(m_launcher) : -1;
        PutBits(buffer[6], 0x0F, 0, id);
    }

    // 8. Actions and stance.
    const bool falling = m_stance != 0;
    const bool moving = HasMovedSinceLastUpdate() && !(m_stance & 1u);
    if (humanoid) {
        PutBits(buffer[8], 0x1C, 2, falling ? 6 : GetNetworkActionCode());
        PutBits(buffer[6], 0x1F, 0, currentWeaponIndex);
        PutBits(buffer[8], 0x20, 5, moving ? 1 : 0);
        PutBits(buffer[8], 0x40, 6, (crouched || falling) ? 1 : 0);
        PutBits(buffer[8], 0x80, 7, IsAimingDownSights() ? 1 : 0);
        PutBits(buffer[6], 0x20, 5, flashTime >= 1 ? 1 : 0);
        PutBits(buffer[6], 0x40, 6, (stunTime >= 1 || slowdownTime >= 1) ? 1 : 0);
    } else if (layer == kLayerVehicle) {
        PutBits(buffer[9], 0x10, 4, moving ? 1 : 0);
        PutBits(buffer[9], 0x20, 5, crouched ? 1 : 0);
        PutBits(buffer[9], 0x40, 6, (IsAimingDownSights() || m_weaponBusy) ? 1 : 0);
        PutBits(buffer[9], 0x80, 7, IsSwitchingWeapon() ? 1 : 0);
    }
}

// ---- Match entry and the display name.

void Character::SetDisplayName(const char* name)
{
    if (!displayName)
        displayName = new (std::nothrow) char[kDisplayNameSize];
    if (!displayName)
        return;
    const std::size_t length = name ? strnlen(name, kDisplayNameSize - 1) : 0;
    if (length)
        std::memcpy(displayName, name, length);
    displayName[length] = '\0';
}

void Character::EnterMatch()
{
    // The reset below must not ask the synchroniser for a respawn.
    const std::int32_t savedMaxHealth = maxHealthBase;
    maxHealthBase = 0;
    const bool match = IsInMultiplayerGame();
    if (IsHumanoid() && match)
        PlaceAtSpawnPoint(kPlacementSpawn);
    Reset();
    maxHealthBase = savedMaxHealth;
    SetVisible(false);

    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    Gameplay* gameplay = Gameplay::s_instance;
    const bool ending = gameplay && gameplay->IsGameOver();
    const bool ended = synchronizer && synchronizer->IsMatchEnded();
    Hud* hud = Gameplay::CurrentHud();
    const bool player = IsPlayer();
    if (player && hud && match) {
        if (synchronizer)
            synchronizer->PlaySpawnSound(this);
        hud->HideHud();
        // Entering the match: its intro names the mode, the side and the
        // match's objective.
        hud->StartMatchIntro();
        MenuManager* menus = MenuManager::GetInstance();
        if (!ended) {
            if (!ending && menus)
                menus->PushMenu("menu_armory");
            if (m_world) {
                m_world->SetTargetTimeScale(1.0f);
                m_world->StopEndMusic();
                m_world->PlayEndMusic(kMusicMatch);
            }
        } else {
            if (m_world)
                m_world->PlayEndMusic(kMusicMatchEnded);
            if (!ending && menus)
                menus->PushMenu("menu_matchLobby");
            if (m_world)
                m_world->SetTargetTimeScale(1.0f);
            if (gameplay && gameplay->postEffect == kPostEffectEndOfMatch)
                gameplay->StopPostEffect();
        }
    }
    respawned = 1;
    if (player)
    {
        AchievementsManager* achievements = AchievementsManager::singleton();
        achievements->ResetLifeKills();
        achievements->ClearLifeAssists();
        achievements->SetMatchFlagG(false);
        achievements->SetMatchFlagH(false);
    }

    if (synchronizer && (synchronizer->IsWaitingForPlayers() || ended))
        return;
    // The profile's current life starts afresh; a host without its own
    // connection has no profile to give.
    const bool unplacedHost = synchronizer && synchronizer->IsServer() && synchronizer->m_localSlot == -1;
    if (player == unplacedHost)
        return;
    if (PlayerProfileBase* profile = GetProfile())
        profile->ResetMatchState();
}
