// The character's motion and placement: the distance it may move in a
// frame, the pace tests, the orientation axes, pose moves, the hit
// direction, the move request and the start of an airborne phase.

#include <cmath>

#include "automat/SA_State.h"
#include "characters/Character.h"
#include "physics/PhysicsManager.h"
#include "level/CustomSceneManager.h"
#include "shell/Application.h"
#include "standin/AwarenessManager.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "standin/ArmorUpgradeSP.h"
#include "standin/FPArms.h"
#include "standin/Hud.h"
#include "standin/PlayerProfileLocal.h"
#include "multiplayer/WorldSynchronizer.h"
#include "weapons/Weapon.h"
#include "world/GameModes.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kPerkSpeed = 27;
constexpr std::int32_t kPerkSpeedTimed = 33;
constexpr std::int32_t kPerkFlagSpeed = 10;
constexpr std::int32_t kPerkSprint = 6;
constexpr std::int32_t kPerkSlowdown = 8;
constexpr std::int32_t kUpgradeAimSpeed = 4;
// The game mode with one neutral flag, whose holder the synchroniser keeps
// under team -1.
constexpr std::int32_t kModeNeutralFlag = 3;
constexpr std::int32_t kStateDirectionalBlend = 14;
// The stick magnitude above which the player runs.
constexpr float kRunStickThreshold = 0.5001f;

float Percent(std::int32_t value)
{
    return static_cast<float>(value) * 0.01f;
}

const PlayerProfileLocal* LocalProfile()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->GetLocalProfile() : nullptr;
}

} // namespace

bool Character::IsWalkingPace()
{
    if (!IsPlayer()) {
        if (aiMode != 0 || GetSpeed() == 0.0f)
            return false;
        return speedFactorCopy <= kRunStickThreshold;
    }
    if (GetSpeed() == 0.0f)
        return false;
    if (IsAimingDownSights())
        return true;
    if (IsSprinting(true) && (sprintRampActive || stamina <= 0.0f || staminaCooldown > 0))
        return true;
    const Hud* hud = Gameplay::CurrentHud();
    return (hud ? hud->moveInput : 0.0f) <= kRunStickThreshold;
}

bool Character::IsRunningPace()
{
    if (IsPlayer()) {
        const Hud* hud = Gameplay::CurrentHud();
        if (!hud || hud->IsHidden() || sprintRequested || sprinting)
            return false;
        return hud->moveInput > kRunStickThreshold;
    }
    StateAutomat::State* state = GetCurrentState();
    return state && state->m_record && state->m_record->type == kStateDirectionalBlend && speedFactorCopy > 0.5f;
}

float Character::GetMoveDistance(std::int32_t dt)
{
    if (sprintTime > sprintRampMs) {
        sprintRatio = 1.0f;
        sprintRampActive = 0;
    } else if (sprintTime > 0) {
        sprintRatio = static_cast<float>(sprintTime) / static_cast<float>(sprintRampMs);
    } else {
        sprintRatio = sprintRecovery > 0 ? static_cast<float>(sprintRecovery) * 0.002f : 0.0f;
    }

    const bool match = IsInMultiplayerGame();
    float f = 1.0f;
    if (match) {
        if (perks.HasPerk(kPerkSpeed))
            f = 1.0f + Percent(GetPerkValue(kPerkSpeed, 0));
        if (perks.HasPerk(kPerkSpeedTimed) && perkHealthTime > 0)
            f += Percent(GetPerkValue(kPerkSpeedTimed, 0));
        if (perks.HasPerk(kPerkFlagSpeed)) {
            bool carries = false;
            if (const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer()) {
                const std::int32_t mode = World::GetGameMode();
                if (mode == kModeNeutralFlag)
                    carries = synchronizer->GetFlagHolder(-1) == this;
                else if (mode == gamemodes::kModeCaptureTheFlag)
                    carries = synchronizer->GetFlag(0) ? synchronizer->GetFlagHolder(0) == this
                                                       : synchronizer->GetFlag(1) && synchronizer->GetFlagHolder(1) == this;
            }
            if (carries)
                f += Percent(GetPerkValue(kPerkFlagSpeed, 1));
        }
    }
    const PlayerProfileLocal* profile = LocalProfile();
    if (profile && profile->IsBoostActive())
        f += 0.5f;
    if (IsAimingDownSights()) {
        float b = 0.75f;
        if (match) {
            if (perks.HasPerk(kPerkSpeed))
                b = 0.75f + static_cast<float>(GetPerkValue(kPerkSpeed, 1)) * 0.25f;
        } else {
            static const std::int32_t upgradeItem = ArmorUpgradeSP::GetArmorUpgrade(kUpgradeAimSpeed);
            if (profile && profile->HasItem(upgradeItem))
                f += 0.4f;
        }
        f *= b;
    }

    const std::size_t table = match ? 0 : 1;
    const float crouchSpeed = f * kCrouchSpeed[table];
    const float walkSpeed = f * kWalkSpeed[table];
    const float runSpeed = f * kRunSpeed[table];
    if (match && perks.HasPerk(kPerkSprint))
        f += Percent(GetPerkValue(kPerkSprint, 0));
    const float sprintSpeed = f * kSprintSpeed;
    const float t = static_cast<float>(dt);

    if (sliding) {
        if (slideTime >= kSlideMs)
            return crouchSpeed * t;
        return (sprintSpeed + (crouchSpeed - sprintSpeed) * static_cast<float>(slideTime) / kSlideMs) * t;
    }
    if (crouched)
        return crouchSpeed * t;
    if (aiMode == 6)
        return t * 0.11111111f * f;
    if (aiMode == 7)
        return t * 0.15277778f * f;
    if (IsWalkingPace())
        return sprintRatio > 0.0f ? (walkSpeed + (sprintSpeed - walkSpeed) * sprintRatio) * t : walkSpeed * t;
    if (ShouldRun() && sprintRatio >= 1.0f)
        return sprintSpeed * t;
    if (sprintRatio > 0.0f)
        return (runSpeed + (sprintSpeed - runSpeed) * sprintRatio) * t;
    return runSpeed * t;
}

GameObject::vector3df Character::GetForwardAxis()
{
    return GetOrientation(vector3df(m_rotation.X, bodyYaw, m_rotation.Z)) * vector3df(0, 0, 1);
}

GameObject::vector3df Character::GetSideAxis()
{
    return GetOrientation(vector3df(m_rotation.X, bodyYaw, m_rotation.Z)) * vector3df(1, 0, 0);
}

GameObject::vector3df Character::GetOppositeSideAxis()
{
    return GetOrientation(vector3df(m_rotation.X, bodyYaw, m_rotation.Z)) * vector3df(-1, 0, 0);
}

GameObject::vector3df Character::GetUpAxis()
{
    return GetOrientation(vector3df(m_rotation.X, bodyYaw, m_rotation.Z)) * vector3df(0, 1, 0);
}

void Character::MoveToPose(const vector3df& position, const vector3df& rotation, std::int32_t durationMs, bool flag,
                           bool force)
{
    if (m_position.getDistanceFromSQ(position) > kPoseJumpDistance * kPoseJumpDistance && !force) {
        SetPosition(position);
        SetRotation(rotation);
        if (Weapon* weapon = GetCurrentWeapon()) {
            weapon->SetPosition(position);
            weapon->SetRotation(rotation);
        }
        UpdateNavNode();
        SnapToGround(false);
        if (fpArms) {
            fpArms->ResetViewPitch();
            fpArms->FollowOwner();
            if (CustomSceneManager::s_instance)
                CustomSceneManager::s_instance->SetCurrentRoom(nullptr);
        }
        return;
    }
    m_moveFrom = m_position;
    m_moveFromRotation = m_rotation;
    m_moveTo = position;
    m_moveToRotation = vector3df(0.0f, rotation.Y, 0.0f);
    m_moveElapsed = 0;
    m_moveDuration = durationMs != 0 ? durationMs : kPoseMoveDefaultMs;
    m_moveFlag = flag ? 1 : 0;
}

void Character::StartMoveTo(GameObject* object, std::int32_t duration, bool flag)
{
    if (object)
        MoveToPose(object->m_position, object->GetRotation(), duration, flag, false);
}

bool Character::IsFacingLinkedObjectExactly()
{
    const GameObject* linked = GetLinkedObject();
    if (!linked)
        return false;
    const vector3df d = linked->m_position - m_position;
    return m_rotation.Y == std::atan2(d.Z, d.X) - 1.5707964f;
}

void Character::SetAiMoveDirection(const vector3df& v)
{
    if (v.X == 0.0f && v.Y == 0.0f && v.Z == 0.0f)
        return;
    aiMoveDirection = v;
    aiMoveDirection.normalize();
}

void Character::SetHitDirection(GameObject* attacker)
{
    const vector3df from = attacker ? m_position - attacker->m_position : m_position;
    const vector3df rotation = moveOrderSpeed > 0.0f ? moveOrderRotation : m_rotation;
    hitDirection[0] = from.X;
    hitDirection[1] = from.Y;
    hitDirection[2] = from.Z;
    hitDirection[3] = rotation.X;
    hitDirection[4] = rotation.Y;
    hitDirection[5] = rotation.Z;
}

std::int32_t Character::SetMoveInput(const vector3df& input)
{
    desiredMove = input;
    vector3df request = input;
    if (stunTime > 0)
        request *= 0.4f;
    if (slowdownTime > 0)
        request *= 1.0f - static_cast<float>(GetPerkValue(kPerkSlowdown, 1)) / 100.0f;
    const float length = request.getLength();
    if (length == 0.0f) {
        moveVelocity = vector3df();
        playerMoveDirection = vector3df();
        return 0;
    }
    request /= length;
    const float c = std::cos(m_rotation.Y);
    const float s = std::sin(m_rotation.Y);
    moveVelocity = vector3df(-(c * request.X + s * request.Z), -request.Y, c * request.Z - s * request.X);
    if (IsPlayer()) {
        playerMoveDirection = moveVelocity;
        moveVelocity *= length;
    }
    return 1;
}

void Character::StartAirborne(const vector3df& velocity)
{
    fallStartHeight = m_position.Y;
    vector3df horizontal(velocity.X, 0.0f, velocity.Z);
    const float least = IsPlayer() ? kAirSpeedPlayer : kAirSpeedOther;
    const float speed = horizontal.getLength();
    if (speed == 0.0f) {
        horizontal = GetForwardAxis();
        horizontal.Y = 0.0f;
        if (horizontal.getLength() > 0.0f)
            horizontal.normalize();
        horizontal *= least;
    } else if (speed < least) {
        horizontal *= least / speed;
    } else if (speed > kAirSpeedMax) {
        horizontal *= kAirSpeedMax / speed;
    }
    airVelocity = vector3df(horizontal.X, velocity.Y, horizontal.Z);
    airborne = 1;
    m_flags &= ~kFlagKeepOnGround;
    if (fpArms)
        fpArms->m_flags &= ~kFlagKeepOnGround;
}

void Character::UnlinkObject(GameObject* object)
{
    GameObject::UnlinkObject(object);
    if (object && target == object)
        SetShootTarget(nullptr);
    if (object && lostTarget == object)
        lostTarget = nullptr;
}

void Character::SnapToMountedTurret()
{
    if (pendingAction != kActionEnterTurret)
        return;
    pendingAction = 0;
    if (!IsPlayer() || !mountedTurret)
        return;
    SetPosition(mountedTurret->m_position);
    SetRotation(mountedTurret->GetRotation());
    if (fpArms) {
        fpArms->SetPosition(mountedTurret->m_position);
        fpArms->SetRotation(mountedTurret->GetRotation());
    }
}

void Character::PlaceBehindArms(const vector3df& offset)
{
    if (!fpArms)
        return;
    m_position = fpArms->m_position - offset;
    m_navNode = fpArms->m_navNode;
    SnapToGround(false);
    m_rotation.Y = fpArms->GetRotation().Y;
}

void Character::FindMeleeTarget(bool frontOnly, bool backOnly)
{
    meleeTarget = nullptr;
    if (m_mount || !meleeEnabled || !awarenessManager)
        return;
    const float limit = IsInMultiplayerGame() ? kMeleeAngleMatch : kMeleeAngleSinglePlayer;
    float nearest = 0.0f;
    for (const AwarenessManager::Record& record : awarenessManager->records) {
        Character* other = record.character;
        if (!other || other == this || !(other->m_flags & kFlagMeleeCandidate) || other->m_mount)
            continue;
        const vector3df d = other->m_position - m_position;
        const float angle = std::fabs(Application::GetAngleDelta(m_rotation.Y, std::atan2(d.Z, d.X) - 1.5707964f));
        if ((frontOnly && angle >= limit) || (backOnly && angle < limit))
            continue;
        const float reach = pendingAction != 0 ? 1.5f * record.meleeRangeUnarmed : record.meleeRangeUnarmed;
        const float distance = d.getLengthSQ();
        if (distance >= reach * reach || !(other->m_flags & kFlagMeleeTargetable))
            continue;
        if (!meleeTarget || distance < nearest) {
            meleeTarget = other;
            nearest = distance;
        }
    }
    if (meleeTarget)
        lastMeleeTarget = meleeTarget;
}

bool Character::FaceWallForDeath(GameObject* killer)
{
    if (!killer || !killer->IsCharacterOrVehicle() || !m_world)
        return false;
    if (m_world->m_physicsManager && m_world->m_physicsManager->GetRagdollPoolSize() > 0)
        return false;
    const vector3df offset = m_position - killer->m_position;
    const bool alongX = std::fabs(offset.X) > std::fabs(offset.Z);
    const float along = alongX ? offset.X : offset.Z;
    const float reach = along < 0.0f ? -kDeathWallReach : kDeathWallReach;
    const float from[3] = {m_position.X, m_position.Y, m_position.Z};
    const float ray[3] = {alongX ? reach : 0.0f, 0.0f, alongX ? 0.0f : reach};
    const RayCastResult hit = m_world->CastRay(from, ray, nullptr, -1, nullptr);
    if (hit.distance < 0.0f)
        return false;
    // The back to the wall: facing back along the ray, toward the killer.
    const float yaw = alongX ? (along < 0.0f ? -1.5707964f : 1.5707964f) : (along < 0.0f ? 0.0f : 3.1415927f);
    m_moveFrom = m_position;
    m_moveFromRotation = m_rotation;
    m_moveTo = vector3df(hit.hitPoint[0], hit.hitPoint[1], hit.hitPoint[2]);
    m_moveToRotation = vector3df(0.0f, yaw, 0.0f);
    m_moveElapsed = 0;
    m_moveDuration = kPoseMoveDefaultMs;
    return true;
}
